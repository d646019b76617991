// The longest skips of the level scripts (the three chains 180 to 182 and
// 540): the passes a skip takes and its wall time, both as ratios to one
// in-game frame of the same stage measured in the same run. 180 to 182 play
// on the type-3 unit's scene, each skipped from its start to the chain's
// end. A script that does not run on the stage is reported as an error
// row; 70, a short skip of the first level, is measured beside them.
#include <benchmark/benchmark.h>

#include "bench/RatioToBaseline.h"
#include "bench/WorldDevice.h"
#include "game/shell/cGame.h"
#include "tests/support/GameClock.h"
#include "tests/support/LevelZeroScenes.h"
#include "tests/support/ScriptPlay.h"

namespace {

// Frames the script gets to reach its first running step.
constexpr int32_t kFramesToRun = 200;
// Frames a skip may take: one, or a few where it stops and goes on.
constexpr int32_t kSkipFrames = 10;
constexpr int64_t kPassMs = 9999;

int32_t stageLevel(int32_t id) { return id == 540 ? 1 : 0; }

// The scene the script's start expects, where the bare stage is not it.
void setScene(int32_t id, cGame* game, ScriptPlay& play) {
    if (id == 180) level_zero_scenes::typeThreeArrives(game, play);
    if (id == 181 || id == 182) level_zero_scenes::typeThreeArrived(game, play);
    // 182 follows 181's last step, which sets the unit walking.
    if (id == 182) game->setUnitAction(game->type3Unit, cGame::ACTION_WALK);
}

// A skip is over once its press is spent: level 0's step 24 stops the
// fast-forward but leaves the press, which starts it again next frame.
bool skipGoesOn(const cGame_Statics& s) {
    return s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING && s.touchReleased && s.touchedZone2 != nullptr;
}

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
        setScene(id, game, play);
        play.start(id);
        for (int32_t i = 0; i < kFramesToRun && s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING; ++i) play.frame();
        if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING) {
            state.SkipWithError("the script does not reach a running step on the stage");
            return;
        }
        play.pressSkip();
        int64_t ran = 0;
        state.ResumeTiming();
        int32_t frames = 0;
        seconds += secondsOf([&] {
            do {
                play.frame();
                // A frame's first pass brings the game clock to the tick
                // count; each pass of the skip adds one pass time to it.
                ran += (game->currentTime - static_cast<int64_t>(clock->now())) / kPassMs;
            } while (++frames < kSkipFrames && skipGoesOn(s));
        });
        if (skipGoesOn(s)) {
            state.SkipWithError("the skip still goes on after its frames");
            return;
        }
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
