// The holders, the locks, the spent and combined items, the answers of
// phases without a branch, and the fixed views of level 0's later scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scripts/KVXCode_02.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/StringBuffer.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ItemWorld.h"
#include "tests/support/LevelZeroScripts.h"

namespace {

// A bare dispatch() here is the same instant: these scripts run within one
// frame, with no wait to let pass.
class PuzzleScripts : public LevelZeroScripts {
protected:
    PuzzleScripts() { stepMs = 0; }
    // The byte of holder g, where g is the holder's number and not the game: -1 when empty, 23 to
    // 25 for the item in it, and -2 in all three once the puzzle is solved.
    int32_t slot(int32_t g) { return Array::loadByte(game->storyFlags, g); }
    void setSlots(int32_t a, int32_t b, int32_t c) {
        Array::storeByte(game->storyFlags, 0, a);
        Array::storeByte(game->storyFlags, 1, b);
        Array::storeByte(game->storyFlags, 2, c);
    }
    // The whole script in one frame's dispatch, boxes closed between frames.
    void playThrough(int32_t id) {
        start(id);
        // At most ten dispatches, so a script that never ends fails the caller's check instead of
        // hanging. Each box is closed after the dispatch that may have opened it, ready for the
        // next one.
        for (int i = 0; i < 10 && !ended(); ++i) {
            dispatch();
            closeBox();
        }
    }
};

// Holder h needs item 23 + h. Script 290, for example, has k = 4, so it puts item 24 into holder
// 1, and 330 has k = 8, which puts item 25 into holder 2. The third right item turns all three
// bytes to -2 and shows text 901.
TEST_F(PuzzleScripts, HoldersTakeItemsInAnyOrderAndTheThirdRightOneSolves) {
    struct Move {
        int32_t id;
        int32_t slots[3];  // after the script
        int32_t text;      // shown at its end, -1 none
    };
    struct Case {
        const char* name;
        std::vector<Move> moves;
    };
    // 250 + 10 k places item 23 + k / 3 into holder k mod 3; 220 + 10 g takes
    // out of holder g.
    const Case cases[] = {
        {"right order 2, 0, 1",
         {{330, {-1, -1, 25}, -1}, {250, {23, -1, 25}, -1}, {290, {-2, -2, -2}, 901}}},
        {"a wrong item blocks its holder until taken out",
         {{260, {-1, 23, -1}, -1},
          {290, {-1, 23, -1}, -1},
          {230, {-1, -1, -1}, -1},
          {290, {-1, 24, -1}, -1}}},
        {"taking from an empty holder says so", {{240, {-1, -1, -1}, 159}}},
        {"solved: taking and placing do nothing",
         {{250, {23, -1, -1}, -1}, {290, {23, 24, -1}, -1}, {330, {-2, -2, -2}, 901},
          {220, {-2, -2, -2}, -1}, {270, {-2, -2, -2}, -1}}},
    };
    for (const Case& c : cases) {
        setSlots(-1, -1, -1);
        // All three items are owned at the start of each case. A refused placing must not use its
        // item up: in the second case 290 fails while holder 1 is full, then succeeds after 230
        // has emptied it.
        ownOnly(game->player1, {23, 24, 25});
        object(506)->isOn = true;
        object(531)->isOn = false;
        for (const Move& m : c.moves) {
            // Play state and message are reset before each move, so a text left by the previous
            // move cannot be taken for this one's.
            cGameStatics().subState = cGame::SUBSTATE_PLAY;
            game->messageObject = nullptr;
            start(m.id);
            dispatch();
            // Placing ends in the dispatch that starts it; taking waits for its box.
            if (!ended()) {
                closeBox();
                dispatch();
            }
            const auto where = ::testing::Message() << c.name << ", " << m.id;
            EXPECT_TRUE(ended()) << where;
            for (int g = 0; g < 3; ++g) EXPECT_EQ(slot(g), m.slots[g]) << where << " slot " << g;
            EXPECT_EQ(shownText(), m.text) << where;
        }
        // Holder 0 alone is enough to tell, since solving writes -2 into all three bytes. Objects
        // 506 and 531 must have swapped their on states exactly in the solved cases.
        const bool solved = slot(0) == -2;
        EXPECT_EQ(object(506)->isOn, !solved) << c.name;
        EXPECT_EQ(object(531)->isOn, solved) << c.name;
    }
}

TEST_F(PuzzleScripts, HolderItemsMoveTheirDoodadsAndTheBars) {
    setSlots(-1, -1, -1);
    ownOnly(game->player1, {23, 24, 25});
    // Item 24 into holder 1 (object 505) shows its doodad 1 and opens bar 507.
    start(290);
    dispatch();
    EXPECT_TRUE(doodadShows(505, 1));
    EXPECT_FALSE(item_world::owns(game->player1, 24));
    // The bar's row tells its state: 507 is on row 20 while open and on row 21 once closed again.
    EXPECT_EQ(object(507)->cellY, 20);
    // Taking it out hides the holder's doodads, gives the item back, closes
    // the bar; bar 508 (holder 0 empty) comes back too.
    start(230);
    dispatch();
    EXPECT_FALSE(doodadShows(505, 1));
    EXPECT_TRUE(item_world::owns(game->player1, 24));
    EXPECT_EQ(object(507)->cellY, 21);
    EXPECT_EQ(object(508)->cellY, 22);
}

// An entry opens the lock when its first four characters match: K9R2Z passes with its extra
// character, while K9R is refused for being too short.
TEST_F(PuzzleScripts, CodeLockComparesOnlyWithinTheEntry) {
    struct Case {
        const char16_t* entry;
        bool opens;
    };
    const Case cases[] = {{u"K9R2", true}, {u"K9R2Z", true}, {u"K9R3", false}, {u"K9R", false}, {u"", false}};
    for (const Case& c : cases) {
        // Objects 531 on and 530 off are the locked state. It is restored for each row, because an
        // opening swaps the two.
        object(531)->isOn = true;
        object(530)->isOn = false;
        start(340);
        dispatch();
        ASSERT_EQ(cGameStatics().subState, cGame::SUBSTATE_CODE_ENTRY);
        game->messageBuffer->setLength(0);
        for (const char16_t* p = c.entry; *p != 0; ++p) game->messageBuffer->append(static_cast<uint16_t>(*p));
        closeBox();
        // The entry box's own message is dropped, so the text checked below is the one shown after
        // judging: 89 for a refusal, none for an opening.
        game->messageObject = nullptr;
        ::testing::internal::CaptureStdout();
        dispatch();
        const std::string log = ::testing::internal::GetCapturedStdout();
        const std::string where(c.entry, c.entry + std::char_traits<char16_t>::length(c.entry));
        EXPECT_TRUE(ended()) << where;
        EXPECT_EQ(log.find("OOB"), std::string::npos) << where << log;
        EXPECT_EQ(object(531)->isOn, !c.opens) << where;
        EXPECT_EQ(object(530)->isOn, c.opens) << where;
        EXPECT_EQ(shownText(), c.opens ? -1 : 89) << where;
    }
}

// The tries share one game on purpose. Position 5 is refused with text 30, the right position
// opens the lock, and the same position tried again gets text 30 because the lock was already
// opened.
TEST_F(PuzzleScripts, DialLockOpensOnceAtItsPosition) {
    struct Try {
        int8_t position;
        int32_t text;  // -1: the lock opened (item 28 announced)
    };
    const Try tries[] = {{5, 30}, {KVXCode_02::kDialLockPosition, -1}, {KVXCode_02::kDialLockPosition, 30}};
    ownOnly(game->player1, {33});
    for (const Try& t : tries) {
        game->messageObject = nullptr;
        start(360);
        dispatch();
        ASSERT_EQ(cGameStatics().subState, cGame::SUBSTATE_DIAL);
        // The position is written while the dial is open, before the box closes, since the
        // following dispatch is the one that judges it.
        game->storyState[15] = t.position;
        closeBox();
        dispatch();
        EXPECT_TRUE(ended()) << int(t.position);
        if (t.text >= 0) {
            EXPECT_EQ(shownText(), t.text) << int(t.position);
        } else {
            EXPECT_EQ(game->storyState[1], 1);
            EXPECT_FALSE(item_world::owns(game->player1, 33));
            EXPECT_TRUE(item_world::owns(game->player1, 28));
            EXPECT_TRUE(frame_world::event(game, 119)->used);
        }
    }
}

// Item 3 stays owned throughout, so the count must end at 1 in each row: from 2 when the script's
// item was owned, and unchanged from 1 when it was not. Lowering it regardless would give 0 in the
// second case.
TEST_F(PuzzleScripts, SpentItemsLowerTheCountOnlyForAFlagThatWasSet) {
    struct Case {
        int32_t id, item;
        bool owned;
    };
    const Case cases[] = {{200, 26, true}, {200, 26, false}, {210, 27, true}, {210, 27, false}};
    for (const Case& c : cases) {
        std::vector<int32_t> items = {3};
        if (c.owned) items.push_back(c.item);
        ownOnly(game->player1, items);
        // Both flags are cleared for each row, so the one found set comes from this run. It is set
        // even when the item was not owned.
        game->progressFlag1 = game->progressFlag2 = false;
        playThrough(c.id);
        const auto where = ::testing::Message() << c.id << " owned " << c.owned;
        EXPECT_TRUE(ended()) << where;
        EXPECT_FALSE(item_world::owns(game->player1, c.item)) << where;
        EXPECT_EQ(game->player1->ownedItemCount, 1) << where;
        EXPECT_EQ(c.id == 200 ? game->progressFlag1 : game->progressFlag2, true) << where;
    }
}

TEST_F(PuzzleScripts, CombinedItemNeedsAllThreePartsOfOneCharacter) {
    struct Case {
        std::vector<int32_t> first, second;
        int32_t speaker;  // -1: ends without a word
        int32_t gets;     // the character given item 22, 0 none
    };
    // Parts are not pooled between the characters. Character 1 is looked at first: with two parts
    // against three, character 2 speaks and gets item 22, but when both have all three it goes to
    // character 1.
    const Case cases[] = {
        {{19, 20}, {}, -1, 0},
        {{19, 20, 21}, {}, 0, 1},
        {{19, 20}, {19, 20, 21}, 1, 2},
        {{19, 20, 21}, {19, 20, 21}, 0, 1},
    };
    for (const Case& c : cases) {
        ownOnly(game->player1, c.first);
        ownOnly(game->player2, c.second);
        game->messageObject = nullptr;
        start(370);
        dispatch();
        const auto where = ::testing::Message() << c.first.size() << "/" << c.second.size();
        if (c.speaker < 0) {
            EXPECT_TRUE(ended()) << where;
            EXPECT_EQ(shownText(), -1) << where;
            continue;
        }
        EXPECT_EQ(shownText(), 160) << where;
        EXPECT_EQ(game->messageParam, c.speaker) << where;
        // Starts the script over instead of carrying on from the open box, so the checks below
        // follow one complete run.
        playThrough(370);
        cGame_Players* given = game->characterPlayer(c.gets);
        EXPECT_TRUE(item_world::owns(given, 22)) << where;
        for (int32_t part : {19, 20, 21}) EXPECT_FALSE(item_world::owns(given, part)) << where;
    }
}

TEST_F(PuzzleScripts, PhasesWithoutABranchAnswerByTheClassRule) {
    struct Case {
        int32_t id;
        int32_t answer;  // in phase 3
    };
    // 1 for the scripts that take every phase, 0 for the others; the
    // holders' placing and 350 and 800 run whatever the phase.
    const Case cases[] = {{150, 0}, {160, 0}, {170, 0}, {171, 1}, {172, 0}, {180, 1}, {181, 0},
                          {182, 1}, {190, 0}, {191, 0}, {192, 0}, {200, 1}, {210, 1}, {220, 0},
                          {250, 2}, {340, 0}, {350, 1}, {360, 0}, {370, 1}, {380, 1}, {390, 0},
                          {800, 1}, {820, 1}};
    for (const Case& c : cases) {
        setSlots(-1, -1, -1);
        start(c.id, cGame::SCRIPT_PHASE_WAITING);
        EXPECT_EQ(answer(), c.answer) << c.id;
        // The answer and the end are separate matters: 171 answers 1 here yet stays unfinished,
        // while 250 answers 2 and has ended.
        const bool runs = c.id == 250 || c.id == 350 || c.id == 800;
        EXPECT_EQ(ended(), runs) << c.id;
    }
}

TEST_F(PuzzleScripts, OnlyTheHoldersAskForAnotherRoundAfterTheirSetUp) {
    struct Case {
        int32_t id;
        int32_t slot0;  // holder 0's byte before
        int32_t answer;
    };
    // Taking out asks again whether the holder was empty or full; once
    // solved it ends at once and answers done.
    const Case cases[] = {{220, -1, 2}, {220, 23, 2}, {220, -2, 1}, {250, -1, 2},
                          {250, 24, 2}, {200, -1, 1}, {340, -1, 1}, {820, -1, 1}};
    for (const Case& c : cases) {
        // A solved puzzle has -2 in all three bytes, so a row with -2 sets them all; otherwise
        // holders 1 and 2 are empty. The row of 250 with 24 has holder 0 already full, and the
        // answer is still 2.
        setSlots(c.slot0, c.slot0 == -2 ? -2 : -1, c.slot0 == -2 ? -2 : -1);
        // Closes whatever box the previous row's script left open.
        closeBox();
        start(c.id);
        EXPECT_EQ(answer(), c.answer) << c.id << " " << c.slot0;
    }
}

TEST_F(PuzzleScripts, ReturnFromLevelOnePlacesBothCharactersAndTheView) {
    game->partnerPlayer->level = 0;
    // The partner starts well away from (35, 18), so being found there shows that the script moved
    // it, next to the leader's (36, 18).
    place(game->partnerPlayer->unit, 30, 30);
    game->partnerPlayer->unit->targetX = 36;
    game->partnerPlayer->unit->targetY = 18;
    start(390);
    dispatch();
    dispatch();
    const cGame_Statics& s = cGameStatics();
    EXPECT_TRUE(ended());
    EXPECT_EQ(game->nextLevel, 0);
    EXPECT_EQ(game->partnerPlayer->unit->cellX, 35);
    EXPECT_EQ(game->partnerPlayer->unit->cellY, 18);
    EXPECT_EQ(game->activePlayer->unit->cellX, 36);
    EXPECT_EQ(game->activePlayer->unit->cellY, 18);
    EXPECT_EQ(game->activePlayer->unit->direction, 7);
    // The view is worked out from the screen centre, so the check is not tied to one screen size.
    // The halving is an integer division.
    EXPECT_EQ(game->cameraX, game->isoOriginX - s.screenCentreX / 2 + 918);
    EXPECT_EQ(game->cameraY, 1458 - s.screenCentreY / 2);
}

}  // namespace
