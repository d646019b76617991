// The reticle on the aimed unit and its rating, and the look-ups of the aim:
// the unit ahead, the turn toward a cell, the target on a cell, the impact.
#include <atomic>

#include "game/render/ASprite.h"
#include "game/render/IDefines.h"
#include "game/render/QXLibPlayer.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/cGame.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"

namespace {

// Sets up the aiming reticle, rates a shot by it and answers where units stand relative to one
// another. setupAimReticle finds the sprite frame the target shows, reads its marker points and
// derives the cursor and the size bands. rateAimShot compares reticleSize with those bands, and
// placeImpactAnimation uses the same cursor and size, so both depend on a setup for the current
// target. Sizes and bands are pixels with 8 fraction bits. The other methods search the unit slots
// or set a direction.
int32_t intAt(Object* array, int32_t i) {
    auto* a = array != nullptr && array->m_classId == ClassId::IntArray ? static_cast<IntArray*>(array) : nullptr;
    return a != nullptr && i >= 0 && i < a->m_length ? a->data()[i] : -1;
}

// One step into a nested table. The chains in shownFrame end in intAt, which turns a null row into
// -1.
Object* rowAt(Object* table, int32_t i) { return Array::elementOr<Object>(table, i); }

// The sprite frame the unit shows now, or -1 when its tables have none.
int32_t shownFrame(cGame_Unit* t) {
    const IDefines_Statics& d = IDefinesStatics();
    ByteArray* r = cGame::unitAnimRecord(t->type, t->action);
    const bool flipped = t->direction >= 5;
    const int32_t facing = cGame::isFacingWithin(t, 0, 1) ? 0 : 1;
    int32_t f = -1;
    // Byte 3 of the record selects tables split by two facings, otherwise by direction. The length
    // test covers byte 5, which shooters read.
    if (r != nullptr && r->m_length > 5 && r->data()[3] == 4) {
        if (t->type == cGame::TYPE_SHOOTER) {
            f = intAt(rowAt(rowAt(d.overlayFramesByFacing, r->data()[5]), facing), t->frame);
        } else {
            f = intAt(rowAt(rowAt(rowAt(d.bodyFramesByType, t->type), r->data()[4]), facing), t->frame);
        }
    } else if (r != nullptr && r->m_length > 4) {
        // Directions 5 to 7 reuse the rows of their mirror image: 6 reads row 2, 7 reads row 1.
        const int32_t dir = flipped ? 8 - t->direction : t->direction;
        f = intAt(rowAt(rowAt(d.framesByDirection, r->data()[4]), dir), t->frame);
    }
    if (f < 0) {
        static std::atomic<bool> once{false};
        world::logOnce(once, "cGame::setupAimReticle: no frame for type %d action %d frame %d", t->type,
                       t->action, t->frame);
    }
    return f;
}

}  // namespace

void cGame::setupAimReticle() {
    cGame_Statics& s = cGameStatics();
    // A reticle that already has a size keeps its cursor and bands.
    if (reticleSize != 0) return;
    auto* t = Array::elementOr<cGame_Unit>(units, aimTarget);
    // The shared way out when no reticle can be built: hide it and go back to plain aiming.
    auto drop = [&] {
        reticleVisible = false;
        s.subState = SUBSTATE_AIM;
    };
    if (t == nullptr) return drop();
    const bool flipped = t->direction >= 5;
    const int32_t cx = t->cellX;
    const int32_t cy = t->cellY;
    const int32_t frame = shownFrame(t);
    const bool cross = t->type == TYPE_BRAWLER || t->type == TYPE_CONTACT_WALKER;
    Object* bank = t->type == TYPE_SHOOTER ? s.spriteBankB : s.spriteBankA;
    // Shooters are drawn from the overlay bank by weapon; TYPE_CHASER_B shares the sprite of
    // TYPE_CHASER.
    const int32_t bankIndex = t->type == TYPE_SHOOTER ? t->weaponOverlay : t->type == TYPE_CHASER_B ? TYPE_CHASER : t->type;
    auto* sprite = frame >= 0 ? Array::elementOr<ASprite>(bank, bankIndex) : nullptr;
    if (frame >= 0 && sprite == nullptr) {
        static std::atomic<bool> once{false};
        world::logOnce(once, "cGame::setupAimReticle: no sprite %d for type %d", bankIndex, t->type);
    }
    IntArray* m = sprite != nullptr ? sprite->getFrameMarkers(frame, nullptr, 0, -1) : nullptr;
    // A frame with fewer points than the rule reads has none.
    const int32_t needed = cross ? 1 : 4;
    // Markers are x, y pairs: the cross reads one, the upright reticle four, up to p[7].
    if (m == nullptr || m->m_length < 2 * needed) return drop();
    const int32_t* p = m->data();
    // Mirrors the point within the 108 pixel width of a cell, so 30 becomes 78.
    const int32_t x0 = flipped ? 108 - p[0] : p[0];
    // The cell's left edge plus the marker. With origin and camera at 0, cell (5, 3) and marker
    // (30, 20) give (84, 236).
    aimCursorX = (cx - cy - 1) * 54 + isoOriginX - cameraX + x0;
    aimCursorY = (cx + cy) * 27 + p[1] - cameraY;
    if (cross) {
        const int32_t r = t->type == TYPE_BRAWLER ? 18 : 16;
        const int32_t sgn = flipped ? -1 : 1;
        // Allocated once and reused. If that fails the corners are skipped, but the bands are
        // still set.
        if (reticleCorners == nullptr) reticleCorners = ObjectRuntime::newIntArray(8);
        if (reticleCorners != nullptr) {
            const int32_t corners[8] = {aimCursorX - sgn * r, aimCursorY, aimCursorX + sgn * r, aimCursorY,
                                        aimCursorX,           aimCursorY - r, aimCursorX, aimCursorY + r};
            for (int32_t i = 0; i < 8; ++i) reticleCorners->data()[i] = corners[i];
        }
        const bool b = t->type == TYPE_BRAWLER;
        reticleHitFrom = (b ? 10 : 8) * 256;
        reticleCriticalFrom = (b ? 15 : 12) * 256;
        reticleCriticalTo = (b ? 18 : 16) * 256;
        // Equal ends leave no hit band above the critical one.
        reticleHitTo = reticleCriticalTo;
        reticleLimit = reticleCriticalTo;
    } else {
        reticleHitFrom = 12 * 256;
        // Heights above the first marker, as y grows downward. Markers at y 90, 60, 45 and 30 make
        // 30 to 45 pixels critical and the top 60.
        reticleCriticalFrom = (p[1] - p[3]) * 256;
        reticleCriticalTo = (p[1] - p[5]) * 256;
        const int32_t top = p[1] - p[7];
        if (t->type == TYPE_CHARGER) {
            // With a top of 60, hits end at 48 and sizes from 48 to 60 miss but keep colour 3.
            reticleHitTo = (top - 12) * 256;
            reticleLimit = top * 256;
        } else if (t->type == TYPE_HEAVY_CHASER) {
            reticleHitTo = top * 256;
            reticleLimit = top * 256;
        } else {
            reticleHitTo = reticleCriticalTo;
            reticleLimit = reticleCriticalTo;
        }
    }
    reticleVisible = true;
}

// Takes the first band whose upper end lies above the size; 0 is a miss, 1 a hit, 2 critical. For
// a brawler 12 * 256 gives 1, 16 * 256 gives 2, and 18 * 256 gives 0 with colour 0.
void cGame::rateAimShot() {
    const int32_t size = reticleSize;
    if (size < reticleHitFrom) {
        shotResult = 0;
        reticleColour = 3;
    } else if (size < reticleCriticalFrom) {
        shotResult = 1;
        reticleColour = 1;
    } else if (size < reticleCriticalTo) {
        shotResult = 2;
        reticleColour = 2;
    } else if (size < reticleHitTo) {
        shotResult = 1;
        reticleColour = 1;
    } else {
        shotResult = 0;
        reticleColour = size < reticleLimit ? 3 : 0;
    }
    auto* t = Array::elementOr<cGame_Unit>(units, aimTarget);
    // On this type a plain hit counts as critical.
    if (t != nullptr && t->type == TYPE_CONTACT_WALKER && shotResult == 1) {
        shotResult = 2;
        reticleColour = 2;
    }
}

// Searches the unit's own cell, then three steps ahead, widening by one cell on each side per
// step, and returns the first slot found or -1. Facing 1 from (5, 5) it tries (5, 5), (6, 5), (6,
// 4), (6, 6), (7, 5) and so on.
int32_t cGame::probeAhead(cGame_Unit* unit) {
    if (unit == nullptr) return -1;
    const int32_t a = unit->direction;
    int32_t x = unit->cellX;
    int32_t y = unit->cellY;
    auto probe = [this](int32_t px, int32_t py) {
        const int32_t slot = findUnitAt(-1, px, py, false);
        // Slot 2 counts as empty, so the search goes on past it.
        return slot != -1 && slot != 2 ? slot : -1;
    };
    int32_t found = probe(x, y);
    for (int32_t i = 1; i <= 3 && found < 0; ++i) {
        x += a <= 2 ? 1 : (a >= 4 && a <= 6) ? -1 : 0;
        y += (a == 0 || a >= 6) ? 1 : (a >= 2 && a <= 4) ? -1 : 0;
        found = probe(x, y);
        for (int32_t k = 1; k <= i && found < 0; ++k) {
            const int32_t x1 = (a == 2 || a == 3) ? x - k : (a == 6 || a == 7) ? x + k : x;
            const int32_t y1 = (a == 0 || a == 1) ? y - k : (a == 4 || a == 5) ? y + k : y;
            found = probe(x1, y1);
            if (found >= 0) break;
            const int32_t x2 = (a == 0 || a == 7) ? x - k : (a == 3 || a == 4) ? x + k : x;
            const int32_t y2 = (a == 1 || a == 2) ? y + k : (a == 5 || a == 6) ? y - k : y;
            found = probe(x2, y2);
        }
    }
    return found;
}

// Picks one of eight directions, numbered as probeAhead steps them. A diagonal needs both
// distances within a factor of two: (3, -2) gives 2, while (4, -2) gives 1.
void cGame::faceCell(cGame_Unit* unit, int32_t tx, int32_t ty) {
    ScriptTrace::Call trace("faceCell", unit, tx, ty);
    if (unit == nullptr) return;
    const int32_t dx = tx - unit->cellX;
    const int32_t dy = ty - unit->cellY;
    const int32_t ax = dx < 0 ? -dx : dx;
    const int32_t ay = dy < 0 ? -dy : dy;
    int32_t d;
    if (dx == 0 && dy == 0) {
        // The unit's own cell has no direction, so 0 is used.
        d = 0;
    } else if (ax < 2 * ay) {
        if (2 * ax < ay) {
            d = dy < 1 ? 3 : 7;
        } else if (dx > 0) {
            d = dy > 0 ? 0 : 2;
        } else {
            d = dy < 1 ? 4 : 6;
        }
    } else {
        d = dx < 1 ? 5 : 1;
    }
    unit->direction = static_cast<int8_t>(d);
}

// Returns the lowest matching slot. A type without a table entry reads as -1 and is no target.
int32_t cGame::findTargetUnitAt(int32_t x, int32_t y) {
    Object* targets = IDefinesStatics().unitTargetInfo;
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        auto* u = Array::elementOr<cGame_Unit>(units, i);
        if (u == nullptr || !u->active || u->cellX != x || u->cellY != y) continue;
        if (u->action == ACTION_DYING || u->action == ACTION_DEAD) continue;
        if (intAt(rowAt(targets, u->type), 0) > 0) return i;
    }
    return -1;
}

void cGame::placeImpactAnimation() {
    auto* player = static_cast<QXLibPlayer*>(cGameStatics().levelAnimPlayer);
    if (ObjectRuntime::isNullReported(player)) return;
    // An impact animation still running is only moved, not restarted.
    if (player->ended || player->animation != 0) {
        player->animation = 0;
        player->frame = 0;
        player->repeatCount = 0;
        player->ended = false;
    }
    auto* t = Array::elementOr<cGame_Unit>(units, aimTarget);
    const bool cross = t != nullptr && (t->type == TYPE_BRAWLER || t->type == TYPE_CONTACT_WALKER);
    player->posX = aimCursorX;
    // The upright reticle rises from the cursor, so a size of 7680 puts the impact 30 pixels above
    // it; the cross is hit at its centre.
    player->posY = cross ? aimCursorY : aimCursorY - (reticleSize >> 8);
}
