// The longest skips of the level scripts (the three chains 180 to 182 and
// 540): the passes a skip takes and its wall time, both as ratios to one
// in-game frame of the same stage measured in the same run. 180 to 182 play
// on the type-3 unit's scene, each skipped from its start to the chain's
// end; 540 on its fight's scene, skipped in its two skippable stretches:
// from its start to the first fight (phase 3), and from step 21, played
// watched up to there, to step 31, after which it may not be skipped. A
// script that does not run on the stage is reported as an error row; 70, a
// short skip of the first level, is measured beside them.
#include <benchmark/benchmark.h>

#include "bench/RatioToBaseline.h"
#include "bench/WorldDevice.h"
#include "game/shell/cGame.h"
#include "tests/support/GameClock.h"
#include "tests/support/LevelOneScenes.h"
#include "tests/support/LevelZeroScenes.h"
#include "tests/support/ScriptPlay.h"

namespace {

// Frames the script gets to reach its first running step.
constexpr int32_t kFramesToRun = 200;
// Frames a watched run gets to reach the step a stretch is skipped from.
constexpr int32_t kFramesToStep = 5000;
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
    if (id == 540) level_one_scenes::fightRoom(game, play);
}

// A skip is over once its press is spent: level 0's step 24 stops the
// fast-forward but leaves the press, which starts it again next frame.
bool skipGoesOn(const cGame_Statics& s) {
    return s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING && s.touchReleased && s.touchedZone2 != nullptr;
}

void BM_Script_LongestSkip(benchmark::State& state) {
    const auto id = static_cast<int32_t>(state.range(0));
    const auto fromStep = static_cast<int32_t>(state.range(1));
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
    int32_t endStep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        play.stage(stageLevel(id));
        setScene(id, game, play);
        play.start(id);
        for (int32_t i = 0; i < kFramesToRun && s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING; ++i) play.frame();
        for (int32_t i = 0; i < kFramesToStep && fromStep > 0 &&
                            !(s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING && game->scriptStep == fromStep);
             ++i) {
            play.frame();
        }
        if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING || (fromStep > 0 && game->scriptStep != fromStep)) {
            state.SkipWithError("the script does not reach its running step on the stage");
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
        endStep = game->scriptStep;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["passes"] = static_cast<double>(passes) / n;
    state.counters["ratio_to_frame"] = seconds / n / frame;
    // Where the skip left the script (the chain's next script for 180, 181).
    state.counters["end_step"] = endStep;
}
// Arguments: the script and the step its skip starts from (0: its first
// running step).
BENCHMARK(BM_Script_LongestSkip)
    ->ArgNames({"script", "from_step"})
    ->Args({180, 0})
    ->Args({181, 0})
    ->Args({182, 0})
    ->Args({540, 0})
    ->Args({540, 21})
    ->Args({70, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
