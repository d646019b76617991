// The script player's side in cGame: a script's next step or end with the
// level music (also the two classes' own copies), and the dispatch over the
// three classes with its bound on rounds.
#include <gtest/gtest.h>

#include <vector>

#include "game/scripts/KVXCode_02.h"
#include "game/scripts/KVXCode_03.h"
#include "game/scripts/KVXCode_04.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"

namespace {

// Stand-ins for the first and third script objects: each answers from a
// list of results (the last one repeats) and may act on the phase first.
std::vector<char>* callOrder = nullptr;

// Returns its results in order and then repeats the last one: with {2, 1} the first call answers 2
// and every later call 1. The list must hold at least one entry before the first call, because the
// index is capped at size minus one.
struct FirstDouble : KVXCode_02 {
    std::vector<int32_t> results;
    int32_t calls = 0;
    void (*act)(int32_t call) = nullptr;
    int32_t runScript() override {
        // Logged before act runs and before the answer is known, so the order shows who was asked,
        // whatever came of it.
        if (callOrder != nullptr) callOrder->push_back('2');
        if (act != nullptr) act(calls);
        const int32_t r = results[std::min<size_t>(calls, results.size() - 1)];
        ++calls;
        return r;
    }
};
struct ThirdDouble : KVXCode_04 {
    int32_t result = 0;
    int32_t runScript() override {
        if (callOrder != nullptr) callOrder->push_back('4');
        return result;
    }
};

class ScriptDispatch : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        frame_world::build(game, 4, 4);
        first.m_classId = ClassId::KVXCode_02;
        third.m_classId = ClassId::KVXCode_04;
    }
    void TearDown() override {
        // The statics may still point at first and third, which are members of this fixture, so
        // the real objects go back before the base class tears down.
        restore();
        // The vector is a local of the test body and is already gone by now.
        callOrder = nullptr;
        GameFixture::TearDown();
    }
    // Call this once per test: a second call without restore() would save the doubles as if they
    // were the real objects.
    void useDoubles() {
        cGame_Statics& s = cGameStatics();
        saved02 = s.script02;
        saved04 = s.script04;
        s.script02 = &first;
        s.script04 = &third;
    }
    // A null saved pointer means the doubles were not put in, so tests on the real objects pass
    // through here unchanged. Clearing both pointers makes a second call do nothing.
    void restore() {
        cGame_Statics& s = cGameStatics();
        if (saved02 != nullptr) s.script02 = saved02;
        if (saved04 != nullptr) s.script04 = saved04;
        saved02 = saved04 = nullptr;
    }
    cGame* game = nullptr;
    FirstDouble first;
    ThirdDouble third;
    Object* saved02 = nullptr;
    Object* saved04 = nullptr;
};

TEST_F(ScriptDispatch, AdvancingChainsOrEndsWithTheLevelMusic) {
    struct Case {
        int8_t phase;
        bool end, disabled;
        int8_t phaseAfter;
        int16_t idAfter;
        bool music;
    };
    // Phase 0 or 3 moves on to 1 with the id kept. Phase 1 without an end chains: 170 becomes 171
    // and starts at phase 0. An end gives phase 2 and id 0, with the music only while the player
    // is not disabled. Phase 2 is idle, where even an end changes nothing.
    const Case cases[] = {
        {0, false, false, 1, 170, false}, {3, false, false, 1, 170, false},
        {1, false, false, 0, 171, false}, {2, false, false, 2, 170, false},
        {1, true, false, 2, 0, true},     {1, true, true, 2, 0, false},
        {2, true, false, 2, 170, false},
    };
    cGame_Statics& s = cGameStatics();
    auto* second = static_cast<KVXCode_03*>(s.script03);
    auto* last = static_cast<KVXCode_04*>(s.script04);
    // cGame's own and the two copies change phase and id alike.
    for (int who = 0; who < 3; ++who) {
        for (const Case& c : cases) {
            s.scriptPhase = c.phase;
            s.scriptId = 170;
            // Reset for each case, so a request left by the case before cannot pass for a new one.
            s.resumeMusic = -1;
            game->playerDisabled = c.disabled;
            if (who == 0) game->advanceScript(c.end);
            if (who == 1) second->advanceScript(c.end);
            if (who == 2) last->advanceScript(c.end);
            const auto where = ::testing::Message() << who << ": " << int(c.phase) << " " << c.end;
            EXPECT_EQ(s.scriptPhase, c.phaseAfter) << where;
            EXPECT_EQ(s.scriptId, c.idAfter) << where;
            EXPECT_EQ(s.resumeMusic == cGame::MUSIC_LEVEL, c.music) << where;
        }
    }
}

TEST_F(ScriptDispatch, TheCopiesKeepLevelThreeQuietWhenMusicFiveWaitsUnderASkip) {
    struct Case {
        int who;  // 0 cGame, 3 KVXCode_03, 4 KVXCode_04
        int8_t level;
        bool fastForward;
        int32_t pending;
        bool music;
    };
    // Music 5 is not playing here, so cGame's own always asks for the level music.
    const Case cases[] = {
        {0, 3, true, 5, true},  {3, 3, true, 5, false}, {4, 3, true, 5, false},
        {3, 3, true, 1, true},  {4, 3, false, 5, true}, {3, 0, true, 5, true},
        {0, 3, false, -1, true},
    };
    // The two quiet rows have level 3, a skip and pending sound 5 together. The rows after them
    // change one of these at a time (pending 1, no skip, level 0), and each change brings the
    // music back.
    cGame_Statics& s = cGameStatics();
    for (const Case& c : cases) {
        s.scriptPhase = cGame::SCRIPT_PHASE_RUNNING;
        s.scriptId = 720;
        s.resumeMusic = -1;
        s.fastForward = c.fastForward;
        s.pendingSound = c.pending;
        game->level = c.level;
        // A disabled player would silence the music by itself and hide the condition under test.
        game->playerDisabled = false;
        if (c.who == 0) game->advanceScript(true);
        if (c.who == 3) static_cast<KVXCode_03*>(s.script03)->advanceScript(true);
        if (c.who == 4) static_cast<KVXCode_04*>(s.script04)->advanceScript(true);
        const auto where = ::testing::Message() << c.who << " level " << int(c.level) << " ff "
                                                << c.fastForward << " pending " << c.pending;
        EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_IDLE) << where;
        EXPECT_EQ(s.resumeMusic == cGame::MUSIC_LEVEL, c.music) << where;
    }
    s.fastForward = false;
}

TEST_F(ScriptDispatch, AStartNoClassTakesEndsOnItsFirstDispatch) {
    cGame_Statics& s = cGameStatics();
    game->playerDisabled = false;
    // Ids no class holds, in each phase a script can be in.
    for (int16_t id : {145, 241, 999}) {
        for (int8_t phase : {0, 1, 3}) {
            // Phase and id are set anew for every round, since the dispatch before left the script
            // idle with id 0, and an idle phase asks no class.
            s.scriptPhase = phase;
            s.scriptId = id;
            s.resumeMusic = -1;
            game->dispatchScripts();
            EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_IDLE) << id << " " << int(phase);
            EXPECT_EQ(s.scriptId, 0) << id << " " << int(phase);
            EXPECT_EQ(s.resumeMusic, cGame::MUSIC_LEVEL) << id << " " << int(phase);
        }
    }
}

// The answers are 0 for not mine, 1 for done and 2 for again. Another round needs a 2 and a phase
// that is not idle: the ending branch answers 2 but has set phase 2, so the order stays "2". The
// chain sets phase 0 and answers 2, so the same class is asked again and the order is "22".
TEST_F(ScriptDispatch, ResultsDecideHowOftenTheClassesAreAsked) {
    useDoubles();
    std::vector<char> order;
    callOrder = &order;
    struct Case {
        const char* name;
        std::vector<int32_t> firstResults;
        int32_t thirdResult;
        void (*act)(int32_t call);
        int8_t phaseBefore;
        const char* order;
        int8_t phaseAfter;
    };
    const Case cases[] = {
        {"idle asks nobody", {1}, 0, nullptr, 2, "", 2},
        {"done stops at once", {1}, 0, nullptr, 1, "2", 1},
        {"again runs once more", {2, 1}, 0, nullptr, 1, "22", 1},
        {"not mine passes on in order", {0}, 1, nullptr, 1, "24", 1},
        {"no taker ends", {0}, 0, nullptr, 1, "24", 2},
        {"an ending branch stops whatever it answers", {2},
         0, [](int32_t) { cGameStatics().scriptPhase = cGame::SCRIPT_PHASE_IDLE; }, 1, "2", 2},
        {"a chain goes on in the same frame", {2, 1},
         0, [](int32_t call) { if (call == 0) cGameStatics().scriptPhase = cGame::SCRIPT_PHASE_SETUP; },
         1, "22", 0},
    };
    cGame_Statics& s = cGameStatics();
    for (const Case& c : cases) {
        // Emptied in place, because callOrder keeps pointing at this one vector through all cases.
        order.clear();
        first.results = c.firstResults;
        first.calls = 0;
        first.act = c.act;
        third.result = c.thirdResult;
        s.scriptPhase = c.phaseBefore;
        // The KVXCode_03 object is the real one here, so the id must be one it does not take;
        // otherwise the third double would not be reached and "24" could not come out.
        s.scriptId = 30;
        game->dispatchScripts();
        EXPECT_EQ(std::string(order.begin(), order.end()), c.order) << c.name;
        EXPECT_EQ(s.scriptPhase, c.phaseAfter) << c.name;
    }
}

TEST_F(ScriptDispatch, AskingAgainWithoutMovingOnEndsAfterTheBound) {
    useDoubles();
    cGame_Statics& s = cGameStatics();
    // One entry is enough, as the last result repeats: every round answers again while the phase
    // stays at running.
    first.results = {ScriptSteps::SCRIPT_RESULT_AGAIN};
    s.scriptPhase = cGame::SCRIPT_PHASE_RUNNING;
    s.scriptId = 30;
    ::testing::internal::CaptureStdout();
    game->dispatchScripts();
    const std::string log = ::testing::internal::GetCapturedStdout();
    // The count is exact: the class is asked kMaxScriptRounds times and not once more, then the
    // script is ended as if nobody had taken it.
    EXPECT_EQ(first.calls, cGame::kMaxScriptRounds);
    EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_EQ(s.scriptId, 0);
    // The log has to name id 30 although scriptId is already 0 when the dispatch returns.
    EXPECT_NE(log.find("script 30"), std::string::npos) << log;
}

}  // namespace
