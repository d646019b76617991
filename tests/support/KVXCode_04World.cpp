/*
 * Sets up a game with two characters and drives its scripts round by round. start sets the
 * script's id, phase and step, and the two play loops then repeat one round: close the box, finish
 * the walks, run the test's hook, move the clock and dispatch. Progress is read from the script
 * fields in cGameStatics and from the game's scriptStep.
 */
#include "tests/support/KVXCode_04World.h"

#include <gtest/gtest.h>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ItemWorld.h"
#include "tests/support/UnitWorld.h"

void KVXCode_04World::SetUp() {
    GameFixture::SetUp();
    game = makeDirectGame();
    ASSERT_NE(game, nullptr);
    frame_world::build(game, 72, 50);
    item_world::build(game, kItems);
    frame_world::makeObjects(game, kObjects, 1);
    game->currentTime = 100000;
    first = game->spawnUnit(cGame::TYPE_CHARACTER_1, 10, 10, 1);
    second = game->spawnUnit(cGame::TYPE_CHARACTER_2, 12, 10, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (cGame_Players* p : {game->player1, game->player2}) p->level = 2;
    game->level = 2;
    game->playerDisabled = false;
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_GAME;
    s.subState = cGame::SUBSTATE_PLAY;
    game->clearFrameFlags();
}

void KVXCode_04World::start(int32_t id) {
    cGame_Statics& s = cGameStatics();
    s.scriptId = static_cast<int16_t>(id);
    s.scriptPhase = cGame::SCRIPT_PHASE_SETUP;
    game->scriptStep = 0;
}

void KVXCode_04World::dispatchAfter(int32_t ms) {
    game->currentTime += ms;
    game->dispatchScripts();
}

void KVXCode_04World::arriveAll() {
    for (int32_t i = 0; i < cGame::kUnitSlots; ++i) {
        cGame_Unit* u = unit_world::unitAt(game, i);
        // A unit has no walk target only when both coordinates are -1.
        if (u->targetX == -1 && u->targetY == -1) continue;
        u->cellX = u->targetX;
        u->cellY = u->targetY;
        u->targetX = u->targetY = -1;
        // A unit in an action that is not a moving one keeps it.
        if (game->isMovingAction(u)) game->setUnitAction(u, cGame::ACTION_IDLE);
    }
}

bool KVXCode_04World::playUntilLeaves(int32_t id, int32_t rounds, int32_t ms) {
    cGame_Statics& s = cGameStatics();
    for (int32_t i = 0; i < rounds; ++i) {
        if (s.scriptId != id || s.scriptPhase == cGame::SCRIPT_PHASE_IDLE) return true;
        s.subState = cGame::SUBSTATE_PLAY;
        arriveAll();
        // The hook sees the units already on their targets, but the clock not yet moved.
        if (eachRound) eachRound();
        dispatchAfter(ms);
    }
    // Looks once more, because the last round's dispatch may have ended the script.
    return s.scriptId != id || s.scriptPhase == cGame::SCRIPT_PHASE_IDLE;
}

bool KVXCode_04World::playUntilStep(int32_t step, int32_t rounds, int32_t ms) {
    cGame_Statics& s = cGameStatics();
    // The step is tested before the box is closed, so a box opened by the dispatch that reached
    // the step is still there for shownText. A script that ends on the wanted step also counts as
    // having reached it.
    for (int32_t i = 0; i < rounds && game->scriptStep != step; ++i) {
        if (s.scriptPhase == cGame::SCRIPT_PHASE_IDLE) return false;
        s.subState = cGame::SUBSTATE_PLAY;
        arriveAll();
        if (eachRound) eachRound();
        dispatchAfter(ms);
    }
    return game->scriptStep == step;
}

int32_t KVXCode_04World::shownText() {
    // A message object counts only while the dialog is the current sub-state.
    return cGameStatics().subState == cGame::SUBSTATE_DIALOG ? item_world::shownText(game) : -1;
}

bool KVXCode_04World::objectOn(int32_t i) { return frame_world::object(game, i)->isOn; }
int32_t KVXCode_04World::objectRow(int32_t i) { return frame_world::object(game, i)->cellY; }

void KVXCode_04World::fillUnitSlots() {
    // Slots 0 to 4 stay as they are; the others become active units with hit points, each in
    // column 0 on the row of its slot number.
    for (int32_t i = 5; i < cGame::kUnitSlots; ++i) {
        cGame_Unit* u = unit_world::unitAt(game, i);
        u->active = true;
        u->hp = 10;
        u->type = cGame::TYPE_CHASER;
        u->cellX = 0;
        u->cellY = static_cast<int8_t>(i);
    }
}
