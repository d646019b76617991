// Projectiles in flight and the effect animations' records.
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Projectile.h"
#include "runtime/Array.h"

void cGame::shiftProjectileTimes(int32_t delta) {
    for (int32_t i = 0; i < kProjectileSlots; ++i) {
        if (auto* projectile = Array::elementOr<cGame_Projectile>(projectiles, i))
            projectile->launchTime += delta;
    }
}

int32_t cGame::effectAnimValue(int32_t animation, int32_t k) {
    auto* row = Array::elementOr<Array>(cGameStatics().effectAnimTable, animation);
    if (row == nullptr || k < 0 || k >= row->m_length) return 0;
    switch (Array::elementSizeOf(row)) {
        case 1:
            return Array::loadByte(row, k);
        case 2:
            return Array::loadShort(row, k);
        case 4:
            return Array::loadIntOrReference(row, k);
        default:
            return 0;
    }
}

void cGame::clearEffectsAndProjectiles() {
    UNBUILT("cGame::clearEffectsAndProjectiles");
}
