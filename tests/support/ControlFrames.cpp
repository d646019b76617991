#include "tests/support/ControlFrames.h"

#include <gtest/gtest.h>

#include "game/shell/cGame.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameClock.h"

namespace control_frames {

void pass(cGame* game, GameClock& clock, int32_t ms) {
    logic(game, clock, ms);
    world(game);
}

void logic(cGame* game, GameClock& clock, int32_t ms) {
    cGame_Statics& s = cGameStatics();
    clock.advance(static_cast<uint32_t>(ms));
    game->rollKeyStates();
    game->currentTime += ms;
    game->frameDelta = ms;
    s.frameTime = ms;
    game->keyTestMode = game->isMoveKeyActive();
    game->update();
}

void world(cGame* game) {
    if ((cGameStatics().subState & cGame::SUBSTATE_WORLD_RUNS) == 0) return;
    game->updateAnimations();
    game->updateEnemyAI();
    game->updateUnitsAndProjectiles();
    game->runEventCommands();
    game->clearFrameFlags();
}

}  // namespace control_frames

void ControlWorld::SetUp() {
    GameFixture::SetUp();
    game = makeDirectGame();
    ASSERT_NE(game, nullptr);
    frame_world::build(game, 12, 10);
    game->currentTime = 10000;
    hero = game->spawnUnit(0, 5, 5, 3);
    ASSERT_NE(hero, nullptr);
    cGameStatics().currentState = cGame::STATE_GAME;
    game->clearFrameFlags();
}
