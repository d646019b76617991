// Level progress: the story bytes brought onto a freshly loaded level
// (objects switched and moved, level 1's zone re-tiled), the object moves
// the scripts make and the three-switch puzzle.
#include <atomic>
#include <initializer_list>

#include "game/shell/cGame.h"
#include "game/scripts/ScriptTrace.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_GameObject.h"
#include "runtime/Array.h"

namespace {

// Level 1's zone that is re-tiled is the zone of this cell.
constexpr int32_t kRetiledCellX = 35;
constexpr int32_t kRetiledCellY = 27;
constexpr int32_t kAnimatedFloor = 10;
constexpr int32_t kInnerWall = 2827;

// Floor values that re-tiling leaves alone. Every other value inside the zone is overwritten with
// kAnimatedFloor.
bool keepsFloor(int32_t value) {
    return value == 5 || value == 6 || value == 16;
}

// Level 1 by its stage: the objects switched on and off after the bridge
// objects 226-270, and the tile animation's period.
struct Stage {
    // Objects named in neither list keep the state they already had; a row doesn't switch off what
    // the other rows switch on.
    std::initializer_list<int32_t> on;
    std::initializer_list<int32_t> off;
    int8_t tileAnimPeriod;
};
// Indexed directly by the stage number, so the caller must first check that the stage is 0, 1 or
// 2.
const Stage kStages[3] = {
    {{274, 275, 276, 271, 272, 273, 278, 277, 280}, {}, 6},
    {{278, 277, 280}, {274, 275, 276, 271, 272, 273}, 10},
    {{278, 277, 280, 271, 272, 273, 282, 283, 284, 287, 286, 285, 288, 289, 290}, {}, 3},
};
// The union of all the "on" lists in kStages. An object added to a stage must be added here too,
// or it keeps its loaded state when the stage is outside 0 to 2.
constexpr std::initializer_list<int32_t> kOtherStageOff = {
    274, 275, 276, 271, 272, 273, 278, 277, 280, 282, 283, 284, 287, 286, 285, 288, 289, 290};

}  // namespace

// Works on the level's objects and layers in place, so both must be loaded first. Levels other
// than 0 and 1 are left as they are.
void cGame::applyLevelProgress() {
    ScriptTrace::Call trace("applyLevelProgress");
    if (level == 0) {
        // Both bytes must be present. With a missing or shorter array both values read as 0, and
        // neither object is moved.
        const bool flags = storyFlags != nullptr && storyFlags->m_length >= 2;
        const int32_t first = flags ? storyFlags->data()[0] : 0;
        const int32_t second = flags ? storyFlags->data()[1] : 0;
        if (first == 23 || first == -2) setGameObjectCell(508, 2, 23);
        if (second == 24 || second == -2) setGameObjectCell(507, 2, 20);
        if (areaSide() == 1) setGameObjectOn(545);
        return;
    }
    if (level != 1) return;
    if (areaSide() == 0) setGameObjectOn(3);
    const int32_t stage = levelOneStage();
    // Guards the index into kStages below as well as choosing between the two object states.
    const bool staged = stage >= 0 && stage <= 2;
    if (staged) retileZone();
    if (staged) {
        // Object 20 is switched opposite to objects 226-270: off while they are on, and on while
        // they are off.
        setGameObjectOff(20);
    } else {
        setGameObjectOn(20);
    }
    for (int32_t i = 226; i <= 270; ++i) {
        if (staged) {
            setGameObjectOn(i);
        } else {
            setGameObjectOff(i);
        }
    }
    if (!staged) {
        for (int32_t i : kOtherStageOff) setGameObjectOff(i);
        // Set by hand because switchGameObject marks the scene only for some object kinds. The
        // tile animation period is left unchanged on this path.
        sceneDirty = true;
        return;
    }
    for (int32_t i : kStages[stage].on) setGameObjectOn(i);
    for (int32_t i : kStages[stage].off) setGameObjectOff(i);
    tileAnimPeriod = kStages[stage].tileAnimPeriod;
}

// Reads the zone number from one known cell and then scans the whole map for cells with that
// number. The zone map itself is never written, so the order of the scan doesn't affect the
// result.
void cGame::retileZone() {
    if (!isCellOnMap(kRetiledCellX, kRetiledCellY)) {
        static std::atomic<bool> once{false};
        world::logOnce(once,
                       "cGame::retileZone: cell (%d, %d) is off the %d x %d map; nothing re-tiled",
                       kRetiledCellX, kRetiledCellY, mapWidth, mapHeight);
        return;
    }
    const int32_t zone = world::cellByte(zoneMap, kRetiledCellX, kRetiledCellY);
    for (int32_t x = 0; x < mapWidth; ++x) {
        for (int32_t y = 0; y < mapHeight; ++y) {
            if (world::cellByte(zoneMap, x, y) != zone) continue;
            if (!keepsFloor(world::cellByte(floorLayer, x, y)))
                world::setCellByte(floorLayer, x, y, kAnimatedFloor);
            // Pieces on the zone's border keep their look, because the cell on their other side
            // has a different zone number.
            if (isInnerWall(true, x, y)) world::setCellShort(wallLayerA, x, y, kInnerWall);
            if (isInnerWall(false, x, y)) world::setCellShort(wallLayerB, x, y, kInnerWall);
        }
    }
}

// True for an existing wall piece with the same zone on both sides. For (35, 27), layer A compares
// the zones of (34, 27) and (35, 27), and layer B those of (35, 26) and (35, 27).
bool cGame::isInnerWall(bool layerA, int32_t x, int32_t y) {
    // Column 0 and row 0 are refused for both layers, which also keeps the neighbour lookup at x -
    // 1 or y - 1 on the map.
    if (x <= 0 || y <= 0 || !isCellOnMap(x, y)) return false;
    // Layer A's piece lies between (x - 1, y) and (x, y), layer B's between
    // (x, y - 1) and (x, y).
    if (world::cellShort(layerA ? wallLayerA : wallLayerB, x, y) == -1) return false;
    const int32_t otherX = layerA ? x - 1 : x;
    const int32_t otherY = layerA ? y : y - 1;
    return world::cellByte(zoneMap, otherX, otherY) == world::cellByte(zoneMap, x, y);
}

void cGame::setGameObjectCell(int32_t i, int32_t x, int32_t y) {
    ScriptTrace::Call trace("setGameObjectCell", i, x, y);
    auto* object = i >= 0 && i < gameObjectCount
                       ? Array::elementOr<cGame_GameObject>(gameObjects, i)
                       : nullptr;
    if (object == nullptr) {
        static std::atomic<bool> once{false};
        world::logOnce(once, "cGame::setGameObjectCell: level %d has no game object %d; not moved",
                       level, static_cast<int>(i));
        return;
    }
    object->cellX = static_cast<int8_t>(x);
    object->cellY = static_cast<int8_t>(y);
    // The screen position is stored beside the cell, so the two must change together. Cell (2, 23)
    // gives screenX = -22 * 54 + isoOriginX = isoOriginX - 1188 and screenY = 25 * 27 = 675.
    object->screenX = static_cast<int16_t>((x - y - 1) * 54 + isoOriginX);
    object->screenY = static_cast<int16_t>((x + y) * 27);
}

void cGame::resolveThreeBitPuzzle() {
    ScriptTrace::Call trace("resolveThreeBitPuzzle");
    // Only the low three bits count, and all must be set: 15 & 7 is 7 and solves the puzzle, while
    // 5 & 7 is 5 and only shows text 98.
    if ((switchBits() & 7) == 7) {
        setGameObjectOn(174);
        setGameObjectOff(21);
        setGameObjectOn(291);
        setGameObjectOff(7);
        openMessageBox(0, 2, getText(107), 0);
    } else {
        openMessageBox(0, 2, getText(98), 0);
    }
}
