/*
 * Reports the single reference field of a feedback object, the owning game, which its constructor
 * stores.
 */
#include "game/world/objects/cGame_Feedback.h"

#include <iterator>

#include "runtime/ObjectRuntime.h"

ReferenceFieldTable cGame_Feedback::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(cGame_Feedback, game),
    };
    return {offsets, std::size(offsets)};
}

cGame_Feedback::cGame_Feedback(cGame* owner) {
    game = owner;
}
