/*
 * Builds a small world for the level-0 scripts and drives them by hand instead of through painted
 * frames. A test writes a script id and phase with start(), moves the clock and runs the script
 * with dispatch(), then reads the result from the game's statics, units and doodads. Between
 * dispatches, closeBox() and settle() stand in for the player and for the units' walks. runToEnd()
 * joins these steps into a loop that carries a script to its idle phase.
 */
#include "tests/support/LevelZeroScripts.h"

#include "game/scripts/KVXCode_02.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ItemWorld.h"

namespace {

// The count is kept apart from the array in an int8_t, so n must not exceed 127 and both must be
// set together.
void giveDoodads(cGame* game, cGame_GameObject* object, int32_t n) {
    object->doodads = ObjectRuntime::newObjectArray(nullptr, n);
    object->doodadCount = static_cast<int8_t>(n);
    for (int32_t j = 0; j < n; ++j) {
        Array::storeReference(object->doodads, j, ObjectRuntime::make<cGame_Doodad>(game));
    }
}

}  // namespace

void LevelZeroScripts::SetUp() {
    GameFixture::SetUp();
    game = makeDirectGame();
    ASSERT_NE(game, nullptr);
    frame_world::build(game, cGame::kMapColumns, cGame::kMapRows);
    item_world::build(game, kItems);
    buildObjects();
    frame_world::makeEvents(game, kEvents);
    game->level = 0;
    game->player1->level = 0;
    game->player2->level = 0;
    game->spawnUnit(cGame::TYPE_CHARACTER_1, 29, 47, 3);
    game->spawnUnit(cGame::TYPE_CHARACTER_2, 30, 47, 3);
    game->currentTime = 100000;
    // With both times equal, the first dispatch sees just the ms it was given: dispatch(40) runs
    // at 100040, 40 past the step time.
    game->scriptStepTime = game->currentTime;
    closeBox();
}

void LevelZeroScripts::buildObjects() {
    frame_world::makeObjects(game, kObjects, 1);
    giveDoodads(game, object(2), 8);
    giveDoodads(game, object(11), 2);
    for (int32_t holder : {501, 502, 505}) giveDoodads(game, object(holder), 3);
    game->setGameObjectCell(545, kLockX, kLockY);
}

// Writes only the id and phase; scriptStepTime keeps its value, so time already dispatched still
// counts.
void LevelZeroScripts::start(int32_t id, int8_t phase) {
    cGame_Statics& s = cGameStatics();
    s.scriptId = static_cast<int16_t>(id);
    s.scriptPhase = phase;
}

void LevelZeroScripts::dispatch(int64_t ms) {
    game->currentTime += ms;
    game->dispatchScripts();
}

void LevelZeroScripts::closeBox() {
    cGameStatics().subState = cGame::SUBSTATE_PLAY;
}

void LevelZeroScripts::settle() {
    for (int32_t i = 0; i < cGame::kUnitSlots; ++i) {
        auto* u = Array::elementOr<cGame_Unit>(game->units, i);
        if (u == nullptr || !u->active) continue;
        // A target counts only when both coordinates are set. With one of them at -1 the unit
        // stays on its cell, and the target is cleared all the same.
        if (u->targetX != -1 && u->targetY != -1) {
            u->cellX = u->targetX;
            u->cellY = u->targetY;
        }
        u->targetX = -1;
        u->targetY = -1;
        // Dying and dead units keep their action, so a script that waits for a death still finds
        // it after settling.
        if (u->action != cGame::ACTION_DYING && u->action != cGame::ACTION_DEAD) {
            game->setUnitAction(u, cGame::ACTION_IDLE);
        }
    }
}

void LevelZeroScripts::fillSlots() {
    for (int32_t i = 5; i < cGame::kUnitSlots; ++i) {
        auto* u = Array::elementOr<cGame_Unit>(game->units, i);
        u->active = true;
        u->type = cGame::TYPE_CHASER;
        u->hp = 1;
        u->cellX = 2;
        u->cellY = 2;
    }
}

// A script that goes idle in the first dispatch returns 1, and one still running after max rounds
// returns -1.
int32_t LevelZeroScripts::runToEnd(int32_t max) {
    cGame_Statics& s = cGameStatics();
    for (int32_t round = 1; round <= max; ++round) {
        closeBox();
        settle();
        // Runs after settle() and before the dispatch, so this same round's dispatch already sees
        // the units beaten.
        if (s.scriptPhase == cGame::SCRIPT_PHASE_WAITING) {
            for (cGame_Unit* u : {game->scriptUnit, game->scriptUnit2}) {
                if (u != nullptr) u->action = cGame::ACTION_DEAD;
            }
            if (game->type5Unit != nullptr) game->type5Unit->hp = 0;
        }
        dispatch(2001);
        if (s.scriptPhase == cGame::SCRIPT_PHASE_IDLE) return round;
    }
    return -1;
}

cGame_Unit* LevelZeroScripts::character(int32_t c) {
    return c == 2 ? game->player2->unit : game->player1->unit;
}

cGame_GameObject* LevelZeroScripts::object(int32_t i) {
    return frame_world::object(game, i);
}

bool LevelZeroScripts::doodadShows(int32_t object, int32_t doodad) {
    auto* o = frame_world::object(game, object);
    return static_cast<cGame_Doodad*>(Array::loadReference(o->doodads, doodad))->visible;
}

void LevelZeroScripts::place(cGame_Unit* u, int32_t x, int32_t y) {
    u->cellX = static_cast<int8_t>(x);
    u->cellY = static_cast<int8_t>(y);
    u->targetX = -1;
    u->targetY = -1;
}

// Flags and count are cleared together before own() marks the new items, so nothing owned earlier
// remains in either.
void LevelZeroScripts::ownOnly(cGame_Players* p, const std::vector<int32_t>& items) {
    for (int32_t i = 0; i < kItems; ++i) item_world::item(p, i)->owned = false;
    p->ownedItemCount = 0;
    item_world::own(p, items);
}

// Calls the script object directly, past dispatchScripts(), and leaves the clock where it is.
int32_t LevelZeroScripts::answer() {
    return static_cast<KVXCode_02*>(cGameStatics().script02)->runScript();
}

int32_t LevelZeroScripts::shownText() {
    return item_world::shownText(game);
}

bool LevelZeroScripts::ended() {
    return cGameStatics().scriptPhase == cGame::SCRIPT_PHASE_IDLE;
}

int32_t LevelZeroScripts::id() {
    return cGameStatics().scriptId;
}
