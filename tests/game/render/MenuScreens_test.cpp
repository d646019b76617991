// The main menu, the pause overlay, the confirmation box, the soft keys and
// the splashes, painted on the headless screen and driven by keys and touches.
#include "game/render/ITouch.h"
#include "game/scripts/ScriptIds.h"
#include "tests/game/render/ScreenFixture.h"

namespace screens {
namespace {

// Puts the game into the main menu with a full-screen view. The helpers follow the order of a real
// frame: zones are registered by painting, so a test paints before it touches, and keys are
// pressed after the paint and before the update that reads them.
class MenuScreens : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        cGameStatics().currentState = cGame::STATE_MAIN_MENU;
        game->viewRect[2] = 480;
        game->viewRect[3] = 800;
    }
    // The count decides how much of the list is valid; the array may be longer than the menu.
    std::vector<int> items() {
        std::vector<int> out;
        auto* a = static_cast<IntArray*>(cGameStatics().menuItems);
        for (int i = 0; i < cGameStatics().menuItemCount; ++i) out.push_back(a->data()[i]);
        return out;
    }
    void frame() {
        newFrame();
        game->paintMainMenu(screen());
        // Keys left from an earlier step are dropped, so a test must press its key after this call
        // and not before it.
        cGameStatics().keysHeld = cGameStatics().keysPressed = 0;
    }
    // Moves the clock to the next tick whose bit 9 is set (lit) or clear.
    void clockToBit9(bool set) {
        // Goes to the next multiple of 1024, where bits 0 to 9 are clear, and adds 512 to set bit
        // 9. From 1500 that is 2048, or 2560 when set. The target is later than now in both cases,
        // so the difference fits the unsigned argument.
        const int64_t now = m_clock->now();
        const int64_t next = (now / 1024 + 1) * 1024 + (set ? 0x200 : 0);
        m_clock->advance(static_cast<uint32_t>(next - now));
    }
};

TEST_F(MenuScreens, MainMenuItemsFollowSaveAndPromotion) {
    struct Case {
        bool saved, promo, link;
        std::vector<int> items;
    };
    // A saved game adds 261 after the first item, and the two promotion flags add 265 and 266
    // ahead of the sound item.
    const Case cases[] = {
        {false, false, false, {260, 268, 263, 264, 267}},
        {true, false, false, {260, 261, 268, 263, 264, 267}},
        {true, true, true, {260, 261, 265, 266, 268, 263, 264, 267}},
    };
    for (const Case& c : cases) {
        cGameStatics().savedGameExists = c.saved;
        cGameStatics().promoAvailable = c.promo;
        cGameStatics().promoNew = c.link;
        game->initMenu(0);
        EXPECT_EQ(items(), c.items);
    }
    // Menu 2 is the pause menu; without a saved game it has no item 21.
    cGameStatics().savedGameExists = 0;
    game->initMenu(2);
    EXPECT_EQ(items(), (std::vector<int>{9, 11, 14, 20, 263, 22, 23}));
}

TEST_F(MenuScreens, RowsButtonsZonesAndLabels) {
    game->initMenu(0);
    cGameStatics().menuSelection = 1;
    frame();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The list starts at y 400 with rows 54 apart, so the selected row 1 is at 454.
        const int y = 400 + 54 * i;
        // Button frame 2i + 1, or 2i + 2 for the selected row; at its left
        // edge, clear of the label.
        EXPECT_EQ(pixel(145, y), framePixel(kMenuBank, i == 1 ? 2 * i + 2 : 2 * i + 1));
        // The zone is 200 x 40 about (240, y), and its id is 50 plus the row.
        EXPECT_EQ(zone(50 + i), (std::vector<int>{140, y - 20, 200, 40}));
    }
    EXPECT_TRUE(cGameStatics().touchZonesLocked);
    EXPECT_EQ(cGameStatics().buttonWidth, 200);
    // The sound option's label sits at 240 - 90 and its value at 240 + 90:
    // glyph boxes in the title font's palette 1 (selected) on both sides.
    const uint16_t selectedInk = rgb565(0xFFFFFF00u);
    // Looks along one pixel row, 20 pixels to either side of the centre, which is enough to tell
    // whether text is there.
    auto inkAround = [&](int cx, int y) {
        int n = 0;
        for (int x = cx - 20; x < cx + 20; ++x) n += pixel(x, y) == selectedInk;
        return n;
    };
    EXPECT_GT(inkAround(150, 454 + 8), 0);
    EXPECT_GT(inkAround(330, 454 + 8), 0);
    // Nothing between the two proves that label and value are placed apart and not drawn as one
    // centred text.
    EXPECT_EQ(inkAround(240, 454 + 8), 0);
}

TEST_F(MenuScreens, TheTitleLogoIsCentredOn240By300) {
    game->initMenu(0);
    frame();
    // The logo is 240 x 100 about its centre.
    const uint16_t logo = framePixel(kLogoBank, 0);
    // 100 rows about 300 run from 250 to 349, and 240 columns about 240 from 120 to 359.
    EXPECT_EQ(inkRows(240, logo), std::make_pair(250, 349));
    EXPECT_EQ(inkColumns(300, logo), std::make_pair(120, 359));
    // One row above the logo the background picture shows, so the logo does not reach further up.
    EXPECT_EQ(pixel(240, 249), framePixel(kSplashBank, 0));
}

TEST_F(MenuScreens, AnArmedSelectionBlinksToItsPlainButton) {
    game->initMenu(0);
    cGame_Statics& s = cGameStatics();
    s.menuSelection = 2;
    struct Case {
        bool armed, bit9;
        int frame;
    };
    // Row 2's pair of buttons: 5 plain, 6 selected.
    const Case cases[] = {{false, true, 6}, {true, false, 6}, {true, true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "armed " << c.armed << " bit 9 " << c.bit9);
        s.longPressArmed = c.armed;
        clockToBit9(c.bit9);
        frame();
        EXPECT_EQ(pixel(145, 400 + 2 * 54), framePixel(kMenuBank, c.frame));
    }
}

TEST_F(MenuScreens, TheSoundOptionShowsTheTextOfItsValue) {
    // Texts of their own lengths: every other text has two to four glyphs.
    setText(280, "N");
    // One glyph against six lets the width alone tell text 280 (on) from 281 (off).
    setText(281, "Silent");
    cGame_Statics& s = cGameStatics();
    struct Case {
        int kind, soundOn, glyphs;
    };
    const Case cases[] = {{0, 1, 1}, {0, 0, 6}, {2, 1, 1}, {2, 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "menu " << c.kind << " sound " << c.soundOn);
        s.soundEnabled = static_cast<int8_t>(c.soundOn);
        game->initMenu(c.kind);
        // Selecting row 0 leaves the sound row in the plain colour that is searched for below.
        s.menuSelection = 0;
        clearScreen();
        newFrame();
        game->paintMenuList();
        // Row 1 (268 in the main menu, 11 in the pause menu), the value
        // centred on 240 + 90 in the title font's plain colour.
        const int y = s.menuY + 54 + 8;
        // The search starts at column 240 so that the label in the left half is left out.
        const std::pair<int, int> value = inkColumns(y, rgb565(0xFFE0E0E0u), 240, 479);
        EXPECT_EQ(width(value), glyphsSpan(c.glyphs));
        EXPECT_NEAR(middle(value), 330, 3);
    }
}

TEST_F(MenuScreens, KeysMoveAndWrapTheSelection) {
    struct Case {
        int count, selection, first, key, wantSelection, wantFirst;
    };
    // Ten rows are visible. Going up from row 0 of twelve wraps to 11 and scrolls the first row to
    // 2, so that 2 to 11 show; going down from 9 scrolls by one. Five rows fit, so their first row
    // stays 0.
    const Case cases[] = {
        {5, 0, 0, cGame::KEY_UP, 4, 0},   {5, 4, 0, cGame::KEY_DOWN, 0, 0},
        {5, 2, 0, cGame::KEY_UP, 1, 0},   {5, 2, 0, cGame::KEY_NUM8, 3, 0},
        {12, 0, 0, cGame::KEY_UP, 11, 2}, {12, 11, 2, cGame::KEY_DOWN, 0, 0},
        {12, 9, 0, cGame::KEY_DOWN, 10, 1}, {12, 2, 2, cGame::KEY_UP, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.selection << " " << c.key);
        game->initMenu(0);
        cGame_Statics& s = cGameStatics();
        // The list is replaced after the menu is set up, since that call builds its own. Just the
        // first c.count of the twelve entries are in use.
        IntArray* list = ObjectRuntime::newIntArray(12);
        for (int i = 0; i < 12; ++i) list->data()[i] = 263;
        s.menuItems = list;
        s.menuItemCount = c.count;
        s.menuSelection = c.selection;
        s.menuFirstVisible = c.first;
        newFrame();
        press(c.key);
        game->updateMenuList();
        EXPECT_EQ(s.menuSelection, c.wantSelection);
        EXPECT_EQ(s.menuFirstVisible, c.wantFirst);
        EXPECT_EQ(s.currentState, cGame::STATE_MAIN_MENU) << "moving fires nothing";
    }
}

// Follows one touch through its stages: pressing selects the row, releasing arms it, and the item
// runs once the delay has passed and the menu is updated again.
TEST_F(MenuScreens, TouchSelectsArmsAndFiresAfterTheDelay) {
    game->initMenu(0);
    cGame_Statics& s = cGameStatics();
    frame();
    // The second argument tells whether the touch has been released.
    touch(53, false);  // row 3: 264, the scrolling text
    game->updateMenuList();
    EXPECT_EQ(s.menuSelection, 3);
    EXPECT_FALSE(s.longPressArmed);
    touch(53, true);
    game->updateMenuList();
    EXPECT_TRUE(s.longPressArmed);
    // The release is used up when it arms the row, so a later update cannot take it for a new
    // touch.
    EXPECT_EQ(s.touchedZone, nullptr);
    // Once armed, moving across rows changes nothing.
    frame();
    touch(51, false);
    game->updateMenuList();
    EXPECT_EQ(s.menuSelection, 3);
    // The stray touch on row 1 is removed before the delay is timed. The delay then passes between
    // two calls of updateLongPress, and the second, 401 ms later, reports the long press.
    s.touchedZone = nullptr;
    game->updateLongPress();
    m_clock->advance(401);
    game->updateLongPress();
    EXPECT_TRUE(s.longPressed);
    // The long press alone changes no state; it is this update that runs the item.
    game->updateMenuList();
    EXPECT_EQ(s.currentState, cGame::STATE_SCROLLING_TEXT);
    EXPECT_EQ(s.scrollTextReturnMenu, 0);
    EXPECT_NE(s.scrollTextLines, nullptr);
}

TEST_F(MenuScreens, FireRunsTheSelectedItem) {
    struct Case {
        int item;
        bool saved;
        int state, confirmKind;
    };
    // Items 260 and 267 open a question and leave the state alone until it is answered, while 263
    // changes the state at once and opens no box.
    const Case cases[] = {
        {260, true, cGame::STATE_MAIN_MENU, 5},  // start anew?
        {267, false, cGame::STATE_MAIN_MENU, 4},  // quit?
        {263, false, cGame::STATE_PAGED_TEXT, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        cGame_Statics& s = cGameStatics();
        s.currentState = cGame::STATE_MAIN_MENU;
        // The previous case may have left its box open, and -1 marks that no question was asked.
        s.confirmOpen = false;
        s.confirmKind = -1;
        s.savedGameExists = c.saved;
        game->initMenu(0);
        const std::vector<int> list = items();
        // The row is searched for because it depends on the saved game: with one, 261 is inserted
        // and the items after it move down.
        s.menuSelection = static_cast<int>(std::find(list.begin(), list.end(), c.item) - list.begin());
        frame();
        press(cGame::KEY_FIRE);
        game->updateMenuList();
        EXPECT_EQ(s.currentState, c.state);
        EXPECT_EQ(s.confirmKind, c.confirmKind);
        EXPECT_EQ(s.confirmOpen, c.confirmKind >= 0);
    }
    // The sound toggle.
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_MAIN_MENU;
    s.savedGameExists = 0;
    game->initMenu(0);
    // Without a saved game row 1 is the sound item, 268. Key 5 works as fire here.
    s.menuSelection = 1;
    press(cGame::KEY_NUM5);
    game->updateMenuList();
    EXPECT_EQ(s.soundEnabled, 1);

    // The pause menu's item 21, there with a saved game, asks its question
    // with the new-game mark set.
    s.currentState = cGame::STATE_GAME;
    s.savedGameExists = 1;
    s.newGameFlag = 0;
    s.confirmOpen = false;
    game->initMenu(2);
    const std::vector<int> pauseItems = items();
    s.menuSelection = static_cast<int>(std::find(pauseItems.begin(), pauseItems.end(), 21) - pauseItems.begin());
    // A missing item would make the search return the list's size, which is no valid row, so the
    // test stops before firing.
    ASSERT_LT(s.menuSelection, static_cast<int>(pauseItems.size()));
    frame();
    press(cGame::KEY_FIRE);
    game->updateMenuList();
    EXPECT_EQ(s.newGameFlag, 1);
    EXPECT_EQ(s.confirmKind, 294);
}

TEST_F(MenuScreens, PauseOverlayRowsAndCornerZones) {
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_GAME;
    // The list is centred on y 426. Eight rows span 7 * 54 = 378 and start at 426 - 189 = 237;
    // seven rows span 324 and start at 264.
    for (auto [saved, y] : {std::pair{1, 237}, std::pair{0, 264}}) {
        s.savedGameExists = static_cast<int8_t>(saved);
        game->initMenu(2);
        newFrame();
        game->paintIngameMenu(screen());
        EXPECT_EQ(s.menuY, y);
        EXPECT_EQ(zone(50), (std::vector<int>{140, y - 20, 200, 40}));
    }
    // The three zones are 80 x 80: top left, bottom right at (480 - 80, 800 - 80), and the middle
    // of the top edge at (480 - 80) / 2 = 200.
    EXPECT_EQ(zone(500), (std::vector<int>{0, 0, 80, 80}));
    EXPECT_EQ(zone(503), (std::vector<int>{400, 720, 80, 80}));
    EXPECT_EQ(zone(504), (std::vector<int>{200, 0, 80, 80}));
    // While the overlay is suppressed nothing is drawn or registered.
    game->suppressOverlay = 1;
    newFrame();
    game->paintIngameMenu(screen());
    EXPECT_TRUE(zone(50).empty());
    // The paint clears the flag itself, so the overlay is held back for one frame and returns with
    // the next.
    EXPECT_EQ(game->suppressOverlay, 0);
}

TEST_F(MenuScreens, SavingWhenNotPossibleOpensTheNotice) {
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_GAME;
    s.subState = cGame::SUBSTATE_PLAY;
    game->initMenu(2);
    s.menuSelection = 3;  // 20
    game->level = 3;
    // Runs the item directly, without a key or a touch, as the subject is the refusal and not the
    // way to it.
    game->doMenuAction();
    EXPECT_TRUE(s.confirmOpen);
    EXPECT_EQ(s.confirmStyle, 0);
    EXPECT_EQ(s.confirmTitle, 291);
    EXPECT_EQ(s.confirmKind, 293);
}

class ConfirmBox : public MenuScreens {};

TEST_F(ConfirmBox, OpeningSelectsTheRightButtonExceptForTheScriptQuestion) {
    cGame_Statics& s = cGameStatics();
    // The arguments are the style, the title's text or -1 for none, and the kind, which picks both
    // the question and what its answer does.
    game->openConfirmBox(2, -1, 3);
    EXPECT_EQ(s.confirmAnswer, 1);
    // Kind 24 starts on the left button, answer 0, unlike the others.
    game->openConfirmBox(1, 297, 24);
    EXPECT_EQ(s.confirmAnswer, 0);
    EXPECT_TRUE(s.controlScheme);
}

TEST_F(ConfirmBox, AnswersByKind) {
    struct Case {
        int kind, answer;
        bool extraScreen;
        int sound;
    };
    // Kind 3 sets the sound from the answer, 0 for on and 1 for off, and goes on to the extra
    // screen either way. Answer 1 to kind 4 just closes the box.
    const Case cases[] = {{3, 1, true, 0}, {3, 0, true, 1}, {4, 1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.answer);
        cGame_Statics& s = cGameStatics();
        s.menuExtraScreen = false;
        s.soundEnabled = 0;
        game->openConfirmBox(2, -1, c.kind);
        // Set after the opening, which chooses an answer of its own.
        s.confirmAnswer = c.answer;
        press(cGame::KEY_FIRE);
        game->updateConfirmBox();
        EXPECT_FALSE(s.confirmOpen);
        EXPECT_EQ(s.menuExtraScreen, c.extraScreen);
        EXPECT_EQ(s.soundEnabled, c.sound);
    }
}

TEST_F(ConfirmBox, OneButtonBoxTakesLeftAndFireFollowsTheSelectedItem) {
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_GAME;
    game->initMenu(2);
    // Row 5 is item 22 as long as there is no saved game; item 21 would otherwise be inserted at
    // row 4 and push it down.
    s.menuSelection = 5;  // 22: back to the main menu
    game->openConfirmBox(0, 300, 301);
    press(cGame::KEY_LEFT);
    game->updateConfirmBox();
    EXPECT_EQ(s.confirmAnswer, 0);
    EXPECT_TRUE(s.confirmOpen) << "left only moves";
    // The box does not know the action by its own kind here: answer 0 takes it from the selected
    // menu row, so the pending state is that of item 22.
    press(cGame::KEY_FIRE);
    game->updateConfirmBox();
    EXPECT_FALSE(s.confirmOpen);
    EXPECT_EQ(game->pendingState, cGame::STATE_LOAD_MENU);
}

TEST_F(ConfirmBox, AButtonTouchAnswersAndItsReleaseArmsTheAnswer) {
    cGame_Statics& s = cGameStatics();
    game->openConfirmBox(1, 297, 294);
    newFrame();
    // Painting registers zones 10 and 11, which have to exist before they can be touched.
    game->paintConfirmBox();
    s.longPressArmed = false;
    touch(10, false);
    game->updateConfirmBox();
    EXPECT_EQ(s.confirmAnswer, 0);
    EXPECT_FALSE(s.longPressArmed);
    // The release chooses the answer, arms it and is used up, but the box stays open until the
    // armed answer fires.
    touch(11, true);
    game->updateConfirmBox();
    EXPECT_EQ(s.confirmAnswer, 1);
    EXPECT_TRUE(s.longPressArmed);
    EXPECT_FALSE(s.touchReleased);
    EXPECT_EQ(s.touchedZone, nullptr);
    EXPECT_TRUE(s.confirmOpen);
    // Armed, a touch no longer moves the answer.
    touch(10, false);
    game->updateConfirmBox();
    EXPECT_EQ(s.confirmAnswer, 1);
}

// Loading the saved game from the pause menu says it was loaded only when it
// was: a failed load has started a new game instead.
TEST_F(ConfirmBox, AFailedLoadDoesNotSayTheGameWasLoaded) {
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_GAME;
    s.savedGameExists = 1;
    game->initMenu(2);
    s.menuSelection = 4;  // 21: load the saved game, of which there is no record
    game->openConfirmBox(1, 291, 294);
    // Answer 0 agrees to the load; the opening had selected the other button.
    s.confirmAnswer = 0;
    press(cGame::KEY_FIRE);
    game->updateConfirmBox();
    EXPECT_FALSE(s.confirmOpen);
    // Kind 301 is the notice that the game was loaded. The box being closed is not enough, as the
    // notice would reuse the same fields.
    EXPECT_NE(s.confirmKind, 301);
}

TEST_F(ConfirmBox, TheRightSoftKeyClosesAllButTheQuestions) {
    cGame_Statics& s = cGameStatics();
    // Kinds 3 and 24 need an answer, so the key must leave them open, while 294 can be dismissed.
    for (auto [kind, stays] : {std::pair{3, true}, std::pair{24, true}, std::pair{294, false}}) {
        game->openConfirmBox(1, 291, kind);
        press(cGame::KEY_SOFT_RIGHT);
        game->updateConfirmBox();
        EXPECT_EQ(s.confirmOpen, stays) << kind;
    }
}

TEST_F(ConfirmBox, StylesPaintTheirButtonsAndZones) {
    struct Case {
        int style;
        const char* golden;
        std::vector<std::pair<int, int>> buttons;  // x, y of each button's left edge
    };
    const Case cases[] = {{0, "confirm_style0", {{185, 410}}},
                          {1, "confirm_style1", {{65, 410}, {305, 410}}},
                          {2, "confirm_style2", {{65, 430}, {305, 430}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        clearScreen();
        newFrame();
        setText(292, "Overwrite the saved game?");
        // Style 2 fills the screen and has no title, hence -1.
        game->openConfirmBox(c.style, c.style == 2 ? -1 : 297, 292);
        game->paintConfirmBox();
        // The selected (right, or only) button is lit.
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            // Opening selects the right button, which is the last in the list; for style 0 that is
            // its single button.
            const bool lit = i + 1 == c.buttons.size();
            EXPECT_EQ(pixel(c.buttons[i].first, c.buttons[i].second), framePixel(kMenuBank, lit ? 38 : 37));
        }
        EXPECT_EQ(zone(11).size(), 4u);
        // The single button of style 0 uses zone 11, the right one, so zone 10 is absent there.
        EXPECT_EQ(zone(10).empty(), c.style == 0);
        if (c.style != 2) {
            EXPECT_EQ(pixel(10, 300), rgb565(77, 81, 72)) << "outline";
        }
        expectGolden(c.golden);
    }
}

class SoftKeys : public MenuScreens {};

TEST_F(SoftKeys, ChoiceByStateAndSubState) {
    struct Case {
        int state, sub, dialogKind, skip, ending;
        int left, right;
    };
    // Left key 2 skips and 0 pauses, right key 1 goes back, and -1 means no key. In sub-state 384
    // skipAllowed decides between skip and pause; in 131 the dialog kind counts as well, and kind
    // 3 removes both keys.
    const Case cases[] = {
        {1, 0, 0, 0, 0, -1, -1},        {2, 384, 0, 1, 0, 2, -1},   {2, 384, 0, 0, 0, 0, -1},
        {2, 130, 0, 0, 0, -1, 1},       {2, 131, 3, 0, 0, -1, -1},  {2, 131, 1, 0, 0, 0, 1},
        {2, 131, 0, 1, 0, 2, -1},       {2, 138, 0, 0, 0, -1, 1},   {2, 137, 0, 0, 0, -1, -1},
        {11, 0, 0, 0, 0, -1, 1},        {14, 0, 0, 0, 1, -1, -1},   {14, 0, 0, 0, 0, -1, 1},
        {15, 0, 0, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.sub << " " << c.dialogKind);
        cGame_Statics& s = cGameStatics();
        // All five inputs are written for each case, since the statics keep the values of the case
        // before.
        s.currentState = c.state;
        s.subState = c.sub;
        s.dialogKind = c.dialogKind;
        s.skipAllowed = static_cast<int8_t>(c.skip);
        s.endingReached = c.ending;
        game->chooseSoftKeys();
        EXPECT_EQ(s.leftSoftKey, c.left);
        EXPECT_EQ(s.rightSoftKey, c.right);
    }
}

TEST_F(SoftKeys, TheLeftKeySkipsOrPausesAndItsZoneIsThereEvenWithoutTheIcon) {
    cGame_Statics& s = cGameStatics();
    struct Case {
        const char* what;
        int skip, hint, script;
        bool touched;
        // The skip icon covers (6, 6) and the pause icon (40, 8), so one pixel for each tells
        // which was drawn and whether it is the touched frame.
        int frameAt6, frameAt40;  // the icon frame drawn there, -1 none
        bool zone;
    };
    // The shown hint hides the pause icon but leaves its zone, so the key still works. Script 731
    // removes both icon and zone even though skipping is allowed.
    const Case cases[] = {
        {"skip", 1, 0, 0, false, 22, -1, true},
        {"skip, touched", 1, 0, 0, true, 21, -1, true},
        {"pause", 0, 0, 0, false, -1, 15, true},
        {"pause, touched", 0, 0, 0, true, -1, 16, true},
        {"pause with the hint shown", 0, 1, 0, false, -1, -1, true},
        {"script 731", 1, 0, ScriptId::SCRIPT_731, false, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.currentState = cGame::STATE_GAME;
        s.subState = 384;
        s.overlayMenuOpen = false;
        s.skipAllowed = static_cast<int8_t>(c.skip);
        s.hintFlag = static_cast<int8_t>(c.hint);
        s.scriptId = c.script;
        s.skipDisabled = true;  // the pause menu may open
        // A touched case leaves its zone here, and the next case would then draw the touched icon.
        s.touchedZone2 = nullptr;
        clearScreen();
        newFrame();
        game->paintSoftKeys();
        if (c.touched) {
            // The zone exists just after a first paint, so the touched icon needs a second one.
            // The screen is cleared in between so that the first icon cannot be mistaken for it.
            touch(1001, false);
            clearScreen();
            game->paintSoftKeys();
        }
        const uint16_t black = 0;
        EXPECT_EQ(pixel(6, 6), c.frameAt6 >= 0 ? framePixel(kIconBank, c.frameAt6) : black);
        EXPECT_EQ(pixel(40, 8), c.frameAt40 >= 0 ? framePixel(kIconBank, c.frameAt40) : black);
        EXPECT_EQ(!zone(1001, true).empty(), c.zone);
    }
}

TEST_F(SoftKeys, BackIconInTheCornerAndThePromptBlinks) {
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_PAGED_TEXT;
    clearScreen();
    newFrame();
    game->paintSoftKeys();
    // Icon frame 17, 32 x 32 with the margin, centred at (480 - 16 - 2, 798 - 16).
    EXPECT_EQ(pixel(462, 782), framePixel(kIconBank, 17));
    // The zone is larger than the icon and starts at y 768, so its 80 rows reach past the lower
    // edge of the screen.
    EXPECT_EQ(zone(1002, true), (std::vector<int>{400, 800 - 32, 80, 80}));
    EXPECT_TRUE(s.touchZones2Locked);
    // The prompt: absent up to 500 ms past the second, drawn from 501 ms.
    const int64_t base = m_clock->now() - m_clock->now() % 1000 + 1000;
    m_clock->advance(static_cast<uint32_t>(base + 500 - m_clock->now()));
    newFrame();
    game->paintPressKeyPrompt(screen(), 720);
    EXPECT_TRUE(zone(1003).empty());
    m_clock->advance(1);
    game->paintPressKeyPrompt(screen(), 720);
    // The prompt's zone covers the whole screen, so a touch anywhere counts.
    EXPECT_EQ(zone(1003), (std::vector<int>{0, 0, 480, 800}));
}

TEST_F(ConfirmBox, TextsInTheirPlaces) {
    // Texts of their own lengths (every other text has two to four glyphs).
    setText(292, "Sure?");
    setText(297, "Saving");
    setText(1, "Y");
    setText(2, "Nonono");
    const uint16_t white = rgb565(0xFFFFFFFFu);
    // Full screen: the message centred on 240 from y 300, no title; the
    // labels of texts 1 and 2 centred on their buttons at y 438.
    clearScreen();
    newFrame();
    game->openConfirmBox(2, -1, 292);
    game->paintConfirmBox();
    // The rows are searched up to 420 to keep the button labels out of the message's extent.
    EXPECT_EQ(inkRows(240, white, 0, 420), std::make_pair(300, 309));
    const std::pair<int, int> message = inkColumns(305, white);
    EXPECT_EQ(width(message), glyphsSpan(5));
    EXPECT_NEAR(middle(message), 240, 3);
    // The left label is in the plain colour and the right one in the selected colour, because
    // opening chose the right button. The column limits keep each search in its own half.
    const std::pair<int, int> left = inkColumns(438, rgb565(0xFFE0E0E0u), 0, 239);
    EXPECT_EQ(width(left), glyphsSpan(1));
    EXPECT_NEAR(middle(left), 120, 3);
    EXPECT_NEAR(middle(inkRows(middle(left), rgb565(0xFFE0E0E0u))), 438, 1);
    const std::pair<int, int> right = inkColumns(438, rgb565(0xFFFFFF00u), 240, 479);
    EXPECT_EQ(width(right), glyphsSpan(6));
    EXPECT_NEAR(middle(right), 360, 3);
    // Framed: the title in the body font's palette 4 centred on 240 from
    // y 261, the message in palette 3 from (12, 293).
    clearScreen();
    newFrame();
    game->openConfirmBox(1, 297, 292);
    game->paintConfirmBox();
    const uint16_t titleInk = rgb565(0xFF40C0FFu), messageInk = rgb565(0xFFC0C0C0u);
    const std::pair<int, int> title = inkColumns(265, titleInk);
    EXPECT_EQ(width(title), glyphsSpan(6));
    EXPECT_NEAR(middle(title), 240, 3);
    EXPECT_EQ(inkRows(title.first, titleInk), std::make_pair(261, 270));
    // The message is left-aligned, so its first column is exact: it starts at 12 and ends at 12
    // plus the span of five glyphs, less one.
    EXPECT_EQ(inkColumns(297, messageInk), std::make_pair(12, 12 + glyphsSpan(5) - 1));
    EXPECT_EQ(inkRows(12, messageInk), std::make_pair(293, 302));
}

TEST_F(SoftKeys, TheSkipIconCarriesText905) {
    setText(905, "S");  // one glyph: every other text has two or more
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_GAME;
    s.subState = 384;
    s.skipAllowed = 1;
    for (bool touched : {false, true}) {
        SCOPED_TRACE(touched);
        s.touchedZone2 = nullptr;
        clearScreen();
        newFrame();
        game->paintSoftKeys();
        if (touched) {
            touch(1001, false);
            clearScreen();
            game->paintSoftKeys();
        }
        // Centred on (w/2, h/2) of the 32 x 32 key, palette 3 while touched.
        const uint16_t ink = rgb565(touched ? 0xFFC0C0C0u : 0xFFFFFFFFu);
        // The search covers columns 0 to 60 of row 16, the middle of the key, and so leaves out
        // anything further right.
        const std::pair<int, int> text = inkColumns(16, ink, 0, 60);
        EXPECT_EQ(width(text), glyphsSpan(1));
        EXPECT_NEAR(middle(text), 16, 3);
    }
}

class Splash : public MenuScreens {};

TEST_F(Splash, BothSplashesPlaceThePictureTheVersionLineAndTheirTexts) {
    cGame_Statics& s = cGameStatics();
    // The picture is expected in slot 1; the other two slots stay null. At 200 x 200 about y 400
    // it covers rows 300 to 499.
    s.splashSprites = spriteBank({nullptr, solidSprite(kDialBank, 1, [](int) { return Size{200, 200}; }), nullptr});
    setText(302, "AB");
    setText(303, "ABC");
    const uint16_t white = rgb565(0xFFFFFFFFu);
    for (bool boot : {true, false}) {
        SCOPED_TRACE(boot ? "boot splash" : "splash");
        clearScreen();
        if (boot) {
            game->paintBootSplash(screen());
        } else {
            game->paintSplash(screen());
        }
        EXPECT_EQ(inkRows(240, framePixel(kDialBank, 0)), std::make_pair(300, 499));
        // The lines from y 660, 700 and 740, each centred on 240.
        std::vector<std::pair<int, int>> runs;
        // Gathers neighbouring rows that hold white pixels into runs, starting below the picture.
        // A row that follows the last run extends it, any other opens a new one, so three lines of
        // ten rows give 660 to 669, 700 to 709 and 740 to 749.
        for (int y = 500; y < 800; ++y) {
            if (inkColumns(y, white).first < 0) continue;
            if (runs.empty() || runs.back().second != y - 1) runs.push_back({y, y});
            runs.back().second = y;
        }
        EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{660, 669}, {700, 709}, {740, 749}}));
        for (int y : {665, 705, 745}) EXPECT_NEAR(middle(inkColumns(y, white)), 240, 3) << y;
        // The two lower lines differ in length, two glyphs against three, so texts 302 and 303
        // cannot change places unnoticed.
        EXPECT_EQ(width(inkColumns(705, white)), glyphsSpan(2));
        EXPECT_EQ(width(inkColumns(745, white)), glyphsSpan(3));
    }
}

TEST_F(MenuScreens, MainMenuGolden) {
    // With a saved game the menu has six rows, so the picture includes item 261.
    cGameStatics().savedGameExists = 1;
    game->initMenu(0);
    frame();
    expectGolden("main_menu");
}

}  // namespace
}  // namespace screens
