// A constructed game that has painted its first frame (the boot splash), the
// log of its missing parts kept out of the output.
#pragma once

#include "game/shell/cGame.h"
#include "tests/support/GameFixture.h"
#include "tests/support/RuntimeChecks.h"

class GameStateFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        logOf([this] {
            game = makeDirectGame();
            ASSERT_NE(game, nullptr);
            paintFrame(game);
        });
    }
    cGame_Statics& statics() { return cGameStatics(); }
    cGame* game = nullptr;
};
