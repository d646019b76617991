// The input of the screens over the world, posted in-process and run pass by
// pass on the manual clock: the item list's taps and hold, the message box
// with a document after its notice, the code entry's symbol cycle, the
// exchange's rows and arrows, and the dial's steps.
#include <gtest/gtest.h>

#include <string>

#include "game/shell/SensibleRectangle.h"
#include "game/world/objects/cGame_Item.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"
#include "runtime/StringBuffer.h"
#include "tests/support/ItemFixture.h"

namespace {

using item_world::item;
using item_world::owns;

// Feeds keys, taps and clock steps to a running game and checks what each screen over the world is
// left with: sub-state, cursor, item ownership, text position and sounds. A test opens a screen,
// either by its own call or by setting the sub-state, and then sends input. Keys and taps both end
// in a frame pass, so each costs 40 ms on the manual clock. The assertions read the statics and
// the game object after that pass.
class ScreenInput : public ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        game->currentTime = m_clock->now();
        s().inputLockTime = 0;
        s().skipDisabled = false;
    }
    static cGame_Statics& s() { return cGameStatics(); }

    // One frame pass: the clock, the key mode, the update, the hold timer.
    void pass(uint32_t ms = 40) {
        // The order counts: the clock moves before the frame clock is updated, the key mode is set
        // before the update that runs under it, and the hold timer comes last. What the timer
        // finds is therefore left for the update of the next pass.
        m_clock->advance(ms);
        game->updateFrameClock();
        game->keyTestMode = game->isMoveKeyActive();
        game->update();
        game->updateLongPress();
        // A key lasts for one pass only. A test that wants it held longer has to press it again.
        s().keysPressed = s().keysHeld = 0;
    }
    // The bit goes into both masks, as a key that has just gone down and is still held, and the
    // pass that follows consumes it.
    void press(int32_t key) {
        s().keysPressed |= cGame::keyBit(key);
        s().keysHeld |= cGame::keyBit(key);
        pass();
    }
    // A tap on zone id (a soft-key zone for 1001 and 1002), then a pass.
    void tap(int32_t id) {
        if (id >= 1001 && id <= 1002) {
            // The pass calls no painter, so the zone is registered here by hand. It covers x 0 to
            // 99 and y 700 to 799, and the touch at (20, 750) falls inside.
            cGame::addSoftKeyTouchZone(0, 700, 100, 100, id);
        } else {
            // This one covers 200 to 249 by 300 to 349 and is touched at (220, 320).
            cGame::addTouchZone(200, 300, 50, 50, id);
        }
        const int y = id >= 1001 && id <= 1002 ? 750 : 320;
        // Press and release both arrive before the pass, so the update sees a finished tap and not
        // a finger still down.
        game->pointerPressed(20 + (id >= 1001 ? 0 : 200), y);
        game->pointerReleased(20 + (id >= 1001 ? 0 : 200), y);
        pass();
    }
    // Sets the sub-state directly instead of going through a key. The cursor starts on row 0,
    // which is item 0.
    void openList(std::initializer_list<int32_t> owned) {
        item_world::own(game->player1, owned);
        s().subState = cGame::SUBSTATE_ITEM_LIST;
        game->dialogScroll = 0;
        game->textBoxX = 0;
        game->textBoxY = 6;
    }
    // Reads only the first codeLength characters of the buffer. Narrowing to char loses nothing
    // for the digits, capitals and '#' used here.
    std::string code() {
        std::string out;
        for (int i = 0; i < game->codeLength; ++i)
            out += static_cast<char>(game->messageBuffer->charAt(i));
        return out;
    }
};

// Row r (zone 100 + r) shows item kItems - r for r >= 1.
constexpr int32_t rowOf(int32_t item) { return item == 0 ? 0 : ItemFixture::kItems - item; }

// The first tap moves the cursor to the row, the second leaves a touch pending and the third arms
// the hold. Only the time after that decides whether the item is used.
TEST_F(ScreenInput, AnItemIsUsedByTapTapAndAHoldOfMoreThan400Ms) {
    openList({0, 9, 12});
    const int32_t row = rowOf(12);
    tap(100 + row);
    EXPECT_EQ(game->dialogScroll, row);
    tap(100 + row);
    EXPECT_TRUE(s().touchPending);
    tap(100 + row);
    EXPECT_TRUE(s().longPressArmed);
    // Drops the sounds of the taps, so that the later comparison holds only what the use itself
    // plays.
    sounds();
    pass(399);
    // A pass of no time gives the update a turn after the hold timer has run. Without it the check
    // could come one pass too early.
    pass(0);
    EXPECT_EQ(game->player1->selectedItem, 0) << "held 399 ms";
    // 399 + 2 = 401 ms, the first total here above the limit of 400.
    pass(2);
    pass(0);
    EXPECT_EQ(game->player1->selectedItem, 12) << "held 401 ms";
    EXPECT_EQ(sounds(), (std::vector<int32_t>{23}));
    EXPECT_EQ(s().subState, cGame::SUBSTATE_PLAY) << "the weapon lowered, back to play";
}

TEST_F(ScreenInput, FireAloneNeverUsesAnItem) {
    openList({0, 9});
    game->dialogScroll = rowOf(9);
    for (int i = 0; i < 20; ++i) press(cGame::KEY_FIRE);
    // Twenty passes already make 800 ms, and this adds a single long frame. Both exceed the hold
    // time, so fire would have used the item if it counted as a hold.
    m_clock->advance(1000);
    press(cGame::KEY_FIRE);
    EXPECT_EQ(game->player1->selectedItem, 0);
    EXPECT_EQ(s().subState, cGame::SUBSTATE_ITEM_LIST);
}

TEST_F(ScreenInput, TheListCursorSkipsUnownedItemsAndWraps) {
    openList({0, 9, 30});
    struct Step {
        int32_t key;
        int32_t item;  // under the cursor afterwards
    };
    // Higher items sit on lower rows, so going down from item 0 meets 30 before 9 and then wraps
    // to 0. Up takes the same rows in reverse.
    const Step steps[] = {{cGame::KEY_DOWN, 30}, {cGame::KEY_DOWN, 9}, {cGame::KEY_DOWN, 0},
                          {cGame::KEY_UP, 9},    {cGame::KEY_UP, 30},  {cGame::KEY_UP, 0}};
    for (const Step& st : steps) {
        sounds();
        press(st.key);
        EXPECT_EQ(game->dialogScroll, rowOf(st.item)) << "to item " << st.item;
        EXPECT_EQ(sounds(), (std::vector<int32_t>{8}));
    }
    tap(2);  // the down arrow
    EXPECT_EQ(game->dialogScroll, rowOf(30));
}

TEST_F(ScreenInput, WithNoOtherItemOwnedTheCursorStays) {
    // A cursor on a row of nothing owned, and a list owning nothing at all.
    for (bool any : {true, false}) {
        // Ownership is cleared in each round because openList only adds to it. The first round
        // then owns just the item under the cursor and the second owns none, so a search for
        // another owned row must end without finding one.
        for (int i = 0; i < kItems; ++i) item(game->player1, i)->owned = false;
        openList({});
        if (any) item_world::own(game->player1, {7});
        game->dialogScroll = rowOf(7);
        press(cGame::KEY_DOWN);
        EXPECT_EQ(game->dialogScroll, rowOf(7));
        press(cGame::KEY_UP);
        EXPECT_EQ(game->dialogScroll, rowOf(7));
    }
}

TEST_F(ScreenInput, TheListClosesAndScrollsItsDescription) {
    openList({0, 9});
    game->itemTextHeight = 50;
    press(cGame::KEY_NUM9);
    EXPECT_EQ(game->itemTextScroll, 4);
    // With the press above, 21 steps of 4 px ask for 84 px, more than the 50 px text is high, so
    // the position has to stop at its end.
    for (int i = 0; i < 20; ++i) press(cGame::KEY_NUM9);
    // The end: the height less three lines of the font's line count plus one.
    const int32_t end = 50 - 3 * (1 + [] {
        // Without a table the line count is taken as 0, which gives 50 - 3 = 47. A count of 8
        // would give 50 - 27 = 23.
        auto* pairs = static_cast<ObjectArray*>(IDefinesStatics().bytePairs);
        auto* pair = pairs != nullptr ? static_cast<ByteArray*>(Array::loadReference(pairs, 1)) : nullptr;
        return pair != nullptr ? pair->data()[0] : 0;
    }());
    // A text shorter than its view has a negative end, and the position then stays at 0.
    EXPECT_EQ(game->itemTextScroll, end > 0 ? end : 0);
    press(cGame::KEY_NUM7);
    EXPECT_EQ(game->itemTextScroll, end - 4 > 0 ? end - 4 : 0);
    sounds();
    tap(1002);
    EXPECT_EQ(s().subState, cGame::SUBSTATE_PLAY);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{9}));
}

TEST_F(ScreenInput, ADocumentNoticeIsFollowedByItsTextWhoseCloseReturnsToPlay) {
    // Category 4 is what makes the notice lead on to a text of its own.
    item(game->player1, 11)->category = 4;
    game->announceItem(11, 1);
    ASSERT_EQ(s().subState, cGame::SUBSTATE_DIALOG);
    EXPECT_EQ(s().dialogKind, 2);
    sounds();
    press(cGame::KEY_FIRE);
    EXPECT_EQ(s().dialogKind, 1);
    EXPECT_EQ(game->describedItem, 11);
    // The document's text is found two ids after the item's name.
    EXPECT_EQ(item_world::shownText(game), item(game->player1, 11)->nameTextId + 2);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{22}));
    press(cGame::KEY_FIRE);
    // A box of kind 1 can also close to the item list, as the message box cases show. After a
    // notice it goes back to play.
    EXPECT_EQ(s().subState, cGame::SUBSTATE_PLAY);
    EXPECT_EQ(game->describedItem, -1);
}

TEST_F(ScreenInput, TheMessageBoxScrollsToItsEndBeforeItCloses) {
    struct Case {
        const char* what;
        int32_t kind, key;
        bool closes;
        int32_t after;
    };
    const Case cases[] = {
        {"fire on plain", 0, cGame::KEY_FIRE, true, cGame::SUBSTATE_PLAY},
        {"left soft on plain", 0, cGame::KEY_SOFT_LEFT, true, cGame::SUBSTATE_PLAY},
        {"left soft on kind 3", 3, cGame::KEY_SOFT_LEFT, false, cGame::SUBSTATE_DIALOG},
        {"fire on kind 3", 3, cGame::KEY_FIRE, true, cGame::SUBSTATE_PLAY},
        {"fire on an item text", 1, cGame::KEY_FIRE, true, cGame::SUBSTATE_ITEM_LIST},
        {"right soft on an item text", 1, cGame::KEY_SOFT_RIGHT, true, cGame::SUBSTATE_ITEM_LIST},
        {"right soft on plain", 0, cGame::KEY_SOFT_RIGHT, false, cGame::SUBSTATE_DIALOG},
    };
    for (const Case& c : cases) {
        s().subState = cGame::SUBSTATE_PLAY;
        // Closing a box of kind 3 sets a lock of 1000, which would otherwise carry over into the
        // next case.
        s().inputLockTime = 0;
        game->openMessageBox(c.kind, 2, cGame::getText(5), 0);
        // 30 - 20 leaves 10 px to scroll. One press of down goes to 4, so the end is still 6 px
        // away when the closing key comes.
        game->textBoxY = 30;  // as the painter leaves them: text 30 px, view 20 px
        game->messageValue = 20;
        press(cGame::KEY_DOWN);
        EXPECT_EQ(game->textBoxX, 4) << c.what;
        // Fire and left soft need two presses when they close: the first goes from 4 to 10, the
        // second closes. The right soft key skips this step, since it closes an item text without
        // scrolling it first.
        if (c.key == cGame::KEY_FIRE || c.key == cGame::KEY_SOFT_LEFT) {
            press(c.key);
            EXPECT_EQ(game->textBoxX, c.closes ? 10 : 4) << c.what << ": only to the end";
            EXPECT_EQ(s().subState, cGame::SUBSTATE_DIALOG) << c.what;
        }
        press(c.key);
        EXPECT_EQ(s().subState, c.after) << c.what;
        if (c.kind == 3 && c.closes) {
            EXPECT_EQ(s().inputLockTime, 1000) << c.what;
        }
    }
}

TEST_F(ScreenInput, TheCodeEntryCyclesItsSymbolsBothWays) {
    game->openCodeEntry(cGame::getText(5), 0, 2);
    ASSERT_EQ(s().subState, cGame::SUBSTATE_CODE_ENTRY);
    game->messageBuffer->setCharAt(0, u'0');
    game->messageBuffer->setCharAt(1, u'Z');
    game->dialogScroll = 0;
    std::string seen;
    // There are 10 digits and 26 letters, so 36 steps come back to '0' and the upward loop starts
    // from the same symbol.
    for (int i = 0; i < 36; ++i) {
        press(cGame::KEY_DOWN);
        seen += static_cast<char>(game->messageBuffer->charAt(0));
    }
    EXPECT_EQ(seen, "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0");
    seen.clear();
    for (int i = 0; i < 36; ++i) {
        press(cGame::KEY_UP);
        seen += static_cast<char>(game->messageBuffer->charAt(0));
    }
    EXPECT_EQ(seen, "ZYXWVUTSRQPONMLKJIHGFEDCBA9876543210");
    // With two positions both moves wrap or step by one: left goes from 0 to 1, and zone 4 goes on
    // from 1 to 0.
    press(cGame::KEY_LEFT);
    EXPECT_EQ(game->dialogScroll, 1);
    tap(4);
    EXPECT_EQ(game->dialogScroll, 0);
    // A symbol outside the cycle steps as '0'.
    game->messageBuffer->setCharAt(0, u'#');
    tap(2);
    // The second symbol is still Z, so the stepping touched only the position under the cursor.
    EXPECT_EQ(code(), "1Z");
    tap(14);
    EXPECT_EQ(s().subState, cGame::SUBSTATE_PLAY);

    // No code: the keys change nothing.
    game->openCodeEntry(cGame::getText(5), 0, 0);
    // A code of length 0 has no position to move to and no symbol to step. The cursor must stay at
    // 0 and no exception may be left pending.
    press(cGame::KEY_LEFT);
    press(cGame::KEY_DOWN);
    EXPECT_EQ(game->dialogScroll, 0);
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
}

TEST_F(ScreenInput, TheExchangeMovesAnItemByTwoTapsOnItsRow) {
    item_world::own(game->player1, {0, 5, 9, 12});
    item_world::own(game->player2, {0});
    partner->cellX = 6;
    partner->cellY = 5;
    ASSERT_TRUE(game->interactInDirection(1));
    game->exchangeState[4] = game->exchangeState[5] = 6;
    const int32_t row = rowOf(12);
    tap(100 + row);
    EXPECT_EQ(game->exchangeState[0], row);
    tap(100 + row);
    EXPECT_TRUE(s().touchPending);
    // The third tap gives the item away at once, with no hold as in the item list.
    tap(100 + row);
    EXPECT_FALSE(owns(game->player1, 12));
    EXPECT_TRUE(owns(game->player2, 12));

    // The up and down keys move no cursor; the arrows of the active list do,
    // past the rows of items not owned.
    game->exchangeState[0] = rowOf(9);
    // Kept to show that an arrow of the inactive list leaves that list's cursor alone.
    const int32_t right = game->exchangeState[1];
    press(cGame::KEY_DOWN);
    EXPECT_EQ(game->exchangeState[0], rowOf(9));
    tap(4);  // the right list's arrow, while the left one is active
    EXPECT_EQ(game->exchangeState[1], right);
    // From item 9 the next row down that is owned is item 5, so the rows of 8, 7 and 6 are passed
    // over.
    tap(2);
    EXPECT_EQ(game->exchangeState[0], rowOf(5));
    tap(1);
    EXPECT_EQ(game->exchangeState[0], rowOf(9));

    // Closing clears the selections and starts script 370 for a pair.
    item_world::own(game->player2, {19, 20});
    game->player1->selectedItem = 9;
    tap(1002);
    EXPECT_EQ(game->player1->selectedItem, 0);
    EXPECT_TRUE(game->isScriptStartQueued(370));
    EXPECT_EQ(s().subState, cGame::SUBSTATE_PLAY);
}

TEST_F(ScreenInput, ExchangeCursorsStayWhenTheirListOwnsNothingElse) {
    item_world::own(game->player1, {0});
    partner->cellX = 6;
    partner->cellY = 5;
    ASSERT_TRUE(game->interactInDirection(1));
    tap(1);
    // The cursors of the exchange start on row 1, not on row 0 where item 0 stands.
    EXPECT_EQ(game->exchangeState[0], 1);
    // Makes the right list active first, since its arrows do nothing while the left one is.
    press(cGame::KEY_RIGHT);
    tap(3);
    EXPECT_EQ(game->exchangeState[1], 1);
}

TEST_F(ScreenInput, TheDialStepsEvery300MsAndEndsWithAStepBack) {
    struct Case {
        int32_t from, steps;
        bool up;
        int32_t to;
    };
    // The dial runs from 1 to 12 and wraps: 11 up by 2 passes 12 and ends at 1, and 1 down by 3
    // passes 12 and 11 and ends at 10.
    const Case cases[] = {{3, 2, true, 5}, {11, 2, true, 1}, {1, 3, false, 10}, {6, 0, true, 6}};
    for (const Case& c : cases) {
        game->openDial(cGame::getText(5), 0);
        game->storyState[15] = static_cast<int8_t>(c.from);
        game->dialPosition = c.steps;
        s().dialDirection = c.up;
        // The first interval is counted from here, so every case starts with a full one.
        s().dialStepTime = m_clock->now();
        int elapsed = 0;
        // The limit of 10000 ms keeps a dial that does not end from hanging the test.
        while (s().subState == cGame::SUBSTATE_DIAL && elapsed < 10000) {
            pass(50);
            elapsed += 50;
        }
        EXPECT_EQ(game->storyState[15], c.to) << c.from << " by " << c.steps;
        // n steps of more than 300 ms, and one more.
        EXPECT_EQ(elapsed, (c.steps + 1) * 350) << c.from << " by " << c.steps;
    }
}

}  // namespace
