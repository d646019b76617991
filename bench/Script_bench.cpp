// The longest skips of the level scripts (the three chains 180 to 182 and
// 540): the passes a skip takes and its wall time, both as ratios to one
// in-game frame of the same stage measured in the same run. A script that
// does not run on the stage (not built yet) is reported as an error row;
// 70, a short skip of the first level, is measured beside them.
#include <benchmark/benchmark.h>

#include "bench/RatioToBaseline.h"
#include "bench/WorldDevice.h"
#include "game/shell/cGame.h"
#include "tests/support/GameClock.h"
#include "tests/support/ScriptPlay.h"

namespace {

// Frames the script gets to reach its first running step.
constexpr int32_t kFramesToRun = 200;
constexpr int64_t kPassMs = 9999;

int32_t stageLevel(int32_t id) { return id == 540 ? 1 : 0; }

void BM_Script_LongestSkip(benchmark::State& state) {
    const auto id = static_cast<int32_t>(state.range(0));
    WorldDevice device(72, 50);
    ScopedGameClock clock(100000);
    cGame* game = device.game();
    ScriptPlay play(game, *clock);
    cGame_Statics& s = cGameStatics();

    play.stage(stageLevel(id));
    const double frame = secondsEach(200, [&play] {
        play.frame();
        benchmark::ClobberMemory();
    });

    double seconds = 0;
    int64_t passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        play.stage(stageLevel(id));
        play.start(id);
        for (int32_t i = 0; i < kFramesToRun && s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING; ++i) play.frame();
        if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING) {
            state.SkipWithError("the script does not reach a running step on the stage");
            return;
        }
        play.pressSkip();
        const int64_t before = game->currentTime;
        state.ResumeTiming();
        seconds += secondsOf([&play] { play.frame(); });
        const int64_t ran = (game->currentTime - before) / kPassMs;
        if (ran == 0) {
            state.SkipWithError("the script's running step cannot be skipped on the stage");
            return;
        }
        passes += ran;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["passes"] = static_cast<double>(passes) / n;
    state.counters["ratio_to_frame"] = seconds / n / frame;
}
BENCHMARK(BM_Script_LongestSkip)->Arg(180)->Arg(181)->Arg(182)->Arg(540)->Arg(70)->Unit(benchmark::kMillisecond);

}  // namespace
