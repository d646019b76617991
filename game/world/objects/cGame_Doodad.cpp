/*
 * Gives the runtime the offset of the doodad's only reference, its owning game, which the
 * constructor sets.
 */
#include "game/world/objects/cGame_Doodad.h"

#include <iterator>

#include "runtime/ObjectRuntime.h"

ReferenceFieldTable cGame_Doodad::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(cGame_Doodad, game),
    };
    return {offsets, std::size(offsets)};
}

cGame_Doodad::cGame_Doodad(cGame* owner) {
    game = owner;
}
