// The play mode itself, on script doubles: a watched and a skipped run of
// a scene with a fight agree, and a skip whose wait cannot end is cut; a
// script over in its start's dispatch ends, a level load enters the stage
// as the new level, and a skip's half-walked step is walked out.
#include <gtest/gtest.h>

#include <vector>

#include "game/scripts/KVXCode_02.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "tests/support/GameFixture.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/ScriptPlayFixture.h"

namespace {

// A script of the shape the level scripts have: a message, a wait, a fight
// the script watches in phase 3, and its end. Id 5 belongs to no class.
// Id 6 waits in phase 1 for a story byte nobody sets. Id 7 ends in its
// set-up; 8 asks for level 1's load and ends; 9 sets character 1 walking
// and ends a second later.
struct SceneDouble : KVXCode_02 {
    int32_t runScript() override {
        cGame* g = game();
        const ScriptSteps::Run run(g, false);
        cGame_Statics& s = cGameStatics();
        if (s.scriptId == 7 || s.scriptId == 8) {
            g->storyState[4] = 1;
            if (s.scriptId == 8) g->requestLevelChange(1, true);
            run.end();
            return ScriptSteps::SCRIPT_RESULT_DONE;
        }
        if (s.scriptId == 6 || s.scriptId == 9) {
            if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
                run.step() = 0;
                run.timeNow();
                run.next();
            } else if (s.scriptId == 6) {
                if (g->storyState[9] == 1) run.end();
            } else if (run.step() == 0) {
                g->player1->unit->direction = 5;
                g->setUnitAction(g->player1->unit, cGame::ACTION_WALK);
                run.step() = 1;
            } else if (run.after(1000)) {
                run.end();
            }
            return ScriptSteps::SCRIPT_RESULT_DONE;
        }
        if (s.scriptId != 5) return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
        switch (s.scriptPhase) {
            case cGame::SCRIPT_PHASE_SETUP:
                g->scriptUnit = g->spawnUnit(5, 20, 20, 3);
                run.say(0, 2, 87);
                run.step() = 0;
                run.timeNow();
                run.next();
                return ScriptSteps::SCRIPT_RESULT_DONE;
            case cGame::SCRIPT_PHASE_RUNNING:
                if (run.step() == 0 && run.closed() && run.after(1000)) {
                    g->setGameObjectOff(7);
                    g->storyState[2] = 1;
                    run.step() = 1;
                    s.scriptPhase = cGame::SCRIPT_PHASE_WAITING;
                } else if (run.step() == 2 && run.after(500)) {
                    g->storyState[3] = 1;
                    run.end();
                }
                return ScriptSteps::SCRIPT_RESULT_DONE;
            case cGame::SCRIPT_PHASE_WAITING:
                if (run.dead(run.unit(g->scriptUnit))) {
                    run.step() = 2;
                    run.timeNow();
                    run.next();
                }
                return ScriptSteps::SCRIPT_RESULT_DONE;
            default:
                return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
        }
    }
};

class PlayModeDouble : public ScriptPlayFixture {
protected:
    void SetUp() override {
        ScriptPlayFixture::SetUp();
        scene.m_classId = ClassId::KVXCode_02;
        saved = cGameStatics().script02;
        cGameStatics().script02 = &scene;
    }
    void TearDown() override {
        cGameStatics().script02 = saved;
        ScriptPlayFixture::TearDown();
    }
    SceneDouble scene;
    Object* saved = nullptr;
};

TEST_F(PlayModeDouble, AScriptWatchedOrSkippedPlaysToTheSameEnd) {
    expectPlaysThrough({5, 1, true});
    EXPECT_EQ(game->storyState[3], 1);
    EXPECT_EQ(game->storyState[2], 1);
}

TEST_F(PlayModeDouble, ASkipWhoseWaitCannotEndIsCutByThePassCapAndDoesNotStartAgain) {
    ScriptPlay play(game, *m_clock);
    play.stage(0);
    const ScriptPlay::Outcome out = play.play(6, true, 4);
    EXPECT_TRUE(out.skipped);
    EXPECT_FALSE(out.ended);
    EXPECT_EQ(occurrences(out.log, "fast-forward cut"), 1u) << out.log;
    const cGame_Statics& s = cGameStatics();
    EXPECT_FALSE(s.fastForward);
    EXPECT_EQ(s.scriptId, 6);
    EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_RUNNING);
    // Later frames play on at the frame's pace: the skip stays ended.
    const int64_t before = game->currentTime;
    const std::string later = logOf([&] {
        for (int32_t i = 0; i < 10; ++i) play.frame();
    });
    EXPECT_FALSE(s.fastForward);
    EXPECT_EQ(game->currentTime - before, 10 * ScriptPlay::kFrameMs);
    EXPECT_EQ(occurrences(later, "fast-forward cut"), 0u) << later;
}

TEST_F(PlayModeDouble, AScriptOverInTheDispatchOfItsStartEnds) {
    ScriptPlay play(game, *m_clock);
    play.stage(0);
    const ScriptPlay::Outcome out = play.play(7, false, 10);
    EXPECT_TRUE(out.ended);
    EXPECT_EQ(game->storyState[4], 1);
    EXPECT_EQ(play.pending(), "");
}

TEST_F(PlayModeDouble, ALevelLoadEntersTheStageAsTheNewLevel) {
    ScriptPlay play(game, *m_clock);
    play.stage(0);
    const ScriptPlay::Outcome out = play.play(8, false, 10);
    EXPECT_TRUE(out.ended);
    EXPECT_EQ(occurrences(out.log, "NullPointer"), 0u) << out.log;
    EXPECT_EQ(play.pending(), "");
    EXPECT_EQ(game->level, 1);
    EXPECT_EQ(game->player1->level, 1);
    EXPECT_EQ(cGameStatics().currentState, cGame::STATE_GAME);
}

TEST_F(PlayModeDouble, ACharacterSetWalkingIsAtTheSameCellWatchedOrSkipped) {
    expectPlaysThrough({9, 0, true});
    EXPECT_EQ(game->player1->unit->cellX, 9);
}

}  // namespace
