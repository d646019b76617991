// The level-1 encounters, item puzzles and notices: the fight's hand-overs,
// absent units, the zone and grip rules, the starting event, the puzzle bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/scripts/KVXCode_03.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ItemWorld.h"
#include "tests/support/UnitWorld.h"

namespace {

// Drives scripts 540 to 630 through the real dispatch on a hand-built level and checks what each
// leaves behind in units, objects, items and story bytes. A test first lays out the world, then
// start() writes the script's id, phase and step, and then either single dispatch() calls or whole
// frames through playToEnd() carry it on. Single dispatches pin down one decision; whole frames
// show that a script gets to its end. Script state sits in the shared cGameStatics() and in the
// game object, so start() has to come after the layout and before the first dispatch.
constexpr int32_t kFrameMs = 50;

class Encounters : public GameFixture {
protected:
    // Builds the world in dependency order: the grid first, then objects, events and items on it,
    // and the characters last. The base SetUp has to run before makeDirectGame. If no game comes
    // back, the ASSERT leaves this method early and nothing below touches the null pointer.
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        frame_world::build(game, 72, 50);
        frame_world::makeObjects(game, 300, 1);
        frame_world::makeEvents(game, 1);
        item_world::build(game, 40);
        // The running script's start event waits at the read index, as the
        // event runner leaves it while the script runs.
        cGame_Event* starting = frame_world::event(game, 0);
        // Scripts 580 and 630 report through the used flag of this event, so it has to be the one
        // in the queue while they run. Tests reach the same event again as
        // frame_world::event(game, 0).
        starting->kind = cGame::EVENT_START_SCRIPT;
        game->pushEvent(starting);
        game->eventQueueState = cGame::QUEUE_WAITING;
        game->level = 1;
        game->player1->level = 1;
        game->player2->level = 1;
        place(active(), 20, 20);
        place(partner(), 22, 22);
        // The clock starts well above zero, so a step time taken from it is an ordinary value and
        // not confused with an unset one.
        game->currentTime = 10000;
    }

    cGame_Unit* active() { return game->activePlayer->unit; }
    cGame_Unit* partner() { return game->partnerPlayer->unit; }
    // Puts a unit on a cell as if it had just arrived: -1 in both targets means it is going
    // nowhere, so a later target check sees only what the script set. The action is left alone, so
    // a unit that was killed must also be given ACTION_IDLE. Cells are stored as int8_t, which the
    // 72 by 50 grid fits.
    static void place(cGame_Unit* u, int32_t x, int32_t y) {
        u->active = true;
        u->cellX = static_cast<int8_t>(x);
        u->cellY = static_cast<int8_t>(y);
        u->targetX = -1;
        u->targetY = -1;
        u->hp = 16;
        u->maxHp = 16;
    }
    // Enters a script at a chosen phase and step without playing the steps before it, so the
    // caller must supply the units, zones and story bytes those steps would have left. The
    // sub-state goes back to play, which also closes a box left open by an earlier case; a test
    // that wants an open box must set it after this call.
    void start(int32_t id, int8_t phase = cGame::SCRIPT_PHASE_SETUP, int32_t step = 0) {
        cGame_Statics& s = cGameStatics();
        s.scriptId = static_cast<int16_t>(id);
        s.scriptPhase = phase;
        s.subState = cGame::SUBSTATE_PLAY;
        game->scriptStep = step;
        // Waits are measured from the step time. With the old value still here, a wait could count
        // as over on the first dispatch.
        game->scriptStepTime = game->currentTime;
    }
    // One dispatch, as the event runner makes it.
    void dispatch(int32_t ms = kFrameMs) {
        // Time moves before the script runs, so the first dispatch after start() already sees 50
        // ms gone in the step.
        game->currentTime += ms;
        game->dispatchScripts();
    }
    // Whole frames until the script ends (or max frames): an open box is
    // closed at once, then the world moves and the event runner runs the
    // script; each is called after every frame. The frames it took, or -1.
    int32_t playToEnd(int32_t max, const std::function<void()>& each = {}) {
        cGame_Statics& s = cGameStatics();
        for (int32_t frame = 0; frame < max; ++frame) {
            // Tested before the frame is run, so the result counts frames really played: a script
            // idle from the start gives 0, one that ends during the third frame gives 3.
            if (s.scriptPhase == cGame::SCRIPT_PHASE_IDLE) return frame;
            if (s.subState == cGame::SUBSTATE_DIALOG) s.subState = cGame::SUBSTATE_PLAY;
            frame_world::step(game, kFrameMs);
            // The callback is optional; calling an empty std::function would throw, hence the
            // test.
            if (each) each();
        }
        // The loop looks for the end only at the top, so a script ending in the very last frame is
        // caught here and returns max instead of -1.
        return s.scriptPhase == cGame::SCRIPT_PHASE_IDLE ? max : -1;
    }
    void give(int32_t item, int32_t character) { game->addInventoryItem(item, character); }
    static bool owns(int32_t item, cGame_Players* p) { return item_world::owns(p, item); }
    bool objectOn(int32_t i) { return frame_world::object(game, i)->isOn; }
    // Occupies the slots from 5 up with live figures, so that a script that wants to spawn a unit
    // finds no room. The slots below 5 are left as they are, and the figures stand together on (1,
    // 1), away from the cells the scripts use.
    void fillUnitSlots() {
        for (int32_t i = 5; i < cGame::kUnitSlots; ++i) {
            cGame_Unit* u = unit_world::unitAt(game, i);
            u->active = true;
            u->hp = 10;
            u->type = cGame::TYPE_FIGURE;
            u->cellX = u->cellY = 1;
        }
    }
    cGame_Statics& s() { return cGameStatics(); }

    cGame* game = nullptr;
};

// Starts script 540 in its waiting phase at step 21 and lets one dispatch judge unit 5's hit
// points. Above 80 the wait goes on; at 80 or below the script takes over and first lifts the
// value back to 80.
TEST_F(Encounters, TheFightHandsBackTheMomentUnitFiveHasLostItsShare) {
    struct Case {
        int8_t hp;
        int8_t hpAfter;
        int8_t phaseAfter;
    };
    // Unit 5 starts with 125: 80 is the most it may lose down to.
    const Case cases[] = {{125, 125, 3}, {81, 81, 3}, {80, 80, 1}, {40, 80, 1}, {-5, 80, 1}};
    for (const Case& c : cases) {
        game->type5Unit = game->spawnUnit(cGame::TYPE_CHARGER, 40, 5, 1);
        ASSERT_NE(game->type5Unit, nullptr);
        // The limit of 80 stands for 45 points lost out of 125, so the table holds only while a
        // charger spawns with this maximum.
        ASSERT_EQ(game->type5Unit->maxHp, 125);
        game->type5Unit->hp = c.hp;
        start(540, cGame::SCRIPT_PHASE_WAITING, 21);
        dispatch();
        EXPECT_EQ(game->type5Unit->hp, c.hpAfter) << int(c.hp);
        EXPECT_EQ(s().scriptPhase, c.phaseAfter) << int(c.hp);
        // Cases that still wait stop here, since the walk-off below belongs to the running phase.
        if (c.phaseAfter != cGame::SCRIPT_PHASE_RUNNING) continue;
        // Taken over, it stands at 100 whatever its maximum, and both walk off.
        dispatch();
        EXPECT_EQ(game->type5Unit->hp, 100) << int(c.hp);
        EXPECT_EQ(game->scriptStep, 22);
        EXPECT_EQ(game->type5Unit->targetX, 45);
        EXPECT_EQ(active()->targetX, 42);
        EXPECT_FALSE(partner()->active);
        // The script took the partner out of play; it is put back so that the next case can show
        // it being removed again.
        partner()->active = true;
    }
}

// Runs the wait at step 40 of script 540 against the unit kept in scriptUnit. Dying already counts
// as beaten, and a missing unit must not hold the script for good, so a null pointer ends the wait
// too and is written to the log.
TEST_F(Encounters, TheLastWaitEndsWhenTheKeptUnitIsDyingDeadOrAbsent) {
    struct Case {
        const char* name;
        bool present;
        int8_t action;
        int8_t phaseAfter;
    };
    // The action of the absent case is a filler: with no unit there is nothing to set it on.
    const Case cases[] = {{"standing", true, cGame::ACTION_IDLE, 3},
                          {"fighting", true, cGame::ACTION_ATTACK, 3},
                          {"dying", true, cGame::ACTION_DYING, 1},
                          {"dead", true, cGame::ACTION_DEAD, 1},
                          {"absent", false, 0, 1}};
    for (const Case& c : cases) {
        game->scriptUnit = c.present ? game->spawnUnit(cGame::TYPE_BRAWLER, 36, 6, 7) : nullptr;
        if (c.present) game->scriptUnit->action = c.action;
        // Cleared for each case, so that the 1 found at the end was written by this run and not by
        // the one before.
        game->storyState[8] = 0;
        start(540, cGame::SCRIPT_PHASE_WAITING, 40);
        ::testing::internal::CaptureStdout();
        dispatch();
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(s().scriptPhase, c.phaseAfter) << c.name;
        // Checked both ways: the message must appear for the absent unit and must not appear for a
        // unit that is there, whatever its action.
        EXPECT_EQ(log.find("NullPointer") != std::string::npos, !c.present) << c.name << log;
        if (c.phaseAfter != cGame::SCRIPT_PHASE_RUNNING) continue;
        dispatch();
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE) << c.name;
        EXPECT_EQ(game->storyState[8], 1) << c.name;
    }
}

// Takes two steps that would move on at once and holds them with an open box. The first dispatch
// must change nothing; the second, with the box closed and all else the same, must advance by one
// step.
TEST_F(Encounters, NothingRunsWhileABoxIsOpenNotEvenAStepThatDoesNotWaitForIt) {
    struct Case {
        int16_t id;
        int32_t step;
        int32_t stepAfter;
    };
    // 540 step 16 with unit 5 stopped on its cell; 550 step 17 after its speech.
    const Case cases[] = {{540, 16, 17}, {550, 17, 18}};
    // Script 550 ends on its dispatch when the active character is outside zone 11, so the
    // character's cell from SetUp is put into that zone first.
    unit_world::setZone(game, 20, 20, 11);
    game->type5Unit = game->spawnUnit(cGame::TYPE_CHARGER, 36, 7, 3);
    game->type7Unit = game->spawnUnit(cGame::TYPE_FIGURE_B, 33, 37, 7);
    for (const Case& c : cases) {
        game->setGameObjectOff(31);
        start(c.id, cGame::SCRIPT_PHASE_RUNNING, c.step);
        // Set after start(), which would otherwise put the sub-state back to play.
        s().subState = cGame::SUBSTATE_DIALOG;
        dispatch();
        EXPECT_EQ(game->scriptStep, c.step) << c.id;
        EXPECT_FALSE(objectOn(31)) << c.id;
        s().subState = cGame::SUBSTATE_PLAY;
        dispatch();
        EXPECT_EQ(game->scriptStep, c.stepAfter) << c.id;
        // Object 31 is switched on by step 16 of script 540 and left alone by 550. Together with
        // the check above, this shows that the step's work is held back too, not just its number.
        EXPECT_EQ(objectOn(31), c.id == 540) << c.id;
    }
}

// Checks script 550's entry rules: first the zone, then the story byte, then whether the partner
// joins. The partner needs both the same zone and the same level; lacking either, it is left
// behind and the talk still starts.
TEST_F(Encounters, TheTalkIsNobodysOutsideItsZoneAndTakesThePartnerOnlyFromTheSameZone) {
    // Outside zone 11, in any phase, the script ends on its dispatch.
    for (int8_t phase : {0, 1, 3}) {
        start(550, phase, 5);
        dispatch();
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE) << int(phase);
    }
    struct Case {
        const char* name;
        int8_t storyByte9;
        int32_t partnerZone;
        int8_t partnerLevel;
        int8_t phaseAfter;
        int8_t sideFlag;
    };
    // storyState[9] must be exactly 1 for the talk to begin: 0 and 2 both end in the idle phase,
    // although the partner would qualify in those two rows.
    const Case cases[] = {{"same zone", 1, 11, 1, 1, 1},
                          {"other zone", 1, 0, 1, 1, 0},
                          {"other level", 1, 11, 2, 1, 0},
                          {"not yet", 0, 11, 1, 2, 0},
                          {"already over", 2, 11, 1, 2, 0}};
    unit_world::setZone(game, 20, 20, 11);
    for (const Case& c : cases) {
        unit_world::setZone(game, 22, 22, c.partnerZone);
        game->partnerPlayer->level = c.partnerLevel;
        game->storyState[9] = c.storyByte9;
        // 7 is neither of the values the script writes, so a 0 found afterwards was really set by
        // it.
        game->scriptSideFlag = 7;
        // Clears the target an earlier case gave the partner; the -1 expected for a partner left
        // behind depends on it.
        place(partner(), 22, 22);
        start(550);
        dispatch();
        EXPECT_EQ(s().scriptPhase, c.phaseAfter) << c.name;
        if (c.phaseAfter != cGame::SCRIPT_PHASE_RUNNING) continue;
        EXPECT_EQ(game->scriptSideFlag, c.sideFlag) << c.name;
        EXPECT_EQ(partner()->targetX, c.sideFlag != 0 ? 34 : -1) << c.name;
        EXPECT_EQ(active()->targetX, 33) << c.name;
    }
    // Steps 32 and 33 are not used: 31 goes on at 34.
    start(550, cGame::SCRIPT_PHASE_RUNNING, 31);
    dispatch(1001);
    EXPECT_EQ(game->scriptStep, 34);
    // Phases without a branch are done in the zone.
    start(550, cGame::SCRIPT_PHASE_WAITING, 5);
    dispatch();
    EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_WAITING);
}

// Plays script 570 from set-up to end for each layout. With the active character in the area the
// script begins at step 0; with only the partner there it begins at step 2 and the camera goes to
// the partner.
TEST_F(Encounters, TheGripTakesWhoeverStandsInItsAreaActiveFirst) {
    struct Case {
        const char* name;
        int32_t activeX, activeY, partnerX, partnerY;
        int8_t tenAction;  // -1: no unit 10
        int8_t phaseAfter;
        int32_t stepAfter;
        bool partnerTaken;
    };
    // Columns 32 and 33 belong to the area, while 31 and 34 lie just outside. In the first row
    // both characters are inside and the active one is chosen. The last three rows place both
    // inside, so only the state of unit 10 can refuse them.
    const Case cases[] = {
        {"active in the area", 32, 35, 33, 34, 0, 1, 0, false},
        {"partner only", 20, 20, 33, 35, 0, 1, 2, true},
        {"neither", 31, 33, 34, 33, 0, 2, 0, false},
        {"unit 10 dying", 32, 33, 33, 33, cGame::ACTION_DYING, 2, 0, false},
        {"unit 10 dead", 32, 33, 33, 33, cGame::ACTION_DEAD, 2, 0, false},
        {"no unit 10", 32, 33, 33, 33, -1, 2, 0, false},
    };
    for (const Case& c : cases) {
        place(active(), c.activeX, c.activeY);
        place(partner(), c.partnerX, c.partnerY);
        // The column does two jobs: a negative value means no unit is made, any other value is the
        // action it gets after spawning.
        game->type10Unit = c.tenAction >= 0 ? game->spawnUnit(cGame::TYPE_STRIKER, 33, 32, 7) : nullptr;
        if (game->type10Unit != nullptr) game->type10Unit->action = c.tenAction;
        // Cleared so that a camera left on the partner by an earlier case cannot pass for this
        // one's.
        game->cameraUnit = nullptr;
        start(570);
        dispatch();
        EXPECT_EQ(s().scriptPhase, c.phaseAfter) << c.name;
        EXPECT_EQ(game->scriptStep, c.stepAfter) << c.name;
        if (c.phaseAfter != cGame::SCRIPT_PHASE_RUNNING) continue;
        cGame_Unit* taken = c.partnerTaken ? partner() : active();
        EXPECT_EQ(taken->targetX, 33) << c.name;
        EXPECT_EQ(game->cameraUnit == partner(), c.partnerTaken) << c.name;
        // On the grip's cell the character goes down with unit 10 below it.
        place(taken, 33, 33);
        dispatch();
        EXPECT_EQ(taken->action, cGame::ACTION_DEAD) << c.name;
        EXPECT_EQ(game->type10Unit->cellY, 34) << c.name;
        EXPECT_EQ(game->type10Unit->direction, 7) << c.name;
        dispatch();
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE) << c.name;
        // place() does not touch the action, so without this the next case would begin with a dead
        // character.
        game->setUnitAction(taken, cGame::ACTION_IDLE);
    }
    // Outside its first two phases the grip is nobody's.
    start(570, cGame::SCRIPT_PHASE_WAITING, 0);
    dispatch();
    EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE);
}

// Script 580 has two outcomes, chosen by levelOneStage(). A closed passage needs two dispatches,
// one to show the notice and one to finish after the box is closed; an open one is dealt with in a
// single dispatch.
TEST_F(Encounters, ThePassageNoticeLeavesItsEventUsableUntilThePassageOpens) {
    cGame_Event* starting = frame_world::event(game, 0);
    // Closed passage: the notice, and the event may start the script again.
    game->levelOneStage() = 1;
    // Set to true beforehand, so the false found below proves that the script released the event.
    // The second half then starts from that false and expects true.
    starting->used = true;
    start(580);
    dispatch();
    EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_RUNNING);
    s().subState = cGame::SUBSTATE_PLAY;
    dispatch();
    EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_FALSE(starting->used);
    // Both switches used: the objects go and the event is spent.
    game->levelOneStage() = -1;
    game->setGameObjectOn(296);
    game->setGameObjectOn(297);
    start(580);
    dispatch();
    EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_TRUE(starting->used);
    EXPECT_FALSE(objectOn(296));
    EXPECT_FALSE(objectOn(297));
}

// Each script 600, 610 and 620 uses up one item and sets one bit of switchBits(). Whichever runs
// last finds all three set and switches the objects over.
TEST_F(Encounters, TheThreePuzzleItemsInAnyOrderSolveItOnTheThird) {
    // The ids must begin in ascending order: next_permutation then visits all six orders and
    // returns false after 620, 610, 600, which ends the loop.
    int32_t order[] = {600, 610, 620};
    do {
        // The previous order left the puzzle solved, so bits, objects and items are all put back
        // before the next one.
        game->switchBits() = 0;
        for (int32_t i : {7, 21}) game->setGameObjectOn(i);
        for (int32_t i : {174, 291}) game->setGameObjectOff(i);
        for (int32_t item : {28, 29, 30}) give(item, 1);
        for (int32_t k = 0; k < 3; ++k) {
            start(order[k]);
            dispatch();
            const std::string where = std::to_string(order[0]) + std::to_string(order[1]) +
                                      std::to_string(order[2]) + " #" + std::to_string(k);
            // k counts from 0, so the objects may change at k == 2 and not a script earlier.
            EXPECT_EQ(objectOn(174), k == 2) << where;
            EXPECT_EQ(objectOn(291), k == 2) << where;
            EXPECT_EQ(objectOn(21), k != 2) << where;
            s().subState = cGame::SUBSTATE_PLAY;
            dispatch();
            EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE) << where;
        }
        // Three separate bits: 1 + 2 + 4 = 7.
        EXPECT_EQ(game->switchBits(), 7);
        for (int32_t item : {28, 29, 30}) EXPECT_FALSE(owns(item, game->player1)) << item;
    } while (std::next_permutation(std::begin(order), std::end(order)));
}

// Script 590 turns items 19, 20 and 21 into item 22 for whichever character holds the full set.
// Parts are not pooled: two with one character and the third with the other end the script at
// once, with nothing made.
TEST_F(Encounters, ThePartsMakeTheWholeOnlyForACharacterWithAllThree) {
    struct Case {
        const char* name;
        bool first[3], second[3];
        int8_t phaseAfter;
        int32_t maker;  // 0 nobody
    };
    const Case cases[] = {{"first has all", {1, 1, 1}, {0, 0, 0}, 1, 1},
                          {"second has all", {1, 1, 0}, {1, 1, 1}, 1, 2},
                          {"split between them", {1, 1, 0}, {0, 0, 1}, 2, 0}};
    for (const Case& c : cases) {
        for (int32_t k = 0; k < 3; ++k) {
            for (int32_t who : {1, 2}) game->removeInventoryItem(19 + k, who);
            if (c.first[k]) give(19 + k, 1);
            if (c.second[k]) give(19 + k, 2);
        }
        // Item 22 from the case before would satisfy the check below, or break the one that
        // expects nobody to own it.
        for (int32_t who : {1, 2}) game->removeInventoryItem(22, who);
        start(590);
        dispatch();
        EXPECT_EQ(s().scriptPhase, c.phaseAfter) << c.name;
        if (c.maker == 0) {
            EXPECT_FALSE(owns(22, game->player1) || owns(22, game->player2)) << c.name;
            continue;
        }
        s().subState = cGame::SUBSTATE_PLAY;
        dispatch();
        cGame_Players* maker = c.maker == 1 ? game->player1 : game->player2;
        EXPECT_TRUE(owns(22, maker)) << c.name;
        // Only the maker's parts are used up; in the second case the first character's two spare
        // parts are not looked at.
        for (int32_t item : {19, 20, 21}) EXPECT_FALSE(owns(item, maker)) << c.name << item;
        s().subState = cGame::SUBSTATE_PLAY;
        dispatch();
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE) << c.name;
    }
}

// Plays script 630 with unit 10 missing. The item, the objects and the event must be dealt with
// just as they would be with the unit there, and the absence shows only in the log.
TEST_F(Encounters, TheShotWithoutUnitTenStillReachesItsEnd) {
    game->levelOneStage() = -1;
    give(18, 1);
    give(22, 1);
    game->type10Unit = nullptr;
    game->setGameObjectOn(80);
    game->setGameObjectOn(134);
    frame_world::event(game, 0)->used = false;
    start(630);
    ::testing::internal::CaptureStdout();
    // 200 frames of 50 ms give the script ten seconds of game time; a result of -1 would mean it
    // hangs on the missing unit.
    const int32_t frames = playToEnd(200);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_GE(frames, 0);
    EXPECT_NE(log.find("NullPointer: unit of script 630"), std::string::npos) << log;
    EXPECT_FALSE(owns(18, game->player1));
    EXPECT_FALSE(objectOn(80));
    EXPECT_FALSE(objectOn(134));
    EXPECT_TRUE(frame_world::event(game, 0)->used);
    // Without item 18 it refuses, and before both switches it does nothing.
    for (int8_t stage : {-1, 0, 2}) {
        game->levelOneStage() = stage;
        start(630);
        dispatch();
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE) << int(stage);
        EXPECT_EQ(s().subState == cGame::SUBSTATE_DIALOG, stage < 0) << int(stage);
    }
}

// Plays the whole of script 540 when no unit can be spawned for it. Its waits for unit 5 and for
// the kept unit must count as met, or the script would use up the 5000 frames.
TEST_F(Encounters, TheEncounterWithTheUnitSlotsFullReachesItsEnd) {
    fillUnitSlots();
    game->type5Unit = nullptr;
    game->scriptUnit = nullptr;
    place(active(), 30, 10);
    // A step back that really steps, as the character's does, from (36, 7) onto (36, 8).
    unit_world::setAnimation(cGame::TYPE_CHARACTER_1, cGame::ACTION_BACK_STEP, 4, 2);
    start(540);
    ::testing::internal::CaptureStdout();
    const int32_t frames = playToEnd(5000);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_GE(frames, 0) << "step " << game->scriptStep << " phase " << int(s().scriptPhase);
    EXPECT_EQ(game->storyState[8], 1);
    EXPECT_NE(log.find("NullPointer: unit of script 540"), std::string::npos);
}

// The same for script 550, whose walks must also stay inside zone 11, since leaving it would end
// the talk before its story bytes are written.
TEST_F(Encounters, TheTalkWithTheUnitSlotsFullReachesItsEnd) {
    fillUnitSlots();
    game->type7Unit = nullptr;
    // Covers the cells the talk walks across. The partner stays at (22, 22), outside this block,
    // and so takes no part.
    for (int32_t x = 30; x <= 36; ++x) {
        for (int32_t y = 30; y <= 46; ++y) unit_world::setZone(game, x, y, 11);
    }
    place(active(), 33, 44);
    game->storyState[9] = 1;
    start(550);
    ::testing::internal::CaptureStdout();
    const int32_t frames = playToEnd(2000);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_GE(frames, 0) << "step " << game->scriptStep;
    // The idle phase alone would not tell a finished talk from one cut off by the zone rule; these
    // two bytes do.
    EXPECT_EQ(game->storyState[7], 1);
    EXPECT_EQ(game->storyState[9], 2);
    EXPECT_NE(log.find("NullPointer: unit of script 550"), std::string::npos);
}

// Needs stoppedAt to send a unit found standing still elsewhere again and,
// after its tries, to put it on the cell; off until that rule is in.
TEST_F(Encounters, DISABLED_BlockedCellsDoNotHoldTheScriptsThatWaitForThem) {
    // A unit standing on each cell the character is sent to or waits at.
    struct Case {
        const char* name;
        int16_t id;
        int32_t step;
        int32_t cellX, cellY;
        int32_t bound;
    };
    const Case cases[] = {{"540 walking off", 540, 21, 42, 6, 1000},
                          {"540 stepping back", 540, 36, 36, 8, 1000},
                          {"570 grip", 570, 0, 33, 33, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillUnitSlots();
        cGame_Unit* blocker = unit_world::unitAt(game, 5);
        blocker->cellX = static_cast<int8_t>(c.cellX);
        blocker->cellY = static_cast<int8_t>(c.cellY);
        // Frees the slots after the blocker's, so the spawns below and those of the script have
        // room.
        for (int32_t i = 6; i < cGame::kUnitSlots; ++i) unit_world::unitAt(game, i)->active = false;
        game->type5Unit = game->spawnUnit(cGame::TYPE_CHARGER, 44, 4, 1);
        game->type10Unit = game->spawnUnit(cGame::TYPE_STRIKER, 33, 32, 7);
        game->scriptUnit = nullptr;
        place(active(), c.id == 570 ? 32 : 36, c.id == 570 ? 35 : 7);
        start(c.id, cGame::SCRIPT_PHASE_RUNNING, c.step);
        ::testing::internal::CaptureStdout();
        const int32_t frames = playToEnd(c.bound, [this] {
            // The kept unit falls as soon as it is there.
            if (game->scriptUnit != nullptr) game->scriptUnit->action = cGame::ACTION_DEAD;
        });
        ::testing::internal::GetCapturedStdout();
        EXPECT_GE(frames, 0) << "step " << game->scriptStep;
        game->setUnitAction(active(), cGame::ACTION_IDLE);
        active()->hp = 16;
    }
}

}  // namespace
