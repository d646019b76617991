// The operations the script classes share (character sequences, unit cells,
// the object rows and columns) and the words of a script's steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scripts/KVXCode_02.h"
#include "game/scripts/KVXCode_03.h"
#include "game/scripts/KVXCode_04.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/UnitWorld.h"

namespace {

// Runs the shared operations on the real script objects in a 30 by 30 world. The clock stands at
// 5000 ms and moves only when a test writes currentTime, so every age in the tests is plain
// arithmetic.
class ScriptOperations : public GameFixture {
public:
    // Public because the lambdas in the sequence table call it through a ScriptOperations pointer,
    // which the class generated for a test could not do with a protected member.
    KVXCode_02* first() { return static_cast<KVXCode_02*>(cGameStatics().script02); }
    KVXCode_03* second() { return static_cast<KVXCode_03*>(cGameStatics().script03); }

protected:
    // Checks the screen position along with the cell, since a move has to update both. Cell (20,
    // 12) gives screenX (20 - 12 - 1) * 54 = 378 plus the origin, and screenY 32 * 27 = 864.
    void expectObject(int32_t i, int32_t x, int32_t y, bool on) {
        const cGame_GameObject* o = frame_world::object(game, i);
        EXPECT_EQ(o->cellX, x) << i;
        EXPECT_EQ(o->cellY, y) << i;
        EXPECT_EQ(o->isOn, on) << i;
        EXPECT_EQ(o->screenX, (x - y - 1) * 54 + game->isoOriginX) << i;
        EXPECT_EQ(o->screenY, (x + y) * 27) << i;
    }

    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        frame_world::build(game, 30, 30);
        game->currentTime = 5000;
    }
    cGame* game = nullptr;
};

TEST_F(ScriptOperations, CharacterSequencesShowTheirPicturesThenEnd) {
    struct Case {
        const char* name;
        void (*start)(ScriptOperations*);
        bool (*step)();
        int32_t direction;
        std::vector<int32_t> counters;  // after each tick that does not end
    };
    // Each list holds the counter as it stands before each tick, so its length is the number of
    // ticks to the end. The 02 south-west sequence has only 13 and ends on its first tick, while
    // 03 south-west runs from 13 to 19.
    const Case cases[] = {
        {"02 north-east", [](ScriptOperations* t) { t->first()->startSequenceFacingNorthEast(); },
         KVXCode_02::stepSequenceNorthEast, 3, {1, 2, 3, 4, 5, 6, 7}},
        {"02 south-west", [](ScriptOperations* t) { t->first()->startSequenceFacingSouthWest(); },
         KVXCode_02::stepSequenceSouthWest, 7, {13}},
        {"03 north-east", [](ScriptOperations* t) { t->second()->startSequenceFacingNorthEast(); },
         KVXCode_03::stepSequenceNorthEast, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"03 south-west", [](ScriptOperations* t) { t->second()->startSequenceFacingSouthWest(); },
         KVXCode_03::stepSequenceSouthWest, 7, {13, 14, 15, 16, 17, 18, 19}},
    };
    cGame_Unit* unit = game->activePlayer->unit;
    for (const Case& c : cases) {
        // Direction 0 and a raised aim stance differ from what each start must leave, so a start
        // that skipped either would show.
        unit->direction = 0;
        game->activePlayer->aimStance = true;
        c.start(this);
        EXPECT_EQ(unit->direction, c.direction) << c.name;
        EXPECT_FALSE(game->activePlayer->aimStance) << c.name;
        EXPECT_EQ(game->scriptStepTime, game->currentTime) << c.name;
        for (size_t i = 0; i < c.counters.size(); ++i) {
            EXPECT_EQ(game->scriptCounter, c.counters[i]) << c.name << " tick " << i;
            EXPECT_TRUE(game->scriptFreeze) << c.name << " tick " << i;
            // 100 ms is not yet a tick: nothing moves.
            game->currentTime = game->scriptStepTime + ScriptSteps::kSequenceTickMs;
            EXPECT_FALSE(c.step()) << c.name << " tick " << i;
            EXPECT_EQ(game->scriptCounter, c.counters[i]) << c.name << " tick " << i;
            // One millisecond past the tick length is the first moment that counts. This step
            // moves the counter on, or ends the sequence if it was the last in the list.
            game->currentTime = game->currentTime + 1;
            const bool ended = c.step();
            EXPECT_EQ(ended, i + 1 == c.counters.size()) << c.name << " tick " << i;
            // Each tick restarts the step time, the ending one too, so the next wait is measured
            // from the tick itself.
            EXPECT_EQ(game->scriptStepTime, game->currentTime) << c.name << " tick " << i;
        }
        EXPECT_EQ(game->scriptCounter, 0) << c.name;
        EXPECT_FALSE(game->scriptFreeze) << c.name;
    }
}

// Setting a cell moves the unit without turning it or changing its action. The cell (3, 4) differs
// from (3, 3) in y alone, so a test that compared only x would fail here.
TEST_F(ScriptOperations, UnitCellsAreTestedAndSetInPlace) {
    cGame_Unit* unit = game->activePlayer->unit;
    unit->direction = 5;
    unit->action = cGame::ACTION_WALK;
    first()->setUnitCell(unit, 3, 3);
    EXPECT_TRUE(first()->isUnitAt(unit, 3, 3));
    EXPECT_FALSE(second()->isUnitAt(unit, 3, 4));
    second()->setUnitCell(unit, 5, 0);
    EXPECT_TRUE(second()->isUnitAt(unit, 5, 0));
    EXPECT_EQ(unit->direction, 5);
    EXPECT_EQ(unit->action, cGame::ACTION_WALK);
}

TEST_F(ScriptOperations, ObjectRowsFollowTheirRowTests) {
    frame_world::makeObjects(game, 300, 1);
    // All objects start switched on, so those expected off must have been switched off by the
    // move.
    for (int32_t i = 0; i < 300; ++i) frame_world::object(game, i)->isOn = true;
    KVXCode_03::moveObjectRows(20, 12);
    auto at = [this](int32_t i, int32_t x, int32_t y, bool on) { expectObject(i, x, y, on); };
    at(291, 20, 12, true);
    // The tables list object numbers in the order of their cells, which is not the order of the
    // numbers. For k = 1 object 292 lies at (23, 10) and object 14 at (20, 8), both off; only the
    // first of each row stays on.
    const int32_t rowA[] = {8, 292, 293, 12, 9, 10, 11};
    const int32_t rowB[] = {13, 14, 15, 16, 17, 18, 19};
    for (int32_t k = 0; k < 7; ++k) {
        at(rowA[k], 23, 11 - k, k == 0);
        at(rowB[k], 20, 9 - k, k == 0);
    }
}

TEST_F(ScriptOperations, ObjectColumnsSwitchByTheirLimits) {
    frame_world::makeObjects(game, 230, 1);
    KVXCode_04::moveObjectColumn(10, 40);
    auto at = [this](int32_t i, int32_t x, int32_t y, bool on) { expectObject(i, x, y, on); };
    at(222, 13, 40, true);
    // The column at x 13 is on up to k = 5, which is y 46. The one at x 10 below is on up to k =
    // 4, which is y 44, so the two limits differ and are tested apart.
    for (int32_t k = 0; k < 15; ++k) at(190 + k, 13, 41 + k, k <= 5);
    at(223, 10, 38, true);
    at(205, 10, 39, true);
    for (int32_t k = 0; k < 14; ++k) at(206 + k, 10, 40 + k, k <= 4);
    at(226, 10, 56, false);
}

TEST_F(ScriptOperations, ARunReadsTheTimeOnceAndAfterMeansMoreThan) {
    game->scriptStepTime = 4300;  // 700 ms ago
    ScriptSteps::Run run(game, false);
    EXPECT_TRUE(run.after(699));
    EXPECT_FALSE(run.after(700));
    // A step that renews the start and passes on tests the same reading.
    run.timeNow();
    // The stored start is now 5000, yet after(699) still holds below, because the run keeps the
    // 700 ms it worked out when it was made. Only a new Run sees the renewed start.
    EXPECT_EQ(game->scriptStepTime, 5000);
    EXPECT_TRUE(run.after(699));
    game->currentTime = 5700;
    EXPECT_FALSE(ScriptSteps::Run(game, false).after(700));
    game->currentTime = 5701;
    EXPECT_TRUE(ScriptSteps::Run(game, false).after(700));
}

TEST_F(ScriptOperations, TheWordsOfTheStepsReadTheWorld) {
    ScriptSteps::Run run(game, false);
    cGame_Statics& s = cGameStatics();
    s.subState = cGame::SUBSTATE_DIALOG;
    EXPECT_FALSE(run.closed());
    s.subState = 384;
    EXPECT_TRUE(run.closed());

    cGame_Unit* unit = game->activePlayer->unit;
    game->setUnitAction(unit, cGame::ACTION_IDLE);
    unit->cellX = 4;
    unit->cellY = 2;
    unit->targetX = 6;
    // A targetY of -1 alone does not mean arrived; the unit has arrived once targetX is -1 as
    // well.
    unit->targetY = -1;
    EXPECT_FALSE(run.arrived(unit));
    unit->targetX = -1;
    EXPECT_TRUE(run.arrived(unit));
    EXPECT_TRUE(run.stoppedAt(unit, 4, 2));
    EXPECT_FALSE(run.stoppedAt(unit, 2, 4));
    game->setUnitAction(unit, cGame::ACTION_WALK);
    // The cell is right, but a walking unit has not stopped.
    EXPECT_FALSE(run.stoppedAt(unit, 4, 2));
    EXPECT_FALSE(run.dead(unit));
    unit->action = cGame::ACTION_DEAD;
    EXPECT_TRUE(run.dead(unit));

    game->isoOriginX = 1000;
    // Odd centres show that the halves are rounded down: 481 gives 240 and 801 gives 400. The
    // camera lands at 270 + 1000 - 240 = 1030 and 378 - 400 = -22, so a negative position is kept
    // as it is.
    s.screenCentreX = 481;
    s.screenCentreY = 801;
    run.cameraOnCell(10, 4);
    EXPECT_EQ(game->cameraX, 5 * 54 + 1000 - 240);
    EXPECT_EQ(game->cameraY, 14 * 27 - 400);
}

// A null unit answers true to every test, so a script waiting on it moves on instead of waiting
// for good. The five calls in step 3 share one report, and the change to step 4 allows another.
TEST_F(ScriptOperations, AnAbsentUnitIsSkippedCountsAsMetAndIsReportedOncePerStep) {
    ScriptSteps::Run run(game, false);
    cGameStatics().scriptId = 50;
    game->scriptStep = 3;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(run.arrived(nullptr));
    EXPECT_TRUE(run.stoppedAt(nullptr, 1, 1));
    EXPECT_TRUE(run.dead(nullptr));
    EXPECT_TRUE(run.idle(nullptr));
    EXPECT_EQ(run.unit(nullptr), nullptr);
    game->scriptStep = 4;
    EXPECT_TRUE(run.arrived(nullptr));
    const std::string log = ::testing::internal::GetCapturedStdout();
    const std::string step3 = "NullPointer: unit of script 50, step 3";
    const size_t firstAt = log.find(step3);
    ASSERT_NE(firstAt, std::string::npos) << log;
    EXPECT_EQ(log.find(step3, firstAt + 1), std::string::npos) << log;
    EXPECT_NE(log.find("NullPointer: unit of script 50, step 4"), std::string::npos) << log;
}

}  // namespace

namespace {

TEST_F(ScriptOperations, AUnitStandingElsewhereIsSentAgainThenPutOnItsCell) {
    ScriptSteps::Run run(game, false);
    cGameStatics().scriptId = 120;
    game->scriptStep = 0;
    cGame_Unit* unit = game->partnerPlayer->unit;
    unit->cellX = 5;
    unit->cellY = 5;
    unit->targetX = unit->targetY = -1;
    game->setUnitAction(unit, cGame::ACTION_IDLE);

    // An open path: the first test sends it, and while it walks nothing more.
    EXPECT_FALSE(run.stoppedAt(unit, 9, 5));
    EXPECT_EQ(unit->targetX, 9);
    EXPECT_TRUE(game->isMovingAction(unit));
    // Asking again during the walk still answers false and must leave the walk alone.
    EXPECT_FALSE(run.stoppedAt(unit, 9, 5));

    // Every cell blocked: each test of a unit without a walk sends it again,
    // the last puts it there (a wait for another cell counts its own sends).
    unit_world::fillGrids(game, cGame::CELL_OCCUPIED);
    game->collisionGridDirty = false;
    game->setUnitAction(unit, cGame::ACTION_IDLE);
    unit->targetX = unit->targetY = -1;
    // Clears both target fields, so the next test finds a unit without a walk and has to send it
    // again.
    auto noWalk = [unit] { unit->targetX = unit->targetY = -1; };
    std::vector<bool> answers;
    const std::string log = logOf([&] {
        // Runs one round more than there are sends: the first kStopResends rounds each send the
        // unit, and the extra one places it.
        for (int32_t i = 0; i <= ScriptSteps::kStopResends; ++i) {
            answers.push_back(run.stoppedAt(unit, 9, 6));
            answers.push_back(game->isMovingAction(unit));
            // The send found no path; the world's next pass would try it
            // again, here the walk is given up as a cut-short one is.
            noWalk();
        }
    });
    // Each round leaves two answers, stoppedAt and then isMovingAction. Only the stoppedAt of the
    // last round is true; with 3 sends that would be index 6 of 8. The moving answers stay false
    // because no send finds a path.
    std::vector<bool> expected(2 * ScriptSteps::kStopResends + 2, false);
    expected[2 * ScriptSteps::kStopResends] = true;
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(unit->cellX, 9);
    EXPECT_EQ(unit->cellY, 6);
    EXPECT_TRUE(run.stoppedAt(unit, 9, 6));
    EXPECT_NE(log.find("script 120, step 0: a unit did not reach (9, 6)"), std::string::npos) << log;
    // Looks for a second report after the first one: the earlier sends stay silent and only the
    // placing is logged.
    EXPECT_EQ(log.find("did not reach", log.find("did not reach") + 1), std::string::npos) << log;

    // A walk that stays pending without a path is waited for, then ended the same way.
    game->moveUnitTo(unit, 3, 3);
    // The target must be set although no path exists, since a pending target is what makes the
    // tests below count instead of sending.
    ASSERT_EQ(unit->targetX, 3);
    // Starts at 1, so kStopPendingTests - 1 tests answer false and the one after the loop is the
    // test that places the unit.
    for (int32_t i = 1; i < ScriptSteps::kStopPendingTests; ++i) ASSERT_FALSE(run.stoppedAt(unit, 3, 3)) << i;
    EXPECT_TRUE(run.stoppedAt(unit, 3, 3));
    // Packs both coordinates into one number to compare them at once: cell (3, 3) gives 303.
    EXPECT_EQ(unit->cellX * 100 + unit->cellY, 303);
}

TEST_F(ScriptOperations, ObjectsAndDoodadsTheLevelLacksAreOffAndOnNoCellLoggedOnce) {
    const ScriptSteps::Run run(game, false);
    frame_world::makeObjects(game, 3, 1);
    frame_world::object(game, 2)->isOn = true;
    frame_world::object(game, 2)->cellX = 7;
    frame_world::object(game, 2)->cellY = 8;
    int32_t x = 0, y = 0;
    EXPECT_TRUE(run.objectOn(2));
    EXPECT_TRUE(run.objectCell(2, x, y));
    EXPECT_EQ(x * 100 + y, 708);
    std::vector<bool> answers;
    const std::string log = logOf([&] {
        // With three objects the valid numbers are 0 to 2, so these are one far past the end, one
        // negative and the first one past the end.
        for (int32_t object : {545, -1, 3}) {
            answers.push_back(run.objectOn(object));
            answers.push_back(run.doodadVisible(object, 0));
            answers.push_back(run.objectCell(object, x, y));
        }
        // Object 2 exists, so here it is the doodad that is absent.
        answers.push_back(run.doodadVisible(2, 4));
        answers.push_back(run.doodadVisible(2, 5));
    });
    // Three objects with three questions each, plus the two doodads, make the 11 answers. All are
    // false, yet each kind of absence is logged a single time.
    EXPECT_EQ(answers, std::vector<bool>(11, false));
    EXPECT_EQ(occurrences(log, "has no game object"), 1u) << log;
    EXPECT_EQ(occurrences(log, "has no doodad"), 1u) << log;
}

}  // namespace
