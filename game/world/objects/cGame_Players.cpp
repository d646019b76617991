/*
 * Builds a character with a unit of its own and a 6-byte ammunition array, while items stays null
 * after construction. The offset table names all four object pointers, including the one not yet
 * filled.
 */
#include "game/world/objects/cGame_Players.h"

#include <iterator>

#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"

ReferenceFieldTable cGame_Players::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(cGame_Players, unit),
        MANAGED_FIELD_OFFSET(cGame_Players, items),
        MANAGED_FIELD_OFFSET(cGame_Players, ammo),
        MANAGED_FIELD_OFFSET(cGame_Players, game),
    };
    return {offsets, std::size(offsets)};
}

cGame_Players::cGame_Players(cGame* owner) {
    game = owner;
    unit = ObjectRuntime::make<cGame_Unit>(owner);
    ammo = ObjectRuntime::newByteArray(6);
}
