// One world frame with every pool in use (25 units walking and fighting,
// 10 projectiles in flight, 5 effects, a queue with events waiting) as a
// ratio to one occupancy update of the same world, measured in the same run.
#include <benchmark/benchmark.h>

#include "bench/RatioToBaseline.h"
#include "bench/WorldDevice.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "tests/support/FrameWorld.h"

namespace {

// The constructor builds the world once; refill then tops up the projectiles, effects and events,
// so it has to run before each frame to keep the load even.
class BusyWorld : public WorldDevice {
public:
    BusyWorld() : WorldDevice(72, 50) {
        cGame* g = game();
        frame_world::build(g, 72, 50);
        g->currentTime = 100000;
        g->spawnUnit(0, 30, 30, 1);
        g->spawnUnit(1, 31, 30, 1);
        for (int32_t i = 0; i < 23; ++i) {
            const int32_t fixed[] = {3, 5, 10};
            // The first three units take types 3, 5 and 10; the rest cycle through 2, 4 and 6, so
            // i = 3, 4, 5 give 2, 4, 6. Requested columns run from 3 to 69 and rows stay within 5
            // to 44, inside the 72 by 50 map.
            const int32_t type = i < 3 ? fixed[i] : 2 + (i % 3) * 2;
            cGame_Unit* u = g->spawnUnit(type, 3 + i * 3, 5 + (i * 7) % 40, 1);
            if (u == nullptr) continue;
            u->targetX = static_cast<int8_t>(u->cellX + 20);
            u->targetY = u->cellY;
            // Units with i = 0, 4 and so on up to 20 get action 5 and the others action 1, so both
            // are present in one frame.
            g->setUnitAction(u, i % 4 == 0 ? 5 : 1);
        }
        frame_world::makeEvents(g, 4);
        frame_world::makeObjects(g, 4, 1);
        for (int32_t i = 0; i < 4; ++i) {
            cGame_Event* e = frame_world::event(g, i);
            e->kind =
                static_cast<int8_t>(i % 2 == 0 ? cGame::EVENT_OBJECT_ON : cGame::EVENT_OBJECT_OFF);
            e->param1 = static_cast<int16_t>(i);
            e->repeatable = true;
        }
        g->updateOccupancyGrid();
    }

    // Keeps every pool full and the queue busy for the next frame.
    void refill() {
        cGame* g = game();
        for (int32_t i = 0; i < cGame::kProjectileSlots; ++i) {
            auto* p = static_cast<cGame_Projectile*>(Array::loadReference(g->projectiles, i));
            if (!p->active) g->spawnProjectile(i % 3 == 0 ? 7 : 4, 10 + i, 10, 40, 20 + i, 1);
        }
        // The call in the condition does the work: each pass asks for one more effect, and the
        // loop ends only when the returned value reaches kEffectSlots.
        while (g->spawnFeedback(0, 20, 20, 54, 2) < cGame::kEffectSlots) {
        }
        for (int32_t i = 0; i < 4; ++i) g->pushEvent(frame_world::event(g, i));
        g->queueWaitScriptEvent(true, 4242, 0);
    }
};

void BM_World_FrameWithEveryPoolInUse(benchmark::State& state) {
    BusyWorld world;
    cGame* game = world.game();
    cGameStatics().subState = cGame::SUBSTATE_PLAY;
    const double occupancy = secondsEach(20000, [game] {
        game->updateOccupancyGrid();
        benchmark::ClobberMemory();
    });
    // The refill sits inside the measured callable, so its cost counts towards the frame side of
    // the ratio.
    runAsRatio(state, occupancy, "ratio_to_occupancy_update", [&world, game] {
        world.refill();
        frame_world::step(game, 40);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_World_FrameWithEveryPoolInUse)->Unit(benchmark::kMicrosecond);

}  // namespace
