/*
 * Drives the game by hand, one frame at a time, with a clock the test controls. A pass runs the
 * logic step and then the world step, which reads the sub-state only after the update, so a box
 * opened by that update already holds back the world in the same pass.
 */
#include "tests/support/ControlFrames.h"

#include <gtest/gtest.h>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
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

// When the world is held, the frame flags are not cleared either and carry over to the next pass.
void world(cGame* game) {
    if ((cGameStatics().subState & cGame::SUBSTATE_WORLD_RUNS) == 0) return;
    game->updateAnimations();
    game->updateEnemyAI();
    game->updateUnitsAndProjectiles();
    game->runEventCommands();
    game->clearFrameFlags();
}

void queueDeathUnderABox(cGame* game) {
    frame_world::makeEvents(game, 2);
    cGame_Event* hurt = frame_world::event(game, 0);
    hurt->kind = cGame::EVENT_CHANGE_HEALTH;
    hurt->param1 = -16;
    cGame_Event* say = frame_world::event(game, 1);
    say->kind = cGame::EVENT_SAY;
    say->subject = 2;
    game->pushEvent(hurt);
    game->pushEvent(say);
}

}  // namespace control_frames

// The map is built before the spawn at (5, 5), and the flags are cleared last so that tests start
// without any left from the setup.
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
