// The two movement grids: the collision grid of walls and switched-on
// object footprints, the occupancy grid that adds the units every frame,
// the step test on it and the unit look-ups by cell.
#include <algorithm>

#include "game/shell/cGame.h"
#include "game/scripts/ScriptTrace.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/lang/java_lang_System.h"

using world::cellByte;
using world::cellShort;

// Keeps two grids of bit flags per cell. buildCollisionGrid writes the wall edges and the
// footprints of switched-on objects; updateOccupancyGrid copies that result and marks the units on
// the copy, so the collision grid itself stays free of them. canStep reads the occupancy grid to
// allow or refuse a move of one cell, so its answer is only as fresh as the last update. The unit
// look-ups search the units themselves, not the grids.
bool cGame::isCellOnMap(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < mapWidth && y < mapHeight;
}

// Cells off the map are skipped: nothing reads the grids there, and a
// footprint that reaches past the map must not reach past the arrays.
void cGame::markCell(ObjectArray* grid, int32_t x, int32_t y, int32_t bits) {
    if (!isCellOnMap(x, y)) return;
    world::setCellByte(grid, x, y, cellByte(grid, x, y) | bits);
}

void cGame::buildCollisionGrid() {
    ScriptTrace::Call trace("buildCollisionGrid");
    for (int32_t x = 0; x < mapWidth; ++x) {
        for (int32_t y = 0; y < mapHeight; ++y) {
            int32_t value = 0;
            // A value of -1 means no wall in that layer. A wall is stored once, on the low edge of
            // the cell beyond it, and canStep finds it from both sides.
            if (cellShort(wallLayerA, x, y) != -1) value |= EDGE_LOW_X;
            if (cellShort(wallLayerB, x, y) != -1) value |= EDGE_LOW_Y;
            // Overwrites the whole byte, which removes old footprints; they must be added after
            // this loop.
            world::setCellByte(collisionGrid, x, y, value);
        }
    }
    addObjectFootprints(collisionGrid);
}

void cGame::addObjectFootprints(ObjectArray* grid) {
    if (objectDrawOrder == nullptr) return;
    // Groups A to E: the objects of the zone and the wall-bound ones elsewhere.
    const int32_t end = std::min(cGameStatics().zoneMetrics[6 + 4], objectDrawOrder->m_length);
    for (int32_t i = 0; i < end; ++i) {
        const int32_t index = objectDrawOrder->data()[i];
        if (index < 0 || index >= gameObjectCount) continue;
        auto* object = Array::elementOr<cGame_GameObject>(gameObjects, index);
        if (object == nullptr || !object->isOn) continue;
        auto* kind = Array::elementOr<ShortArray>(objectKinds, object->kind);
        // In a kind record, entries 4 and 5 are the extents, a nonzero 6 means a wall line instead
        // of a block, and 0 in 7 means that the object blocks nothing.
        if (kind == nullptr || kind->m_length < 8 || kind->data()[7] == 0) continue;
        const int32_t x = object->cellX;
        const int32_t y = object->cellY;
        const int32_t alongX = kind->data()[4];
        const int32_t alongY = kind->data()[5];
        if (kind->data()[6] != 0) {
            // A wall line of alongY cells, recorded in the cells beyond it.
            const int32_t length = std::min<int32_t>(alongY, std::max(mapWidth, mapHeight));
            if (object->mirrored) {
                // On row 0 the low edge faces the map border, which canStep refuses to cross
                // anyway.
                if (y != 0) {
                    for (int32_t j = 0; j < length; ++j) markCell(grid, x + j, y, EDGE_LOW_Y);
                }
            } else if (x != 0) {
                for (int32_t j = 0; j < length; ++j) markCell(grid, x, y + j, EDGE_LOW_X);
            }
            continue;
        }
        // A mirrored block lies the other way round.
        const int32_t w = std::min<int32_t>(object->mirrored ? alongY : alongX, mapWidth);
        const int32_t h = std::min<int32_t>(object->mirrored ? alongX : alongY, mapHeight);
        // A kind of 2 by 3 at (5, 5) fills x 5 to 6 and y 5 to 7, or mirrored x 5 to 7 and y 5 to
        // 6.
        for (int32_t j = 0; j < w; ++j) {
            for (int32_t k = 0; k < h; ++k) markCell(grid, x + j, y + k, CELL_OCCUPIED);
        }
    }
}

// The order matters: a dirty collision grid is rebuilt first, the copy then wipes the unit marks
// of the last call, and the new marks go on top.
void cGame::updateOccupancyGrid() {
    ScriptTrace::Call trace("updateOccupancyGrid");
    cGame_Statics& s = cGameStatics();
    if (collisionGridDirty) {
        buildCollisionGrid();
        collisionGridDirty = false;
    }
    for (int32_t x = 0; x < mapWidth; ++x) {
        auto* from = Array::elementOr<ByteArray>(collisionGrid, x);
        auto* to = Array::elementOr<ByteArray>(occupancyGrid, x);
        if (from == nullptr || to == nullptr) continue;
        java_lang_System::arraycopy(from, 0, to, 0, std::min(from->m_length, to->m_length));
    }
    cGame_Unit* controlled = activePlayer != nullptr ? activePlayer->unit : nullptr;
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        auto* unit = Array::elementOr<cGame_Unit>(units, i);
        if (unit == nullptr || !unit->active || unit == controlled) continue;
        const int32_t x = unit->cellX;
        const int32_t y = unit->cellY;
        if (unit->action != ACTION_DYING && unit->action != ACTION_DEAD) {
            markCell(occupancyGrid, x, y, CELL_OCCUPIED);
            continue;
        }
        // What a body leaves blocking, by type; other corpses block nothing.
        switch (unit->type) {
            case TYPE_FIGURE:
            case TYPE_SHOOTER:
                markCell(occupancyGrid, x, y, CELL_OCCUPIED);
                break;
            case TYPE_FIGURE_B:
                markCell(occupancyGrid, x, y, CELL_OCCUPIED);
                markCell(occupancyGrid, x, y - 1, CELL_OCCUPIED);
                break;
            case TYPE_STRIKER:
                // A fallen striker at (10, 10) blocks ten cells: (9, 9) to (9, 6), (10, 10) to
                // (10, 6) and (11, 9).
                for (int32_t k = 1; k <= 4; ++k)
                    markCell(occupancyGrid, x - 1, y - k, CELL_OCCUPIED);
                for (int32_t k = 0; k <= 4; ++k) markCell(occupancyGrid, x, y - k, CELL_OCCUPIED);
                markCell(occupancyGrid, x + 1, y - 1, CELL_OCCUPIED);
                break;
            default:
                break;
        }
    }
    // These cells are marked again on each call, since the copy above wipes them, and they lose
    // the mark once the condition ends.
    if (level == 0) {
        if (s.scriptPhase == 3) {
            markCell(occupancyGrid, 57, 24, CELL_OCCUPIED);
            markCell(occupancyGrid, 57, 25, CELL_OCCUPIED);
        }
        if (s.scriptId == 50) {
            markCell(occupancyGrid, 29, 29, CELL_OCCUPIED);
            markCell(occupancyGrid, 30, 29, CELL_OCCUPIED);
        }
    }
    // Only in free play does the controlled character block its own cell.
    if (s.subState == SUBSTATE_PLAY && controlled != nullptr) {
        markCell(occupancyGrid, controlled->cellX, controlled->cellY, CELL_OCCUPIED);
    }
}

// The starting cell may itself be occupied, since only its edges are tested. Direction 1 from (4,
// 7) fails on EDGE_LOW_X of (5, 7), and direction 5 from (5, 7) fails on that same bit, so one
// stored edge blocks both ways. Values other than 1, 3, 5 and 7 return true without a test.
bool cGame::canStep(int32_t x, int32_t y, int32_t d, bool zoneCheck) {
    int32_t tx = x;
    int32_t ty = y;
    int32_t leaving = 0;   // the edge of the cell left behind
    int32_t entering = 0;  // the edge of the cell stepped into
    switch (d) {
        case 1:
            tx = x + 1;
            leaving = EDGE_HIGH_X;
            entering = EDGE_LOW_X;
            break;
        case 3:
            ty = y - 1;
            leaving = EDGE_LOW_Y;
            entering = EDGE_HIGH_Y;
            break;
        case 5:
            tx = x - 1;
            leaving = EDGE_LOW_X;
            entering = EDGE_HIGH_X;
            break;
        case 7:
            ty = y + 1;
            leaving = EDGE_HIGH_Y;
            entering = EDGE_LOW_Y;
            break;
        default:
            return true;
    }
    if (!isCellOnMap(x, y) || !isCellOnMap(tx, ty)) return false;
    const int32_t there = cellByte(occupancyGrid, tx, ty);
    if ((there & CELL_OCCUPIED) != 0 || (there & entering) != 0) return false;
    if ((cellByte(occupancyGrid, x, y) & leaving) != 0) return false;
    return !zoneCheck || cellZone(tx, ty) == currentZone;
}

// Returns -1 when nobody is found. With charactersOnly the answer is 1 or 2 for the player, the
// except argument is ignored and a dying character still counts; the search of the slots from 2 on
// passes over the dying and the dead.
int32_t cGame::findUnitAt(int32_t except, int32_t x, int32_t y, bool charactersOnly) {
    auto standsOn = [x, y](cGame_Unit* u) {
        return u != nullptr && u->active && u->cellX == x && u->cellY == y;
    };
    if (charactersOnly) {
        if (player1 != nullptr && standsOn(player1->unit)) return 1;
        if (player2 != nullptr && standsOn(player2->unit)) return 2;
        return -1;
    }
    for (int32_t i = 2; i < kUnitSlots; ++i) {
        if (i == except) continue;
        auto* unit = Array::elementOr<cGame_Unit>(units, i);
        if (standsOn(unit) && unit->action != ACTION_DYING && unit->action != ACTION_DEAD) return i;
    }
    return -1;
}

int32_t cGame::findUnitAhead(int32_t except, int32_t x, int32_t y, int32_t d, bool charactersOnly) {
    switch (d) {
        case 1:
            return findUnitAt(except, x + 1, y, charactersOnly);
        case 3:
            return findUnitAt(except, x, y - 1, charactersOnly);
        case 5:
            return findUnitAt(except, x - 1, y, charactersOnly);
        case 7:
            return findUnitAt(except, x, y + 1, charactersOnly);
        default:
            return -1;
    }
}
