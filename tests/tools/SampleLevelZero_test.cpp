// The sample set's level 0 loaded into a direct-mode game: the holders, the
// lock and the dial its scripts name are there, and the items used on them
// start those scripts.
#include <gtest/gtest.h>

#include "game/scripts/KVXCode_02.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "runtime/Array.h"
#include "runtime/StringBuffer.h"
#include "tests/support/DemoLevelGame.h"
#include "tests/support/FrameWorld.h"

namespace {

class SampleLevelZero : public DemoLevelGame {
protected:
    cGame_GameObject* object(int i) { return frame_world::object(game, i); }
    // The item used on the object, as the item list does, then the script
    // it starts run to its end.
    void use(int item, int o) {
        ASSERT_TRUE(game->useItemOnObject(item, o, true)) << item << " on " << o;
        ASSERT_TRUE(runToEnd(50)) << item << " on " << o;
    }
};

TEST_F(SampleLevelZero, TheRightItemsInTheHoldersThenTheCodeOpenTheWestRoom) {
    for (int item : {23, 24, 25}) game->addInventoryItem(item, 1);
    // Empty holders, as a new game leaves them.
    for (int g = 0; g < 3; ++g) Array::storeByte(game->storyFlags, g, -1);
    ASSERT_TRUE(object(506)->isOn);
    // A wrong item first: it blocks holder 0 until taken out by hand.
    use(24, 501);
    EXPECT_EQ(Array::loadByte(game->storyFlags, 0), 24);
    use(0, 501);
    EXPECT_EQ(Array::loadByte(game->storyFlags, 0), -1);
    use(25, 502);
    use(23, 501);
    use(24, 505);
    for (int g = 0; g < 3; ++g) EXPECT_EQ(Array::loadByte(game->storyFlags, g), -2) << g;
    EXPECT_FALSE(object(506)->isOn);
    ASSERT_TRUE(object(531)->isOn);

    // The lock asks for its code; the code from its prompt opens it.
    ASSERT_TRUE(game->useItemOnObject(0, 531, true));
    for (int i = 0; i < 5 && cGameStatics().subState != cGame::SUBSTATE_CODE_ENTRY; ++i) {
        frame_world::step(game, 40, false);
    }
    ASSERT_EQ(cGameStatics().subState, cGame::SUBSTATE_CODE_ENTRY);
    game->messageBuffer->setLength(0);
    for (const char16_t* p = KVXCode_02::kFourSymbolCode; *p != 0; ++p) {
        game->messageBuffer->append(static_cast<uint16_t>(*p));
    }
    cGameStatics().subState = cGame::SUBSTATE_PLAY;
    ASSERT_TRUE(runToEnd(50));
    EXPECT_FALSE(object(531)->isOn);
    EXPECT_TRUE(object(530)->isOn);
}

TEST_F(SampleLevelZero, TheDialIsStartedByTheEventItMarksUsed) {
    auto* start = static_cast<cGame_Event*>(Array::loadReference(game->events, 119));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->kind, cGame::EVENT_START_SCRIPT);
    EXPECT_EQ(start->param1, 360);
    for (int h : {501, 502, 505}) EXPECT_EQ(object(h)->doodadCount, 3) << h;
}

}  // namespace
