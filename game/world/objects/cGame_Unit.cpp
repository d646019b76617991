/*
 * Stores the owning game, a unit's only object pointer and so the only entry in its offset table.
 */
#include "game/world/objects/cGame_Unit.h"

#include <iterator>

#include "runtime/ObjectRuntime.h"

ReferenceFieldTable cGame_Unit::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(cGame_Unit, game),
    };
    return {offsets, std::size(offsets)};
}

cGame_Unit::cGame_Unit(cGame* owner) {
    game = owner;
}
