// Effects and projectiles on a small map built by hand: the pools, the
// start offsets, the flights against their formulas worked out here in
// 64 bits, the landings, the grenade's blast and the pause shift.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tests/support/UnitWorld.h"

namespace {

class Projectiles : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        build(12, 10);
    }
    void build(int w, int h) {
        frame_world::build(game, w, h);
        game->currentTime = 50000;
        hero = game->spawnUnit(0, 1, 1, 1);
    }

    cGame_Projectile* projectile(int i) {
        return static_cast<cGame_Projectile*>(Array::loadReference(game->projectiles, i));
    }
    cGame_Feedback* effect(int i) {
        return static_cast<cGame_Feedback*>(Array::loadReference(game->effects, i));
    }
    int32_t centreX(int x, int y) { return (x - y) * 54 + game->isoOriginX; }
    static int32_t centreY(int x, int y) { return (x + y + 1) * 27; }
    // The flight of p at t ms after its launch, run by the game.
    void flyAt(cGame_Projectile* p, int64_t t) {
        game->currentTime = p->launchTime + t;
        game->updateProjectiles();
    }

    cGame* game = nullptr;
    cGame_Unit* hero = nullptr;
};

TEST_F(Projectiles, PoolsDropWhatDoesNotFit) {
    for (int i = 0; i < cGame::kEffectSlots; ++i) EXPECT_EQ(game->spawnFeedback(0, 2, 2, 0, 0), i);
    EXPECT_EQ(game->spawnFeedback(0, 2, 2, 0, 0), cGame::kEffectSlots);
    for (int i = 0; i < cGame::kProjectileSlots; ++i) {
        EXPECT_EQ(game->spawnProjectile(cGame::PROJECTILE_GRENADE, 1, 1, 5, 5, 1), i);
    }
    EXPECT_EQ(game->spawnProjectile(cGame::PROJECTILE_GRENADE, 1, 1, 5, 5, 1),
              cGame::kProjectileSlots);

    // An effect's place: the cell's reference point plus the offset.
    game->clearEffectsAndProjectiles();
    EXPECT_EQ(game->spawnFeedback(7, 3, 2, 54, 2), 0);
    EXPECT_EQ(effect(0)->screenX, (3 - 2 - 1) * 54 + game->isoOriginX + 54);
    EXPECT_EQ(effect(0)->screenY, (3 + 2) * 27 + 2);
    EXPECT_TRUE(effect(0)->started);
    for (int i = 0; i < cGame::kProjectileSlots; ++i) EXPECT_FALSE(projectile(i)->active);
}

TEST_F(Projectiles, StartOffsetsFollowTheControlledUnitsDirection) {
    struct Case {
        int32_t kind, direction, dx, dy, animation;
    };
    const Case cases[] = {{4, 2, 40, -20, 2},  {8, 2, 32, -32, 2}, {4, 7, -48, 4, 2},
                          {8, 6, -32, -32, 2}, {7, 2, 0, 0, 40},   {4, 0, 0, 12, 2}};
    for (const Case& c : cases) {
        game->clearEffectsAndProjectiles();
        hero->direction = static_cast<int8_t>(c.direction);
        ASSERT_EQ(game->spawnProjectile(c.kind, 3, 2, 6, 6, 5), 0);
        cGame_Projectile* p = projectile(0);
        EXPECT_EQ(p->startX, centreX(3, 2) + c.dx) << c.kind << " " << c.direction;
        EXPECT_EQ(p->startY, centreY(3, 2) + c.dy) << c.kind << " " << c.direction;
        EXPECT_EQ(p->endX, centreX(6, 6));
        EXPECT_EQ(p->endY, centreY(6, 6));
        EXPECT_EQ(p->sprite->animation, c.animation);
        EXPECT_TRUE(p->sprite->active);
        EXPECT_EQ(p->launcherValue, 5);
    }
    // Another kind is not given a path or a sprite.
    game->clearEffectsAndProjectiles();
    ASSERT_EQ(game->spawnProjectile(3, 3, 2, 6, 6, 5), 0);
    EXPECT_FALSE(projectile(0)->sprite->active);
    EXPECT_EQ(projectile(0)->endX, projectile(0)->startX);
}

TEST_F(Projectiles, FlightsFollowTheirFormulasAlsoOnTheLongestThrow) {
    // A throw across the largest map flies for over a minute.
    build(72, 50);
    hero->cellX = 71;
    hero->cellY = 0;
    ASSERT_EQ(game->spawnProjectile(cGame::PROJECTILE_ENEMY_THROW, 0, 49, 71, 0, 1), 0);
    cGame_Projectile* p = projectile(0);
    hero->cellX = 30;  // out of the way
    const int64_t T = 10 * int64_t{p->distance};
    ASSERT_GT(T, 60000);
    for (int64_t t : {int64_t{0}, int64_t{7400}, int64_t{30000}, int64_t{50000}, T - 1}) {
        flyAt(p, t);
        ASSERT_TRUE(p->active) << t;
        EXPECT_EQ(p->sprite->screenX, p->startX + (int64_t{p->endX} - p->startX) * t / T) << t;
        EXPECT_EQ(p->sprite->screenY, p->startY + (int64_t{p->endY} - p->startY) * t / T) << t;
        EXPECT_EQ(p->sprite->height, 40 - 40 * t * t / (T * T)) << t;
    }
    EXPECT_EQ(p->sprite->height, 1);
    flyAt(p, T);
    EXPECT_EQ(p->sprite->height, 0);
    EXPECT_FALSE(p->active);

    // A grenade of distance 100 px lands after 500 ms; at 250 ms it is 15 high.
    build(12, 10);
    hero->direction = 1;
    ASSERT_EQ(game->spawnProjectile(cGame::PROJECTILE_GRENADE, 1, 1, 3, 3, 1), 0);
    p = projectile(0);
    p->startX = static_cast<int16_t>(p->endX - 100);
    p->startY = p->endY;
    p->distance = 100;
    flyAt(p, 250);
    EXPECT_EQ(p->sprite->height, 15);
    EXPECT_EQ(p->sprite->screenX, p->endX - 50);
    flyAt(p, 499);
    EXPECT_TRUE(p->active);
    flyAt(p, 500);
    EXPECT_FALSE(p->active);
}

TEST_F(Projectiles, AShiftedFlightIsWhereItWasThatMuchEarlier) {
    hero->direction = 3;
    game->spawnProjectile(cGame::PROJECTILE_GRENADE, 1, 1, 6, 5, 1);
    game->spawnProjectile(cGame::PROJECTILE_SCRIPTED, 2, 1, 7, 7, 1);
    game->spawnProjectile(cGame::PROJECTILE_ENEMY_THROW, 9, 2, 2, 8, 1);
    const int64_t launch = game->currentTime;
    auto positions = [&] {
        std::vector<int32_t> v;
        for (int i = 0; i < 3; ++i) {
            cGame_Feedback* s = projectile(i)->sprite;
            v.insert(v.end(), {s->screenX, s->screenY, s->height, s->cellX, s->cellY});
        }
        return v;
    };
    const int32_t d = 170;
    game->currentTime = launch + 300 - d;
    game->updateProjectiles();
    const std::vector<int32_t> earlier = positions();
    game->currentTime = launch + 300;
    game->shiftProjectileTimes(d);
    game->updateProjectiles();
    EXPECT_EQ(positions(), earlier);
}

TEST_F(Projectiles, AThrowAtItsOwnCellIsOverAtOnce) {
    // Distance 0: the flight would divide by 0.
    cGame_Unit* thrower = game->spawnUnit(9, 1, 1, 5);
    ASSERT_NE(thrower, nullptr);
    ASSERT_EQ(game->spawnProjectile(cGame::PROJECTILE_ENEMY_THROW, 1, 1, 1, 1, 5), 0);
    ASSERT_EQ(projectile(0)->distance, 0);
    game->updateProjectiles();
    EXPECT_FALSE(projectile(0)->active);
    EXPECT_EQ(hero->hp, 14);  // the character standing there is hit once
    EXPECT_EQ(projectile(0)->sprite->height, 0);
    EXPECT_EQ(projectile(0)->sprite->cellX, 1);
    game->updateProjectiles();
    EXPECT_EQ(hero->hp, 14);
    // Nobody there: it just ends.
    ASSERT_EQ(game->spawnProjectile(cGame::PROJECTILE_ENEMY_THROW, 4, 4, 4, 4, 5), 0);
    game->updateProjectiles();
    EXPECT_FALSE(projectile(0)->active);
    EXPECT_EQ(hero->hp, 14);
}

TEST_F(Projectiles, AnEnemyThrowHitsOnlyWhereTheCharacterStands) {
    hero->cellX = 3;
    hero->cellY = 1;
    ASSERT_EQ(game->spawnProjectile(cGame::PROJECTILE_ENEMY_THROW, 1, 1, 6, 1, 5), 0);
    cGame_Projectile* p = projectile(0);
    const int64_t T = 10 * int64_t{p->distance};
    // Two cells of six: the sprite is over (3, 1) from 2/5 of T on.
    flyAt(p, T * 2 / 5 + 10);
    EXPECT_EQ(p->sprite->cellX, 3);
    EXPECT_FALSE(p->active);
    EXPECT_EQ(hero->hp, 14);

    ASSERT_EQ(game->spawnProjectile(cGame::PROJECTILE_ENEMY_THROW, 1, 1, 6, 1, 5), 0);
    hero->cellY = 4;  // stepped away
    for (int64_t t = 0; t <= T && p->active; t += 40) flyAt(p, t);
    flyAt(p, T);
    EXPECT_FALSE(p->active);
    EXPECT_EQ(hero->hp, 14);
    EXPECT_FALSE(effect(0)->active);
}

TEST_F(Projectiles, TheGrenadesBlastAndTheScriptedLanding) {
    // Zone 1 is the column x = 0; the rest zone 0.
    for (int y = 0; y < 10; ++y) unit_world::setZone(game, 0, y, 1);
    hero->cellX = 5;
    hero->cellY = 5;  // slot 0, in the blast, never examined
    cGame_Unit* partner = game->spawnUnit(1, 6, 6, 1);
    struct Placed {
        int type, x, y, hp, action;
    };
    const Placed placed[] = {
        {2, 7, 5, 10, 0},    // two cells away: untouched
        {2, 6, 4, 0, 3},     // diagonal neighbour: 20, dies
        {5, 4, 5, 105, 14},  // survives, every neighbour in the zone: thrown back
        {6, 5, 6, 40, 0},   {9, 4, 4, 105, 0},  // the plain blast
    };
    std::vector<cGame_Unit*> units;
    for (const Placed& u : placed) units.push_back(game->spawnUnit(u.type, u.x, u.y, 1));
    cGame_Unit* edge = game->spawnUnit(5, 1, 5, 1);  // the charger's slot again, by the zone's edge
    (void)edge;
    game->aimCell[0] = 5;
    game->aimCell[1] = 5;
    ASSERT_EQ(game->spawnProjectile(cGame::PROJECTILE_GRENADE, 5, 8, 5, 5, 1), 0);
    // The fixed slot took the second charger: put the first back by hand.
    units[2] = unit_world::unitAt(game, 3);
    units[2]->cellX = 4;
    units[2]->cellY = 5;
    flyAt(projectile(0), 5 * int64_t{projectile(0)->distance});
    EXPECT_FALSE(projectile(0)->active);
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i]->hp, placed[i].hp) << i;
        EXPECT_EQ(units[i]->action, placed[i].action) << i;
    }
    EXPECT_EQ(hero->hp, 16);
    EXPECT_EQ(partner->hp, 16);
    EXPECT_EQ(game->statistics[1], 5);  // the partner and four enemies
    EXPECT_TRUE(effect(0)->active);
    EXPECT_EQ(effect(0)->animation, 37);

    // By the zone's edge the charger is not thrown back; with the second
    // blast the shooter takes 30 more.
    game->storyState[11] = 1;
    game->clearEffectsAndProjectiles();
    units[2]->cellX = 1;
    units[2]->cellY = 4;
    units[2]->actionChanged = false;
    game->setUnitAction(units[2], 0);
    units[4]->cellX = 1;
    units[4]->cellY = 3;
    game->aimCell[0] = 1;
    game->aimCell[1] = 4;
    ASSERT_EQ(game->spawnProjectile(cGame::PROJECTILE_GRENADE, 1, 8, 1, 4, 1), 0);
    flyAt(projectile(0), 5 * int64_t{projectile(0)->distance});
    EXPECT_EQ(units[2]->hp, 85);
    EXPECT_EQ(units[2]->action, 0);
    EXPECT_EQ(units[4]->hp, 55);
    EXPECT_EQ(effect(0)->animation, 38);

    // A scripted projectile ends in effect 39 at its target.
    game->clearEffectsAndProjectiles();
    hero->direction = 1;
    ASSERT_EQ(game->spawnProjectile(cGame::PROJECTILE_SCRIPTED, 2, 2, 7, 7, 1), 0);
    flyAt(projectile(0), 5 * int64_t{projectile(0)->distance});
    EXPECT_FALSE(projectile(0)->active);
    EXPECT_EQ(effect(0)->animation, 39);
    EXPECT_EQ(effect(0)->cellX, 7);
}

TEST_F(Projectiles, EffectsPlayOnceAndFlyingSpritesLoop) {
    frame_world::setEffect(1, 4, 110);  // a frame each 40 ms (the step is capped)
    frame_world::setEffect(2, 4, 110);
    game->frameDelta = 40;
    game->spawnFeedback(1, 3, 3, 0, 0);
    hero->direction = 1;
    game->spawnProjectile(cGame::PROJECTILE_GRENADE, 1, 1, 9, 9, 1);
    game->updateAnimations();  // started this frame: both stand
    EXPECT_EQ(effect(0)->time, 0);
    EXPECT_EQ(projectile(0)->sprite->time, 0);
    game->clearFrameFlags();
    std::vector<int> effectFrames;
    std::vector<int> spriteFrames;
    for (int i = 0; i < 6; ++i) {
        game->updateAnimations();
        effectFrames.push_back(effect(0)->active ? effect(0)->frame : -1);
        spriteFrames.push_back(projectile(0)->sprite->frame);
    }
    EXPECT_EQ(effectFrames, (std::vector<int>{1, 2, 3, -1, -1, -1}));
    EXPECT_EQ(spriteFrames, (std::vector<int>{1, 2, 3, 0, 1, 2}));
    // The aim phase holds the sprites.
    cGameStatics().subState = cGame::SUBSTATE_SHOT;
    game->updateAnimations();
    EXPECT_EQ(projectile(0)->sprite->frame, 2);
}

}  // namespace
