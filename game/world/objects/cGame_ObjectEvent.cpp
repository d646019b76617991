/*
 * Hands the runtime the offset of the pair's one object pointer, game; the two numbers stay out of
 * the table.
 */
#include "game/world/objects/cGame_ObjectEvent.h"

#include <iterator>

#include "runtime/ObjectRuntime.h"

ReferenceFieldTable cGame_ObjectEvent::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(cGame_ObjectEvent, game),
    };
    return {offsets, std::size(offsets)};
}

cGame_ObjectEvent::cGame_ObjectEvent(cGame* owner) {
    game = owner;
}
