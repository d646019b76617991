/*
 * Tells the runtime where the event keeps its one reference, the game passed to its constructor.
 */
#include "game/world/objects/cGame_Event.h"

#include <iterator>

#include "runtime/ObjectRuntime.h"

ReferenceFieldTable cGame_Event::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(cGame_Event, game),
    };
    return {offsets, std::size(offsets)};
}

cGame_Event::cGame_Event(cGame* owner) {
    game = owner;
}
