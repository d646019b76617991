// Level 3's scripts of the third class: the arrival with the key changing
// hands, the ending with and without its figure, the pictures and their
// input, the game-over question, and the whole way from the world's starts
// into the ending and into the question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scripts/KVXCode_04.h"
#include "game/shell/SensibleRectangle.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/ControlFrames.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ItemWorld.h"
#include "tests/support/KVXCode_04World.h"

namespace {

// Counts the owned flags over the whole item list without using ownedItemCount, so comparing the
// two exposes a handover that changes a flag but leaves the count behind.
int32_t ownedFlags(cGame_Players* p) {
    int32_t n = 0;
    for (int32_t i = 0; i < p->itemCount; ++i) n += item_world::owns(p, i) ? 1 : 0;
    return n;
}

// The level is held in three places, in the game and in each player object, and all three are set
// to 3 so that the level does not depend on which one is read.
class KVXCode04Ending : public KVXCode_04World {
protected:
    void SetUp() override {
        KVXCode_04World::SetUp();
        game->level = 3;
        for (cGame_Players* p : {game->player1, game->player2}) p->level = 3;
    }
    cGame_Statics& s() { return cGameStatics(); }
    // Enters a script at a chosen step without playing its setup. The step time is set to the
    // current time, so the next dispatchAfter(ms) is the whole time the step has waited. The
    // sub-state and scriptCounter stay as they were, and a test that depends on them must set them
    // itself.
    void running(int32_t id, int32_t step) {
        s().scriptId = static_cast<int16_t>(id);
        s().scriptPhase = cGame::SCRIPT_PHASE_RUNNING;
        game->scriptStep = step;
        game->scriptStepTime = game->currentTime;
    }
    // A tap needs both the zone and the release flag. The zone number is the last argument of the
    // rectangle and is what tells one tap from another in the tables below.
    void tap(int32_t zone) {
        s().touchedZone = ObjectRuntime::make<SensibleRectangle>(0, 0, 10, 10, zone);
        s().touchReleased = true;
    }
    // The key bit is added to the bits already set, so earlier presses stay until noInput() clears
    // them.
    void press(int32_t key) {
        s().keysPressed |= cGame::keyBit(key);
        s().keysHeld |= cGame::keyBit(key);
    }
    // Needed between the rows of a table, because all rows share one game and a tap or key left
    // from one row could move the script in the next.
    void noInput() {
        s().touchedZone = nullptr;
        s().touchReleased = false;
        s().keysPressed = s().keysHeld = 0;
        s().touchKey = 0;
    }
};

TEST_F(KVXCode04Ending, TheArrivalLeavesTheKeyWithCharacterTwoAndTheCountsWithTheFlags) {
    struct Case {
        const char* name;
        int32_t owner;  // 0 nobody
        int32_t text;
    };
    // Only the text depends on who holds item 38 at the start: 110 if character 1 has it, 111 in
    // the other two cases. The handover afterwards has to come out the same for all three.
    const Case cases[] = {{"character 1 holds 38", 1, 110},
                          {"character 2 holds 38", 2, 111},
                          {"nobody holds 38", 0, 111}};
    for (const Case& c : cases) {
        for (cGame_Players* p : {game->player1, game->player2}) {
            // The case before ended with item 38 at player 2, so the flags are cleared along with
            // the count. Item 7 then gives each player something besides the key.
            for (int32_t i : {7, 38}) item_world::item(p, i)->owned = false;
            p->ownedItemCount = 0;
            item_world::own(p, {7});
        }
        if (c.owner != 0) item_world::own(game->characterPlayer(c.owner), {38});
        game->switchCharacter(1);
        start(720);
        // Two stops catch the key on its way. At step 4 player 1 has it, even when nobody or
        // character 2 held it at the start, and at step 7 player 2 has it. Checking only the end
        // would miss the first half when character 2 was the owner from the start.
        ASSERT_TRUE(playUntilStep(4)) << c.name;
        EXPECT_EQ(shownText(), c.text) << c.name;
        EXPECT_TRUE(item_world::owns(game->player1, 38)) << c.name;
        EXPECT_FALSE(item_world::owns(game->player2, 38)) << c.name;
        ASSERT_TRUE(playUntilStep(7)) << c.name;
        EXPECT_TRUE(item_world::owns(game->player2, 38)) << c.name;
        EXPECT_FALSE(item_world::owns(game->player1, 38)) << c.name;
        for (cGame_Players* p : {game->player1, game->player2})
            EXPECT_EQ(p->ownedItemCount, ownedFlags(p)) << c.name;
        ASSERT_TRUE(playUntilLeaves(720)) << c.name << " at step " << game->scriptStep;
    }
    // From here on the checks run once, after the loop, and describe the state the last case left:
    // where both figures stand, which objects are on and who is active.
    ASSERT_NE(game->type3Unit, nullptr);
    EXPECT_EQ(game->type3Unit->cellX, 1);
    EXPECT_EQ(game->type3Unit->cellY, 12);
    EXPECT_EQ(game->type3Unit->direction, 1);
    EXPECT_EQ(game->type3Unit->action, cGame::ACTION_STANCE);
    ASSERT_NE(game->type5Unit, nullptr);
    EXPECT_EQ(game->type5Unit->cellX, 3);
    EXPECT_EQ(game->type5Unit->cellY, 3);
    EXPECT_TRUE(objectOn(6) && objectOn(19));
    EXPECT_FALSE(objectOn(7));
    EXPECT_EQ(game->activeCharacter, 1);
    EXPECT_EQ(s().newGameFlag, 1);
}

TEST_F(KVXCode04Ending, TheEndingChainsToItsPicturesWithOrWithoutItsFigures) {
    // The second pass has null figure pointers, and the script must still get through its steps
    // and chain to 731.
    for (bool figures : {true, false}) {
        if (figures) {
            game->type3Unit = game->spawnUnit(3, 3, 10, 1);
            game->type5Unit = game->spawnUnit(5, 3, 3, 7);
        } else {
            game->type3Unit = game->type5Unit = nullptr;
        }
        // The ending leaves both characters inactive, as checked below, so the second pass has to
        // switch them on again before it starts.
        for (cGame_Unit* u : {first, second}) u->active = true;
        first->cellX = second->cellX = 10;
        start(730);
        ASSERT_TRUE(playUntilLeaves(730)) << figures << " at step " << game->scriptStep;
        // Leaving 730 only hands over: 731 is still in its setup phase here. The next dispatch
        // runs that setup, which puts it in the running phase with scriptCounter at 50.
        EXPECT_EQ(s().scriptId, 731) << figures;
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_SETUP) << figures;
        EXPECT_FALSE(first->active || second->active) << figures;
        EXPECT_EQ(s().newGameFlag, 0);
        if (figures) {
            EXPECT_FALSE(game->type3Unit->active);
        }
        dispatchAfter(40);
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_RUNNING) << figures;
        EXPECT_EQ(game->scriptCounter, 50) << figures;
    }
}

TEST_F(KVXCode04Ending, TheFigureIsSentAgainOnlyWhenOutOfItsColumnAndRow) {
    struct Case {
        int32_t step;
        int32_t x, y;
        bool sent;
    };
    // Step 13 sends it to (4, 9), step 17 to (5, 9).
    const Case cases[] = {{13, 4, 10, false}, {13, 2, 9, false}, {13, 2, 2, true}, {13, 4, 9, false},
                          {17, 5, 2, false},  {17, 2, 9, false}, {17, 2, 2, true}};
    cGame_Unit* three = game->spawnUnit(3, 2, 2, 1);
    game->type3Unit = three;
    for (const Case& c : cases) {
        running(730, c.step);
        s().subState = cGame::SUBSTATE_PLAY;
        three->cellX = static_cast<int8_t>(c.x);
        three->cellY = static_cast<int8_t>(c.y);
        // 7 is neither of the goal columns 4 and 5, so a target still at 7 afterwards shows that
        // no new order was given.
        three->targetX = three->targetY = 7;
        first->targetX = first->targetY = second->targetX = second->targetY = -1;
        dispatchAfter(1001);
        const auto where = ::testing::Message() << "step " << c.step << " at " << c.x << "," << c.y;
        EXPECT_EQ(game->scriptStep, c.step + 1) << where;
        EXPECT_EQ(three->targetX, c.sent ? (c.step == 13 ? 4 : 5) : 7) << where;
    }
    // Step 18 waits for it, sending it again and starting the wait over.
    running(730, 18);
    // The wait in numbers: after 1001 ms the figure gets column 5 as its target and the step stays
    // 18. Another 1000 ms still does not end it. Then the target is cleared by hand to -1, and 1
    // ms more, 1001 since the wait began again, brings step 19 and switches the figure off.
    three->cellX = three->cellY = 2;
    three->targetX = three->targetY = 7;
    dispatchAfter(1001);
    EXPECT_EQ(game->scriptStep, 18);
    EXPECT_EQ(three->targetX, 5);
    dispatchAfter(1000);
    EXPECT_EQ(game->scriptStep, 18);
    three->targetX = three->targetY = -1;
    dispatchAfter(1);
    EXPECT_EQ(game->scriptStep, 19);
    EXPECT_FALSE(three->active);
}

TEST_F(KVXCode04Ending, ThePicturesGoOnByTimeTapOrKeyAsEachAllows) {
    struct Case {
        const char* name;
        int32_t step;
        int32_t ms;
        int32_t zone;  // -1 no tap
        bool fire;
        int32_t stepAfter;
    };
    // The rows at 2000 and 2001 ms fix the limit as more than 2000, not 2000 itself. The third
    // picture ignores a tap, the fourth ignores time, and the last one takes only zone 1003 or the
    // key, so a tap on zone 5 leaves it waiting.
    const Case cases[] = {
        {"first at its time", 0, 2000, -1, false, 0}, {"first after it", 0, 2001, -1, false, 1},
        {"first on a tap", 0, 10, 5, false, 1},       {"second on a tap", 1, 10, 5, false, 2},
        {"third not on a tap", 2, 10, 5, false, 2},   {"third after its time", 2, 2001, -1, false, 3},
        {"fourth not by time", 3, 60000, -1, false, 3}, {"fourth on fire", 3, 10, -1, true, 4},
        {"fourth on a tap", 3, 10, 5, false, 4},      {"fifth after its time", 4, 2001, -1, false, 5},
        {"last waits", 5, 60000, -1, false, 5},       {"last not on another zone", 5, 10, 5, false, 5},
        {"last on the screen", 5, 10, 1003, false, 6}, {"last on a key", 5, 10, -1, true, 6},
    };
    for (const Case& c : cases) {
        noInput();
        running(731, c.step);
        // The counter runs alongside the step: a row at step 3 starts with 53 and must show 54
        // once it moves to step 4. The move from step 5 to step 6 is the exception, where the
        // counter stays at 55.
        game->scriptCounter = 50 + c.step;
        if (c.zone >= 0) tap(c.zone);
        if (c.fire) press(cGame::KEY_FIRE);
        game->keyTestMode = true;
        // A row that reaches step 6 asks for the menu load and sets the ending flag. Both are
        // reset here so that each row shows only its own request.
        game->pendingState = -1;
        s().goToEndingAfterLoad = false;
        dispatchAfter(c.ms);
        EXPECT_EQ(game->scriptStep, c.stepAfter) << c.name;
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_RUNNING) << c.name;
        const bool moved = c.stepAfter != c.step;
        EXPECT_EQ(game->scriptCounter, 50 + c.step + (moved && c.step < 5 ? 1 : 0)) << c.name;
        EXPECT_EQ(game->pendingState == cGame::STATE_LOAD_MENU, c.stepAfter == 6) << c.name;
        EXPECT_EQ(s().goToEndingAfterLoad, c.stepAfter == 6) << c.name;
    }
}

TEST_F(KVXCode04Ending, TheEndOfTheGameHappensOnceMarksThePromotionAndClearsTheCheat) {
    struct Case {
        bool promo, cheat;
    };
    // All four combinations are run because the two effects are independent: endingReached must
    // follow promoAvailable, and cheat 3 must be off afterwards whether or not it was on.
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        noInput();
        s().promoAvailable = c.promo;
        s().endingReached = false;
        s().cheatFlags = c.cheat ? cGame::keyBit(3) : 0;
        running(731, 5);
        press(cGame::KEY_FIRE);
        dispatchAfter(40);
        const auto where = ::testing::Message() << "promo " << c.promo << " cheat " << c.cheat;
        EXPECT_EQ(game->pendingState, cGame::STATE_LOAD_MENU) << where;
        EXPECT_EQ(s().endingReached, c.promo) << where;
        EXPECT_FALSE(cGame::isCheatEnabled(3)) << where;
        // A dispatch before the state changes does nothing more, whatever
        // is pressed.
        game->pendingState = -1;
        // The request is wiped by hand, and both inputs the last step accepts are given again.
        // Since the script is still in its running phase and is dispatched once more, a second
        // request would show up here.
        s().goToEndingAfterLoad = false;
        press(cGame::KEY_FIRE);
        tap(1003);
        dispatchAfter(40);
        EXPECT_EQ(game->pendingState, -1) << where;
        EXPECT_FALSE(s().goToEndingAfterLoad) << where;
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_RUNNING) << where;
    }
}

TEST_F(KVXCode04Ending, TheCheatsStartShowsThePicturesWithoutTheirMusic) {
    for (bool chained : {true, false}) {
        s().resumeMusic = -1;
        // start() goes through the setup phase, which chooses the text screen's music. The other
        // branch enters the running phase directly with the counter at 50, so the setup is skipped
        // and resumeMusic keeps its -1. Step, counter and phase must be equal either way.
        if (chained) {
            start(731);
        } else {
            running(731, 0);
            game->scriptCounter = 50;
        }
        // No time passes, so step 0 cannot run out before it is checked.
        dispatchAfter(0);
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_RUNNING) << chained;
        EXPECT_EQ(game->scriptStep, 0) << chained;
        EXPECT_EQ(game->scriptCounter, 50) << chained;
        EXPECT_EQ(s().resumeMusic == cGame::MUSIC_TEXT_SCREEN, chained) << chained;
    }
}

TEST_F(KVXCode04Ending, TheGameOverAsksWheneverNoBoxIsOpenAndNeverEndsItself) {
    start(732);
    dispatchAfter(0);
    ASSERT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_RUNNING);
    // An open box holds the question back: this dispatch must neither pause the game nor open the
    // question.
    s().subState = cGame::SUBSTATE_DIALOG;
    dispatchAfter(40);
    EXPECT_FALSE(s().paused);
    EXPECT_FALSE(s().confirmOpen);
    for (int i = 0; i < 3; ++i) {
        s().subState = cGame::SUBSTATE_PLAY;
        // Closes the question without answering it. The script has not ended, so the next dispatch
        // in play has to open it again, and three rounds show that it keeps doing so.
        s().confirmOpen = false;
        dispatchAfter(40);
        EXPECT_TRUE(s().paused) << i;
        EXPECT_TRUE(s().confirmOpen) << i;
        EXPECT_EQ(s().confirmKind, cGame::CONFIRM_SCRIPT_QUESTION) << i;
        EXPECT_EQ(s().confirmTitle, 297) << i;
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_RUNNING) << i;
        EXPECT_EQ(s().scriptId, 732) << i;
    }
}

// The world's frames: units walk, the runner takes the queued starts, and
// every box is closed on the frame after it opened.
using KVXCode04EndingWorld = KVXCode04Ending;

TEST_F(KVXCode04EndingWorld, TheEndingAndTheGateQueuedTogetherBothRunAndReachThePictures) {
    for (bool ending1st : {true, false}) {
        SCOPED_TRACE(ending1st ? "730 first" : "780 first");
        // The ring, phase and id all have to be cleared. The first pass ends with scriptId at 731,
        // and reached() would otherwise be true before the second pass had played a frame.
        game->resetEventRing();
        s().scriptPhase = cGame::SCRIPT_PHASE_IDLE;
        s().scriptId = 0;
        first->cellX = 10;
        first->cellY = 10;
        second->cellX = 12;
        second->cellY = 10;
        for (cGame_Unit* u : {first, second}) {
            u->active = true;
            u->targetX = u->targetY = -1;
        }
        game->type3Unit = game->spawnUnit(3, 3, 10, 1);
        // The order decides what is seen on the way. With 780 queued first it must appear before
        // 731, while with 730 first the pictures are reached without 780 having been the current
        // script.
        if (ending1st) {
            game->queueWaitScriptEvent(true, 730, 0);
            game->queueWaitScriptEvent(true, 780, 0);
        } else {
            game->queueWaitScriptEvent(true, 780, 0);
            game->queueWaitScriptEvent(true, 730, 0);
        }
        bool gate = false;
        auto reached = [this] { return s().scriptId == 731; };
        // The frame limit turns a script that hangs into a failed check with its id and step
        // instead of an endless loop. The current id is sampled before each frame.
        for (int32_t i = 0; i < 3000 && !reached(); ++i) {
            gate = gate || s().scriptId == 780;
            if (s().subState == cGame::SUBSTATE_DIALOG) s().subState = cGame::SUBSTATE_PLAY;
            frame_world::step(game, 40);
        }
        EXPECT_TRUE(reached()) << "script " << s().scriptId << " step " << game->scriptStep;
        EXPECT_EQ(gate, !ending1st);
        EXPECT_EQ(frame_world::boundsFault(game), "");
    }
}

class KVXCode04GameOver : public ControlWorld {};

TEST_F(KVXCode04GameOver, ADeathOnTheFrameABoxOpensReachesTheQuestion) {
    cGame_Statics& s = cGameStatics();
    control_frames::queueDeathUnderABox(game);
    s.subState = cGame::SUBSTATE_PLAY;
    pass();
    // These two must hold together after one frame, the hero dying while a box is open. They are
    // asserted so that the wait below does not run on a situation that was not set up.
    ASSERT_EQ(hero->action, cGame::ACTION_DYING);
    ASSERT_EQ(s.subState, cGame::SUBSTATE_DIALOG);
    // Stops at the first frame with the question open. The limit of 500 passes makes a question
    // that does not come fail the next check.
    for (int i = 0; i < 500 && !s.confirmOpen; ++i) pass();
    EXPECT_TRUE(s.confirmOpen);
    EXPECT_EQ(s.confirmKind, cGame::CONFIRM_SCRIPT_QUESTION);
    EXPECT_TRUE(s.paused);
    EXPECT_EQ(s.scriptId, 732);
    EXPECT_EQ(hero->action, cGame::ACTION_DEAD);
}

}  // namespace
