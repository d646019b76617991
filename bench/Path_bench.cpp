// The path search and the occupancy update against the cost of the copy the
// update is mostly made of: each benchmark reports its time as a ratio to one
// copy of a 72 x 50 byte grid, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/RatioToBaseline.h"
#include "bench/WorldDevice.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_AStarNode.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/util/java_util_Random.h"

namespace {

// One game on an empty map of the largest size.
class PathDevice : public WorldDevice {
public:
    PathDevice() : WorldDevice(72, 50) {}

    // Seconds of one copy of a 72 x 50 byte grid.
    static double gridCopySeconds() {
        std::vector<char> from(72 * 50, 1);
        std::vector<char> to(72 * 50);
        return secondsEach(200000, [&] {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        });
    }
};

template <class Body>
void runAsRatio(benchmark::State& state, Body body) {
    ::runAsRatio(state, PathDevice::gridCopySeconds(), "ratio_to_grid_copy", body);
}

// Across the open map from corner to corner: the search ends when the
// 150 nodes are used up.
void BM_Path_SearchFillingThePool(benchmark::State& state) {
    PathDevice device;
    cGame* game = device.game();
    runAsRatio(state, [game] {
        game->random->setSeed(42);
        game->findPath(0, 0, 70, 48);
        benchmark::DoNotOptimize(game->pathResult);
    });
    auto* last = static_cast<cGame_AStarNode*>(Array::loadReference(game->pathNodes, 149));
    if (last->parent == nullptr) state.SkipWithError("the search did not fill the pool");
}
BENCHMARK(BM_Path_SearchFillingThePool)->Unit(benchmark::kMicrosecond);

// The 25 slots full: both characters and 23 more units, three of them bodies
// of the types that leave cells blocked.
void BM_Path_OccupancyUpdateWith25Units(benchmark::State& state) {
    PathDevice device;
    cGame* game = device.game();
    game->spawnUnit(0, 30, 30, 1);
    game->spawnUnit(1, 31, 30, 1);
    for (int32_t i = 0; i < 23; ++i) {
        const int32_t fixed[] = {10, 7, 3, 5};
        const int32_t type = i < 4 ? fixed[i] : 2 + (i % 3) * 2;
        cGame_Unit* u = game->spawnUnit(type, 3 + i * 3, 5 + (i * 7) % 40, 1);
        if (u != nullptr && i < 3) {
            u->hp = 0;
            u->action = 4;
        }
    }
    cGameStatics().subState = cGame::SUBSTATE_PLAY;
    runAsRatio(state, [game] {
        game->updateOccupancyGrid();
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_Path_OccupancyUpdateWith25Units)->Unit(benchmark::kMicrosecond);

}  // namespace
