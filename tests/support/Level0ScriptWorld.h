// A game for the tests of level 0's scripts, built directly: a 72 x 50 map
// (frame world, zone 0), the 546 game objects the scripts name (holders
// 501, 502 and 505 with three doodads each), 120 level events, 36 items per
// character and the texts "t<id>". Both characters stand on level 0; the
// clock starts at 10 s. Scripts run through the game's own dispatch.
#pragma once

#include <cstdint>
#include <vector>

#include "game/scripts/KVXCode_02.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ItemWorld.h"

class Level0ScriptWorld : public GameFixture {
protected:
    static constexpr int32_t kObjects = 546;
    static constexpr int32_t kEvents = 120;
    static constexpr int32_t kItems = 36;

    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        frame_world::build(game, 72, 50);
        frame_world::makeObjects(game, kObjects, 1);
        frame_world::makeEvents(game, kEvents);
        for (int32_t holder : {501, 502, 505}) {
            cGame_GameObject* o = object(holder);
            o->doodadCount = 3;
            o->doodads = ObjectRuntime::newObjectArray(nullptr, 3);
            for (int32_t d = 0; d < 3; ++d) {
                Array::storeReference(o->doodads, d, ObjectRuntime::make<cGame_Doodad>(game));
            }
        }
        item_world::build(game, kItems);
        game->level = 0;
        game->player1->level = 0;
        game->player2->level = 0;
        game->currentTime = 10000;
        cGameStatics().subState = cGame::SUBSTATE_PLAY;
    }

    cGame_GameObject* object(int32_t i) { return frame_world::object(game, i); }
    bool doodadOn(int32_t o, int32_t d) {
        return static_cast<cGame_Doodad*>(Array::loadReference(object(o)->doodads, d))->visible;
    }
    cGame_Unit* unit1() { return game->player1->unit; }
    cGame_Unit* unit2() { return game->player2->unit; }
    void place(cGame_Unit* u, int32_t x, int32_t y) {
        u->cellX = static_cast<int8_t>(x);
        u->cellY = static_cast<int8_t>(y);
        u->targetX = -1;
        u->targetY = -1;
    }
    // Owns exactly the items given, the count kept with the flags.
    void ownOnly(cGame_Players* p, const std::vector<int32_t>& items) {
        for (int32_t i = 0; i < kItems; ++i) item_world::item(p, i)->owned = false;
        p->ownedItemCount = 0;
        item_world::own(p, items);
    }

    void start(int32_t id, int8_t phase = cGame::SCRIPT_PHASE_SETUP) {
        cGameStatics().scriptId = static_cast<int16_t>(id);
        cGameStatics().scriptPhase = phase;
    }
    // One dispatch, ms after the last one.
    void dispatch(int64_t ms = 0) {
        game->currentTime = game->currentTime + ms;
        game->dispatchScripts();
    }
    // The first class's own answer for the current id and phase.
    int32_t answer() { return static_cast<KVXCode_02*>(cGameStatics().script02)->runScript(); }
    void closeBox() { cGameStatics().subState = cGame::SUBSTATE_PLAY; }
    bool boxOpen() { return cGameStatics().subState == cGame::SUBSTATE_DIALOG; }
    int32_t shownText() { return item_world::shownText(game); }
    bool ended() { return cGameStatics().scriptPhase == cGame::SCRIPT_PHASE_IDLE; }
    int32_t id() { return cGameStatics().scriptId; }
    int32_t phase() { return cGameStatics().scriptPhase; }

    cGame* game = nullptr;
};
