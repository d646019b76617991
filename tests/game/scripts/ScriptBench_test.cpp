// The trace bench on the scripts there are: its inputs reach the world and a
// divergence names its row.
#include <gtest/gtest.h>

#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ScriptBench.h"

namespace {

class ScriptBenchTrace : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        frame_world::build(game, 30, 30);
    }
    cGame* game = nullptr;
};

TEST_F(ScriptBenchTrace, InputsReachTheWorldAndTheFirstDivergenceIsNamed) {
    ScriptBench bench(game);
    std::string error;
    cGame_Unit* unit = game->activePlayer->unit;
    unit->targetX = 4;
    ASSERT_TRUE(bench.apply("stopped active 7 9", error)) << error;
    const ScriptSteps::Run run(game, false);
    EXPECT_TRUE(run.stoppedAt(unit, 7, 9));
    EXPECT_TRUE(run.arrived(unit));
    ASSERT_TRUE(bench.apply("open", error));
    EXPECT_FALSE(run.closed());
    ASSERT_TRUE(bench.apply("gone type5", error));
    EXPECT_EQ(game->type5Unit, nullptr);
    EXPECT_FALSE(bench.apply("arrived nobody", error));
    EXPECT_NE(error.find("nobody"), std::string::npos);

    // No class holds an id yet: a start ends on its first dispatch.
    bench.start(999);
    EXPECT_EQ(bench.run({{0, "closed", 0, cGame::SCRIPT_PHASE_IDLE, game->scriptStep}}), "");
    bench.start(999);
    const std::string divergence = bench.run({{50, "", 999, cGame::SCRIPT_PHASE_RUNNING, 0}});
    EXPECT_NE(divergence.find("row 0 at 50 ms"), std::string::npos) << divergence;
}

}  // namespace
