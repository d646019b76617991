// The help pages, the scrolling text and the end text.
#include "game/render/IAbout.h"
#include "game/render/IHelp.h"
#include "tests/game/render/ScreenFixture.h"

namespace screens {
namespace {

// Paints the help pages, the scrolling text and the end text, feeds them keys and touches, and
// checks pages, positions, states and pixels. Painting registers the touch zones that a later
// touch is looked up in, so a touch needs a painted frame before it. The scrolling text is
// followed through loadStep, its vertical position, which falls as the text moves up. The statics
// are set directly where a test needs a certain moment.
class TextScreens : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        for (int id : {255, 256, 257}) setText(id, "Walk with the pad. Tap a door to open it. Items are in the list.");
    }
    void helpFrame() {
        // Old zones are dropped before painting, so that those the update finds belong to the page
        // just painted.
        newFrame();
        game->paintHelp(screen());
        game->updateHelpScreen();
    }
    // Scroll frames with key k held (0 none); the scroll positions after each.
    std::vector<int> scroll(int frames, int key = 0) {
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) {
            // The mask is written anew for every frame, so the key counts as held throughout, or
            // the text runs by itself when k is 0.
            cGameStatics().keysHeld = key != 0 ? cGame::keyBit(key) : 0;
            game->updateScrollText();
            out.push_back(game->loadStep);
        }
        return out;
    }
};

TEST_F(TextScreens, LayoutAt480) {
    const IHelp_Statics& h = IHelpStatics();
    // The values are compared in the order the fields are listed. The box is centred: 16 + 448 +
    // 16 = 480.
    EXPECT_EQ((std::vector<int>{h.boxWidth, h.boxHeight, h.boxX, h.boxY, h.titleY, h.margin, h.textX, h.textTop,
                                h.textWidth, h.textHeight, h.arrowY}),
              (std::vector<int>{448, 680, 16, 40, 24, 30, 35, 70, 388, 620, 640}));
    const IAbout_Statics& a = IAboutStatics();
    EXPECT_EQ((std::vector<int>{a.boxWidth, a.boxHeight, a.boxX, a.boxY, a.textTop, a.textHeight}),
              (std::vector<int>{448, 680, 16, 60, 70, 670}));
    EXPECT_EQ(cGameStatics().cornerZoneSize, 80);
}

TEST_F(TextScreens, HelpPagesTurnAndWrap) {
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_PAGED_TEXT;
    struct Step {
        int key, page;
    };
    // Three pages, 0 to 2: left from 0 wraps to 2 and right from 2 wraps to 0. The number keys 4
    // and 6 turn like left and right.
    const Step steps[] = {{cGame::KEY_LEFT, 2}, {cGame::KEY_LEFT, 1}, {cGame::KEY_NUM6, 2},
                          {cGame::KEY_RIGHT, 0}, {cGame::KEY_NUM4, 2}};
    s.helpPage = 0;
    for (const Step& st : steps) {
        helpFrame();
        press(st.key);
        game->updateHelpScreen();
        EXPECT_EQ(s.helpPage, st.page);
        EXPECT_EQ(s.keysHeld, 0) << "the masks are cleared";
    }
    // A released touch on the right arrow's zone turns too.
    s.helpPage = 1;
    newFrame();
    game->paintHelp(screen());
    // The zone matches the arrow it belongs to: 255 + 15 and 630 + 10 give its centre at (270,
    // 640).
    EXPECT_EQ(zone(4), (std::vector<int>{255, 630, 30, 20}));
    EXPECT_EQ(zone(3), (std::vector<int>{195, 630, 30, 20}));
    touch(4, true);
    game->updateHelpScreen();
    EXPECT_EQ(s.helpPage, 2);
}

TEST_F(TextScreens, HelpLeavesToWhereItCameFrom) {
    cGame_Statics& s = cGameStatics();
    // The return menu decides the next state: 2 resumes the game and 0 opens the main menu.
    for (auto [from, to] : {std::pair{2, cGame::STATE_GAME}, std::pair{0, cGame::STATE_MAIN_MENU}}) {
        s.currentState = cGame::STATE_PAGED_TEXT;
        s.helpReturnMenu = from;
        helpFrame();
        press(cGame::KEY_SOFT_RIGHT);
        game->updateHelpScreen();
        EXPECT_EQ(s.currentState, to);
    }
}

TEST_F(TextScreens, HelpPageGolden) {
    cGameStatics().helpPage = 1;
    clearScreen();
    newFrame();
    game->paintHelp(screen());
    // The left arrow at (240 - w, 640), the counter "2/3" under it.
    EXPECT_EQ(pixel(210, 640), framePixel(kMenuBank, 43));
    // Checked apart from the golden, so that a misplaced arrow is reported as such.
    EXPECT_EQ(pixel(270, 640), framePixel(kMenuBank, 45));
    expectGolden("help_page");
}

TEST_F(TextScreens, HelpArrowsAndThePageCounter) {
    // A body font whose digits differ in width, so that the number shows.
    cGame_Statics& s = cGameStatics();
    Array::storeReference(static_cast<Array*>(s.fonts), 0,
                          digitWidthFont({0xFFFFFFFF, 0xFFFF4040, 0xFF40FF40, 0xFFC0C0C0, 0xFF40C0FF}));
    // The counter is searched for in this one colour of the font, which tells it from the arrows
    // beside it.
    const uint16_t ink = rgb565(0xFFC0C0C0u);
    const std::u16string counters[] = {u"1/3", u"2/3", u"3/3"};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        s.helpPage = page;
        clearScreen();
        newFrame();
        game->paintHelp(screen());
        // The 30 x 20 arrows about (240 -/+ 30, 640).
        EXPECT_EQ(inkColumns(640, framePixel(kMenuBank, 43)), std::make_pair(195, 224));
        EXPECT_EQ(inkRows(210, framePixel(kMenuBank, 43)), std::make_pair(630, 649));
        EXPECT_EQ(inkColumns(640, framePixel(kMenuBank, 45)), std::make_pair(255, 284));
        // Page + 1, literal 109 and 3, centred on 240 from y 640 - 20/4.
        const std::pair<int, int> counter = inkColumns(640, ink, 225, 254);
        // The search covers only columns 225 to 254, the gap between the two arrows. As the digits
        // differ in width, a wrong page number gives a wrong span.
        EXPECT_EQ(width(counter), digitWidthFontSpan(counters[page]));
        EXPECT_NEAR(middle(counter), 240, 3);
        EXPECT_EQ(inkRows(counter.first, ink, 600, 700), std::make_pair(635, 644));
    }
}

TEST_F(TextScreens, ScrollingTextKeepsItsOwnLayout) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line" + std::to_string(i) + "\n";
    setText(365, text.c_str());
    setText(902, "");
    setText(903, "");
    setText(904, "");
    game->initScrollText();
    auto* lines = static_cast<ShortArray*>(cGameStatics().scrollTextLines);
    ASSERT_NE(lines, nullptr);
    // A copy is needed, because the lines could be overwritten in place and a pointer would then
    // compare them with themselves.
    const std::vector<int16_t> before(lines->data(), lines->data() + lines->m_length);
    EXPECT_EQ(game->loadStep, 740);
    // Another wrap (the help page) must not change the scrolling text's.
    static_cast<ASprite*>(static_cast<ObjectArray*>(cGameStatics().fonts)->data()[0])
        ->wrapText(String::fromCString("a b c"), 20, false);
    const std::vector<int16_t> after(lines->data(), lines->data() + lines->m_length);
    EXPECT_EQ(before, after);
}

TEST_F(TextScreens, ScrollingByKeysDragAndRelease) {
    setText(365, "one two three");
    game->initScrollText();
    cGame_Statics& s = cGameStatics();
    s.scrollTextReturnMenu = 0;
    game->loadStep = 500;
    // The text moves 2 px a frame by itself and 4 px with down held.
    EXPECT_EQ(scroll(2), (std::vector<int>{498, 496}));
    EXPECT_EQ(scroll(1, cGame::KEY_DOWN), (std::vector<int>{492}));
    game->loadStep = 795;
    // Up moves it back by 4 px a frame. At 803 it is past 800, so the next frame puts it at 70 -
    // 12 = 58.
    EXPECT_EQ(scroll(3, cGame::KEY_UP), (std::vector<int>{799, 803, 70 - 12})) << "then its end position";
    // Held still: stopped; dragged 50 px up: 5 px a frame; released: 4, 3, 2, 1, then 2.
    game->loadStep = 500;
    s.pointerDown = true;
    EXPECT_EQ(scroll(1), (std::vector<int>{500}));
    s.pointerDown = false;
    s.touchDragged = true;
    // The finger is 50 px above where it went down, and a tenth of that is moved in each frame.
    s.pointerPressY = 400;
    s.pointerY = 350;
    EXPECT_EQ(scroll(2), (std::vector<int>{495, 490}));
    s.touchDragged = false;
    s.touchReleased = true;
    // The speed runs down from where the drag left off: 490 - 4 = 486, then 483, 481 and 480, and
    // then the usual 2 px to 478.
    EXPECT_EQ(scroll(5), (std::vector<int>{486, 483, 481, 480, 478}));
}

TEST_F(TextScreens, AtTheEndingOnePassLeadsToTheEndText) {
    cGame_Statics& s = cGameStatics();
    setText(365, "the end");
    game->initScrollText();
    s.currentState = cGame::STATE_SCROLLING_TEXT;
    s.endingReached = true;
    s.promoAvailable = true;
    s.scrollTextReturnMenu = -1;
    // The back key is ignored.
    press(cGame::KEY_SOFT_RIGHT);
    s.keysPressed = 0;
    game->updateScrollText();
    // The text is still loaded, so the key has not closed the screen.
    EXPECT_NE(s.scrollText, nullptr);
    s.keysHeld = 0;
    // Above the text's top it restarts at 800: the pass is complete.
    game->loadStep = 70 - 12;
    game->updateScrollText();
    EXPECT_FALSE(s.endingReached);
    EXPECT_EQ(s.currentState, cGame::STATE_END_TEXT);
}

TEST_F(TextScreens, EndTextCornerButtonLeadsToThePromotion) {
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_END_TEXT;
    clearScreen();
    newFrame();
    game->paintEndText(screen());
    // The corner button's zone has the size of cornerZoneSize, 80 by 80.
    EXPECT_EQ(zone(0), (std::vector<int>{0, 0, 80, 80}));
    EXPECT_EQ(pixel(18, 18), framePixel(kIconBank, 20));
    touch(0, true);
    newFrame();
    game->paintEndText(screen());
    // The touch is set again after repainting, so that it points at the zone of the new frame. The
    // paint that follows handles it, with no update call between.
    touch(0, true);
    game->paintEndText(screen());
    EXPECT_EQ(s.currentState, cGame::STATE_CROSS_PROMOTION);
}

}  // namespace
}  // namespace screens
