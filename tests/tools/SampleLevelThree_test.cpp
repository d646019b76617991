// The sample set's level 3 carries what its scripts and the world name: the
// arrival starts from its hall's entry, and the arrival and the ending walk
// their cells on it to the ending's pictures.
#include <gtest/gtest.h>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_ObjectEvent.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "game/world/objects/cGame_Zone.h"
#include "runtime/Array.h"
#include "tests/support/DemoLevelGame.h"
#include "tests/support/FrameWorld.h"
#include "tools/make_sample_levels_ending.h"

namespace {

class SampleLevelThree : public SampleLevelGame {
protected:
    void SetUp() override {
        loadSampleLevel(3, u"level3", sample::levelThreePackage());
        if (HasFatalFailure()) return;
        for (cGame_Players* p : {game->player1, game->player2}) p->level = 3;
        ASSERT_NE(game->spawnUnit(0, 5, 8, 1), nullptr);
        ASSERT_NE(game->spawnUnit(1, 5, 9, 1), nullptr);
        cGameStatics().currentState = cGame::STATE_GAME;
    }
    // World frames, each box closed on the frame after it opened.
    bool framesUntil(bool (*reached)(), int32_t frames) {
        for (int32_t i = 0; i < frames && !reached(); ++i) {
            cGame_Statics& s = cGameStatics();
            if (s.subState == cGame::SUBSTATE_DIALOG) s.subState = cGame::SUBSTATE_PLAY;
            frame_world::step(game, 40);
        }
        return reached();
    }
};

TEST_F(SampleLevelThree, TheArrivalAndTheEndingPlayOnItToThePictures) {
    EXPECT_GE(game->gameObjectCount, 25);
    // The hall's entry starts the arrival.
    game->currentZone = static_cast<int8_t>(game->cellZone(5, 8));
    auto* hall = Array::elementOr<cGame_Zone>(game->zones, game->currentZone);
    ASSERT_NE(hall, nullptr);
    auto* entry = Array::elementOr<cGame_ObjectEvent>(hall->entries, 0);
    ASSERT_NE(entry, nullptr);
    auto* arrival = Array::elementOr<cGame_Event>(game->events, entry->eventIndex);
    ASSERT_NE(arrival, nullptr);
    EXPECT_EQ(arrival->kind, cGame::EVENT_START_SCRIPT);
    EXPECT_EQ(arrival->param1, 720);
    game->triggerZoneEvents();

    ASSERT_TRUE(framesUntil([] { return cGameStatics().scriptId == 720; }, 10));
    ASSERT_TRUE(framesUntil([] { return cGameStatics().scriptPhase == cGame::SCRIPT_PHASE_IDLE; }, 4000))
        << "720 at step " << game->scriptStep;
    ASSERT_NE(game->type3Unit, nullptr);
    EXPECT_EQ(game->type3Unit->cellX, 1);
    EXPECT_EQ(game->type3Unit->cellY, 12);

    // The charger falls: the world queues the ending.
    game->queueWaitScriptEvent(true, 730, 0);
    EXPECT_TRUE(framesUntil([] { return cGameStatics().scriptId == 731; }, 4000))
        << "script " << cGameStatics().scriptId << " at step " << game->scriptStep;
    EXPECT_EQ(frame_world::boundsFault(game), "");
}

}  // namespace
