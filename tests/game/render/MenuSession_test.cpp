// The menus in the whole program on the sample data: stylus taps posted to
// the headless device, on the manual clock, from the sound question through
// the prompt to the main menu's items and back.
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "tests/support/GameSessionFixture.h"
#include "tools/make_sample_data.h"

namespace {

class MenuSession : public GameSessionFixture {
protected:
    void SetUp() override {
        GameSessionFixture::SetUp();
        SampleDataOptions options;
        options.toneMilliseconds = 0;
        ASSERT_TRUE(startGame(buildSampleArchive(options)));
        ASSERT_TRUE(session().runUntil(
            [] { return cGameStatics().confirmOpen && cGameStatics().currentState == cGame::STATE_MAIN_MENU; }, 14000));
        session().run(200);
    }
    static int32_t state() { return cGameStatics().currentState; }
    // A tap, then the 400 ms of the delayed activation and a little more.
    void tapAndWait(int x, int y) {
        session().tap(x, y);
        session().run(600);
    }
};

TEST_F(MenuSession, SoundQuestionPromptItemsAndBack) {
    cGame_Statics& s = cGameStatics();
    EXPECT_EQ(state(), cGame::STATE_MAIN_MENU);
    EXPECT_EQ(s.confirmKind, 3);
    tapAndWait(360, 430);  // "No"
    EXPECT_FALSE(s.confirmOpen);
    EXPECT_EQ(s.soundEnabled, 0);
    EXPECT_TRUE(s.menuExtraScreen);
    // The prompt takes a tap anywhere once it has been shown.
    ASSERT_TRUE(session().runUntil([] { return cGameStatics().touchZones != nullptr; }, 100));
    session().run(1000);
    tapAndWait(240, 200);
    EXPECT_FALSE(s.menuExtraScreen);
    EXPECT_EQ(s.menuItemCount, 5);
    // Help (row 2), then back by the bottom-right key.
    tapAndWait(240, 400 + 2 * 54);
    EXPECT_EQ(state(), cGame::STATE_PAGED_TEXT);
    tapAndWait(450, 790);
    EXPECT_EQ(state(), cGame::STATE_MAIN_MENU);
    EXPECT_EQ(s.menuSelection, 2) << "the list as it was";
    // The scrolling text (row 3) runs up by itself.
    tapAndWait(240, 400 + 3 * 54);
    EXPECT_EQ(state(), cGame::STATE_SCROLLING_TEXT);
    const int32_t y = game()->loadStep;
    session().run(500);
    EXPECT_LT(game()->loadStep, y);
    tapAndWait(450, 790);
    EXPECT_EQ(state(), cGame::STATE_MAIN_MENU);
    // Quit (row 4) asks first.
    tapAndWait(240, 400 + 4 * 54);
    EXPECT_TRUE(s.confirmOpen);
    EXPECT_EQ(s.confirmKind, 4);
}

}  // namespace

namespace {

// New game (row 0) on the sample data: the 40-step game load, then state 2
// on the demo level, with nothing refused on the way.
class NewGameSession : public GameSessionFixture {};

TEST_F(NewGameSession, ANewGameEntersTheDemoLevel) {
    SampleDataOptions options;
    options.toneMilliseconds = 0;
    ASSERT_TRUE(startGame(buildSampleArchive(options), true));
    const auto state = [] { return cGameStatics().currentState; };
    ASSERT_TRUE(session().runUntil([&] { return cGameStatics().confirmOpen && state() == cGame::STATE_MAIN_MENU; }, 14000));
    session().run(200);
    session().tap(360, 430);  // no sound
    session().run(1600);
    session().tap(240, 200);  // the prompt
    session().run(600);
    session().tap(240, 400);  // New game
    ASSERT_TRUE(session().runUntil([&] { return state() == cGame::STATE_GAME; }, 8000)) << log();
    session().run(200);
    EXPECT_EQ(game()->level, 0);
    EXPECT_EQ(game()->mapWidth, 72);
    EXPECT_EQ(game()->mapHeight, 50);
    EXPECT_EQ(game()->gameObjectCount, 5);
    EXPECT_EQ(game()->cellZone(29, 47), 0);
    EXPECT_EQ(game()->cellZone(30, 47), 0);
    EXPECT_EQ(game()->player1->itemCount, 36);
    EXPECT_EQ(log().find("refused"), std::string::npos) << log();
}

}  // namespace
