// The sample set's level 1 loaded into a direct-mode game: its parts claim
// nothing twice, and the scripts that move the characters find their doors,
// objects and cells there.
#include <gtest/gtest.h>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "tests/support/DemoLevelGame.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ItemWorld.h"
#include "tests/support/RuntimeChecks.h"
#include "tools/make_sample_levels_one.h"

namespace {

class SampleLevelOne : public DemoLevelGame {
protected:
    int sampleLevel() const override { return 1; }
    void SetUp() override {
        DemoLevelGame::SetUp();
        partner = game->player2->unit;
    }
    static void place(cGame_Unit* u, int x, int y) {
        u->cellX = static_cast<int8_t>(x);
        u->cellY = static_cast<int8_t>(y);
    }
    static std::pair<int, int> cell(const cGame_Unit* u) { return {u->cellX, u->cellY}; }
    cGame_GameObject* object(int i) { return frame_world::object(game, i); }

    cGame_Unit* partner = nullptr;
};

TEST(SampleLevelOneParts, NothingIsClaimedTwice) {
    std::string fault = "unset";
    sample::levelOneFile(&fault);
    EXPECT_EQ(fault, "");
    sample::LevelOne level;
    level.object(3, {});
    level.object(3, {});
    level.zoneEvents(2, {});
    level.zoneEvents(2, {});
    EXPECT_NE(level.fault().find("object 3"), std::string::npos) << level.fault();
    EXPECT_NE(level.fault().find("zone 2"), std::string::npos) << level.fault();
}

TEST_F(SampleLevelOne, ADoorPutsTheCharacterIntoTheRoomBeyond) {
    place(hero, 23, 41);
    game->enterZone(false);
    ASSERT_TRUE(runToEnd(10));
    EXPECT_EQ(cell(hero), std::make_pair(23, 40));
    EXPECT_EQ(game->currentZone, game->cellZone(23, 40));
    EXPECT_NE(game->currentZone, game->cellZone(23, 41));
}

TEST_F(SampleLevelOne, TheSwitchReturnsTheCharacterBesideIt) {
    game->queueWaitScriptEvent(false, 430, 0);
    ASSERT_TRUE(runToEnd(200));
    EXPECT_EQ(cell(hero),
              std::make_pair(object(157)->cellX + 1, static_cast<int>(object(157)->cellY)));
    EXPECT_TRUE(hero->active);
    EXPECT_EQ(game->storyState[10], 1);
}

TEST_F(SampleLevelOne, TheLiftCarriesBothCharactersDown) {
    game->storyState[7] = 2;
    game->addInventoryItem(10, 1);
    game->addInventoryItem(11, 2);
    place(hero, 33, 16);
    place(partner, 33, 15);
    ASSERT_TRUE(object(291)->isOn);
    game->queueWaitScriptEvent(false, 480, 0);
    ASSERT_TRUE(runToEnd(500));
    EXPECT_EQ(object(291)->cellX, 30);
    EXPECT_EQ(object(291)->cellY, 10);
    // The cage's row A: object 8 on row 9 is off, the doors above it too.
    EXPECT_FALSE(object(8)->isOn);
    EXPECT_EQ(game->nextLevel, 2);
    EXPECT_EQ(game->partnerPlayer->level, 2);
}

// Character 1 takes item 36 from its crate and waits on the scene's spot;
// character 2 starts the scene there, which takes the item together.
TEST_F(SampleLevelOne, ItemThirtySixBroughtByThePartnerOpensTheSceneTogether) {
    ASSERT_TRUE(game->useItemOnObject(0, 23, true));
    ASSERT_TRUE(runToEnd(20));
    ASSERT_TRUE(item_world::owns(game->player1, 36));
    game->switchCharacter(2);
    place(hero, 31, 45);
    ASSERT_TRUE(object(5)->isOn && object(6)->isOn);
    ASSERT_TRUE(game->useItemOnObject(0, 5, true));
    ASSERT_TRUE(runToEnd(50));
    EXPECT_FALSE(object(5)->isOn);
    EXPECT_FALSE(object(6)->isOn);
    EXPECT_FALSE(item_world::owns(game->player1, 36));
}

// Story byte 9 at 1, as the type-3 unit's passage on level 0 leaves it: the
// talk room's entry plays the talk to its end, which moves the byte on.
TEST_F(SampleLevelOne, TheTalkPlaysOnceTheStoryByteOfThePassageIsSet) {
    game->storyState[9] = 1;
    place(hero, 33, 42);
    const std::string log = logOf([&] {
        game->enterZone(false);
        EXPECT_TRUE(runToEnd(3000)) << "step " << game->scriptStep;
    });
    EXPECT_EQ(occurrences(log, "NullPointer"), 0u) << log;
    EXPECT_EQ(game->storyState[9], 2);
    EXPECT_EQ(game->storyState[7], 1);
}

// The level's own enemies come out inside its rooms.
TEST_F(SampleLevelOne, EnteringTheLevelPutsEveryUnitInARoom) {
    game->enterLevel(1, false);
    ASSERT_EQ(game->level, 1);
    EXPECT_EQ(frame_world::boundsFault(game), "");
    for (int i = 0; i < cGame::kUnitSlots; ++i) {
        auto* u = static_cast<cGame_Unit*>(Array::loadReference(game->units, i));
        if (u == nullptr || !u->active) continue;
        const int zone = game->cellZone(u->cellX, u->cellY);
        EXPECT_TRUE(zone >= 0 && zone != sample::LevelOne::kOutsideZone)
            << "slot " << i << " on " << int(u->cellX) << ", " << int(u->cellY);
    }
}

}  // namespace
