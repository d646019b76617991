// The menus in the whole program on the sample data: stylus taps posted to
// the headless device, on the manual clock, from the sound question through
// the prompt to the main menu's items and back.
#include "game/promo/IMarquee.h"
#include "game/render/ASprite.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/String.h"
#include "wince/WinCE.h"
#include "tests/support/GameSessionFixture.h"
#include "tests/support/GoldenFrame.h"
#include "tools/make_sample_data.h"
#include "tools/make_sample_levels.h"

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
    // No sound, then the prompt that a tap anywhere closes once shown.
    void answerSoundAndPrompt() {
        cGame_Statics& s = cGameStatics();
        tapAndWait(360, 430);  // "No"
        EXPECT_FALSE(s.confirmOpen);
        EXPECT_EQ(s.soundEnabled, 0);
        EXPECT_TRUE(s.menuExtraScreen);
        ASSERT_TRUE(session().runUntil([] { return cGameStatics().touchZones != nullptr; }, 100));
        session().run(1000);
        tapAndWait(240, 200);
        EXPECT_FALSE(s.menuExtraScreen);
    }
    static int32_t itemAt(int row) {
        return Array::loadIntOrReference(static_cast<Array*>(cGameStatics().menuItems), row);
    }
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
    answerSoundAndPrompt();
    // The sample data's cross-promotion pack offers its screen and its link.
    ASSERT_EQ(s.menuItemCount, 7);
    EXPECT_EQ(itemAt(1), 265);
    EXPECT_EQ(itemAt(2), 266);
    // Help (row 4), then back by the bottom-right key.
    tapAndWait(240, 400 + 4 * 54);
    EXPECT_EQ(state(), cGame::STATE_PAGED_TEXT);
    tapAndWait(450, 790);
    EXPECT_EQ(state(), cGame::STATE_MAIN_MENU);
    EXPECT_EQ(s.menuSelection, 4) << "the list as it was";
    // The scrolling text (row 5) runs up by itself.
    tapAndWait(240, 400 + 5 * 54);
    EXPECT_EQ(state(), cGame::STATE_SCROLLING_TEXT);
    const int32_t y = game()->loadStep;
    session().run(500);
    EXPECT_LT(game()->loadStep, y);
    tapAndWait(450, 790);
    EXPECT_EQ(state(), cGame::STATE_MAIN_MENU);
    // Quit (row 6) asks first.
    tapAndWait(240, 400 + 6 * 54);
    EXPECT_TRUE(s.confirmOpen);
    EXPECT_EQ(s.confirmKind, 4);
}

// Item 265: the module's screen loads behind its bar, turns its pages by
// taps and keys, and its soft key returns to the menu with the menu music.
TEST_F(MenuSession, CrossPromotionScreenAndBack) {
    cGame_Statics& s = cGameStatics();
    answerSoundAndPrompt();
    EXPECT_FALSE(IMarquee::wasVisited());
    session().tap(240, 400 + 1 * 54);
    ASSERT_TRUE(session().runUntil([] { return IMarqueeStatics().loadStep >= 6; }, 1000));
    ASSERT_EQ(state(), cGame::STATE_CROSS_PROMOTION);
    expectGolden(session().frame(), "promo_loading.png");
    ASSERT_TRUE(session().runUntil([] { return IMarqueeStatics().state == IMarquee::kBrowsing; }, 3000));
    session().run(600);
    expectGolden(session().frame(), "promo_game_page.png");
    const int32_t first = IMarqueeStatics().currentSlot;
    tapAndWait(470, 400);  // the next-page arrow
    EXPECT_NE(IMarqueeStatics().currentSlot, first);
    tapAndWait(10, 400);  // the previous-page arrow
    EXPECT_EQ(IMarqueeStatics().currentSlot, first);
    // Keypad 6 and 4 turn the pages too.
    for (UINT key : {VK_NUMPAD0 + 6, VK_NUMPAD0 + 4}) {
        const int32_t before = IMarqueeStatics().currentSlot;
        session().key(key, true);
        session().run(100);
        session().key(key, false);
        session().run(200);
        EXPECT_NE(IMarqueeStatics().currentSlot, before) << key;
    }
    EXPECT_EQ(IMarqueeStatics().currentSlot, first);
    // Three pages on: the first list.
    for (int i = 0; i < 3; ++i) tapAndWait(470, 400);
    EXPECT_TRUE(IMarqueeStatics().touchEnabled);
    expectGolden(session().frame(), "promo_list_page.png");
    tapAndWait(450, 780);  // the module's soft key
    ASSERT_TRUE(session().runUntil([] { return cGameStatics().currentState == cGame::STATE_MAIN_MENU; }, 1000));
    EXPECT_EQ(s.resumeMusic, 0);
    EXPECT_TRUE(IMarquee::wasVisited());
    EXPECT_EQ(IMarqueeStatics().uiImages, nullptr);
}

// The sample data's labels fit where the menus put them: an option's label,
// centred 90 to the left of the middle, stays inside the pause panel and
// clear of its value, centred 90 to the right; a box title stays inside its
// box.
TEST_F(MenuSession, SampleTextsFitTheirPlaces) {
    cGame_Statics& s = cGameStatics();
    auto* fonts = static_cast<ObjectArray*>(s.fonts);
    auto* body = static_cast<ASprite*>(Array::loadReference(fonts, 0));
    auto* title = static_cast<ASprite*>(Array::loadReference(fonts, 1));
    auto* menu =
        static_cast<ASprite*>(Array::loadReference(static_cast<ObjectArray*>(s.uiSprites), 0));
    ASSERT_TRUE(body != nullptr && title != nullptr && menu != nullptr);
    // As measureString adds up a plain text, without allocating: this
    // thread is not one of the program's.
    auto width = [](ASprite* font, int32_t id, bool upper) {
        String* text = cGame::getText(id);
        int32_t w = 0;
        for (int32_t i = 0; text != nullptr && i < text->length(); ++i) {
            int32_t c = text->chars()[i];
            if (upper && c >= 'a' && c <= 'z') c -= 32;
            w += c == ' ' ? font->spaceWidth : font->getCharAdvance(font->getCharFrame(c));
        }
        return w;
    };
    const int32_t panelLeft = 240 - menu->getFrameWidth(0) / 2;
    struct Option {
        int32_t label;
        std::vector<int32_t> values;
    };
    for (const Option& o :
         {Option{268, {280, 281}}, Option{11, {280, 281}}, Option{14, {15, 16}}}) {
        const int32_t w = width(title, o.label, true);
        EXPECT_GE(150 - w / 2, panelLeft) << o.label;
        for (int32_t v : o.values)
            EXPECT_LT(150 + w / 2, 330 - width(title, v, false) / 2) << o.label << " " << v;
    }
    for (int32_t id : {291, 297}) EXPECT_LE(width(body, id, false), 460) << id;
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
    // Up to the highest object number the level scripts name.
    EXPECT_EQ(game()->gameObjectCount, 546);
    EXPECT_EQ(game()->cellZone(29, 47), 0);
    EXPECT_EQ(game()->cellZone(30, 47), 0);
    EXPECT_EQ(game()->player1->itemCount, sample::kItemCount);
    EXPECT_EQ(log().find("refused"), std::string::npos) << log();

    // The opening: the start's box, and once it is closed the first scene.
    const cGame_Statics& s = cGameStatics();
    ASSERT_TRUE(session().runUntil(
        [&] { return s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING && s.subState == cGame::SUBSTATE_DIALOG; },
        2000));
    EXPECT_EQ(s.scriptId, 0);
    EXPECT_EQ(s.dialogKind, 3);
    for (int i = 0; i < 4 && s.subState == cGame::SUBSTATE_DIALOG; ++i) {
        session().tap(240, 700);  // the box
        session().run(400);
    }
    ASSERT_TRUE(session().runUntil([&] { return s.scriptId == 10 && s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING; }, 3000));
    ASSERT_NE(game()->scriptUnit, nullptr);
    EXPECT_EQ(game()->scriptUnit->cellX, 25);
}

}  // namespace
