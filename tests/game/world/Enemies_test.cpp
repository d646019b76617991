// The enemy pass on a small open map: each type's decision against the
// controlled character, the strict clocks, the stack turn and the two
// arrival cells of the character.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tests/support/HeroWorld.h"
#include "tests/support/JavaVectors.h"
#include "tests/support/UnitWorld.h"

namespace {

// Puts an enemy or a stacked pair near the hero, sets the clock and the script phase, runs
// updateEnemyAI() and reads back actions, effects, hit points or queued scripts. How long an enemy
// has waited is currentTime minus its attackTime, so the tests shift one of the two instead of
// playing the time out. hero is the controlled unit, and tests that build a new world replace it
// with a new spawn.
class Enemies : public HeroWorld {
protected:
    void SetUp() override {
        HeroWorld::SetUp();
        // An ASSERT in the base SetUp() leaves only that function, so without this test hero could
        // be used unset.
        if (HasFatalFailure()) return;
        hero->hp = hero->maxHp = 20;
    }
    cGame_Feedback* effect(int i) {
        return static_cast<cGame_Feedback*>(Array::loadReference(game->effects, i));
    }
    int effectsOn(int animation) {
        int n = 0;
        for (int i = 0; i < cGame::kEffectSlots; ++i) {
            if (effect(i)->active && effect(i)->animation == animation) ++n;
        }
        return n;
    }

};

TEST_F(Enemies, DecisionsByTypeAndClock) {
    struct Case {
        const char* what;
        int type, x, y;
        int sinceLast;  // ms since attackTime
        int phase, heroHp;
        bool armed;
        int action;  // after the pass
        int effect0;  // effects 0 on the character's cell
    };
    // The waits are strict: a chaser next to the character stands at 1400 and attacks at 1401, and
    // one further off walks at 501 but not at 500. A diagonal does not count as next to: at (6, 6)
    // the chaser walks after 501, while at (6, 5) it still stands after 1400. The striker shows
    // its effect in all three rows, but a downed character gets no attack.
    const Case cases[] = {
        {"chaser next to C, 1400 ms", 2, 6, 5, 1400, 2, 20, false, 0, 0},
        {"chaser next to C, 1401 ms", 2, 6, 5, 1401, 2, 20, false, 5, 0},
        {"chaser on a diagonal walks", 2, 6, 6, 501, 2, 20, false, 1, 0},
        {"chaser away, 500 ms", 4, 8, 5, 500, 2, 20, false, 0, 0},
        {"chaser away, 501 ms", 4, 8, 5, 501, 2, 20, false, 1, 0},
        {"chaser during a script", 2, 6, 5, 5000, 1, 20, false, 0, 0},
        {"chaser next to a downed C", 2, 6, 5, 5000, 2, 0, false, 0, 0},
        {"charger at two, unarmed, walks", 5, 7, 5, 2001, 2, 20, false, 1, 0},
        {"charger at two, armed, 1400", 5, 7, 5, 1400, 2, 20, true, 0, 0},
        {"charger at two, armed, 1401", 5, 7, 5, 1401, 2, 20, true, 6, 0},
        {"brawler at two, armed, 1001", 8, 5, 7, 1001, 2, 20, true, 6, 0},
        {"shooter far off, 2000", 9, 11, 11, 2000, 2, 20, false, 0, 0},
        {"shooter far off, 2001", 9, 11, 11, 2001, 2, 20, false, 5, 0},
        {"shooter during a script", 9, 11, 11, 9000, 0, 20, false, 0, 0},
        {"striker next to C", 10, 5, 4, 1401, 2, 20, false, 5, 1},
        {"striker next to a downed C", 10, 5, 4, 1401, 2, 0, false, 0, 1},
        {"striker during a script", 10, 5, 4, 1401, 1, 20, false, 5, 1},
        {"contact walker starts walking", 11, 8, 8, 0, 2, 20, false, 1, 0},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh world, so hero has to be taken again from the new spawn.
        frame_world::build(game, 12, 12);
        hero = game->spawnUnit(0, 5, 5, 1);
        hero->hp = static_cast<int8_t>(c.heroHp);
        cGame_Unit* u = game->spawnUnit(c.type, c.x, c.y, 1);
        u->attackTime = game->currentTime - c.sinceLast;
        u->animRestarted = false;
        s().scriptPhase = static_cast<int8_t>(c.phase);
        game->chargeArmed = c.armed;
        game->updateEnemyAI();
        EXPECT_EQ(u->action, c.action) << c.what;
        EXPECT_EQ(effectsOn(0), c.effect0) << c.what;
        // Action 6 uses up chargeArmed, which belongs to the game and not to the unit.
        if (c.action == 6) {
            EXPECT_FALSE(game->chargeArmed) << c.what;
        }
    }
}

// A brawler next to the character strikes a second time (action 6) when
// randomInt mod 100 is below 40, else attacks: randomInt is the absolute
// value of four bytes drawn from the game's generator, checked here against
// the committed OpenJDK draws for each seed.
TEST_F(Enemies, BrawlerSecondStrikeFollowsTheSeededDraws) {
    const auto rows = readGameVectors("random_bytes.txt");
    ASSERT_GE(rows.size(), 10u);
    int seconds = 0;
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 5u);
        // The first byte drawn is the highest. Bytes 0, 0, 1, 44 give 300, and 300 % 100 = 0 is a
        // second strike; 0, 0, 0, 99 give 99, a plain attack.
        const uint32_t bits = static_cast<uint32_t>(row[1] << 24 | row[2] << 16 | row[3] << 8 | row[4]);
        const int32_t draw = abs(static_cast<int32_t>(bits));
        const bool second = draw % 100 < 40;
        seconds += second;
        frame_world::build(game, 12, 12);
        hero = game->spawnUnit(0, 5, 5, 1);
        hero->hp = 20;
        cGame_Unit* u = game->spawnUnit(8, 6, 5, 1);
        u->attackTime = game->currentTime - 1001;
        // Seeded last, just before the pass, so that no draw made while building or spawning can
        // shift the sequence.
        game->random->setSeed(row[0]);
        game->updateEnemyAI();
        EXPECT_EQ(u->action, second ? 6 : 5) << "seed " << row[0];
        // The pass drew those four bytes and no others.
        EXPECT_EQ(game->randomByte(), row[5]) << "seed " << row[0];
    }
    // The seeds give both outcomes.
    EXPECT_GT(seconds, 0);
    EXPECT_LT(seconds, static_cast<int>(rows.size()));
}

TEST_F(Enemies, StrikerRestartsItsEffectEveryFrameOnADownedCharacter) {
    hero->hp = 0;
    cGame_Unit* u = game->spawnUnit(10, 5, 4, 1);
    u->attackTime = 0;
    for (int frame = 0; frame < 3; ++frame) {
        game->updateEnemyAI();
        game->currentTime += 40;
    }
    // Each pass took a new slot, so the effects of all three frames, 40 ms apart, are active
    // together.
    EXPECT_EQ(effectsOn(0), 3);
    EXPECT_EQ(u->action, 0);
}

TEST_F(Enemies, TwoStackedChasersSplitTheirFacings) {
    cGame_Unit* a = game->spawnUnit(2, 8, 8, 1);
    a->hp = 10;  // a slot of a unit without hit points is free again
    cGame_Unit* b = game->spawnUnit(2, 8, 8, 1);
    b->hp = 10;
    // Walls all round: no path, so the path step leaves the turn.
    unit_world::fillGrids(game, 0xFF);
    a->attackTime = b->attackTime = 0;
    a->animRestarted = b->animRestarted = false;
    game->updateEnemyAI();
    EXPECT_EQ(a->action, 1);
    EXPECT_EQ(b->action, 1);
    EXPECT_EQ(a->direction, 5);  // toward the character
    // Adding 8 keeps the remainder from going negative: facings 5 and 1 give (1 - 5 + 8) % 8 = 4.
    // A turn of 0 would mean that both still face the same way.
    const int turn = (b->direction - a->direction + 8) % 8;
    EXPECT_TRUE(turn == 2 || turn == 4 || turn == 6) << turn;
}

TEST_F(Enemies, ContactWalkerTouchesOnceSoOften) {
    cGame_Unit* u = game->spawnUnit(11, 5, 5, 1);
    // One past the wait of 700: the touch takes one hit point, 20 to 19, and sets attackTime to
    // now.
    u->attackTime = game->currentTime - 701;
    s().scriptPhase = cGame::SCRIPT_PHASE_RUNNING;  // it touches during a script too
    u->animRestarted = true;
    game->updateEnemyAI();
    EXPECT_EQ(hero->hp, 19);
    EXPECT_EQ(u->attackTime, game->currentTime);
    game->currentTime += 700;
    // Raised again as before the first pass, so that only the clock, at exactly 700, can hold back
    // the second touch.
    u->animRestarted = true;
    game->updateEnemyAI();
    EXPECT_EQ(hero->hp, 19);
}

TEST_F(Enemies, ArrivalOnTheScriptCellStartsItsScript) {
    struct Case {
        int level, x, y, direction, phase, script;
        bool queued;
    };
    // Cell, level, direction and phase must all match: (36, 17) on level 0 starts script 140 with
    // direction 1, but not with 7, not in phase 1 and not on level 1.
    const Case cases[] = {
        {0, 36, 17, 1, 2, 140, true}, {0, 36, 17, 7, 2, 140, false}, {0, 36, 17, 1, 1, 140, false},
        {1, 14, 4, 3, 2, 390, true},  {1, 36, 17, 1, 2, 140, false},
    };
    for (const Case& c : cases) {
        frame_world::build(game, 40, 20);
        // Without the reset, the start of 140 queued by the first row would still be found in the
        // second.
        game->resetEventRing();
        game->level = static_cast<int8_t>(c.level);
        hero = game->spawnUnit(0, c.x, c.y, c.direction);
        hero->direction = static_cast<int8_t>(c.direction);
        // Arrival is set up without walking: no target left and the animation just restarted.
        hero->targetX = hero->targetY = -1;
        hero->animRestarted = true;
        s().scriptPhase = static_cast<int8_t>(c.phase);
        game->updateEnemyAI();
        EXPECT_EQ(game->isScriptStartQueued(c.script), c.queued) << c.level << " " << c.direction << " " << c.phase;
    }
}

}  // namespace
