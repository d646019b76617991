// Ten thousand seeded world frames on the sample set's demo level, with
// random walks, throws, hits and script starts: every unit stays on the
// map, every pool and the event ring stay in bounds.
#include <gtest/gtest.h>

#include <random>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "tests/support/DemoLevelGame.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tests/support/UnitWorld.h"

namespace {

// Looks for states that leave their bounds: SetUp() spawns the enemies, enters the zone and builds
// the collision grid, and the one test then loops over frames. Each pass does at most one random
// deed with a random unit slot or the active character, sets a random aim, steps the world and
// asks boundsFault() for a complaint, where an empty string means none.
class DemoLevelFrames : public DemoLevelGame {
protected:
    void SetUp() override {
        DemoLevelGame::SetUp();
        game->spawnLevelEnemies();
        game->enterZone(false);
        game->buildCollisionGrid();
    }
};

TEST_F(DemoLevelFrames, SeededFramesKeepThePoolsTheRingAndTheUnitsInBounds) {
    const int32_t w = game->mapWidth;
    const int32_t h = game->mapHeight;
    ASSERT_GT(w, 0);
    // std::mt19937 gives the same sequence for the same seed, so a failing frame can be replayed;
    // an added or removed pick() shifts the choices after it.
    std::mt19937 random(4711);
    auto pick = [&random](int n) {
        return static_cast<int32_t>(random() % static_cast<uint32_t>(n));
    };
    cGame_Statics& s = cGameStatics();
    for (int frame = 0; frame < 10000; ++frame) {
        cGame_Unit* u = unit_world::unitAt(game, pick(cGame::kUnitSlots));
        switch (pick(10)) {
            case 0:
                if (u->active) {
                    game->updateOccupancyGrid();
                    game->moveUnitTo(u, pick(w), pick(h));
                }
                break;
            case 1: {
                const int32_t kinds[] = {4, 7, 8};
                cGame_Unit* hero = game->activePlayer->unit;
                game->spawnProjectile(kinds[pick(3)], hero->cellX, hero->cellY, pick(w), pick(h),
                                      pick(8));
                break;
            }
            case 2:
                game->queueWaitScriptEvent(true, 700 + pick(100), 0);
                break;
            case 3:
                if (u->active) game->changeUnitHealth(u, -pick(3), true);
                break;
            case 4:
                if (u->active) game->setUnitAction(u, pick(unit_world::kActions));
                break;
            case 5:
                // One in ten times one in twenty: about 50 toggles asked for in 10000 frames.
                if (pick(20) == 0) game->toggleCharacter();
                break;
            default:
                break;
        }
        // Runs from -5 to 24, so negative targets are tried too.
        game->aimTarget = pick(30) - 5;
        game->aimCell[0] = pick(w);
        game->aimCell[1] = pick(h);
        if (s.subState == cGame::SUBSTATE_DIALOG && pick(4) == 0) s.subState = cGame::SUBSTATE_PLAY;
        // About one step in ten is 0 to 2999 long instead of 40, which brings in long jumps of the
        // clock.
        frame_world::step(game, pick(10) == 0 ? pick(3000) : 40);

        ASSERT_EQ(frame_world::boundsFault(game), "") << frame;
    }
}

}  // namespace
