/*
 * Hands the runtime the offsets of an item's two object pointers; construction sets only game and
 * leaves events null.
 */
#include "game/world/objects/cGame_Item.h"

#include <iterator>

#include "runtime/ObjectRuntime.h"

ReferenceFieldTable cGame_Item::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(cGame_Item, events),
        MANAGED_FIELD_OFFSET(cGame_Item, game),
    };
    return {offsets, std::size(offsets)};
}

cGame_Item::cGame_Item(cGame* owner) {
    game = owner;
}
