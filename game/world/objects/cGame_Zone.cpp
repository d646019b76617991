/*
 * Stores the owning game in a new zone and leaves entries null; the offset table covers both
 * pointers, not entryCount.
 */
#include "game/world/objects/cGame_Zone.h"

#include <iterator>

#include "runtime/ObjectRuntime.h"

ReferenceFieldTable cGame_Zone::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(cGame_Zone, entries),
        MANAGED_FIELD_OFFSET(cGame_Zone, game),
    };
    return {offsets, std::size(offsets)};
}

cGame_Zone::cGame_Zone(cGame* owner) {
    game = owner;
}
