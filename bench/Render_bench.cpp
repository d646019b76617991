// The world renderer against a full-screen fillRect in the same run: a whole
// in-game frame of a hall in a fight, and the scene's draw list of 40
// elements alone, each reported as ratio_to_fill.
#include <benchmark/benchmark.h>

#include "bench/RatioToBaseline.h"
#include "bench/ScreenDevice.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/WorldScene.h"

namespace {

// A 12 x 12 hall in one zone, walled along its back edges, with 20 objects,
// both characters and ten enemies, five grenades and three effects: 40
// elements for the draw list.
void buildHall(cGame* game) {
    world::installWorldSprites(game);
    world::installSlots(game);
    world::installMap(game, 12, 12);
    // The floor fills all 144 cells with zone value 1. The one loop also lays both walls, layer B
    // along y = 0 and layer A along x = 0, so the corner cell 0, 0 is in both layers.
    for (int x = 0; x < 12; ++x) {
        for (int y = 0; y < 12; ++y) world::setCell(game->zoneMap, x, y, 1);
        world::setCell(game->wallLayerB, x, 0, 0x0102);
        world::setCell(game->wallLayerA, 0, x, 0x0304);
    }
    // The last four numbers, 0, 0, 11, 11, are the first and last cells of the 12 x 12 map.
    const int bounds[8] = {0, 0, 0, 0, 0, 0, 11, 11};
    for (int i = 0; i < 8; ++i) game->zoneBounds[i] = bounds[i];
    world::setKinds(game, {{30, 30, 0, -20, 1, 1, 0, 0, 0}});
    std::vector<int> standing;
    for (int i = 0; i < 20; ++i) {
        // Four rows of five, each on a cell of its own: x runs from 3 to 7 and y from 3 to 6, so i
        // = 7 stands at 5, 4. The numbers 0 to 19 go into standing for the groups below.
        world::addObject(game, 0, 3 + i % 5, 3 + i / 5);
        standing.push_back(i);
    }
    world::setGroups(game, {{}, {}, {}, standing});
    for (int c = 0; c < 2; ++c) {
        cGame_Players* p = ObjectRuntime::make<cGame_Players>(game);
        p->ammo = ObjectRuntime::newByteArray(6);
        // Each player shares the unit object held in the units array, slot 0 for player1 and slot
        // 1 for player2. The camera below follows the unit taken here.
        p->unit = static_cast<cGame_Unit*>(Array::loadReference(game->units, c));
        (c == 0 ? game->player1 : game->player2) = p;
    }
    game->activePlayer = game->player1;
    game->partnerPlayer = game->player2;
    game->activeCharacter = 1;
    world::placeUnit(game, 0, 0, 5, 9, 3);
    world::placeUnit(game, 1, 1, 6, 9, 3);
    // The steps of 5 modulo 6 spread the units, so the ten position pairs all differ: i = 1 gives
    // 3, 7, i = 3 gives 5, 5 and i = 8 gives 2, 6.
    for (int i = 0; i < 10; ++i)
        world::placeUnit(game, 5 + i, 2, 2 + i % 8, 2 + (i * 5) % 6, i % 8);
    for (int i = 0; i < 5; ++i) {
        auto* p = static_cast<cGame_Projectile*>(Array::loadReference(game->projectiles, i));
        p->active = true;
        p->kind = 4;
        p->sprite->animation = 2;
        p->sprite->cellX = static_cast<int8_t>(3 + i);
        p->sprite->cellY = 5;
        // The screen position has to agree with the cell: x is the origin plus (cellX - cellY) *
        // 54 and y is (cellX + cellY) * 27. For i = 4 the cell is 7, 5, which gives the origin +
        // 108 and 324.
        p->sprite->screenX = static_cast<int16_t>(game->isoOriginX + (i - 2) * 54);
        p->sprite->screenY = static_cast<int16_t>((8 + i) * 27);
        p->sprite->height = 20;
    }
    for (int i = 0; i < 3; ++i) {
        auto* e = static_cast<cGame_Feedback*>(Array::loadReference(game->effects, i));
        e->active = true;
        e->animation = static_cast<int8_t>(5 + i);
        e->cellX = static_cast<int8_t>(4 + i);
        e->cellY = 6;
        e->screenX = static_cast<int16_t>(game->isoOriginX + (i - 3) * 54);
        e->screenY = static_cast<int16_t>(10 * 27);
    }
    game->cameraUnit = game->player1->unit;
    // Half the 480-pixel screen width to the left, which puts the map's origin column in the
    // middle of the screen.
    game->cameraX = game->isoOriginX - 240;
    game->cameraY = 0;
    cGame_Statics& s = cGameStatics();
    // These are statics, not fields of the game, so they have to be set besides the hall itself
    // before anything is painted.
    s.currentState = cGame::STATE_GAME;
    s.subState = cGame::SUBSTATE_AIM;
    s.scriptPhase = 2;
    s.canvasHeight = 800;
}

void BM_Render_WorldFrame(benchmark::State& state) {
    ScreenDevice device;
    cGame* game = device.game();
    buildHall(game);
    runAsRatio(state, device.fillSeconds(), "ratio_to_fill", [&] {
        // Zones that a paint adds would otherwise pile up from round to round and change the work
        // being timed. The clearing is part of the measured frame.
        ScreenDevice::newFrame();
        game->paintGame(device.g);
    });
}
BENCHMARK(BM_Render_WorldFrame);

void BM_Render_Scene40(benchmark::State& state) {
    ScreenDevice device;
    cGame* game = device.game();
    buildHall(game);
    // One untimed paint fills the draw list, so that its count can be checked before the loop.
    game->paintScene(device.g);
    // 20 objects, 12 units, 5 projectiles and 3 effects make 40. With another count the ratio
    // would describe a different scene, so the benchmark stops with an error instead.
    if (game->drawListCount != 40) {
        state.SkipWithError("the hall's draw list does not hold 40 elements");
        return;
    }
    runAsRatio(state, device.fillSeconds(), "ratio_to_fill", [&] { game->paintScene(device.g); });
}
BENCHMARK(BM_Render_Scene40);

}  // namespace
