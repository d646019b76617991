// The passage scripts' refusals and path tests, the gathering's item count,
// the quake's draws and view, the type-3 unit's chain without its unit, and
// the flicker's times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/render/IDefines.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/ItemWorld.h"
#include "tests/support/LevelZeroScripts.h"
#include "tests/support/UnitWorld.h"

namespace {

// A bare dispatch() here is the same instant: the waits below are counted
// from the set-up to the ms.
class ChainScripts : public LevelZeroScripts {
protected:
    ChainScripts() { stepMs = 0; }
};

TEST_F(ChainScripts, PassageUpwardRefusesWhileThePartnerUsesOrBlocksIt) {
    struct Case {
        const char* name;
        int8_t partnerLevel, activeLevel;
        int8_t partnerX, partnerY, partnerToX, partnerToY;
        int8_t activeX, activeY;
        bool refused;
        int32_t step;
    };
    // The partner is character 2; -1 is no walk target.
    const Case cases[] = {
        {"partner on the upper spot", 0, 0, 36, 8, -1, -1, 10, 10, true, 0},
        {"partner on the lower spot, same level", 1, 1, 29, 13, -1, -1, 10, 10, true, 0},
        {"partner walks up", 0, 0, 20, 20, 36, 8, 10, 10, true, 0},
        {"partner on the lower spot on level 0 only", 0, 1, 29, 13, -1, -1, 10, 10, true, 0},
        {"partner walks to the lower spot", 0, 0, 20, 20, 29, 13, 10, 10, true, 0},
        {"active on the spot goes before a partner beside it", 0, 0, 20, 20, 28, 13, 29, 13, false, 1},
        {"partner beside the spot", 0, 0, 28, 13, -1, -1, 10, 10, true, 0},
        {"partner walks beside the spot", 0, 0, 20, 20, 28, 13, 10, 10, true, 0},
        {"partner on the spot on another level", 2, 0, 29, 13, -1, -1, 10, 10, false, 0},
        {"nobody in the way", 0, 0, 5, 5, -1, -1, 10, 10, false, 0},
    };
    for (const Case& c : cases) {
        game->player2->level = c.partnerLevel;
        game->player1->level = c.activeLevel;
        place(character(2), c.partnerX, c.partnerY);
        character(2)->targetX = c.partnerToX;
        character(2)->targetY = c.partnerToY;
        place(character(1), c.activeX, c.activeY);
        game->scriptCounter = 0;
        start(150);
        dispatch();
        EXPECT_EQ(ended(), c.refused) << c.name;
        if (c.refused) continue;
        EXPECT_EQ(game->scriptStep, c.step) << c.name;
        if (c.step == 0) {
            // Sent to the spot; the sequence starts once it stands there.
            EXPECT_EQ(character(1)->targetX, 29) << c.name;
            EXPECT_EQ(character(1)->targetY, 13) << c.name;
        } else {
            EXPECT_EQ(game->scriptCounter, 1) << c.name;
        }
    }
}

TEST_F(ChainScripts, PassageUpwardShowsSevenPicturesThenLeavesAboveAndEnds) {
    place(character(2), 5, 5);
    place(character(1), 29, 13);
    start(150);
    dispatch();
    int32_t pictures = 0;
    while (game->scriptStep == 1 && pictures < 20) {
        ++pictures;
        dispatch(ScriptSteps::kSequenceTickMs + 1);
    }
    EXPECT_EQ(pictures, 7);
    EXPECT_EQ(character(1)->cellX, 36);
    EXPECT_EQ(character(1)->cellY, 9);
    EXPECT_EQ(character(1)->action, cGame::ACTION_WALK);
    EXPECT_EQ(game->scriptStep, 9);
    dispatch(1000);
    EXPECT_FALSE(ended());
    dispatch(1);
    EXPECT_TRUE(ended());
}

// The walk to the passage's foot keeps stopping a cell short (someone stands
// in the way): the character is sent again, then put on the foot, and the
// climb still runs to its end.
TEST_F(ChainScripts, PassageUpwardWithItsFootBlockedStillClimbsAndEnds) {
    place(character(2), 5, 5);
    place(character(1), 26, 13);
    start(150);
    dispatch();
    ASSERT_EQ(game->scriptStep, 0);
    int32_t rounds = 0;
    for (; game->scriptStep == 0 && rounds < 100; ++rounds) {
        // Stopped on (28, 13), its walk over.
        place(character(1), 28, 13);
        game->setUnitAction(character(1), cGame::ACTION_IDLE);
        dispatch(40);
    }
    ASSERT_EQ(game->scriptStep, 1) << rounds << " rounds";
    EXPECT_EQ(character(1)->cellX, 29);
    EXPECT_EQ(character(1)->cellY, 13);
    for (int32_t i = 0; i < 40 && !ended(); ++i) dispatch(1001);
    EXPECT_TRUE(ended());
}

// The foot taken for good: the walk there stays pending a cell short. Put
// on the foot, the character's walk there is over, so it leaves above
// without turning back for the foot.
TEST_F(ChainScripts, PassageUpwardPutOnItsTakenFootLeavesAboveWithNoWalkLeft) {
    place(character(2), 5, 5);
    place(character(1), 26, 13);
    start(150);
    dispatch();
    ASSERT_EQ(character(1)->targetX, 29);
    for (int32_t rounds = 0; game->scriptStep == 0 && rounds < 100; ++rounds) {
        character(1)->cellX = 28;
        game->setUnitAction(character(1), cGame::ACTION_IDLE);
        dispatch(40);
    }
    ASSERT_EQ(game->scriptStep, 1);
    EXPECT_EQ(character(1)->targetX, -1);
    EXPECT_EQ(character(1)->targetY, -1);
    for (int32_t i = 0; i < 40 && !ended(); ++i) dispatch(1001);
    ASSERT_TRUE(ended());
    EXPECT_EQ(character(1)->cellX, 36);
    EXPECT_EQ(character(1)->cellY, 9);
    EXPECT_EQ(character(1)->targetX, -1);
}

// A run that gave up with its walk under way leaves no tries behind: walked
// again over the same cells, the character is not taken for one going round
// and put on the spot.
TEST_F(ChainScripts, PassageDownwardStartedAgainAfterGivingUpWalksThereAgain) {
    place(character(2), 5, 5);
    auto walkOver = [&] {
        for (int32_t x = 20; x < 22 + ScriptSteps::kStopRevisits; ++x) {
            character(1)->cellX = static_cast<int8_t>(x);
            game->setUnitAction(character(1), cGame::ACTION_WALK);
            dispatch(40);
        }
    };
    place(character(1), 20, 20);
    start(160);
    dispatch();
    ASSERT_EQ(game->scriptStep, 0);
    walkOver();
    // Stopped where no step comes closer: the script gives up.
    unit_world::fillGrids(game, 0xFF);
    game->collisionGridDirty = false;
    game->setUnitAction(character(1), cGame::ACTION_IDLE);
    dispatch(40);
    ASSERT_TRUE(ended());

    unit_world::fillGrids(game, 0);
    place(character(1), 20, 20);
    start(160);
    dispatch();
    ASSERT_EQ(game->scriptStep, 0);
    walkOver();
    EXPECT_EQ(game->scriptStep, 0);
    EXPECT_FALSE(character(1)->cellX == 36 && character(1)->cellY == 8);
}

TEST_F(ChainScripts, PassageDownwardEndsWhenNoPathLeadsToTheUpperSpot) {
    place(character(2), 5, 5);
    // Blocked from the start: the set-up ends at once.
    place(character(1), 30, 20);
    unit_world::fillGrids(game, 0xFF);
    game->collisionGridDirty = false;
    start(160);
    dispatch();
    EXPECT_TRUE(ended());
    EXPECT_EQ(character(1)->targetX, -1);

    // A path at the start that closes on the way: the walk stops and the
    // script ends.
    unit_world::fillGrids(game, 0);
    start(160);
    dispatch();
    ASSERT_FALSE(ended());
    ASSERT_EQ(game->scriptStep, 0);
    game->setUnitAction(character(1), cGame::ACTION_IDLE);
    unit_world::fillGrids(game, 0xFF);
    dispatch(50);
    EXPECT_TRUE(ended());
    EXPECT_EQ(character(1)->action, cGame::ACTION_IDLE);
}

TEST_F(ChainScripts, GatheringLowersTheItemCountOnlyForItemsCharacterTwoOwned) {
    struct Case {
        bool own16, own17;
    };
    const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        std::vector<int32_t> items = {3};
        if (c.own16) items.push_back(16);
        if (c.own17) items.push_back(17);
        ownOnly(game->player2, items);
        game->player2->selectedItem = 16;
        place(character(1), 10, 10);
        start(171);
        dispatch();
        const auto where = ::testing::Message() << c.own16 << c.own17;
        EXPECT_FALSE(item_world::owns(game->player2, 16)) << where;
        EXPECT_FALSE(item_world::owns(game->player2, 17)) << where;
        EXPECT_EQ(game->player2->ownedItemCount, 1) << where;
        EXPECT_EQ(game->player2->selectedItem, 0) << where;
    }
}

TEST_F(ChainScripts, QuakeDrawsChanceThenCellsAndStopsDrawingAfterItsEffects) {
    const int64_t seed = 12345;
    game->random->setSeed(seed);
    java_util_Random expected(seed);
    auto nextByte = [&expected] { return static_cast<int32_t>((expected.step() >> 16) & 0xFF); };
    auto* effects = game->effects;
    auto clearEffects = [&] {
        for (int32_t i = 0; i < effects->m_length; ++i) {
            static_cast<cGame_Feedback*>(Array::loadReference(effects, i))->active = false;
        }
    };
    const cGame_Statics& s = cGameStatics();
    auto expectFixedView = [&](const char* when) {
        EXPECT_EQ(game->cameraX, game->isoOriginX - s.screenCentreX / 2 + 1404) << when;
        EXPECT_EQ(game->cameraY, 1998 - s.screenCentreY / 2) << when;
    };

    start(172);
    dispatch();
    for (int i = 0; i < 3; ++i) dispatch();
    EXPECT_EQ(game->shakeTimer, 7000);
    EXPECT_EQ(game->scriptStep, 3);
    game->cameraX = game->cameraY = 0;
    dispatch(3001);
    expectFixedView("step 3");
    ASSERT_EQ(game->scriptStep, 4);

    int32_t single = 0, triple = 0;
    // Steps 4 to 9, each dispatch drawing; several dispatches within a step.
    while (game->scriptStep <= 9) {
        clearEffects();
        const int32_t stepBefore = game->scriptStep;
        dispatch(stepBefore == 8 ? 120 : stepBefore == 9 ? 250 : 40);
        const int32_t chance = nextByte();
        const std::string where = "step " + std::to_string(stepBefore);
        int32_t active = 0;
        for (int32_t i = 0; i < effects->m_length; ++i) {
            auto* e = static_cast<cGame_Feedback*>(Array::loadReference(effects, i));
            if (!e->active) continue;
            ++active;
            EXPECT_EQ(e->animation, 4) << where;
        }
        if (chance % 10 <= 5) {
            ++triple;
            const int32_t r1 = nextByte();
            const int32_t r2 = nextByte();
            ASSERT_EQ(active, 1) << where;
            auto* e = static_cast<cGame_Feedback*>(Array::loadReference(effects, 0));
            EXPECT_EQ(e->cellX, 52 + r1 % 5) << where;
            EXPECT_EQ(e->cellY, 22 + r2 % 5) << where;
        } else {
            ++single;
            EXPECT_EQ(active, 0) << where;
        }
    }
    EXPECT_GT(single, 0);
    EXPECT_GT(triple, 0);
    EXPECT_EQ(game->scriptCounter, 0);

    // Past step 9 nothing is drawn; the end waits for the shake to run out.
    for (int i = 0; i < 3; ++i) dispatch(5000);
    EXPECT_EQ(game->randomByte(), nextByte());
    EXPECT_FALSE(ended());
    game->shakeTimer = 0;
    dispatch();
    EXPECT_TRUE(ended());
    EXPECT_EQ(s.newGameFlag, 1);
}

TEST_F(ChainScripts, TypeThreeChainRunsToItsEndWithoutItsUnit) {
    place(character(2), 10, 40);
    place(character(1), 58, 25);
    start(180);
    dispatch();
    dispatch();  // step 1: the unit arrives
    game->type3Unit = nullptr;
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 200 && !ended(); ++i) {
        closeBox();
        dispatch(3000);
    }
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ended()) << id() << " step " << game->scriptStep;
    EXPECT_NE(log.find("NullPointer"), std::string::npos);
}

TEST_F(ChainScripts, FlickerTogglesNineTimesOnTimesFromItsSetUp) {
    game->areaMode = false;
    start(192);
    dispatch();
    struct Row {
        int64_t after;  // ms after the previous dispatch
        int32_t step;
        bool areaMode;
    };
    // The first six wait 50 ms from the set-up, the seventh 600, the last two
    // 50 and 100: all already passed.
    const Row rows[] = {{50, 0, false}, {1, 1, true},  {0, 2, false}, {0, 3, true},  {0, 4, false},
                        {0, 5, true},   {0, 6, false}, {549, 6, false}, {1, 7, true}, {0, 8, false}};
    for (const Row& r : rows) {
        dispatch(r.after);
        EXPECT_EQ(game->scriptStep, r.step) << r.after << " " << r.step;
        EXPECT_EQ(game->areaMode, r.areaMode) << r.after << " " << r.step;
    }
    EXPECT_FALSE(ended());
    dispatch();
    EXPECT_TRUE(ended());
    EXPECT_TRUE(game->areaMode);
    EXPECT_EQ(cGameStatics().newGameFlag, 1);
}

}  // namespace
