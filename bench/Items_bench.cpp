// The item look-ups a tap or a key press runs, as ratios to one occupancy
// update of the same world measured in the same run: the object search over
// 550 objects that all miss, and one item-list step over 60 unowned rows.
#include <benchmark/benchmark.h>

#include "bench/RatioToBaseline.h"
#include "bench/WorldDevice.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ItemWorld.h"

namespace {

constexpr int32_t kObjects = 550;

double occupancySeconds(cGame* game) {
    game->updateOccupancyGrid();
    return secondsEach(20000, [game] {
        game->updateOccupancyGrid();
        benchmark::ClobberMemory();
    });
}

void BM_Items_FindObjectAtOver550Objects(benchmark::State& state) {
    WorldDevice world(72, 50);
    cGame* game = world.game();
    frame_world::build(game, 72, 50);
    frame_world::makeObjects(game, kObjects, 2);
    frame_world::setKind(game, 0, {0, 0, 0, 0, 1, 1, 0, 0, 0});
    frame_world::setKind(game, 1, {40, 0, 0, 0, 1, 2, 0, 0, 0});
    for (int32_t i = 0; i < kObjects; ++i) {
        cGame_GameObject* o = frame_world::object(game, i);
        o->kind = static_cast<int8_t>(i % 2);
        o->cellX = static_cast<int8_t>(1 + i % 60);
        o->cellY = static_cast<int8_t>(1 + (i / 60) * 4);
        o->mirrored = i % 4 == 1;
        o->isOn = o->usable = true;
    }
    const double baseline = occupancySeconds(game);
    runAsRatio(state, baseline, "ratio_to_occupancy_update", [game] {
        benchmark::DoNotOptimize(game->findObjectAt(70, 48, 1));
    });
}
BENCHMARK(BM_Items_FindObjectAtOver550Objects);

void BM_Items_ListStepOver60UnownedRows(benchmark::State& state) {
    WorldDevice world(72, 50);
    cGame* game = world.game();
    frame_world::build(game, 72, 50);
    item_world::build(game, 62);
    // Rows 0 and 61 are owned: each step crosses the 60 between them.
    item_world::own(game->player1, {0, 1});
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_GAME;
    s.subState = cGame::SUBSTATE_ITEM_LIST;
    game->textBoxY = 6;
    game->keyTestMode = true;
    const double baseline = occupancySeconds(game);
    bool down = true;
    runAsRatio(state, baseline, "ratio_to_occupancy_update", [game, &s, &down] {
        s.keysPressed = s.keysHeld = cGame::keyBit(down ? cGame::KEY_DOWN : cGame::KEY_UP);
        game->updateItemList(false, false);
        down = !down;
        benchmark::DoNotOptimize(game->dialogScroll);
    });
}
BENCHMARK(BM_Items_ListStepOver60UnownedRows);

}  // namespace
