// Zones: the zone of a cell, entering one (its bounds, its events and its
// objects' drawing groups), the hostile unit in the current one.
#include <algorithm>
#include <iterator>

#include "game/shell/cGame.h"
#include "game/scripts/ScriptTrace.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_ObjectEvent.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "game/world/objects/cGame_Zone.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"

// Runs the whole change of zone for the controlled unit. Effects and projectiles are cleared even
// when there is no such unit; everything after that needs one.
void cGame::enterZone(bool raiseWeapon) {
    ScriptTrace::Call trace("enterZone", raiseWeapon);
    cGame_Statics& s = cGameStatics();
    s.redrawHud = true;
    clearEffectsAndProjectiles();
    cGame_Unit* unit = activePlayer != nullptr ? activePlayer->unit : nullptr;
    if (unit == nullptr) return;
    // Must be set before the calls below: triggerZoneEvents looks up the zone by it, and
    // toggleWeaponReady searches it for hostiles.
    currentZone = static_cast<int8_t>(getUnitZone(unit));
    sceneDirty = true;
    int32_t left = 65536, top = 65536, width = 0, height = 0;
    int32_t minX = mapWidth, minY = mapHeight, maxX = 0, maxY = 0;
    for (int32_t x = 0; x < mapWidth; ++x) {
        for (int32_t y = 0; y < mapHeight; ++y) {
            if (cellZone(x, y) != currentZone) continue;
            const int32_t c = isoOriginX + (x - y) * 54;
            const int32_t r = (x + y) * 27;
            left = std::min(left, c - 108);
            width = std::max(width, c + 108 - left);
            top = std::min(top, r - 120);
            height = std::max(height, r + 81 - top);
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    // The first four values are in pixels, the last four are the lowest and highest cells of the
    // zone, both inclusive.
    const int32_t bounds[8] = {left, top, width, height, minX, minY, maxX, maxY};
    std::copy(std::begin(bounds), std::end(bounds), zoneBounds);
    triggerZoneEvents();
    toggleWeaponReady(raiseWeapon);
    // A fixed rectangle of cells on level 0, edges included.
    specialArea = activePlayer->level == 0 && unit->cellX >= 58 && unit->cellX <= 68 &&
                  unit->cellY >= 18 && unit->cellY <= 30;

    // The six drawing groups, in level-file order inside each group.
    objectDrawOrder = ObjectRuntime::newIntArray(gameObjectCount);
    // Groups 0 to 3 lie in the current zone: walls with and without wallGroup, then flat objects,
    // then the others. Groups 4 and 5 hold the objects elsewhere, split by wallGroup alone. A kind
    // record too short for an entry counts as 0 there.
    auto groupOf = [this](cGame_GameObject* object) {
        auto* kind = Array::elementOr<ShortArray>(objectKinds, object->kind);
        const int32_t wallType = kind != nullptr && kind->m_length > 6 ? kind->data()[6] : 0;
        const int32_t flat = kind != nullptr && kind->m_length > 8 ? kind->data()[8] : 0;
        if (cellZone(object->cellX, object->cellY) == currentZone) {
            if (wallType != 0) return object->wallGroup ? 0 : 1;
            return flat == 1 ? 2 : 3;
        }
        return object->wallGroup ? 4 : 5;
    };
    // A counting sort: count the groups, turn the counts into start positions, then place the
    // indices. Going through the objects in ascending order both times keeps their order within a
    // group.
    int32_t counts[6] = {};
    for (int32_t i = 0; i < gameObjectCount; ++i) {
        if (auto* object = Array::elementOr<cGame_GameObject>(gameObjects, i)) ++counts[groupOf(object)];
    }
    int32_t next[6];
    for (int g = 0, at = 0; g < 6; ++g) {
        // Entry g is the start of a group and entry 6 + g its end, exclusive. Counts of 2, 0 and 3
        // give starts 0, 2, 2 and ends 2, 2, 5.
        s.zoneMetrics[g] = at;
        next[g] = at;
        at += counts[g];
        s.zoneMetrics[6 + g] = at;
    }
    // The group limits are already stored at this point, so a reader must still check
    // objectDrawOrder for null.
    if (objectDrawOrder == nullptr) return;
    for (int32_t i = 0; i < gameObjectCount; ++i) {
        if (auto* object = Array::elementOr<cGame_GameObject>(gameObjects, i)) {
            objectDrawOrder->data()[next[groupOf(object)]++] = i;
        }
    }
}

// Returns -1 for a cell off the map and for a value outside 0 to zoneCount - 1, so other results
// can index the zones.
int32_t cGame::cellZone(int32_t x, int32_t y) {
    // A level may hold values that name no zone on cells nobody reaches.
    const int32_t zone = isCellOnMap(x, y) ? world::cellByte(zoneMap, x, y) : -1;
    return zone >= 0 && zone < zoneCount ? zone : -1;
}

int32_t cGame::getUnitZone(cGame_Unit* unit) {
    return unit != nullptr ? cellZone(unit->cellX, unit->cellY) : -1;
}

// Returns the type of the first match in slot order, or -1 for none. Dead, inactive and scripted
// units do not count.
int32_t cGame::findHostileTypeInZone() {
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        auto* unit = Array::elementOr<cGame_Unit>(units, i);
        if (unit == nullptr || !unit->active || unit->hp <= 0 || unit->action == ACTION_DEAD)
            continue;
        const int32_t zone = getUnitZone(unit);
        if (zone == -1 || zone != currentZone || unit->scripted) continue;
        // The charger is hostile although it is listed among the always active types.
        if (unit->type == TYPE_CHARGER || !isAlwaysActiveType(unit)) return unit->type;
    }
    return -1;
}
void cGame::triggerZoneEvents() {
    // While the script phase is waiting nothing is pushed or marked, so the events stay due.
    if (cGameStatics().scriptPhase == SCRIPT_PHASE_WAITING) return;
    auto* zone = Array::elementOr<cGame_Zone>(zones, currentZone);
    if (zone == nullptr) return;
    for (int32_t k = 0; k < zone->entryCount; ++k) {
        auto* entry = Array::elementOr<cGame_ObjectEvent>(zone->entries, k);
        if (entry == nullptr) continue;
        auto* event = Array::elementOr<cGame_Event>(events, entry->eventIndex);
        if (event == nullptr || event->used) continue;
        // A key of 0 or more names an event that must have been used first. One marked earlier in
        // this loop already counts, so the order of entries matters.
        if (entry->key >= 0) {
            auto* prerequisite = Array::elementOr<cGame_Event>(events, entry->key);
            if (prerequisite == nullptr || !prerequisite->used) continue;
        }
        // A refused push leaves the event due for the next entry.
        if (pushEvent(event) && !event->repeatable) event->used = true;
    }
}
