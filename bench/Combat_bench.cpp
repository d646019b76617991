// The enemy pass and the reticle, each as a ratio to one occupancy update of
// the same world measured in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/RatioToBaseline.h"
#include "bench/WorldDevice.h"
#include "game/render/ASprite.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/util/java_util_Random.h"
#include "tools/builders/SpriteBuilder.h"

namespace {

// Times the occupancy update on the world as the caller has set it up by now, then passes that to
// the global runAsRatio as the baseline. The leading :: is needed because this overload hides the
// global one.
template <class Body>
void runAsRatio(benchmark::State& state, cGame* game, Body body) {
    const double update = secondsEach(20000, [game] {
        game->updateOccupancyGrid();
        benchmark::ClobberMemory();
    });
    ::runAsRatio(state, update, "ratio_to_occupancy_update", body);
}

// Twenty chasers walking at the character across an open map.
void BM_Combat_EnemyPassWith20WalkingChasers(benchmark::State& state) {
    WorldDevice device(40, 30);
    cGame* game = device.game();
    game->spawnUnit(0, 20, 15, 1);
    std::vector<cGame_Unit*> chasers;
    for (int32_t i = 0; i < 20; ++i) {
        // Five columns 8 cells apart and four rows 7 apart: i = 0 stands at (2, 2) and i = 19 at
        // (34, 23), so all twenty fit in the 40 x 30 map and none starts on the target cell (20,
        // 15).
        cGame_Unit* u = game->spawnUnit(2, 2 + (i % 5) * 8, 2 + (i / 5) * 7, 1);
        if (u == nullptr) continue;
        u->hp = 10;
        chasers.push_back(u);
    }
    cGameStatics().subState = cGame::SUBSTATE_PLAY;
    cGameStatics().scriptPhase = cGame::SCRIPT_PHASE_IDLE;
    game->currentTime = 100000;
    runAsRatio(state, game, [game, &chasers] {
        // Seed, action and target are set again before every pass, so that each starts from the
        // same orders and the same random sequence.
        game->random->setSeed(7);
        for (cGame_Unit* u : chasers) {
            u->action = cGame::ACTION_WALK;
            u->targetX = 20;
            u->targetY = 15;
            u->animRestarted = true;
        }
        game->updateEnemyAI();
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_Combat_EnemyPassWith20WalkingChasers)->Unit(benchmark::kMicrosecond);

// A reticle set up on a chaser's frame of four markers, then rated.
void BM_Combat_ReticleSetUpAndRating(benchmark::State& state) {
    WorldDevice device(40, 30);
    cGame* game = device.game();
    game->spawnUnit(0, 20, 15, 1);
    cGame_Unit* t = game->spawnUnit(2, 22, 15, 3);
    t->hp = 10;
    ByteArray* r = cGame::unitAnimRecord(2, t->action);
    r->data()[3] = 0;
    r->data()[4] = 0;
    auto* sets = static_cast<ObjectArray*>(IDefinesStatics().framesByDirection);
    auto* dirs = static_cast<ObjectArray*>(Array::loadReference(sets, 0));
    const int32_t f = static_cast<IntArray*>(Array::loadReference(dirs, 3))->data()[0];
    SpriteBuilder b;
    b.addModule({5, 0, 1, 1, {}, {}});
    // The filler frames take indices 0 to f - 1, so the frame of four markers lands on index f:
    // with f = 6 the loop adds frames 0 to 5 and the next is 6.
    for (int32_t i = 0; i < f; ++i) b.addFrame({{0, 0, 0, 0}}, 0, 0, 1, 1);
    b.addFrame({{0, 40, 90, 0, 0}, {0, 40, 50, 0, 0}, {0, 40, 40, 0, 0}, {0, 40, 20, 0, 0}}, 0, 0, 1, 1);
    const std::vector<uint8_t> file = b.build();
    ByteArray* bytes = ObjectRuntime::newByteArray(static_cast<int32_t>(file.size()));
    for (size_t i = 0; i < file.size(); ++i) bytes->data()[i] = static_cast<int8_t>(file[i]);
    auto* sprite = ObjectRuntime::make<ASprite>();
    if (!sprite->load(bytes, 0)) {
        state.SkipWithError("the sprite did not load");
        return;
    }
    cGameStatics().spriteBankA = ObjectRuntime::newObjectArray(nullptr, 12);
    Array::storeReference(static_cast<Array*>(cGameStatics().spriteBankA), 2, sprite);
    // aimTarget is a slot index, not a pointer, so the slot holding the chaser has to be searched
    // for.
    for (int32_t i = 0; i < cGame::kUnitSlots; ++i) {
        if (Array::loadReference(game->units, i) == t) game->aimTarget = i;
    }
    runAsRatio(state, game, [game] {
        // Phase and size are put back each time, so that the 512 added after the set-up does not
        // carry over into the next iteration.
        cGameStatics().subState = cGame::SUBSTATE_AIM_CLOSING;
        game->reticleSize = 0;
        game->setupAimReticle();
        game->reticleSize += 512;
        game->rateAimShot();
        benchmark::DoNotOptimize(game->shotResult);
    });
    // A run whose set-up showed no reticle is reported as an error, since its time would mean
    // nothing.
    if (!game->reticleVisible) state.SkipWithError("the reticle was not set up");
}
BENCHMARK(BM_Combat_ReticleSetUpAndRating)->Unit(benchmark::kMicrosecond);

}  // namespace
