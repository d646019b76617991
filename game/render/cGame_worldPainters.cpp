// The world's element painters: map graphics, walls, game objects with their
// doodads, units with their overlays, effects, projectiles, the dark area's
// foreground and the walk hint.
#include <atomic>
#include <initializer_list>

#include "game/render/IDefines.h"
#include "game/render/QXLibPlayer.h"
#include "game/render/WorldDraw.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/Log.h"

using Graphics = javax_microedition_lcdui_Graphics;
using world_draw::drawFrame;
using world_draw::gameObject;
using world_draw::kindValue;
using world_draw::reportSkipped;

namespace world_draw {

// The exchange lets a message through once per flag. As the flag belongs to the calling place, a
// later failure there stays silent even with a different value, and the log is not flooded at
// frame rate.
void reportSkipped(std::atomic<bool>& once, const char* what, int32_t value) {
    if (!once.exchange(true)) logMessage("%s %d: not drawn", what, value);
}

void drawFrame(std::atomic<bool>& once, const char* what, ASprite* s, Graphics* g, int32_t f,
               int32_t x, int32_t y, int32_t flags) {
    // The missing sprite is reported even without a Graphics, so a null g does not hide it. A null
    // g alone is passed over quietly.
    if (s == nullptr) {
        reportSkipped(once, what, f);
        return;
    }
    if (g != nullptr) s->paintFrame(g, f, x, y, flags);
}

}  // namespace world_draw

namespace {

// In the frame lists and overlay fields, 127 means that nothing is to be drawn. It must stay
// distinct from -1, which frameAt returns for a failed lookup and which the painters report.
constexpr int32_t kNothing = 127;
constexpr int32_t kMirror = 1;

// table[a][b][c] of int[] leaves, or -1 when a level or the leaf is missing.
int32_t frameAt(Object* table, std::initializer_list<int32_t> path) {
    Object* node = table;
    const int32_t* p = path.begin();
    // The loop follows all but the last number of the path. For {2, 4, 0, 7} it arrives at
    // table[2][4][0], and 7 is then read from that leaf.
    for (size_t i = 0; i + 1 < path.size(); ++i) node = Array::elementOr<Object>(node, p[i]);
    auto* leaf = static_cast<IntArray*>(node);
    const int32_t last = p[path.size() - 1];
    // The class is checked because the cast above proves nothing: a path of the wrong depth would
    // otherwise read some other array's contents as ints.
    if (leaf == nullptr || leaf->m_classId != ClassId::IntArray || last < 0 ||
        last >= leaf->m_length)
        return -1;
    return leaf->data()[last];
}

// The element's frame by the unit's facing: the two-facing tables for
// record byte 3 = 4, the five-direction table otherwise.
int32_t unitFrame(cGame_Unit* u, ByteArray* r, int32_t set, bool body) {
    const IDefines_Statics& d = IDefinesStatics();
    const int32_t f = cGame::isFacingWithin(u, 0, 1) ? 0 : 1;
    // Directions 5, 6 and 7 fold onto 3, 2 and 1, since the art covers five directions. The
    // painters make up for it by flipping the sprite when the direction is 5 or more, so the two
    // rules must change together.
    const int32_t dir = u->direction <= 4 ? u->direction : 8 - u->direction;
    // The caller must have checked that the record holds at least 6 bytes. The body flag matters
    // in this branch alone; the table by direction tells body and overlay apart by their set
    // number.
    if (r->data()[3] == 4) {
        return body ? frameAt(d.bodyFramesByType, {u->type, set, f, u->frame})
                    : frameAt(d.overlayFramesByFacing, {set, f, u->frame});
    }
    return frameAt(d.framesByDirection, {set, dir, u->frame});
}

bool playerRunning(QXLibPlayer* p) {
    // A negative repeat count loops without end, so the ended flag counts only for players with a
    // limited number of repeats.
    return p != nullptr && p->animation >= 0 && (p->repeatCount < 0 || !p->ended);
}

// Element 2 of the effect animation's record plus the sprite's frame; -1
// for an animation outside the tables.
int32_t effectFrame(cGame_Feedback* e, ASprite*& sprite) {
    const cGame_Statics& s = cGameStatics();
    // The table's rows may be bytes or ints.
    auto* record = Array::elementOr<Array>(s.effectAnimTable, e->animation);
    auto* sprites = static_cast<IntArray*>(IDefinesStatics().effectSprites);
    // The animation must be known to both tables, the record for the frame and effectSprites for
    // the sprite. On failure the sprite argument is left untouched, so callers have to test the
    // result for a negative value first.
    if (record == nullptr || record->m_length <= 2 || sprites == nullptr || e->animation < 0 ||
        e->animation >= sprites->m_length) {
        static std::atomic<bool> once{false};
        reportSkipped(once, "effect animation", e->animation);
        return -1;
    }
    sprite = Array::elementOr<ASprite>(s.spriteBankE, sprites->data()[e->animation]);
    // The first frame is loaded according to the row's element size, since a byte row read as ints
    // would give wrong numbers. A first frame of 30 and a sprite frame of 3 yield 33.
    const int32_t first = record->m_classId == ClassId::IntArray
                              ? Array::loadIntOrReference(record, 2)
                              : Array::loadByte(record, 2);
    return first + e->frame;
}

}  // namespace

// Maps one shared numbering of graphics to sprites and frames and paints the result clipped to a w
// by h box. Floors, walls and game objects all go through here, so their callers depend on the
// number ranges below.
void cGame::paintMapGraphic(Graphics* g, int32_t graphic, int32_t x, int32_t y, int32_t w,
                            int32_t h, int32_t dx, int32_t dy, int32_t flags) {
    cGame_Statics& s = cGameStatics();
    if (!rectanglesOverlap(x, y, w, h, 0, 0, s.screenWidth, s.screenHeight)) return;
    ASprite* sprite = nullptr;
    int32_t frame = -1;
    // The level sprite holds objects, floors and walls one after another: objects from frame 0,
    // floors from levelParamA, walls from levelParamA + levelParamB. With 40 and 12 for these,
    // graphic 112 is frame 40 + 12 + 3 = 55. Graphics 159 to 178 come from a separate sprite, and
    // numbers between the ranges paint nothing.
    if (graphic >= 9 && graphic <= 88) {
        sprite = static_cast<ASprite*>(s.levelSprite);
        frame = graphic - 9;
    } else if (graphic >= 89 && graphic <= 108) {
        sprite = static_cast<ASprite*>(s.levelSprite);
        frame = levelParamA + graphic - 89;
    } else if (graphic >= 109 && graphic <= 138) {
        sprite = static_cast<ASprite*>(s.levelSprite);
        frame = levelParamA + levelParamB + graphic - 109;
    } else if (graphic >= 159 && graphic <= 178) {
        sprite = Array::elementOr<ASprite>(s.spriteBankF, 1);
        frame = graphic - 159;
    } else {
        return;
    }
    if (sprite == nullptr) {
        static std::atomic<bool> once{false};
        reportSkipped(once, "map graphic without its sprite:", graphic);
        return;
    }
    if (g == nullptr) return;
    // clipRect can only shrink the current clip, so the old one is saved and put back afterwards;
    // otherwise later graphics would be cut to this box. Together with dx the clip picks out part
    // of a frame, which paintWall uses for the right half of a wall.
    const int32_t cx = g->getClipX(), cy = g->getClipY(), cw = g->getClipWidth(),
                  ch = g->getClipHeight();
    g->clipRect(x, y, w, h);
    if ((flags & kMirror) == 0) {
        sprite->paintFrame(g, frame, x - dx, y - dy, 0);
    } else {
        // A flipped frame is anchored at its right edge, so its width is added to x. On levels 1
        // and 2 an odd width of an object graphic is rounded up, 41 to 42 for example.
        int32_t width = sprite->getFrameWidth(frame);
        if ((level == 1 || level == 2) && graphic <= 88 && (width & 1) != 0) ++width;
        sprite->paintFrame(g, frame, x - dx + width, y - dy, kMirror);
    }
    g->setClip(cx, cy, cw, ch);
    auto* highlight = static_cast<QXLibPlayer*>(s.highlightPlayer);
    // paintGameObject sets the request just before it paints the object. It is cleared once
    // served, so that the next object does not get the highlight too, and it is painted after the
    // clip is restored, so the box does not cut it.
    if (graphic <= 88 && s.highlightPending != 0 && highlight != nullptr) {
        highlight->posX = x + (w >> 1);
        highlight->posY = y + (h >> 1);
        highlight->paint();
        s.highlightPending = 0;
    }
}

// A wall value of -1 has 0xFF in both bytes and so holds no piece. The left half of the cell uses
// the frame from its left edge, the right half starts 54 pixels further and skips as many in the
// frame.
void cGame::paintWall(Graphics* g, int16_t value, int32_t left, bool upper, int32_t x, int32_t y) {
    if (value == -1) return;
    int32_t dx = 0;
    if (left == 0) {
        x += 54;
        dx = 54;
    }
    // The value 0x0305 gives lower piece 5 and upper piece 3, painted as graphics 114 and 112. The
    // upper one sits 60 pixels higher. Masking after the shift removes the sign bits of a negative
    // short.
    const int32_t lower = value & 0xFF, top = (value >> 8) & 0xFF;
    if (lower != 0xFF) paintMapGraphic(g, lower + 109, x, y - 60, 54, 87, dx, 0, 0);
    if (upper && top != 0xFF) paintMapGraphic(g, top + 109, x, y - 120, 54, 87, dx, 0, 0);
}

void cGame::toggleGraphicMirror(int32_t graphic) {
    // The flag belongs to the graphic, not to an object, so objects of the same kind share it and
    // it follows the one painted last.
    Array::storeByte(graphicMirrored, graphic,
                     Array::loadByte(graphicMirrored, graphic) == 0 ? 1 : 0);
}

// Paints an object's graphic and then its doodads over it, at the cell position given by the
// caller. It also works out whether the hero could use the object now, which decides on the
// highlight.
void cGame::paintGameObject(Graphics* g, int32_t index, int32_t x, int32_t y) {
    cGame_Statics& s = cGameStatics();
    cGame_GameObject* o = gameObject(this, index);
    // The record supplies width, height and the two offsets, hence the minimum of four values. An
    // object without one is left out and reported.
    auto* record = o != nullptr ? Array::elementOr<ShortArray>(objectKinds, o->kind) : nullptr;
    if (record == nullptr || record->m_length < 4) {
        static std::atomic<bool> once{false};
        reportSkipped(
            once,
            o == nullptr ? "game object missing:" : "game object without a kind record:", index);
        return;
    }
    const int32_t kind = o->kind;
    int32_t graphic = kind + 9;
    // Level 1's machines run through the animated graphics while its story
    // stage allows.
    if (level == 1 && storyState[kObjectAnimState] >= 0) {
        // The base numbers lie four apart and floorAnimFrame selects within them. Kind 47 at frame
        // 2 becomes graphic 165, which paintMapGraphic reads as frame 6 of the animated sprite.
        if (kind == 47) graphic = 163 + floorAnimFrame;
        if (kind == 46) graphic = 167 + floorAnimFrame;
        if (kind == 48) graphic = 171 + floorAnimFrame;
        if (kind == 45) graphic = 175 + floorAnimFrame;
    }
    if (graphicMirrored == nullptr || graphic < 0 || graphic >= graphicMirrored->m_length) {
        static std::atomic<bool> once{false};
        reportSkipped(once, "game object graphic outside the graphics:", graphic);
        return;
    }
    // A script can shift one object at a time. The shift is added to the kind's offset before
    // scaling, so 10 units move the object by 15 pixels; its doodads do not follow.
    const int32_t ox = scriptedObject == index ? scriptedObjectDX : 0;
    const int32_t oy = scriptedObject == index ? scriptedObjectDY : 0;

    bool usable = false;
    cGame_Unit* hero = activePlayer != nullptr ? activePlayer->unit : nullptr;
    // The hero must be on the object's cell or one of the eight around it. This also keeps
    // useItemOnObject from being called for every painted object.
    if (hero != nullptr && abs(hero->cellX - o->cellX) < 2 && abs(hero->cellY - o->cellY) < 2) {
        usable = useItemOnObject(activePlayer->selectedItem, index, false);
        // An object without doodads asks for the highlight on its graphic, which the
        // paintMapGraphic call below serves. With doodads, the highlight is painted on those that
        // are visible instead.
        if (usable && o->doodadCount == 0 && (queriedEventKind == 1 || queriedEventKind == 2)) {
            s.highlightPending = 1;
        }
    }
    if ((graphicMirrored->data()[graphic] != 0) != o->mirrored) toggleGraphicMirror(graphic);

    const int32_t w = record->data()[0], h = record->data()[1];
    // Offsets are scaled by 3/2 while width and height are used as they are. Integer division
    // drops the fraction toward zero, so 5 becomes 7 and -5 becomes -7.
    const int32_t sx = (3 * (record->data()[2] + ox)) / 2, sy = (3 * (record->data()[3] + oy)) / 2;
    // Mirroring reflects the scaled box within the 108-pixel cell. With width 40 and a scaled
    // offset of 15, the graphic starts at x + 53 instead of x + 15.
    const int32_t bx = o->mirrored ? x - w - sx + 108 : x + sx;
    paintMapGraphic(g, graphic, bx, y + sy, w, h, 0, 0, o->mirrored ? kMirror : 0);

    ASprite* doodads = Array::elementOr<ASprite>(s.hudSprites, 2);
    auto* highlight = static_cast<QXLibPlayer*>(s.highlightPlayer);
    for (int32_t i = 0; i < o->doodadCount; ++i) {
        auto* d = Array::elementOr<cGame_Doodad>(o->doodads, i);
        if (d == nullptr || !d->visible) continue;
        const int32_t px = x + (3 * d->offsetX) / 2, py = y + (3 * d->offsetY) / 2;
        // The frame's width serves two purposes: it moves a flipped doodad to its right edge and
        // centres the highlight. Without the sprite it is 0 and the highlight sits at the left
        // edge.
        const int32_t fw = doodads != nullptr ? doodads->getFrameWidth(d->frame) : 0;
        static std::atomic<bool> once{false};
        if (d->mirrored) {
            drawFrame(once, "doodad sprite missing, frame", doodads, g, d->frame, px + fw, py,
                      kMirror);
        } else {
            drawFrame(once, "doodad sprite missing, frame", doodads, g, d->frame, px, py, 0);
        }
        if (usable && highlight != nullptr) {
            highlight->posX = px + (fw >> 1);
            highlight->posY = py;
            highlight->paint();
        }
    }
}

// Paints a unit in layers at its cell position: the body, the weapon in its hands, then the
// overlay. Body and overlay take their frames from the same animation record.
void cGame::paintUnit(Graphics* g, cGame_Unit* unit, int32_t x, int32_t y) {
    cGame_Statics& s = cGameStatics();
    // The fade is advanced as part of this test, so it moves on once per painted frame. When it
    // returns true nothing more is painted for the unit.
    if (unit == nullptr || updateDeadUnitFade(unit)) return;
    ByteArray* r = unitAnimRecord(unit->type, unit->action);
    // Bytes 3, 4 and 5 are read further on: the facing scheme, the body's set and the overlay's
    // set. A shorter record skips all three layers.
    if (r == nullptr || r->m_length < 6) {
        static std::atomic<bool> once{false};
        reportSkipped(once, "unit action without an animation record:", unit->action);
    } else {
        const bool mirrored = unit->direction >= 5;
        const int32_t body = unitFrame(unit, r, r->data()[4], true);
        if (body < 0) {
            static std::atomic<bool> once{false};
            reportSkipped(once, "unit frame counter outside its frame list:", unit->frame);
        } else if (body != kNothing) {
            // Types 2 and 4 share a sprite and differ by palette.
            const bool shared = unit->type == 2 || unit->type == 4;
            ASprite* sprite = Array::elementOr<ASprite>(s.spriteBankA, shared ? 2 : unit->type);
            // The palette stays on the shared sprite after painting, so it has to be set before
            // each body of these two types; otherwise the unit would appear in the colours of the
            // one painted before it.
            if (shared && sprite != nullptr) sprite->setCurrentPalette(unit->type == 2 ? 0 : 1);
            static std::atomic<bool> once{false};
            drawFrame(once, "unit sprite missing, type", sprite, g, body, mirrored ? x + 108 : x, y,
                      mirrored ? kMirror : 0);
        }
        paintWeaponOverlay(g, unit, body, x, y, mirrored);
        paintUnitOverlay(g, unit, x, y);
    }
    auto* shot = static_cast<QXLibPlayer*>(s.levelAnimPlayer);
    if (playerRunning(shot)) {
        shot->update(s.frameTime);
        shot->paint();
    }
}

void cGame::paintWeaponOverlay(Graphics* g, cGame_Unit* unit, int32_t bodyFrame, int32_t x,
                               int32_t y, bool mirrored) {
    if (unit->type != 0 && unit->type != 1) return;
    // Body frames 10 to 21 are the twelve poses that have a matching weapon frame. A body frame of
    // -1 or 127 also falls out here, which is why paintUnit can pass it on unchecked.
    if (bodyFrame < 10 || bodyFrame > 21) return;
    cGame_Players* player = unit->type == 0 ? player1 : player2;
    if (player == nullptr) return;
    int32_t frame = -1;
    // The weapon sprite holds three runs of twelve frames: from 0 for weapons 1 and 2, from 12 for
    // 3 and 4, from 24 for weapon 0 or a unit without overlay. Body frame 15 gives 5, 17 or 29.
    // Other weapon numbers leave the frame at -1 and paint nothing.
    if (unit->weaponOverlay == kNothing || player->weapon == 0) {
        frame = bodyFrame + 14;
    } else if (player->weapon == 1 || player->weapon == 2) {
        frame = bodyFrame - 10;
    } else if (player->weapon == 3 || player->weapon == 4) {
        frame = bodyFrame + 2;
    }
    if (frame < 0) return;
    static std::atomic<bool> once{false};
    drawFrame(once, "weapon sprite missing, frame",
              Array::elementOr<ASprite>(cGameStatics().spriteBankC, unit->type), g, frame,
              mirrored ? x + 108 : x, y, mirrored ? kMirror : 0);
}

void cGame::paintUnitOverlay(Graphics* g, cGame_Unit* unit, int32_t x, int32_t y) {
    ByteArray* r = unitAnimRecord(unit->type, unit->action);
    if (r == nullptr || r->m_length < 6) return;
    // Either side can rule the overlay out: the unit carries none, or the action has no overlay
    // set. This comes before the lookup so that 127 is not used as a set number and reported as a
    // failure.
    if (unit->weaponOverlay == kNothing || r->data()[5] == kNothing) return;
    const int32_t frame = unitFrame(unit, r, r->data()[5], false);
    if (frame < 0) {
        static std::atomic<bool> once{false};
        reportSkipped(once, "overlay frame counter outside its frame list:", unit->frame);
        return;
    }
    if (frame == kNothing) return;
    const bool mirrored = unit->direction >= 5;
    static std::atomic<bool> once{false};
    drawFrame(once, "overlay sprite missing, number",
              Array::elementOr<ASprite>(cGameStatics().spriteBankB, unit->weaponOverlay), g, frame,
              mirrored ? x + 108 : x, y, mirrored ? kMirror : 0);
}

void cGame::paintEffect(Graphics* g, int32_t slot) {
    auto* e = Array::elementOr<cGame_Feedback>(effects, slot);
    if (e == nullptr) return;
    ASprite* sprite = nullptr;
    const int32_t frame = effectFrame(e, sprite);
    if (frame < 0) return;
    // The height lifts the sprite above its ground position, so it is subtracted: a height of 20
    // paints it 20 pixels further up. Sorting in the draw list ignores it.
    const int32_t x = e->screenX - cameraX, y = e->screenY - cameraY - e->height;
    const int32_t a = e->animation;
    static std::atomic<bool> once{false};
    // Animations 5 to 36 form four blocks of eight, and the last three of each block are flipped:
    // 10, 11 and 12 in the first, 18, 19 and 20 in the second.
    if (a >= 5 && a <= 36 && (a - 5) % 8 >= 5) {
        drawFrame(once, "effect sprite missing, frame", sprite, g, frame, x + 108, y, kMirror);
    } else if (a == 39 && frame >= 62 && frame <= 66) {
        // This animation is stacked from five frames that lie five apart. Starting at 62 it paints
        // 62, 67, 72, 77 and 82, the later ones on top.
        for (int32_t layer = 0; layer < 5; ++layer) {
            drawFrame(once, "effect sprite missing, frame", sprite, g, frame + 5 * layer, x, y, 0);
        }
    } else {
        drawFrame(once, "effect sprite missing, frame", sprite, g, frame, x, y, 0);
    }
}

void cGame::paintProjectile(Graphics* g, int32_t slot) {
    const cGame_Statics& s = cGameStatics();
    auto* p = Array::elementOr<cGame_Projectile>(projectiles, slot);
    cGame_Feedback* f = p != nullptr ? p->sprite : nullptr;
    if (f == nullptr) return;
    const int32_t x = f->screenX - cameraX, y = f->screenY - cameraY - f->height;
    static std::atomic<bool> once{false};
    if (p->kind == 8) {
        // Kind 8 runs on the clock instead of a frame counter and needs no effect record. A time
        // remainder of 250 gives frame 2, and the four frames repeat after 400.
        const int32_t frame = static_cast<int32_t>(currentTime.load() % 400) / 100;
        drawFrame(once, "projectile sprite missing, frame",
                  Array::elementOr<ASprite>(s.spriteBankF, 3), g, frame, x, y, 0);
        return;
    }
    ASprite* sprite = nullptr;
    const int32_t base = effectFrame(f, sprite);
    if (base < 0) return;
    // Kind 4 takes the frame from its animation's record, but the sprite is the first of the bank
    // whatever the animation names.
    if (p->kind == 4) {
        drawFrame(once, "projectile sprite missing, frame",
                  Array::elementOr<ASprite>(s.spriteBankE, 0), g, base, x, y, 0);
    } else if (p->kind == 7) {
        const int32_t h = f->height;
        // The frame follows the height: 39 and above is frame 0, 21 to 38 frame 1, 16 to 20 frame
        // 2, 11 to 15 frame 3, and below that frame 4. The table's frame is not used, yet the
        // animation must still be valid to get here.
        const int32_t frame = h > 38 ? 0 : h >= 21 ? 1 : h >= 16 ? 2 : h >= 11 ? 3 : 4;
        drawFrame(once, "projectile sprite missing, frame", sprite, g, frame, x, y,
                  p->launcherValue >= 5 ? kMirror : 0);
    } else {
        drawFrame(once, "projectile sprite missing, frame", sprite, g, base, x, y, 0);
    }
}

void cGame::paintForegroundObjects(Graphics* g) {
    cGame_GameObject* door = gameObject(this, 215);
    if (door == nullptr) {
        static std::atomic<bool> once{false};
        reportSkipped(once, "foreground object missing:", 215);
        return;
    }
    // Object 215 decides for the whole group: while it is off, the other two are not painted
    // either.
    if (!door->isOn) return;
    // The order of the list is the order of painting, so 541 ends up on top. All three are moved
    // down by 180 pixels from their map position.
    for (int32_t index : {215, 542, 541}) {
        cGame_GameObject* o = gameObject(this, index);
        if (o == nullptr) {
            static std::atomic<bool> once{false};
            reportSkipped(once, "foreground object missing:", index);
            continue;
        }
        paintGameObject(g, index, o->screenX - cameraX, o->screenY - cameraY + 180 + shakeOffset);
    }
}

void cGame::paintUnitMarker(Graphics*) {
    cGame_Statics& s = cGameStatics();
    auto* hint = static_cast<QXLibPlayer*>(s.menuAnimPlayer);
    cGame_Unit* hero = activePlayer != nullptr ? activePlayer->unit : nullptr;
    if (s.tutorialActive == 0 || hint == nullptr || hero == nullptr) return;
    // If no position is returned, the hint keeps its last place. The added 54 and 27 lead from the
    // corner of the cell's box to its centre.
    if (IntArray* at = getUnitScreenPosition(hero)) {
        hint->posX = at->data()[0] + 54;
        hint->posY = at->data()[1] + 27;
    }
    hint->update(s.frameTime);
    // An open menu hides the hint but does not stop it, as the update has already run.
    if (!s.overlayMenuOpen) hint->paint();
    // The distance is checked after painting, so the hint shows once more in the frame in which it
    // is given up.
    leaveWalkHint(hero);
}

void cGame::leaveWalkHint(cGame_Unit* hero) {
    // Once the character has walked away from the start the hint is gone.
    if (abs(hero->cellX - 25) > 2 || abs(hero->cellY - 40) > 2) cGameStatics().tutorialActive = 0;
}
