// The in-game screen: the zone, its units and objects, the reticles, the
// script bars and the HUD over them.
#include <algorithm>
#include <atomic>

#include "game/render/IDefines.h"
#include "game/render/QXLibPlayer.h"
#include "game/render/WorldDraw.h"
#include "game/scripts/ScriptIds.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"

using Graphics = javax_microedition_lcdui_Graphics;
using world_draw::gameObject;
using world_draw::groupEnd;
using world_draw::groupStart;
using world_draw::kindValue;
using world_draw::layerByte;
using world_draw::layerShort;

namespace {

constexpr int32_t kDrawListCapacity = 150;
// A floor layer byte of 127 leaves the cell without floor. Both floor loops in paintZone test for
// it before turning the byte into a graphic number.
constexpr int32_t kNoFloor = 127;

// The kind stored beside an index in the draw list says which array the index belongs to: the game
// objects, the units (kUnit and kLyingUnit), the projectiles or the effects. It is kept as a byte,
// so values must stay within int8 range.
enum DrawKind : int32_t { kObject = 0, kUnit = 1, kProjectile = 2, kEffect = 3, kLyingUnit = 4 };

// The box of an object in map pixels: its kind's box at the anchor,
// reflected inside the cell when mirrored (the kind's offsets unscaled).
bool objectVisible(cGame* game, cGame_GameObject* o, int32_t cameraX, int32_t cameraY, int32_t w,
                   int32_t h, int32_t ox, int32_t oy) {
    const int32_t bw = kindValue(game, o, 0), bh = kindValue(game, o, 1);
    // Mirroring keeps the box's distance from the opposite edge of the 108-pixel cell. With offset
    // 10 and width 40 the plain box covers 10 to 50 and the mirrored one 108 - 10 - 40 = 58 to 98.
    const int32_t bx = o->mirrored ? 108 - kindValue(game, o, 2) - bw : kindValue(game, o, 2);
    return cGame::rectanglesOverlap(o->screenX + bx + ox, o->screenY + kindValue(game, o, 3) + oy,
                                    bw, bh, cameraX, cameraY, w, h);
}

// The walk's origin and destination cells of a unit in a moving action.
void walkCells(cGame_Unit* u, int32_t entryFrame, int32_t cells[4]) {
    // Directions 1, 3, 5 and 7 step along one map axis. For another direction both deltas stay 0
    // and origin and destination come out as the same cell.
    int32_t dx = 0, dy = 0;
    switch (u->direction) {
        case 1:
            dx = 1;
            break;
        case 3:
            dy = -1;
            break;
        case 5:
            dx = -1;
            break;
        case 7:
            dy = 1;
            break;
        default:
            break;
    }
    // The unit's own cell is taken as the origin before the entry frame and as the destination
    // from that frame on, so the other end is derived backwards or forwards. With direction 1 and
    // entry frame 4, a unit at column 10 in frame 3 and at column 11 in frame 4 yields 10 to 11
    // both times.
    const bool entered = u->frame >= entryFrame;
    cells[0] = entered ? u->cellX - dx : u->cellX;
    cells[1] = entered ? u->cellY - dy : u->cellY;
    cells[2] = entered ? u->cellX : u->cellX + dx;
    cells[3] = entered ? u->cellY : u->cellY + dy;
}

// The cut-away window: a unit within two cells diagonally behind (x, y).
bool inWallWindow(int32_t x, int32_t y, int32_t ux, int32_t uy) {
    // For a wall at column 10 the unit must stand in column 8 or 9, and the same must hold for the
    // rows. Units in column 0 or row 0 do not open the window.
    return x - 3 < ux && ux < x && ux >= 1 && y - 3 < uy && uy < y && uy >= 1;
}

}  // namespace

// Paints one frame and advances the state tied to it: the fast-forward check, the soft-key
// countdown, the camera and the shake. A null g skips the direct fills here, while those updates
// still run, so the call cannot simply be left out when there is nothing to draw on. Later steps
// paint over earlier ones, which makes their order the layering of the screen.
void cGame::paintGame(javax_microedition_lcdui_Graphics* g) {
    cGame_Statics& s = cGameStatics();
    if (s.fastForward) {
        // Clearing the flag here does not leave the block: this call still decides below whether
        // to paint or to return, and the next call goes straight to normal painting.
        if (scriptStep == 24 && level == 0) s.fastForward = false;
        bool ends;
        // A running script ends the fast-forward at one place, step 31 of SCRIPT_540. In the other
        // phases it ends once the script has no successor chained to it.
        if (s.scriptPhase == SCRIPT_PHASE_RUNNING) {
            ends = s.scriptId == ScriptId::SCRIPT_540 && scriptStep == 31;
        } else {
            ends = !ScriptId::chainsOn(s.scriptId);
        }
        // Skipped frames still move the shake forward, but neither camera nor screen is touched.
        // When the fast-forward ends, the same call goes on to paint a full frame.
        if (!ends) {
            updateScreenShake();
            return;
        }
        endFastForward();
    }
    // While the counter is positive, each call that gets here uses up one count and leaves the
    // screen as it was. A value of 3 therefore holds back three frames.
    if (suppressSoftKeys > 0) {
        suppressSoftKeys -= 1;
        return;
    }
    // This script paints the whole screen itself, so zone, units and HUD are left out and the
    // camera is not moved while it runs.
    if (s.scriptId == ScriptId::SCRIPT_731 && s.scriptPhase == SCRIPT_PHASE_RUNNING) {
        paintScriptSequence(g);
        return;
    }
    // The flag is cleared before the camera follows its unit, and the camera is moved before any
    // painting, because the zone, the scene and the markers all subtract cameraX and cameraY.
    cameraMoved = false;
    moveCameraToUnit(cameraUnit, false);
    if (g != nullptr) {
        g->setColor(0);
        g->fillRect(0, 0, s.screenWidth, s.screenHeight);
    }
    sceneDirty = true;
    // The shake offsets must be renewed before paintZone and paintScene read them, or the floor
    // and the objects on it would be shifted by different amounts.
    updateScreenShake();
    paintZone(g, cameraX, cameraY, s.screenWidth, s.screenHeight, shakeOffsetX, shakeOffset);
    paintUnitMarker(g);
    paintScene(g);
    if (scriptCounter > 0) paintScriptSequence(g);
    if (s.subState == SUBSTATE_AIM_CLOSING) paintClosingReticle(g);
    if (s.subState == SUBSTATE_SHOT) paintLockedReticle(g);
    // The black fill covers the scene just painted and leaves the foreground objects alone on the
    // screen. Clearing newGameFlag also keeps the health gauge below from being painted over the
    // black.
    if (specialArea && !areaMode) {
        s.newGameFlag = 0;
        if (g != nullptr) {
            g->setColor(0);
            g->fillRect(0, 0, s.screenWidth, s.screenHeight);
        }
        paintForegroundObjects(g);
    }
    // The script bars and the gauge exclude each other: an active script gets a black bar at the
    // top and bottom, otherwise the gauge appears if newGameFlag is set. The HUD and the message
    // box follow and so lie over both.
    if (isScriptActive()) {
        if (g != nullptr) {
            const int32_t h = IDefinesStatics().scriptBarHeight;
            g->setColor(0);
            g->fillRect(0, 0, s.screenWidth, h);
            g->fillRect(0, s.screenHeight - h, s.screenWidth, h);
        }
    } else if (s.newGameFlag != 0) {
        paintHealthGauge(g);
    }
    paintHud(g);
    paintMessageBox(g);
    advanceTouchFeedback();
}

int32_t cGame::drawOrderIndex(int32_t k) {
    // Groups past the order (or no order at all) name no object.
    if (objectDrawOrder == nullptr || k < 0 || k >= objectDrawOrder->m_length) return -1;
    return objectDrawOrder->data()[k];
}

bool cGame::onMap(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < mapWidth && y < mapHeight;
}

// The bounds test comes first so that the zone map is not read for a cell off the map. Neighbour
// cells such as x - 1 can therefore be passed in from callers.
bool cGame::inCurrentZone(int32_t x, int32_t y) {
    return onMap(x, y) && layerByte(zoneMap, x, y) == currentZone;
}

bool cGame::unitInZone(cGame_Unit* u) {
    return u != nullptr && u->active && u->cellX < mapWidth && u->cellY < mapHeight &&
           inCurrentZone(u->cellX, u->cellY);
}

// Tells whether the walls of cell (x, y) must be left out so that a unit behind them stays
// visible. One unit in the window is enough, and paintZone asks this per wall cell, so the cost
// grows with the unit slots.
bool cGame::wallsCutAway(int32_t x, int32_t y) {
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        auto* u = Array::elementOr<cGame_Unit>(units, i);
        if (!unitInZone(u)) continue;
        if (!isMovingAction(u)) {
            if (inWallWindow(x, y, u->cellX, u->cellY)) return true;
            continue;
        }
        // A walking unit is tested at both ends of its step, which keeps the walls open for the
        // whole step instead of switching at the moment the cell changes. Byte 2 of the animation
        // record is the entry frame. Steps that leave the zone, and all steps during scriptFreeze,
        // open nothing.
        int32_t cells[4];
        walkCells(u, unitAnimRecord(u->type, u->action)->data()[2], cells);
        if (!inCurrentZone(cells[0], cells[1]) || !inCurrentZone(cells[2], cells[3]) ||
            scriptFreeze) {
            continue;
        }
        if (inWallWindow(x, y, cells[0], cells[1]) || inWallWindow(x, y, cells[2], cells[3]))
            return true;
    }
    return false;
}

// Paints the ground layers from back to front: floor seen through open passages, the zone's own
// floor and walls, the touch marker, then the objects on the walls. The scene's elements come
// later, in paintScene.
void cGame::paintZone(Graphics* g, int32_t camX, int32_t camY, int32_t viewWidth,
                      int32_t viewHeight, int32_t ox, int32_t oy) {
    if (viewWidth == 0 || viewHeight == 0) return;
    cGame_Statics& s = cGameStatics();
    if (gameObjectCount > 0) ObjectRuntime::isNullReported(objectDrawOrder);
    // Cells are 108 by 54 diamonds: a step in x moves 54 right and 27 down, a step in y 54 left
    // and 27 down. The -1 gives the left edge of the cell's box rather than its centre. Cell (3,
    // 1) lands at isoOriginX + 54 and row 108, before camera and shake.
    auto boxX = [&](int32_t x, int32_t y) { return isoOriginX + (x - y - 1) * 54 - camX + ox; };
    auto boxY = [&](int32_t x, int32_t y) { return (x + y) * 27 - camY + oy; };

    // Openings: the neighbouring zone's floor shows where a passage is open.
    for (int32_t k = groupStart(0); k < groupEnd(4); ++k) {
        if (k == groupEnd(0)) k = groupStart(4);
        if (k >= groupEnd(4)) break;
        cGame_GameObject* o = gameObject(this, drawOrderIndex(k));
        if (o == nullptr || o->isOn) continue;
        const int32_t x = o->cellX, y = o->cellY;
        // The passage may be seen from either side. If its own cell is in the zone, the floor
        // beyond lies one cell back; if the cell behind it is in the zone, the floor beyond is the
        // object's own row of cells.
        const bool own = inCurrentZone(x, y);
        const bool back =
            o->mirrored ? y > 0 && inCurrentZone(x, y - 1) : x > 0 && inCurrentZone(x - 1, y);
        if (!own && !back) continue;
        const int32_t n = kindValue(this, o, 5);
        // The opening spans n cells along one axis. An unmirrored object at (5, 8) with n = 2
        // shows (4, 8) and (4, 9) when its own cell is in the zone, otherwise (5, 8) and (5, 9). A
        // mirrored one runs along x instead.
        for (int32_t i = 0; i < n; ++i) {
            int32_t fx, fy;
            if (own) {
                if (o->mirrored ? y == 0 : x == 0) continue;
                fx = o->mirrored ? x + i : x - 1;
                fy = o->mirrored ? y - 1 : y + i;
            } else {
                fx = o->mirrored ? x + i : x;
                fy = o->mirrored ? y : y + i;
            }
            if (!onMap(fx, fy)) continue;
            const int32_t f = layerByte(floorLayer, fx, fy);
            // Floor values are stored from 0 and paintMapGraphic expects them from 89. Value 4
            // becomes graphic 93, which it resolves to frame levelParamA + 4.
            if (f != kNoFloor)
                paintMapGraphic(g, f + 89, boxX(fx, fy), boxY(fx, fy), 108, 54, 0, 0, 0);
        }
    }

    // Floor and walls of the zone's cells.
    ASprite* animatedFloor = Array::elementOr<ASprite>(s.spriteBankF, 1);
    // The bounds are inclusive and form a rectangle that can also hold cells of other zones, hence
    // the zone test inside. Rising x and y paint the neighbours at x - 1 and y - 1 first, so
    // nearer walls cover farther ones.
    for (int32_t x = zoneBounds[4]; x <= zoneBounds[6]; ++x) {
        for (int32_t y = zoneBounds[5]; y <= zoneBounds[7]; ++y) {
            if (!inCurrentZone(x, y)) continue;
            const int32_t sx = boxX(x, y), sy = boxY(x, y);
            const int32_t f = layerByte(floorLayer, x, y);
            if (f != kNoFloor && rectanglesOverlap(sx, sy, 108, 54, 0, 0, viewWidth, viewHeight)) {
                if (level == 1 && f == 10) {
                    screen::paintFrame(animatedFloor, g, floorAnimFrame, sx, sy);
                } else {
                    paintMapGraphic(g, f + 89, sx, sy, 108, 54, 0, 0, 0);
                }
            }
            // Each wall value packs two pieces, the lower one in the low byte and the upper one in
            // the high byte, with 0xFF for none. A cell with no lower piece on either side is
            // skipped, even if an upper byte is set.
            const int32_t a = layerShort(wallLayerA, x, y), b = layerShort(wallLayerB, x, y);
            if ((a & 0xFF) == 0xFF && (b & 0xFF) == 0xFF) continue;
            // Walls stand well above their cell, so they get their own box. With sy at 100 it
            // covers rows -18 to 129, and a cell whose floor is already below the view can still
            // show its wall.
            if (!rectanglesOverlap(sx, sy - 118, 108, 147, 0, 0, viewWidth, viewHeight)) continue;
            if (wallsCutAway(x, y)) continue;
            paintWall(g, static_cast<int16_t>(a), 1, true, sx, sy);
            paintWall(g, static_cast<int16_t>(b), 0, true, sx, sy);
        }
    }

    // The touch destination marker on the cell under the pointer.
    auto* marker = static_cast<QXLibPlayer*>(s.touchFeedbackPlayer);
    if (s.touchMoveEnabled && s.touchFeedbackShown && marker != nullptr) {
        // This inverts the cell projection. The centre of cell (3, 1) gives t = 54 and u = 135, so
        // cx = 189 / 54 = 3 and cy = 81 / 54 = 1. A change to the cell size or to boxX and boxY
        // must be repeated here.
        const int32_t t = (camX + s.pointerX - isoOriginX) / 2, u = camY + s.pointerY;
        const int32_t cx = (u + t) / 54, cy = (u - t) / 54;
        // The marker appears on cells whose occupancy has no bit set in its high half. Outside the
        // zone the cell must belong to an open passage.
        if (onMap(cx, cy) && (layerByte(occupancyGrid, cx, cy) & 0xF0) == 0 &&
            (inCurrentZone(cx, cy) || isOpenPassageCell(cx, cy))) {
            if (g != nullptr) g->setColor(37, 232, 106);
            marker->setAnim(2, -1);
            marker->posX = boxX(cx, cy) + 54;
            marker->posY = boxY(cx, cy) + 27;
            marker->update(s.frameTime);
            marker->paint();
        }
    }

    // Objects bound to the walls.
    for (int32_t k = groupStart(0); k < groupEnd(1); ++k) {
        const int32_t index = drawOrderIndex(k);
        cGame_GameObject* o = gameObject(this, index);
        if (o == nullptr || !o->isOn) continue;
        if (!objectVisible(this, o, camX, camY, viewWidth, viewHeight, ox, oy)) continue;
        paintGameObject(g, index, o->screenX - camX + ox, o->screenY - camY + oy);
    }
}

// An object of group 0 or 4 that is off opens its own cell and the next one: (5, 8) and (5, 9)
// when mirrored, (5, 8) and (6, 8) when not. While bit 0x200 of the sub-state is set, no passage
// counts as open.
bool cGame::isOpenPassageCell(int32_t x, int32_t y) {
    const cGame_Statics& s = cGameStatics();
    if ((s.subState & 0x200) != 0) return false;
    for (int32_t k = groupStart(0); k < groupEnd(4); ++k) {
        if (k == groupEnd(0)) k = groupStart(4);
        if (k >= groupEnd(4)) break;
        cGame_GameObject* o = gameObject(this, drawOrderIndex(k));
        if (o == nullptr || o->isOn) continue;
        const bool covers = o->mirrored ? o->cellX == x && (o->cellY == y || o->cellY == y + 1)
                                        : o->cellY == y && (o->cellX == x || o->cellX == x + 1);
        if (covers) return true;
    }
    return false;
}

void cGame::drawListCell(int32_t kind, int32_t index, int32_t& c, int32_t& r) {
    // The preset -1 stands for an element that no longer exists. Such a cell lies outside the
    // rectangle used in insertIntoDrawList, so the missing element is not taken to be behind the
    // new one.
    c = -1;
    r = -1;
    if (kind == kObject) {
        if (cGame_GameObject* o = gameObject(this, index)) c = o->cellX, r = o->cellY;
    } else if (kind == kUnit || kind == kLyingUnit) {
        auto* u = Array::elementOr<cGame_Unit>(units, index);
        if (u == nullptr) return;
        c = u->cellX;
        r = u->cellY;
        if (kind == kLyingUnit && (u->direction == 7 || u->direction == 1)) {
            // A lying body is ordered from the cell of its far end.
            auto* extent = Array::elementOr<IntArray>(IDefinesStatics().unitExtents, u->type);
            // Without a usable extent the length is 1 and the cell stays put. With length 3 and
            // direction 7, a body at row 10 is ordered from row 8; direction 1 shifts the column
            // instead.
            const int32_t length =
                extent != nullptr && extent->m_length > 1 ? extent->data()[1] : 1;
            (u->direction == 7 ? r : c) -= length - 1;
        }
    } else {
        cGame_Feedback* f = drawListFeedback(kind, index);
        if (f != nullptr) c = f->cellX, r = f->cellY;
    }
}

cGame_Feedback* cGame::drawListFeedback(int32_t kind, int32_t index) {
    if (kind == kEffect) return Array::elementOr<cGame_Feedback>(effects, index);
    auto* p = Array::elementOr<cGame_Projectile>(projectiles, index);
    return p != nullptr ? p->sprite : nullptr;
}

// Keeps the draw list sorted from back to front by insertion. The limits describe the rectangle of
// cells, starting at (0, 0), whose elements count as behind the new one. It compares with elements
// already listed, so the order in which paintScene inserts is part of the result.
void cGame::insertIntoDrawList(int32_t kind, int32_t index, int32_t limitX, int32_t limitY) {
    if (drawListIndex == nullptr || drawListKind == nullptr) return;
    const int32_t capacity = std::min(drawListIndex->m_length, drawListKind->m_length);
    // The two arrays run in parallel, so the shorter one sets the limit. An element beyond it is
    // dropped for this frame and logged the first time.
    if (drawListCount >= capacity) {
        static std::atomic<bool> once{false};
        world_draw::reportSkipped(once, "draw list full: element of kind", kind);
        return;
    }
    int16_t* indices = drawListIndex->data();
    int8_t* kinds = drawListKind->data();
    const bool sprite = kind == kProjectile || kind == kEffect;
    cGame_Feedback* mine = sprite ? drawListFeedback(kind, index) : nullptr;
    int32_t d = -1;
    for (int32_t i = 0; i < drawListCount; ++i) {
        bool behind = false;
        bool decided = false;
        // Two sprites of one kind are compared by screen row first, which is finer than the cell.
        // On equal rows the later one goes on top; if the new sprite is higher up, the cell test
        // still decides.
        if (sprite && kinds[i] == kind) {
            cGame_Feedback* other = drawListFeedback(kind, indices[i]);
            if (mine != nullptr && other != nullptr && mine->screenY >= other->screenY) {
                behind = true;
                decided = true;
            }
        }
        if (!decided) {
            int32_t c, r;
            drawListCell(kinds[i], indices[i], c, r);
            behind = pointInRectangle(c, r, 0, 0, limitX, limitY);
        }
        // A behind element resets d, so d ends as the first entry after the last element behind.
        // For behind, front, behind, front the new element takes index 3; if the last entry is
        // behind, it is appended.
        if (behind) {
            d = -1;
        } else if (d == -1) {
            d = i;
        }
    }
    if (d == -1) d = drawListCount;
    // Entries move up from the end so that none is overwritten before it has been copied. Index
    // and kind must move together.
    for (int32_t i = drawListCount; i > d; --i) {
        indices[i] = indices[i - 1];
        kinds[i] = kinds[i - 1];
    }
    indices[d] = static_cast<int16_t>(index);
    kinds[d] = static_cast<int8_t>(kind);
    drawListCount = static_cast<int16_t>(drawListCount + 1);
}

void cGame::walkInterpolation(cGame_Unit* u, int32_t& sx, int32_t& sy) {
    // Only the active player's unit gets this smoothing, and only while the camera follows it. The
    // other units are painted at their cell position.
    if (activePlayer == nullptr || u != activePlayer->unit || u != cameraUnit) return;
    if (u->action != 1 && u->action != 12 && u->action != 13) return;
    ByteArray* record = unitAnimRecord(u->type, u->action);
    if (record == nullptr || record->m_length <= 2 || record->data()[2] == 0) return;
    // Actions 1, 12 and 13 use the animation pairs 0/1, 2/3 and 4/5, with the second of a pair for
    // the other facing. Action 12 facing away from the 0-1 range gives animation 3.
    const int32_t a = (u->action == 1    ? 0
                       : u->action == 12 ? 2
                                         : 4) +
                      (isFacingWithin(u, 0, 1) ? 0 : 1);
    ASprite* body = Array::elementOr<ASprite>(cGameStatics().spriteBankA, u->type);
    const int32_t afx = body != nullptr ? body->getAFrameX(a, u->frame) : 0;
    const int32_t afy = body != nullptr ? body->getAFrameY(a, u->frame) : 0;
    // The walk shift is added first, then the animation frame's own offset. Its x part changes
    // sign with the facing because one set of offsets serves both sides; a missing sprite adds
    // nothing.
    addWalkShift(u, false, false, sx, sy);
    sx += isFacingWithin(u, 2, 1) ? afx : -afx;
    sy += afy;
}

// Paints what stands in the zone in three layers: the objects of group 2 unsorted at the bottom,
// then the depth-sorted list of group 3 objects, units, projectiles and effects, then the objects
// of group 4 on top.
void cGame::paintScene(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    const int32_t w = s.screenWidth, h = s.screenHeight, shake = shakeOffset;
    drawListCount = 0;

    for (int32_t k = groupStart(2); k < groupEnd(2); ++k) {
        const int32_t index = drawOrderIndex(k);
        cGame_GameObject* o = gameObject(this, index);
        if (o == nullptr || !o->isOn || !objectVisible(this, o, cameraX, cameraY, w, h, 0, shake))
            continue;
        paintGameObject(g, index, o->screenX - cameraX, o->screenY - cameraY + shake);
    }
    for (int32_t k = groupStart(3); k < groupEnd(3); ++k) {
        const int32_t index = drawOrderIndex(k);
        cGame_GameObject* o = gameObject(this, index);
        if (o == nullptr || !o->isOn || !objectVisible(this, o, cameraX, cameraY, w, h, 0, shake))
            continue;
        // Kind values 4 and 5 are the object's extent in cells, swapped when mirrored. A 2 by 1
        // object at (5, 8) gets the limits (7, 9), or (6, 10) when mirrored.
        const int32_t ex = kindValue(this, o, 4), ey = kindValue(this, o, 5);
        insertIntoDrawList(kObject, index, o->cellX + (o->mirrored ? ey : ex),
                           o->cellY + (o->mirrored ? ex : ey));
    }
    // Lying bodies are inserted in a pass of their own, before the other units. Their limits leave
    // out the +1 that standing units get, so a unit on the same cell can be sorted above them.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < kUnitSlots; ++i) {
            auto* u = Array::elementOr<cGame_Unit>(units, i);
            if (!unitInZone(u)) continue;
            const bool lying = u->action == 4 && u->type != 3;
            if (pass == 0 && lying) insertIntoDrawList(kLyingUnit, i, u->cellX, u->cellY);
            if (pass == 1 && !lying) insertIntoDrawList(kUnit, i, u->cellX + 1, u->cellY + 1);
        }
    }
    for (int32_t i = 0; i < kProjectileSlots; ++i) {
        auto* p = Array::elementOr<cGame_Projectile>(projectiles, i);
        if (p != nullptr && p->active && p->sprite != nullptr) {
            insertIntoDrawList(kProjectile, i, p->sprite->cellX, p->sprite->cellY);
        }
    }
    for (int32_t i = 0; i < kEffectSlots; ++i) {
        auto* e = Array::elementOr<cGame_Feedback>(effects, i);
        if (e != nullptr && e->active) insertIntoDrawList(kEffect, i, e->cellX, e->cellY);
    }

    for (int32_t i = 0; i < drawListCount; ++i) {
        const int32_t index = drawListIndex->data()[i];
        switch (drawListKind->data()[i]) {
            case kObject: {
                cGame_GameObject* o = gameObject(this, index);
                if (o != nullptr)
                    paintGameObject(g, index, o->screenX - cameraX, o->screenY - cameraY + shake);
                break;
            }
            case kUnit:
            case kLyingUnit: {
                auto* u = Array::elementOr<cGame_Unit>(units, index);
                if (u == nullptr) break;
                const bool lying = drawListKind->data()[i] == kLyingUnit;
                // activeCharacter counts from 1 while the slots count from 0. For counter values 1
                // to 19 the script sequence takes this unit's place in the list, so it is covered
                // by whatever stands in front.
                if (!lying && index == activeCharacter - 1 && scriptCounter > 0 &&
                    scriptCounter < 20) {
                    paintScriptSequence(g);
                    break;
                }
                int32_t sx = (u->cellX - u->cellY - 1) * 54 + isoOriginX - cameraX;
                int32_t sy = (u->cellX + u->cellY) * 27 - cameraY + shake;
                if (!lying) walkInterpolation(u, sx, sy);
                paintUnit(g, u, sx, sy);
                break;
            }
            case kProjectile:
                paintProjectile(g, index);
                break;
            case kEffect:
                paintEffect(g, index);
                break;
            default:
                break;
        }
    }

    for (int32_t k = groupStart(4); k < groupEnd(4); ++k) {
        const int32_t index = drawOrderIndex(k);
        cGame_GameObject* o = gameObject(this, index);
        if (o == nullptr || !o->isOn) continue;
        // These objects border the zone from the front, so they are painted last and only if the
        // cell behind them is in the current zone.
        const bool back = o->mirrored ? o->cellY > 0 && inCurrentZone(o->cellX, o->cellY - 1)
                                      : o->cellX > 0 && inCurrentZone(o->cellX - 1, o->cellY);
        if (!back || !objectVisible(this, o, cameraX, cameraY, w, h, 0, shake)) continue;
        paintGameObject(g, index, o->screenX - cameraX, o->screenY - cameraY + shake);
    }
}
