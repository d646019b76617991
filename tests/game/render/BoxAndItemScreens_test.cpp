// The message box, the code entry, the item list, the item exchange and
// its transfer, painted over a black frame.
#include "game/render/ITouch.h"
#include "runtime/Log.h"
#include "runtime/PendingException.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/game/render/ScreenFixture.h"

namespace screens {
namespace {

// Paints the game's dialog boxes and item screens into a test frame and reads back pixels, touch
// zones and game fields. A test opens a box or sets up the players' items, clears the screen,
// starts a frame, paints, and then checks the result. State passes through the shared cGameStatics
// and through fields of the game object: painting leaves measurements there, such as the visible
// text height, which later checks and scroll positions use. The derived item fixture runs the same
// setup and then switches to the item list. Zones are read as x, y, width and height, and a zone
// that was not registered is empty.
class MessageBox : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        cGameStatics().currentState = cGame::STATE_GAME;
        SetUpItems();
    }
    // Rows equal to item ids; count kinds: 1 plain, 2-6 ammunition slots.
    void SetUpItems() {
        // An ammunition kind uses the slot one below its number: item 2 has kind 3 and counts in
        // slot 2. Items 5 and 6 both have kind 6 and so share slot 5.
        installItems(8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 6}, {7, 1}});
        game->activePlayer->unit->type = 1;
    }
    // Declaring this overload would hide the fixture's own text, which the tests use to read game
    // strings back, so the using line below brings that one in again.
    static String* text(const char* t) { return String::fromCString(t); }
    using ScreenFixture::text;
    // Opening the box is left to the test, so the same box can be painted again after its scroll
    // or the script step has changed.
    void paint() {
        clearScreen();
        newFrame();
        game->paintMessageBox(screen());
    }
};

TEST_F(MessageBox, PlacementByKind) {
    struct Case {
        int kind, scriptId, boxY, boxH;
    };
    // The screen is 480 x 800. Kinds 0 and 2 sit at the bottom with six rows free: 162 high from y
    // 632, or 84 high from y 710. Kind 1 sits at the top.
    const Case cases[] = {
        {0, 0, 800 - 6 - 162, 162},
        {2, 0, 800 - 6 - 84, 84},
        {1, 0, 9, 84},
        {0, 181, 9 + 30, 162},  // at the top, below the soft-key icon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.scriptId);
        cGameStatics().scriptId = static_cast<int16_t>(c.scriptId);
        game->openMessageBox(c.kind, 0, text("Hello there"), 0);
        // Later tests depend on this change of sub-state: one that needs another must set it again
        // after opening a box.
        EXPECT_EQ(cGameStatics().subState, cGame::SUBSTATE_DIALOG);
        paint();
        // The outline belongs to the box, which covers columns 6 to 473; the edge colour lies one
        // pixel outside it, hence column 5 and row boxY - 1.
        EXPECT_EQ(pixel(6, c.boxY + 20), rgb565(77, 81, 72)) << "left outline";
        EXPECT_EQ(pixel(5, c.boxY + 20), rgb565(8, 78, 86)) << "outer edge";
        EXPECT_EQ(pixel(6, c.boxY - 1), rgb565(8, 78, 86)) << "top edge";
        EXPECT_EQ(pixel(473, c.boxY + c.boxH - 1), rgb565(77, 81, 72)) << "bottom right of the outline";
    }
}

TEST_F(MessageBox, PortraitsBySpeaker) {
    struct Case {
        int speaker, frame;
    };
    // 2 is the controlled character (unit type 1); above 2 one less; none past 4.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {5, 4}, {6, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speaker);
        // Kind 0 puts the box at y 632 with height 162, so the portrait starts at row 794 and only
        // its top six rows are on screen. The sample is ten columns and two rows into it.
        game->openMessageBox(0, c.speaker, text("Hi"), 0);
        paint();
        // Portraits are drawn from their top left at (W - 91, y + h) = (389, 794).
        const uint16_t at = pixel(389 + 10, 796);
        if (c.frame >= 0) {
            EXPECT_EQ(at, framePixel(kPortraitBank, c.frame));
        } else {
            // Speaker 6 would map to frame 5, one past the last portrait, so the cleared black
            // must remain.
            EXPECT_EQ(at, 0);
        }
    }
}

TEST_F(MessageBox, FullScreenTextAndItsPromptDuringTheFirstScript) {
    cGame_Statics& s = cGameStatics();
    s.scriptId = 0;
    s.scriptPhase = 1;
    game->scriptStep = 0;
    setText(0, "press");
    // The prompt shows in the second half of each second.
    m_clock->advance(static_cast<uint32_t>(1600 - m_clock->now() % 1000));
    game->openMessageBox(3, 0, text("Long ago"), 0);
    paint();
    EXPECT_EQ(pixel(6, 700), 0) << "the frame is covered";
    // Painting stores the visible text height here. The prompt at step 0 costs 60 rows and leaves
    // 728; at step 2 only 20 are kept back and 768 remain.
    EXPECT_EQ(game->messageValue, 800 - 60 - 12);
    // The whole screen is one touch zone, so a tap at any point counts.
    EXPECT_EQ(zone(1003), (std::vector<int>{0, 0, 480, 800}));
    game->scriptStep = 2;
    paint();
    EXPECT_EQ(game->messageValue, 800 - 20 - 12);
}

TEST_F(MessageBox, TheIconIsTheItemsOwnAndOneOutsideTheSpriteIsSkipped) {
    // Icon 11 would need frame 12 of the 12-frame icon sprite.
    installItems(12, {{0, 1}});
    iconOf(game->player1, 11) = 11;
    // Item 3 gets icon 6, so frame 7 is expected; a lookup by item number would draw frame 4.
    iconOf(game->player1, 3) = 6;
    clearScreen();
    const std::string log = logOf([&] { game->paintInventoryIcon(screen(), 11, 100, 100); });
    // The bad frame must be caught before the sprite is indexed: nothing is drawn, no exception is
    // left pending, and the log names the frame and the valid range.
    EXPECT_EQ(pixel(110, 110), 0);
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
    game->paintInventoryIcon(screen(), 3, 100, 100);
    EXPECT_EQ(pixel(110, 110), framePixel(kItemIconBank, 7)) << "frame 1 + the item's icon, not its number";
    EXPECT_NE(log.find("item icon frame 12 outside 0..11"), std::string::npos) << log;
}

TEST_F(MessageBox, FastForwardKeepsOnlyTheItemMessage) {
    cGame_Statics& s = cGameStatics();
    s.subState = cGame::SUBSTATE_PLAY;
    s.fastForward = true;
    game->openMessageBox(0, 0, text("skipped"), 0);
    // An ordinary message is dropped during fast forward: the sub-state stays as it was and no
    // dialog opens.
    EXPECT_EQ(s.subState, cGame::SUBSTATE_PLAY);
    // Fast forward is still on at this call. Announcing an item has to switch it off first, or its
    // own message would be dropped in the same way.
    game->announceItem(7, 1);
    EXPECT_FALSE(s.fastForward);
    EXPECT_EQ(s.subState, cGame::SUBSTATE_DIALOG);
    EXPECT_EQ(s.dialogKind, 2);
    EXPECT_TRUE(owned(game->player1, 7));
    EXPECT_EQ(text(game->messageObject), u"T25 T414.");
}

TEST_F(MessageBox, DescriptionArrowsFollowTheScroll) {
    cGame_Statics& s = cGameStatics();
    std::string longText;
    // 700 words are far more than the box can show, so the text has to scroll.
    for (int i = 0; i < 700; ++i) longText += "word ";
    game->describedItem = 7;
    game->openMessageBox(1, 0, text(longText.c_str()), 0);
    paint();
    // After painting, messageValue holds the visible height and textBoxY the height of the whole
    // text; textBoxX is the scroll offset. The largest offset is therefore height - visible.
    const int visible = game->messageValue, height = game->textBoxY;
    // The arrow checks mean something only if the text overflows, so the test stops here
    // otherwise.
    ASSERT_GT(height, visible);
    EXPECT_EQ(zone(1).size(), 4u);
    EXPECT_EQ(zone(2).size(), 4u);
    // Looks at one pixel on the zone's middle row, ten columns left of its centre, and compares it
    // with the frame's colour. The zones exist at both ends of the text, so only the pixel tells
    // whether an arrow was drawn.
    auto arrowDrawn = [&](int zoneId, int frame) {
        const std::vector<int> z = zone(zoneId);
        return pixel(z[0] + z[2] / 2 - 10, z[1] + z[3] / 2) == framePixel(kMenuBank, frame);
    };
    EXPECT_FALSE(arrowDrawn(1, 39));
    EXPECT_TRUE(arrowDrawn(2, 41));
    // The last scroll position: the up arrow appears and the down arrow goes.
    game->textBoxX = height - visible;
    paint();
    EXPECT_TRUE(arrowDrawn(1, 39));
    EXPECT_FALSE(arrowDrawn(2, 41)) << "at the end of the text";
    (void)s;
}

TEST_F(MessageBox, DescriptionArrowZonesBobWithTheClock) {
    std::string longText;
    for (int i = 0; i < 700; ++i) longText += "word ";
    game->describedItem = 7;
    game->openMessageBox(1, 0, text(longText.c_str()), 0);
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        // 199 is the last millisecond of a 200 ms step: b = 1 paints at 6399 and must still be
        // shifted by exactly one row.
        game->currentTime = 6000 + 200 * b + 199;
        paint();
        // The text box below the header: from 9 + 84 + 8, its text 6 + 80
        // further down and 643 - 12 - 160 high; the arrows 32 x 22.
        EXPECT_EQ(game->messageValue, 471);
        // The text starts at 9 + 84 + 8 + 6 + 80 = 187. The arrows move apart as b grows: the
        // upper zone starts at 159 - b, the lower at 659 + b.
        EXPECT_EQ(zone(1), (std::vector<int>{224, 187 - b - 22 - 6, 32, 22}));
        EXPECT_EQ(zone(2), (std::vector<int>{224, 187 + 471 + b + 1, 32, 22}));
        // The arrow's ink is 20 rows high and sits one row inside its 22-row zone at the top and
        // the bottom.
        EXPECT_EQ(inkRows(240, framePixel(kMenuBank, 41), 600, 799), std::make_pair(660 + b, 679 + b));
    }
}

TEST_F(MessageBox, OpenedFromTheItemListTheBoxKeepsTheTimeTheWorldFroze) {
    cGame_Statics& s = cGameStatics();
    game->currentTime = 50000;
    game->dialogStartTime = 20000;
    s.subState = cGame::SUBSTATE_ITEM_LIST;
    game->openMessageBox(1, 2, text("About it"), 0);
    // The world had already stopped at 20000 when the list opened. Taking the current time here
    // would lose the 30000 ms spent in the list.
    EXPECT_EQ(game->dialogStartTime, 20000);
    // Opening the box changed the sub-state, so play is set again by hand; from play the start
    // time is the current time.
    s.subState = cGame::SUBSTATE_PLAY;
    game->openMessageBox(0, 0, text("Hello"), 0);
    EXPECT_EQ(game->dialogStartTime, 50000);
}

TEST_F(MessageBox, CodeEntryBoxAndCharacters) {
    cGame_Statics& s = cGameStatics();
    game->openCodeEntry(text("Code"), 0, 4);
    EXPECT_EQ(s.subState, cGame::SUBSTATE_CODE_ENTRY);
    // Literal 124 holds two characters: the rest is padded with '0'.
    EXPECT_EQ(text(game->messageBuffer->toString()), u"AB00");
    EXPECT_EQ(game->messageParam, 1);
    // Puts the cursor on the second character, which the colour check below expects at i = 1.
    game->dialogScroll = 1;
    paint();
    // The 160-wide code box at (160, 160), 60 high.
    EXPECT_EQ(pixel(160, 170), rgb565(77, 81, 72));
    EXPECT_EQ(pixel(319, 170), rgb565(77, 81, 72));
    EXPECT_EQ(pixel(159, 170), rgb565(8, 78, 86));
    // Characters centred at x 192, 225, 258, 291 on y 190; the cursor one in
    // palette 1.
    const uint16_t plain = rgb565(0xFFE0E0E0u), cursor = rgb565(0xFFFFFF00u);
    for (int i = 0; i < 4; ++i) {
        // Centres are 33 pixels apart: i = 3 gives 192 + 99 = 291. The sample is taken just left
        // of the centre and four rows above it, where the glyph has ink.
        const int x = 192 + 33 * i;
        EXPECT_EQ(pixel(x - 1, 186), i == 1 ? cursor : plain) << i;
    }
    EXPECT_EQ(zone(14).size(), 4u);
    expectGolden("code_entry");
}

TEST_F(MessageBox, DialDrawsItsPointer) {
    // The setting is read from the story state while painting: value 5 shows pointer frame 7 at
    // the centre, and 70 pixels to the left the sample meets the dial's frame 1.
    game->storyState[cGame::kDialSetting] = 5;
    game->openDial(text("Turn"), 0);
    paint();
    EXPECT_EQ(pixel(240, 300), framePixel(kDialBank, 7));
    EXPECT_EQ(pixel(240 - 70, 300), framePixel(kDialBank, 1));
}

// Builds on the message box fixture to reuse its item table. The base setup has to run first,
// since it creates the game and enters the game state; the sub-state is set after that.
class ItemScreens : public MessageBox {
protected:
    void SetUp() override {
        MessageBox::SetUp();
        cGameStatics().subState = cGame::SUBSTATE_ITEM_LIST;
    }
};

TEST_F(ItemScreens, ItemListRowsStylesAndZones) {
    cGame_Players* p = game->player1;
    own(p, {0, 2, 3, 7});
    // The item in use and the cursor row are separate values. Both are 3 here because the blinking
    // frame needs them to coincide.
    p->selectedItem = 3;
    game->dialogScroll = 3;
    clearScreen();
    newFrame();
    game->paintItemList(screen());
    EXPECT_EQ(game->textBoxY, 6);
    // Rows at y = bh + 80 + 70k (bh = 22), owned rows only, zones 100 + row.
    EXPECT_EQ(zone(100), (std::vector<int>{11, 106, 443, 58}));
    EXPECT_TRUE(zone(101).empty());
    EXPECT_EQ(zone(102), (std::vector<int>{11, 176, 443, 58}));
    EXPECT_EQ(zone(103), (std::vector<int>{11, 246, 443, 58}));
    EXPECT_EQ(zone(107), (std::vector<int>{11, 316, 443, 58}));
    // The selected row that holds the selected item has the blinking frame
    // (white outside the box), others none.
    EXPECT_EQ(pixel(9, 248), rgb565(255, 255, 255));
    EXPECT_NE(pixel(9, 178), rgb565(255, 255, 255));
    // The lower arrow follows the last row: 102 + 4 x 70 = 382.
    EXPECT_EQ(zone(2), (std::vector<int>{224, 382, 32, 22}));
    expectGolden("item_list");
}

TEST_F(ItemScreens, ItemListTitleAndDescriptionClip) {
    cGame_Players* p = game->player1;
    own(p, {0, 7});
    game->dialogScroll = 7;
    std::string longText;
    // Long enough that the clip, not the end of the text, decides the last painted row.
    for (int i = 0; i < 400; ++i) longText += "word ";
    setText(415, longText.c_str());
    clearScreen();
    newFrame();
    game->paintItemList(screen());
    // Text 32 from (160, 20), left aligned, on the grey background.
    auto inkOf = [&](int x, int y) { return pixel(x, y) != rgb565(58, 60, 55); };
    // spanOf gives the first and last position that meet the test, with a negative first when none
    // does.
    EXPECT_EQ(spanOf(0, 479, [&](int x) { return inkOf(x, 25); }).first, 160);
    EXPECT_TRUE(inkOf(160, 20));
    EXPECT_FALSE(inkOf(160, 19));
    // The description from Y + 2 = 554 (Y = 20 + 510 + 22) clipped at
    // Y + 9 + 7 x 13 (the first font's line height): lines every 12 rows.
    auto textRow = [&](int y) { return spanOf(9, 448, [&](int x) { return pixel(x, y) != 0; }).first >= 0; };
    // The clip ends at 552 + 9 + 91 = 652, exclusive. The ninth line starts at 554 + 8 x 12 = 650,
    // so just its first two rows are visible.
    EXPECT_EQ(spanOf(552, 739, textRow), std::make_pair(554, 651));
}

TEST_F(ItemScreens, ExchangeLayout) {
    cGame_Statics& s = cGameStatics();
    s.subState = cGame::SUBSTATE_ITEM_EXCHANGE;
    // Fixes the label offset: 23 - 11 / 2 is 18 in integer division, so the row at 104 has its
    // count at 122.
    game->fontMetric = 11;
    // Keys in row order: ammunition slots 1-5, then the two labels.
    installItems(8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 36}, {7, 37}});
    own(game->player1, {1, 2, 6, 7});
    own(game->player2, {2, 3, 7});
    // Single-digit counts keep every label one glyph wide, which the width check below relies on.
    game->player1->ammo->data()[1] = 7;
    game->player2->ammo->data()[2] = 4;
    // Portraits about their origin, so that they show above the panel.
    Array::storeReference(static_cast<Array*>(s.hudSprites), 3, solidSprite(kPortraitBank, 2, [](int) { return Size{80, 80}; }));
    // Item 6 is player 1's third owned row and item 7 is player 2's third, so both selections lie
    // at 104 + 2 x 70 = 244.
    game->exchangeState[0] = 6;
    game->exchangeState[1] = 7;
    const uint16_t white = rgb565(255, 255, 255);
    for (int focus : {0, 1}) {
        SCOPED_TRACE(focus);
        game->exchangeFlags = static_cast<int16_t>(focus);
        clearScreen();
        newFrame();
        game->paintItemExchange(screen());
        // Title 33 centred on 240; portraits at (2, 74) and (480 - 84, 74).
        const std::pair<int, int> title = inkColumns(25, white);
        EXPECT_EQ(width(title), glyphsSpan(3));
        EXPECT_NEAR(middle(title), 240, 3);
        // The 80-wide portraits are centred on their x. The left one spans -38 to 41 and is cut at
        // the screen edge, the right one 356 to 435.
        EXPECT_EQ(inkColumns(50, framePixel(kPortraitBank, 0)), std::make_pair(0, 41));
        EXPECT_EQ(inkColumns(50, framePixel(kPortraitBank, 1)), std::make_pair(356, 435));
        // Rows 70 apart from y 22 + 82; the style-3 frame only on the
        // focused column's selected row (both at y 244).
        EXPECT_EQ(pixel(5, 270) == white, focus == 0);
        EXPECT_EQ(pixel(243, 270) == white, focus == 1);
        // Count labels centred at y + 23 - 11/2: numbers at 133 and 371,
        // literals 126 and 127 at 133 and 378.
        struct Label {
            int x, y;
        };
        for (const Label& l : {Label{133, 122}, Label{133, 192}, Label{133, 262}, Label{133, 332}, Label{371, 122},
                               Label{371, 192}, Label{378, 262}}) {
            SCOPED_TRACE(testing::Message() << l.x << " " << l.y);
            // The search is limited to 12 columns either side, so white ink from the rest of the
            // row is not measured as part of the label.
            const std::pair<int, int> ink = inkColumns(l.y + 4, white, l.x - 12, l.x + 12);
            EXPECT_EQ(width(ink), glyphsSpan(1));
            EXPECT_NEAR(middle(ink), l.x, 1);
            EXPECT_EQ(inkRows(ink.first, white, l.y - 8, l.y + 15), std::make_pair(l.y, l.y + 9));
        }
        // Tracks: left at 240 - 18, t = 384 - 22 - 86; right at 480 - 20,
        // t = 314 - 82 - 22, four rows shorter. Thumbs at (position - 1) x
        // (t - 20, right t - 24) / (owned - 2) below 22 + 84.
        const uint16_t outline = rgb565(54, 76, 25), side = rgb565(63, 88, 29);
        const uint16_t thumbOutline = rgb565(129, 117, 113), thumb = rgb565(64, 67, 60);
        // The left track is 276 rows, 104 to 379. On the right t is 314 - 82 - 22 = 210, less four
        // rows, which gives 104 to 309. The side colour fills the track one row inside the
        // outline.
        EXPECT_EQ(inkRows(236, outline), std::make_pair(104, 104 + 275));
        EXPECT_EQ(inkRows(237, side), std::make_pair(105, 105 + 273));
        EXPECT_EQ(inkRows(474, outline), std::make_pair(104, 104 + 205));
        EXPECT_EQ(inkRows(475, side), std::make_pair(105, 105 + 203));
        EXPECT_EQ(inkRows(459, side), std::make_pair(105, 105 + 203));
        // Positions count from 0, so both selections are at 2. Left: 1 x (276 - 20) / (4 - 2) =
        // 128. Right: 1 x (210 - 24) / (3 - 2) = 186. The thumb's outline is 16 rows high with 14
        // rows of fill inside.
        EXPECT_EQ(inkRows(229, thumbOutline), std::make_pair(106 + 128, 106 + 128 + 15));
        EXPECT_EQ(inkRows(229, thumb), std::make_pair(107 + 128, 107 + 128 + 13));
        EXPECT_EQ(inkRows(467, thumbOutline), std::make_pair(106 + 186, 106 + 186 + 15));
        EXPECT_EQ(inkRows(467, thumb), std::make_pair(107 + 186, 107 + 186 + 13));
    }
}

TEST_F(ItemScreens, TransferTable) {
    struct Case {
        const char* what;
        int row;
        std::vector<int> giverOwns, takerOwns;
        int giverAmmo, ammoSlot;
        int result;
        bool giverKeeps, takerGets;
        int giverAmmoAfter, takerAmmoAfter;
    };
    // A weapon's ammunition goes over one unit at a time, only to a player who owns the weapon,
    // and the giver keeps the weapon even at zero. Item 6 also moves by the unit but brings the
    // item with it, and the giver loses it with the last one. A plain item moves whole.
    const Case cases[] = {
        {"weapon ammunition to an owner", 2, {2}, {2}, 3, 2, 0, true, true, 2, 1},
        {"weapon ammunition to a non-owner", 2, {2}, {}, 3, 2, 0, true, false, 3, 0},
        {"the last unit of a weapon", 2, {2}, {2}, 1, 2, 0, true, true, 0, 1},
        {"item 6 with units left", 6, {6}, {}, 2, 5, 1, true, true, 1, 1},
        {"item 6's last unit", 6, {6, 1}, {}, 1, 5, 1, false, true, 0, 1},
        {"a plain item", 7, {7, 1}, {}, 0, 0, 1, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs fresh counts: the third expects one unit in the slot that the first has
        // already raised to one.
        SetUpItems();
        cGame_Players* S = game->player1;
        cGame_Players* T = game->player2;
        own(S, c.giverOwns);
        own(T, c.takerOwns);
        S->ammo->data()[c.ammoSlot] = static_cast<int8_t>(c.giverAmmo);
        // With 0 the left column, player 1, is the giver.
        game->exchangeFlags = 0;
        game->exchangeState[0] = c.row;
        // Painting the exchange normally leaves this value; nothing is painted here, so the test
        // sets it itself.
        game->exchangeState[4] = 6;
        const int item = c.row;
        // The result is 1 when the taker gets the item itself and 0 when at most ammunition has
        // moved.
        EXPECT_EQ(game->updateItemExchange(), c.result);
        EXPECT_EQ(owned(S, item), c.giverKeeps);
        EXPECT_EQ(owned(T, item), c.takerGets);
        EXPECT_EQ(S->ammo->data()[c.ammoSlot], c.giverAmmoAfter);
        EXPECT_EQ(T->ammo->data()[c.ammoSlot], c.takerAmmoAfter);
        // In both cases where the giver loses the item, item 1 is the only one left, so the
        // selection must move back to row 1.
        if (!c.giverKeeps) {
            EXPECT_EQ(game->exchangeState[0], 1) << "back to the previous owned row";
        }
    }
}

TEST_F(ItemScreens, SelectionBackWrapsOnceThenRowZero) {
    // The giver owns only row 0's item after the move: one pass, row 0.
    cGame_Players* S = game->player1;
    // Giving item 7 away leaves row 0 alone, so the backward search passes the empty rows 6 to 1
    // before it stops.
    own(S, {0, 7});
    game->exchangeState[0] = 7;
    game->exchangeState[4] = 6;
    EXPECT_EQ(game->updateItemExchange(), 1);
    EXPECT_EQ(game->exchangeState[0], 0);
    // Owning nothing at all ends on row 0 too, without looping.
    SetUpItems();
    own(game->player1, {7});
    game->exchangeState[0] = 7;
    EXPECT_EQ(game->updateItemExchange(), 1);
    EXPECT_EQ(game->exchangeState[0], 0);
    // From row 0 the search goes on from the last row.
    installItems(8, {{7, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 6}, {0, 1}});
    own(game->player1, {7, 0});
    game->exchangeState[0] = 0;
    game->exchangeState[4] = 6;
    EXPECT_EQ(game->updateItemExchange(), 1);
    EXPECT_EQ(game->exchangeState[0], 7);
}

TEST_F(ItemScreens, ExchangeThumbsStayInTheirTracks) {
    cGameStatics().subState = cGame::SUBSTATE_ITEM_EXCHANGE;
    game->fontMetric = 11;
    // The thumb position divides by owned - 2, which is zero for two items, and the first row
    // gives a position of -1. Short lists are therefore tried along with a longer one.
    for (int owned : {2, 3, 5}) {
        SCOPED_TRACE(owned);
        SetUpItems();
        std::vector<int> items;
        for (int i = 0; i < owned; ++i) items.push_back(7 - i);
        own(game->player1, items);
        own(game->player2, items);
        // The owned items fill the end of the list, so these are the last and the first owned row:
        // with three items, rows 7 and 5.
        for (int row : {7, 7 - owned + 1}) {
            game->exchangeState[0] = game->exchangeState[1] = row;
            clearScreen();
            newFrame();
            game->paintItemExchange(screen());
            // Thumb fill colour anywhere in the left track column, and never
            // below its bottom.
            const int top = 22 + 82;
            int first = -1, last = -1;
            for (int y = 0; y < 800; ++y) {
                if (pixel(240 - 18 + 3, y) == rgb565(64, 67, 60)) {
                    if (first < 0) first = y;
                    last = y;
                }
            }
            // Also fails when no thumb was painted, because first is then still -1.
            ASSERT_GE(first, top) << row;
            // Walks down a column inside the track until the first black row, which marks the
            // bottom because the frame was cleared to black.
            int trackEnd = top;
            while (pixel(240 - 18 + 6, trackEnd) != 0 && trackEnd < 800) ++trackEnd;
            EXPECT_LE(last, trackEnd) << row;
        }
    }
}

TEST_F(ItemScreens, ExchangeListsAndGolden) {
    cGameStatics().subState = cGame::SUBSTATE_ITEM_EXCHANGE;
    game->fontMetric = 11;
    own(game->player1, {0, 2, 6, 7});
    own(game->player2, {2, 3});
    game->player1->ammo->data()[2] = 7;
    game->exchangeState[0] = 2;
    game->exchangeState[1] = 3;
    clearScreen();
    newFrame();
    game->paintItemExchange(screen());
    // Painting writes this field; the transfer tests, which do not paint, set the same value by
    // hand.
    EXPECT_EQ(game->exchangeState[4], 6);
    EXPECT_EQ(zone(100).size(), 4u);
    // The right column registers its rows from 200 and the left from 100, so the same item can be
    // tapped on either side. Player 2 does not own item 1, hence no zone 201.
    EXPECT_EQ(zone(202).size(), 4u);
    EXPECT_TRUE(zone(201).empty());
    expectGolden("item_exchange");
}

TEST_F(ItemScreens, ItemOrderOutsideItsTableSkipsTheRow) {
    // A table shorter than the item list: the rows past it are skipped.
    ByteArray* shortTable = ObjectRuntime::newByteArray(4);
    shortTable->data()[0] = 0;
    shortTable->data()[1] = 1;
    shortTable->data()[2] = 1;
    shortTable->data()[3] = 1;
    game->itemOrder = shortTable;
    // Item 7 is owned but its row lies past the short table. It must be left out without raising
    // an exception, while the rows the table does cover still get their zones.
    own(game->player1, {0, 1, 7});
    clearScreen();
    newFrame();
    game->paintItemList(screen());
    EXPECT_EQ(zone(100).size(), 4u);
    EXPECT_EQ(zone(101).size(), 4u);
    EXPECT_TRUE(zone(107).empty());
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
}

}  // namespace
}  // namespace screens
