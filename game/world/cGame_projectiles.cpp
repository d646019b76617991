// Effects and projectiles: starting them in their fixed pools, the flights
// with their arcs and landings, the grenade's blast, the pause shift, the
// clearing at zone entry and the effect animations' records.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "game/shell/cGame.h"
#include "game/scripts/ScriptTrace.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"

namespace {

// Start offsets by the controlled unit's direction: grenades, scripted.
constexpr int16_t kGrenadeOffsets[8][2] = {{0, 12},  {24, 4},    {40, -20},  {32, -32},
                                           {0, -24}, {-32, -32}, {-40, -20}, {-48, 4}};
// Pixel shifts for the launch point, indexed by direction 0 to 7. Directions 2 and 6 are the two
// that differ from the grenade rows: 32,-32 in place of 40,-20, and the same mirrored to the left.
constexpr int16_t kScriptedOffsets[8][2] = {{0, 12},  {24, 4},    {32, -32},  {32, -32},
                                            {0, -24}, {-32, -32}, {-32, -32}, {-48, 4}};

// Clamps instead of wrapping, so a far off-screen position stays on its own side: 40000 becomes
// 32767, where a bare cast would give -25536.
int16_t toShort(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

}  // namespace

// Inverts the projection that spawnProjectile uses for cell centres. For cell (3, 1) the centre
// lies at isoOriginX + 108, 135, so h is 54 and the results are 189 / 54 = 3 and 81 / 54 = 1.
// Division truncates toward zero, so pixels slightly outside the map's upper edges still give
// index 0.
void cGame::cellAtPixel(int32_t px, int32_t py, int32_t& x, int32_t& y) const {
    const int32_t h = (px - isoOriginX) / 2;
    x = (py + h) / 54;
    y = (py - h) / 54;
}

// Takes the first inactive slot and returns its index. With no free slot the effect is dropped and
// kEffectSlots comes back, which is not a valid index.
int32_t cGame::spawnFeedback(int32_t animation, int32_t x, int32_t y, int32_t dx, int32_t dy) {
    ScriptTrace::Call trace("spawnFeedback", animation, x, y, dx, dy);
    for (int32_t i = 0; i < kEffectSlots; ++i) {
        auto* effect = Array::elementOr<cGame_Feedback>(effects, i);
        if (effect == nullptr || effect->active) continue;
        effect->active = true;
        effect->started = true;
        // The anchor is one half-width left of the cell's centre column, which is why callers pass
        // a dx of 54 to centre an effect: for cell (3, 1) that gives 54 + 54 = 108 right of
        // isoOriginX.
        effect->screenX = static_cast<int16_t>((x - y - 1) * 54 + isoOriginX + dx);
        effect->screenY = static_cast<int16_t>((x + y) * 27 + dy);
        effect->height = 0;
        effect->animation = static_cast<int8_t>(animation);
        effect->frame = 0;
        effect->time = 0;
        effect->cellX = static_cast<int8_t>(x);
        effect->cellY = static_cast<int8_t>(y);
        return i;
    }
    return kEffectSlots;
}

// Claims the first inactive slot that has a sprite and returns its index, or kProjectileSlots when
// none is free. The three thrown kinds get a start, an end and a distance, from which
// updateProjectiles later works out the whole flight.
int32_t cGame::spawnProjectile(int32_t kind, int32_t x, int32_t y, int32_t tx, int32_t ty,
                               int32_t value) {
    ScriptTrace::Call trace("spawnProjectile", kind, x, y, tx, ty, value);
    for (int32_t i = 0; i < kProjectileSlots; ++i) {
        auto* p = Array::elementOr<cGame_Projectile>(projectiles, i);
        if (p == nullptr || p->active || p->sprite == nullptr) continue;
        cGame_Feedback* sprite = p->sprite;
        p->active = true;
        p->kind = static_cast<int8_t>(kind);
        p->launchTime = currentTime;
        p->launcherValue = static_cast<int8_t>(value);
        p->targetCellX = tx;
        p->targetCellY = ty;
        // The sprite is switched on again only after a thrown kind has its path, so the other
        // kinds leave here with an inactive sprite.
        sprite->active = false;
        sprite->started = true;
        sprite->screenX = sprite->screenY = sprite->height = 0;
        sprite->frame = 0;
        sprite->time = 0;
        // Other kinds have no flight: their end equals their start, and updateProjectiles neither
        // moves nor ends them, so the slot stays taken until something else clears it.
        if (kind != PROJECTILE_GRENADE && kind != PROJECTILE_ENEMY_THROW &&
            kind != PROJECTILE_SCRIPTED) {
            p->endX = p->startX;
            p->endY = p->startY;
            return i;
        }
        sprite->cellX = static_cast<int8_t>(x);
        sprite->cellY = static_cast<int8_t>(y);
        int32_t sx = (x - y) * 54 + isoOriginX;
        int32_t sy = (x + y + 1) * 27;
        cGame_Unit* controlled = activePlayer != nullptr ? activePlayer->unit : nullptr;
        // Enemy throws start at the centre of the launch cell. The other two are shifted by the
        // way the controlled unit faces, and the mask keeps the index inside the eight rows.
        if (kind != PROJECTILE_ENEMY_THROW && controlled != nullptr) {
            const auto& offsets = kind == PROJECTILE_GRENADE ? kGrenadeOffsets : kScriptedOffsets;
            sx += offsets[controlled->direction & 7][0];
            sy += offsets[controlled->direction & 7][1];
        }
        p->startX = static_cast<int16_t>(sx);
        p->startY = static_cast<int16_t>(sy);
        p->endX = static_cast<int16_t>((tx - ty) * 54 + isoOriginX);
        p->endY = static_cast<int16_t>((tx + ty + 1) * 27);
        // The length in pixels sets the flight time. An enemy throw from (1, 1) to (3, 1) covers
        // 108 by 54 pixels, about 120, and so lasts about 1200 units of currentTime.
        const int32_t ddx = p->endX - p->startX;
        const int32_t ddy = p->endY - p->startY;
        p->distance = static_cast<int16_t>(integerSquareRoot(ddy * ddy + ddx * ddx));
        sprite->active = true;
        sprite->animation = static_cast<int8_t>(kind == PROJECTILE_ENEMY_THROW ? 40 : 2);
        return i;
    }
    return kProjectileSlots;
}

// Positions are worked out afresh from the time since launch, not added up per call, so the path
// does not depend on the frame rate.
void cGame::updateProjectiles() {
    const cGame_Statics& s = cGameStatics();
    // Flights stand still here, but they depend on currentTime. If that clock runs on meanwhile,
    // they would jump ahead on return unless shiftProjectileTimes moves the launch times along.
    if (s.overlayMenuOpen || s.subState == SUBSTATE_AIM_CLOSING || s.subState == SUBSTATE_SHOT)
        return;
    for (int32_t i = 0; i < kProjectileSlots; ++i) {
        auto* p = Array::elementOr<cGame_Projectile>(projectiles, i);
        if (p == nullptr || !p->active || p->sprite == nullptr) continue;
        cGame_Feedback* sprite = p->sprite;
        const bool moves = p->kind == PROJECTILE_GRENADE || p->kind == PROJECTILE_ENEMY_THROW ||
                           p->kind == PROJECTILE_SCRIPTED;
        if (moves) {
            const int64_t t = static_cast<int32_t>(currentTime - p->launchTime);
            // Five time units per pixel, or ten for an enemy throw, which therefore flies at half
            // the speed and starts twice as high.
            const int64_t T = int64_t{p->kind == PROJECTILE_ENEMY_THROW ? 10 : 5} * p->distance;
            const int64_t H = p->kind == PROJECTILE_ENEMY_THROW ? 40 : 20;
            // Zero height counts as landed below, so a flight with no length ends in this same
            // call.
            int64_t height = 0;
            if (T == 0) {
                // Launched at its own cell: the flight is over at once.
                sprite->screenX = p->endX;
                sprite->screenY = p->endY;
            } else {
                // t squared and H t squared pass 32 bits on long throws, and
                // H t squared 64 bits for a flight held for weeks.
                sprite->screenX = toShort(p->startX + (p->endX - p->startX) * t / T);
                sprite->screenY = toShort(p->startY + (p->endY - p->startY) * t / T);
                // The height falls from H along a parabola. With H 20 and T 600 it is 15 at t 300
                // and 0 at t 600. The truncated quotient stays below H while t is less than T, so
                // no flight lands early.
                const __int128 h = H - static_cast<__int128>(H) * t * t / (T * T);
                height = h < std::numeric_limits<int64_t>::min()
                             ? std::numeric_limits<int64_t>::min()
                             : static_cast<int64_t>(h);
            }
            sprite->height = toShort(height);
            cGame_Unit* controlled = activePlayer != nullptr ? activePlayer->unit : nullptr;
            if (p->kind == PROJECTILE_GRENADE && height <= 0) {
                landGrenade(p);
            } else if (p->kind == PROJECTILE_ENEMY_THROW) {
                int32_t cx = 0;
                int32_t cy = 0;
                cellAtPixel(sprite->screenX, sprite->screenY, cx, cy);
                // An enemy throw hits the controlled unit in whatever cell it passes over, at any
                // height, not just at its target. Clearing active ends it at the first hit, so one
                // throw cannot hurt twice.
                if (controlled != nullptr && controlled->cellX == cx && controlled->cellY == cy) {
                    p->active = false;
                    changeUnitHealth(controlled, -2, true);
                }
                if (height <= 0) p->active = false;
            } else if (p->kind == PROJECTILE_SCRIPTED && height <= 0) {
                // A late frame can carry the sprite beyond its end point, so the landing effect is
                // placed by the stored target cell.
                spawnFeedback(39, p->targetCellX, p->targetCellY, 0, 0);
                p->active = false;
            }
        }
        int32_t cx = 0;
        int32_t cy = 0;
        cellAtPixel(sprite->screenX, sprite->screenY, cx, cy);
        sprite->cellX = static_cast<int8_t>(cx);
        sprite->cellY = static_cast<int8_t>(cy);
    }
}

// Hits units up to one cell away from aimCell, diagonals included: an aim at (5, 5) reaches 4 to 6
// on both axes. aimCell is read on landing, so a change of aim during the flight moves the cells
// that are hit.
void cGame::landGrenade(cGame_Projectile* p) {
    spawnFeedback(37 + blastVariant(), p->targetCellX, p->targetCellY, 0, 0);
    p->active = false;
    // Slot 0 is never examined.
    for (int32_t i = 1; i < kUnitSlots; ++i) {
        auto* unit = Array::elementOr<cGame_Unit>(units, i);
        if (unit == nullptr || !unit->active || unit->action == ACTION_DYING ||
            unit->action == ACTION_DEAD)
            continue;
        if (std::abs(aimCell[0] - unit->cellX) > 1 || std::abs(aimCell[1] - unit->cellY) > 1)
            continue;
        // Counted before the character test, so a character in reach adds to this count although
        // it loses no health.
        statistics[1] += 1;
        if (unit->type == TYPE_CHARACTER_1 || unit->type == TYPE_CHARACTER_2) continue;
        // The damage must come before the charger test: that test needs the reduced hp, or a
        // killed charger would be pulled out of the action changeUnitHealth gave it.
        changeUnitHealth(unit, -20, true);
        const int32_t x = unit->cellX;
        const int32_t y = unit->cellY;
        // ACTION_EXTRA_ATTACK moves a unit backward in updateUnitLogic. Requiring all four
        // neighbours to be in the zone means the throw cannot carry it across a border, whichever
        // way it faces.
        if (unit->type == TYPE_CHARGER && unit->hp > 0 && cellZone(x, y - 1) == currentZone &&
            cellZone(x, y + 1) == currentZone && cellZone(x - 1, y) == currentZone &&
            cellZone(x + 1, y) == currentZone) {
            setUnitAction(unit, ACTION_EXTRA_ATTACK);  // thrown back
        }
        if (unit->type == TYPE_SHOOTER && blastVariant() == 1) changeUnitHealth(unit, -30, true);
        spawnFeedback(0, x, y, 54, 2);
    }
    playSoundEffect(28);
}

// Rows may hold bytes, shorts or ints, so the element size picks the load. A missing row, an index
// out of range or another size gives 0.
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

// Moving the launch by the length of a pause keeps the elapsed time. Launched at 1000 and paused
// at 1200 for 500 units, a flight gets launch time 1500 and at 1700 is still 200 old.
void cGame::shiftProjectileTimes(int32_t delta) {
    for (int32_t i = 0; i < kProjectileSlots; ++i) {
        if (auto* projectile = Array::elementOr<cGame_Projectile>(projectiles, i))
            projectile->launchTime += delta;
    }
}

// Only the active flags drop. The objects stay in their pools, and the spawn methods overwrite
// them on reuse.
void cGame::clearEffectsAndProjectiles() {
    for (int32_t i = 0; i < kEffectSlots; ++i) {
        if (auto* effect = Array::elementOr<cGame_Feedback>(effects, i)) effect->active = false;
    }
    for (int32_t i = 0; i < kProjectileSlots; ++i) {
        if (auto* projectile = Array::elementOr<cGame_Projectile>(projectiles, i))
            projectile->active = false;
    }
}
