// A direct-mode game on an open 12 x 12 map in play: the controlled
// character's unit on (5, 5) facing 1, no script, the clock at 10 s.
#pragma once

#include <gtest/gtest.h>

#include "game/shell/cGame.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"

class cGame_Unit;

class HeroWorld : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        frame_world::build(game, 12, 12);
        game->currentTime = 10000;
        hero = game->spawnUnit(0, 5, 5, 1);
        ASSERT_NE(hero, nullptr);
        s().currentState = cGame::STATE_GAME;
        s().subState = cGame::SUBSTATE_PLAY;
        s().scriptPhase = cGame::SCRIPT_PHASE_IDLE;
    }
    static cGame_Statics& s() { return cGameStatics(); }

    cGame* game = nullptr;
    cGame_Unit* hero = nullptr;
};
