/*
 * Lists the object's two references for the runtime; the constructor sets only the game, so
 * doodads starts out null.
 */
#include "game/world/objects/cGame_GameObject.h"

#include <iterator>

#include "runtime/ObjectRuntime.h"

ReferenceFieldTable cGame_GameObject::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(cGame_GameObject, doodads),
        MANAGED_FIELD_OFFSET(cGame_GameObject, game),
    };
    return {offsets, std::size(offsets)};
}

cGame_GameObject::cGame_GameObject(cGame* owner) {
    game = owner;
}
