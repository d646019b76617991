// The trace bench: its inputs reach the world, the sink hears only the
// script's own calls (not those the calls make), direct writes are told
// apart from what calls change, and a script that waits one millisecond too little fails its trace with
// the first divergence.
#include <gtest/gtest.h>

#include <sstream>

#include "game/scripts/KVXCode_02.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ScriptBench.h"

namespace {

const std::string kBenchTraces = std::string(IRONFALL_TEST_DATA) + "/../game/scripts/bench_traces";

// The script of bench_traces/script_5.trace; `inclusive` makes its wait
// ">= 500" instead of "> 500".
struct WaitDouble : KVXCode_02 {
    bool inclusive = false;
    // Answers only for script 5 in its setup or running phase and returns NOT_MINE otherwise. The
    // setup does its work in one dispatch and moves on with next(). Running dispatches then return
    // DONE without effect until the wait is over and no box is open.
    int32_t runScript() override {
        cGame* g = game();
        const ScriptSteps::Run run(g, false);
        cGame_Statics& s = cGameStatics();
        if (s.scriptId != 5) return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
        if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
            // Calls and direct writes to storyState, the step and the step time are mixed on
            // purpose here, giving the bench both kinds to tell apart. Their order matters, since
            // a trace is compared call by call.
            run.say(0, 2, 87);
            setUnitCell(run.unit(g->player2->unit), 1, 0);
            g->storyState[3] = 1;
            run.step() = 0;
            // Stamped during setup, so the 500 ms are counted from that dispatch and not from the
            // first running one.
            g->scriptStepTime = g->currentTime;
            run.next();
            return ScriptSteps::SCRIPT_RESULT_DONE;
        }
        if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING) return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
        // The two forms differ only in a dispatch at exactly 500 ms, where the inclusive one
        // already goes on and run.after(500) does not.
        const bool waited = inclusive ? g->currentTime - g->scriptStepTime >= 500 : run.after(500);
        if (run.step() == 0 && waited && run.closed()) {
            g->storyFlag = 1;
            // The first call made after the wait, and so the one the bench names when the wait
            // ends too early. The storyFlag line before it is a plain write, not a call.
            g->storyState[4] = static_cast<int8_t>(g->randomByte());
            g->moveUnitTo(run.unit(g->player1->unit), 5, 6);
            run.end();
        }
        return ScriptSteps::SCRIPT_RESULT_DONE;
    }
};

class ScriptBenchTrace : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        wait.m_classId = ClassId::KVXCode_02;
        // The double takes the place of the global script02 object. The old pointer is kept
        // because `wait` is a member of the fixture and dies with it, so TearDown has to put the
        // old one back or the global would point to a destroyed object.
        saved = cGameStatics().script02;
        cGameStatics().script02 = &wait;
    }
    void TearDown() override {
        cGameStatics().script02 = saved;
        GameFixture::TearDown();
    }
    // Splits the text at white space as one line numbered 1, so "set type5.hp 33" becomes three
    // words.
    TraceLine line(const std::string& text) {
        TraceLine l{1, {}};
        std::istringstream in(text);
        for (std::string w; in >> w;) l.words.push_back(w);
        return l;
    }
    cGame* game = nullptr;
    WaitDouble wait;
    Object* saved = nullptr;
};

TEST_F(ScriptBenchTrace, InputsReachTheWorld) {
    ScriptBench bench(game);
    bench.stage(0, 2);
    EXPECT_EQ(game->activePlayer, game->player2);
    std::string error;
    cGame_Unit* unit = game->player1->unit;
    // Gives the unit a walking target first, so that arrived() below is true only if the "stopped"
    // input has cleared it as well as placed the unit at (7, 9).
    unit->targetX = 4;
    ASSERT_TRUE(bench.apply(line("stopped char1 7 9"), error)) << error;
    const ScriptSteps::Run run(game, false);
    EXPECT_TRUE(run.stoppedAt(unit, 7, 9));
    EXPECT_TRUE(run.arrived(unit));
    ASSERT_TRUE(bench.apply(line("open"), error));
    EXPECT_FALSE(run.closed());
    // The next inputs depend on this order: the spawn fills type5Unit, "set" then finds the unit
    // by the name type5, and "gone" empties the pointer again.
    ASSERT_TRUE(bench.apply(line("spawn type5 5 20 21 3"), error)) << error;
    ASSERT_NE(game->type5Unit, nullptr);
    EXPECT_EQ(bench.unitName(game->type5Unit), "type5");
    ASSERT_TRUE(bench.apply(line("set type5.hp 33"), error)) << error;
    EXPECT_EQ(game->type5Unit->hp, 33);
    ASSERT_TRUE(bench.apply(line("gone type5"), error));
    EXPECT_EQ(game->type5Unit, nullptr);
    ASSERT_TRUE(bench.apply(line("own player2 6"), error)) << error;
    EXPECT_EQ(game->player2->ownedItemCount, 1);
    ASSERT_TRUE(bench.apply(line("set object[545].on 0"), error)) << error;
    ASSERT_TRUE(bench.apply(line("set doodad[3,2].on 0"), error)) << error;
    ASSERT_TRUE(bench.apply(line("dial 7"), error)) << error;
    EXPECT_EQ(game->storyState[15], 7);

    // Each of these must be refused with a message that contains the offending word. Only that
    // part is compared, so the rest of the wording is free to change.
    const struct {
        const char* input;
        const char* reason;
    } bad[] = {
        {"arrived nobody", "nobody"},
        {"set noSuchField 1", "noSuchField"},
        {"set object[9999].on 1", "object[9999]"},
        {"stopped char1 7", "stopped"},
        {"answer maybe", "answer"},
    };
    for (const auto& b : bad) {
        error.clear();
        EXPECT_FALSE(bench.apply(line(b.input), error)) << b.input;
        EXPECT_NE(error.find(b.reason), std::string::npos) << b.input << ": " << error;
    }
}

TEST_F(ScriptBenchTrace, TheBenchOwnTraceHoldsAndAShortWaitFailsAtItsFirstDivergence) {
    const std::string path = kBenchTraces + "/script_5.trace";
    const TraceFile file = readTraceFile(path);
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.traces.size(), 1u);
    {
        // This bench lives in its own block and is gone before the second one is built on the same
        // game.
        ScriptBench bench(game);
        EXPECT_EQ(bench.run(file.traces[0], "script_5.trace"), "");
        // The walk's path search and target are moveUnitTo's, not the script's.
        EXPECT_EQ(game->player1->unit->targetX, 5);
    }
    // Only the comparison in the wait changes. At 500 ms the trace expects no calls, but the
    // double goes on and calls randomByte, so the report names that as call 1 and stops there,
    // without the later moveUnitTo.
    wait.inclusive = true;
    ScriptBench bench(game);
    const std::string divergence = bench.run(file.traces[0], "script_5.trace");
    EXPECT_EQ(divergence,
              "script_5.trace:17 (trace wait): at 500 ms, call 1: expected no more calls, got 'randomByte'");
}

TEST_F(ScriptBenchTrace, AFileThatDoesNotParseNamesItsLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"start 5\n", "f:1: expected 'trace <name>'"},
        {"trace a\nstart 5\nat 0\n  state 5 1\nend\n", "f:4: expected 'state <id> <phase> <step>'"},
        {"trace a\nstart 5\nat 0\n  call x\nend\n", "f:5: the dispatch before has no 'state' line"},
        {"trace a\nstart 5\nat 10\n  state 5 1 0\nat 5\n", "f:5: 'at 5' goes back in time"},
        {"trace a\nstart 5\nat 0\n  state 5 1 0\n  closed\nend\n",
         "f:5: input 'closed' after the dispatch's expectations"},
        {"trace a\nat 0\n", "f:2: 'at' before 'start'"},
        {"trace a\nstart 5\nat 0\n  state 5 1 0\n", "f:4: trace 'a' has no 'end'"},
        {"trace a\nstart 5\nend\ntrace a\n", "f:4: a second trace named 'a'"},
        {"trace a\nstart 5\nlevel 2\n", "f:3: 'level' after 'start'"},
        {"trace a\nfrobnicate 1\n", "f:2: 'frobnicate' is no scenario line"},
        {"", "f:0: no trace"},
    };
    for (const auto& c : cases) EXPECT_EQ(parseTraceText(c.text, "f").error, c.error) << c.text;
}

}  // namespace
