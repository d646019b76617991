// One exploration pass of the frame's logic step with a tap search over a
// level of 550 objects, as a ratio to one occupancy update of the same
// world, measured in the same run.
#include <benchmark/benchmark.h>

#include "bench/RatioToBaseline.h"
#include "bench/WorldDevice.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "tests/support/FrameWorld.h"

namespace {

constexpr int32_t kObjects = 550;

void BM_Explore_PassWithTapSearchOver550Objects(benchmark::State& state) {
    WorldDevice world(72, 50);
    cGame* game = world.game();
    frame_world::build(game, 72, 50);
    game->currentTime = 100000;
    game->spawnUnit(0, 30, 30, 3);
    game->spawnUnit(1, 40, 40, 3);
    frame_world::makeObjects(game, kObjects, 1);
    frame_world::setKind(game, 0, {40, 40, 0, 0, 1, 1, 0, 0, 0});
    // Every object is looked at for each of the four neighbours; the last
    // stands beside the character, and the tap misses its box.
    for (int32_t i = 0; i < kObjects; ++i) {
        cGame_GameObject* o = frame_world::object(game, i);
        const bool beside = i == kObjects - 1;
        o->cellX = static_cast<int8_t>(beside ? 31 : 2 + i % 60);
        o->cellY = static_cast<int8_t>(beside ? 30 : 2 + (i / 60) * 2);
        o->isOn = o->usable = true;
    }
    game->updateOccupancyGrid();
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_GAME;
    s.subState = cGame::SUBSTATE_PLAY;
    s.pointerX = 5;
    s.pointerY = 5;
    const double occupancy = secondsEach(20000, [game] {
        game->updateOccupancyGrid();
        benchmark::ClobberMemory();
    });
    runAsRatio(state, occupancy, "ratio_to_occupancy_update", [game, &s] {
        s.dialTouched = true;
        s.touchReleased = true;
        game->update();
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_Explore_PassWithTapSearchOver550Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
