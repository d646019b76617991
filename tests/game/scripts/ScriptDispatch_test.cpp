// The script player's side in cGame: a script's next step or end, and the
// dispatch that ends a script no class knows.
#include <gtest/gtest.h>

#include "game/shell/cGame.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"

namespace {

class ScriptDispatch : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        frame_world::build(game, 4, 4);
    }
    cGame* game = nullptr;
};

TEST_F(ScriptDispatch, AdvancingChainsOrEndsWithTheLevelMusic) {
    struct Case {
        int8_t phase;
        bool end, disabled;
        int8_t phaseAfter;
        int16_t idAfter;
        bool music;
    };
    const Case cases[] = {
        {0, false, false, 1, 170, false}, {3, false, false, 1, 170, false},
        {1, false, false, 0, 171, false}, {2, false, false, 2, 170, false},
        {1, true, false, 2, 0, true},     {1, true, true, 2, 0, false},
        {2, true, false, 2, 170, false},
    };
    cGame_Statics& s = cGameStatics();
    for (const Case& c : cases) {
        s.scriptPhase = c.phase;
        s.scriptId = 170;
        s.resumeMusic = -1;
        game->playerDisabled = c.disabled;
        game->advanceScript(c.end);
        EXPECT_EQ(s.scriptPhase, c.phaseAfter) << int(c.phase) << " " << c.end;
        EXPECT_EQ(s.scriptId, c.idAfter) << int(c.phase) << " " << c.end;
        EXPECT_EQ(s.resumeMusic == cGame::MUSIC_LEVEL, c.music) << int(c.phase) << " " << c.end;
    }
    // No class knows an id yet: a started script ends on its first dispatch.
    game->playerDisabled = false;
    s.scriptPhase = cGame::SCRIPT_PHASE_SETUP;
    s.scriptId = 60;
    game->dispatchScripts();
    EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_EQ(s.scriptId, 0);
}

}  // namespace
