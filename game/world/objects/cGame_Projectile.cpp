/*
 * Creates a projectile together with its own cGame_Feedback, both given the same owning game. The
 * offset table holds these two pointers and none of the plain numbers.
 */
#include "game/world/objects/cGame_Projectile.h"

#include <iterator>

#include "game/world/objects/cGame_Feedback.h"
#include "runtime/ObjectRuntime.h"

ReferenceFieldTable cGame_Projectile::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(cGame_Projectile, sprite),
        MANAGED_FIELD_OFFSET(cGame_Projectile, game),
    };
    return {offsets, std::size(offsets)};
}

cGame_Projectile::cGame_Projectile(cGame* owner) {
    game = owner;
    sprite = ObjectRuntime::make<cGame_Feedback>(owner);
}
