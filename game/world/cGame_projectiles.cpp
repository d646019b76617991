// Projectiles in flight.
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Projectile.h"
#include "runtime/Array.h"

void cGame::shiftProjectileTimes(int32_t delta) {
    for (int32_t i = 0; i < kProjectileSlots; ++i) {
        if (auto* projectile = Array::elementOr<cGame_Projectile>(projectiles, i)) projectile->launchTime += delta;
    }
}

void cGame::clearEffectsAndProjectiles() { UNBUILT("cGame::clearEffectsAndProjectiles"); }
