// The level's map objects: the usable one covering a cell, and the
// switches of objects and their doodads that events and scripts flip.
#include <atomic>

#include "game/scripts/ScriptSteps.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/cGame.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_GameObject.h"
#include "runtime/Array.h"

namespace {

// Switching any of its doodads off switches this object off too.
constexpr int32_t kObjectOffWithDoodad = 224;

}  // namespace

// Returns null for a record shorter than nine elements, so callers need one null check before they
// read elements 0 to 8.
ShortArray* cGame::objectKindRecord(int32_t kind) {
    auto* record = Array::elementOr<ShortArray>(objectKinds, kind);
    return record != nullptr && record->m_length >= 9 ? record : nullptr;
}

// Returns the lowest index of an object that is on, usable and reachable at (x, y), or -1. For
// wall objects (x, y) is the cell beyond the wall as seen in direction d.
int32_t cGame::findObjectAt(int32_t x, int32_t y, int32_t d) {
    for (int32_t i = 0; i < gameObjectCount; ++i) {
        auto* object = Array::elementOr<cGame_GameObject>(gameObjects, i);
        if (object == nullptr || !object->isOn || !object->usable) continue;
        ShortArray* k = objectKindRecord(object->kind);
        if (k == nullptr) continue;
        const int32_t ox = object->cellX;
        const int32_t oy = object->cellY;
        // A mirrored object has its two extents swapped: elements 4 and 5 holding 2 and 1 give w =
        // 1 and h = 2, so at (10, 10) it covers (10, 10) and (10, 11).
        const int32_t w = object->mirrored ? k->data()[5] : k->data()[4];
        const int32_t h = object->mirrored ? k->data()[4] : k->data()[5];
        auto covers = [&](int32_t cx, int32_t cy) {
            return ox <= cx && cx < ox + w && oy <= cy && cy < oy + h;
        };
        bool found = false;
        // With 0 here the direction plays no part; any other value makes it a wall object.
        if (k->data()[0] == 0) {
            found = covers(x, y);
        } else {
            // A wall object is reached only across its wall.
            switch (d) {
                case 1:
                    // Stepping from (9, 4) in direction 1 aims at (10, 4), and the wall between
                    // them belongs to (10, 4), the aimed cell itself.
                    found = !object->mirrored && covers(x, y);
                    break;
                case 7:
                    found = object->mirrored && covers(x, y);
                    break;
                case 3:
                    found = object->mirrored && covers(x, y + 1);
                    break;
                case 5:
                    // The way back: from (10, 4) in direction 5 the aimed cell is (9, 4), but the
                    // wall still belongs to (10, 4), hence x + 1. Direction 3 uses y + 1 for the
                    // same reason.
                    found = !object->mirrored && covers(x + 1, y);
                    break;
                default:
                    break;
            }
        }
        if (found) return i;
    }
    return -1;
}

// The collision grid is marked even when the object doesn't exist. The scene is marked only when
// element 6 of the kind's record is 1.
void cGame::switchGameObject(int32_t i, bool on) {
    collisionGridDirty = true;
    auto* object = i >= 0 && i < gameObjectCount ? Array::elementOr<cGame_GameObject>(gameObjects, i) : nullptr;
    if (object == nullptr) {
        // Scripts name objects by number; a level without it keeps it off.
        static std::atomic<bool> once{false};
        // Calls made outside a running script, as when a level is entered, pass over a missing
        // object without a log line.
        if (ScriptSteps::dispatching())
            world::logOnce(once, "script %d: level %d has no game object %d; not switched",
                           cGameStatics().scriptId, level, i);
        return;
    }
    object->isOn = on;
    ShortArray* k = objectKindRecord(object->kind);
    if (k != nullptr && k->data()[6] == 1) sceneDirty = true;
}

void cGame::switchDoodad(int32_t i, int32_t j, bool on) {
    collisionGridDirty = true;
    auto* object = i >= 0 && i < gameObjectCount ? Array::elementOr<cGame_GameObject>(gameObjects, i) : nullptr;
    // The index is checked against the object's own doodadCount. A missing object also gives a
    // null doodad, so the one test below covers both cases.
    auto* doodad = object != nullptr && j >= 0 && j < object->doodadCount
                       ? Array::elementOr<cGame_Doodad>(object->doodads, j)
                       : nullptr;
    if (doodad == nullptr) {
        static std::atomic<bool> once{false};
        if (ScriptSteps::dispatching())
            world::logOnce(once, "script %d: level %d has no doodad %d of game object %d; not switched",
                           cGameStatics().scriptId, level, j, i);
        return;
    }
    doodad->visible = on;
    ShortArray* k = objectKindRecord(object->kind);
    if (k != nullptr && k->data()[6] == 1) sceneDirty = true;
    // Works one way only: switching a doodad back on leaves object 224 off until it is switched on
    // itself.
    if (!on && i == kObjectOffWithDoodad) object->isOn = false;
}

// This and the three methods below record the call in the script trace and leave the work to
// switchGameObject or switchDoodad.
void cGame::setGameObjectOn(int32_t i) {
    ScriptTrace::Call trace("setGameObjectOn", i);
    switchGameObject(i, true);
}
void cGame::setGameObjectOff(int32_t i) {
    ScriptTrace::Call trace("setGameObjectOff", i);
    switchGameObject(i, false);
}
void cGame::setDoodadOn(int32_t i, int32_t j) {
    ScriptTrace::Call trace("setDoodadOn", i, j);
    switchDoodad(i, j, true);
}
void cGame::setDoodadOff(int32_t i, int32_t j) {
    ScriptTrace::Call trace("setDoodadOff", i, j);
    switchDoodad(i, j, false);
}
