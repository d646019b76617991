// Level scripts played in whole frames on the stage level: each listed
// script ends within its frame bound with no NullPointer report and nothing
// left pending, and a skippable one skipped at its first running frame
// leaves the end state it leaves when watched.
#include <gtest/gtest.h>

#include <vector>

#include "game/scripts/KVXCode_02.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Unit.h"
#include "tests/support/GameFixture.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/ScriptPlay.h"

namespace {

// The scripts played, with the game level whose stage they play on and
// whether they may be skipped. Add a script here once its class holds it.
struct Played {
    int32_t id;
    int32_t level;
    bool skippable;
};
const std::vector<Played> kPlayed = {
    // 40 and 120 never reach a running step on the bare stage: played, not skipped.
    {0, 0, false}, {10, 0, true}, {40, 0, false}, {50, 0, true}, {70, 0, true}, {80, 0, true},
    {120, 0, false},
    {400, 1, true}, {410, 1, true}, {430, 1, true}, {440, 1, true},
    {460, 1, true}, {470, 1, true}, {490, 1, true},
    {530, 2, true}, {650, 2, true}, {700, 2, true}, {710, 2, true}, {750, 3, true}, {760, 3, true},
    {770, 3, true}, {780, 3, true}, {840, 2, true}, {850, 2, true},
    {170, 0, true}, {171, 0, true}, {172, 0, true}, {190, 0, true}, {191, 0, true}, {192, 0, true},
    {200, 0, true}, {210, 0, true}, {340, 0, true}, {360, 0, true}, {820, 0, true},
    {560, 1, true}, {580, 1, true}, {600, 1, true}, {610, 1, true}, {620, 1, true}, {830, 1, true},
    // Not yet through on the bare stage (each wants the scene its start
    // expects set up first): 20, 30, 60, 90, 100, 110, 130, 150, 160, 180,
    // 220 to 330, 350, 370, 380, 390, 800, 540, 550, 570, 590, 630, 640,
    // 670, 680, 690, 720, 730 to 732, 860 and 870; 480 and 810 (no start
    // on the stage), 500 (skipped, the character ends a cell short of the
    // watched end), 140 and 510 (a NullPointer report).
};

class ScriptPlayFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
    }
    // Plays id on the level's stage; the outcome and the end state.
    ScriptPlay::Outcome playOnce(int32_t id, int32_t level, bool skip,
                                 std::vector<std::pair<std::string, int32_t>>* end = nullptr) {
        ScriptPlay play(game, *m_clock);
        play.stage(level);
        ScriptPlay::Outcome out = play.play(id, skip);
        pending = play.pending();
        if (end != nullptr) *end = play.endState();
        return out;
    }
    void expectPlaysThrough(int32_t id, int32_t level, bool skippable) {
        std::vector<std::pair<std::string, int32_t>> watched, skipped;
        const ScriptPlay::Outcome out = playOnce(id, level, false, &watched);
        EXPECT_TRUE(out.ended) << "script " << id << " still runs after " << out.frames << " frames";
        EXPECT_EQ(occurrences(out.log, "NullPointer"), 0u) << out.log;
        EXPECT_EQ(pending, "") << "script " << id;
        if (!skippable) return;
        const ScriptPlay::Outcome fast = playOnce(id, level, true, &skipped);
        EXPECT_TRUE(fast.skipped) << "script " << id << " never ran";
        EXPECT_TRUE(fast.ended) << "script " << id << " skipped still runs after " << fast.frames << " frames";
        EXPECT_EQ(pending, "") << "script " << id << " skipped";
        EXPECT_EQ(ScriptPlay::difference(watched, skipped), "") << "script " << id;
    }
    cGame* game = nullptr;
    std::string pending;
};

class ListedScripts : public ScriptPlayFixture, public testing::WithParamInterface<Played> {};

TEST_P(ListedScripts, EndWithinTheBoundAndSkipToTheSameEnd) {
    expectPlaysThrough(GetParam().id, GetParam().level, GetParam().skippable);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ListedScripts);
INSTANTIATE_TEST_SUITE_P(Scripts, ListedScripts, testing::ValuesIn(kPlayed),
                         [](const testing::TestParamInfo<Played>& info) {
                             return "script_" + std::to_string(info.param.id);
                         });

// A script of the shape the level scripts have: a message, a wait, a fight
// the script watches in phase 3, and its end. Id 5 belongs to no class.
// Id 6 waits in phase 1 for a story byte nobody sets.
struct SceneDouble : KVXCode_02 {
    int32_t runScript() override {
        cGame* g = game();
        const ScriptSteps::Run run(g, false);
        cGame_Statics& s = cGameStatics();
        if (s.scriptId == 6) {
            if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
                run.step() = 0;
                run.next();
            } else if (g->storyState[9] == 1) {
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
    expectPlaysThrough(5, 1, true);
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

}  // namespace
