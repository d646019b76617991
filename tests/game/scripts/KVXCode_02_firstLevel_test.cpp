// The rest of level 0: the fights that hand over to the player and take the
// game back, the platform, the item of object 11, and the two scenes that
// refuse while the partner stands in their zone.
#include <gtest/gtest.h>

#include <string>

#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ItemWorld.h"
#include "tests/support/LevelZeroScripts.h"
#include "tests/support/UnitWorld.h"

namespace {

// Each test starts a script by its id and dispatches it one call at a time, reading scriptPhase
// (running, waiting, or idle once it has ended) and scriptStep in between. What the script waits
// for is supplied by the test, which closes text boxes, settles walks and writes cells, hit points
// and actions straight into the units.
class FirstLevel : public LevelZeroScripts {
protected:
    void SetUp() override {
        LevelZeroScripts::SetUp();
        s = &cGameStatics();
    }
    // The scenes of 110 and 130 play in zone 1, (50..68, 15..32); the
    // characters stand outside it to begin with.
    void sceneZone() {
        // Both bounds are inclusive, 19 by 18 cells.
        for (int32_t x = 50; x <= 68; ++x) {
            for (int32_t y = 15; y <= 32; ++y) unit_world::setZone(game, x, y, 1);
        }
    }
    // Points at the shared statics, not owned; null until SetUp has run.
    cGame_Statics* s = nullptr;
};

TEST_F(FirstLevel, FightsWhoseUnitsCannotBeSpawnedStillEnd) {
    for (int32_t id : {50, 70, 90}) {
        SCOPED_TRACE(id);
        // With no slot left the script's spawn yields no unit. It has to report that and carry on,
        // since a script that waited for the missing unit to fall would never hand the game back.
        fillSlots();
        ::testing::internal::CaptureStdout();
        start(id);
        EXPECT_GT(runToEnd(60), 0);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("NullPointer: unit of script " + std::to_string(id)), std::string::npos)
            << log;
        EXPECT_EQ(s->scriptId, 0);
    }
}

TEST_F(FirstLevel, TheType5UnitsVisitFollowsTheCallsClockAndItsFightCannotKillIt) {
    start(90);
    dispatch();
    EXPECT_EQ(character(1)->targetX, 64);
    settle();
    dispatch();
    EXPECT_EQ(item_world::shownText(game), 169);
    closeBox();
    dispatch();
    ASSERT_EQ(game->scriptStep, 2);
    // The wait is over only once more than 2000 ms have passed: at exactly 2000 the step stays,
    // one ms later the unit is there.
    dispatch(2000);
    EXPECT_EQ(game->scriptStep, 2);
    dispatch(1);
    ASSERT_NE(game->type5Unit, nullptr);
    cGame_Unit* t5 = game->type5Unit;
    EXPECT_EQ(t5->action, cGame::ACTION_WALK);
    // Steps 3 and 4 have the same shape: once the unit's walk is settled, the next dispatch makes
    // it attack.
    for (int32_t step : {3, 4}) {
        ASSERT_EQ(game->scriptStep, step);
        settle();
        dispatch();
        EXPECT_EQ(t5->action, cGame::ACTION_ATTACK);
    }
    settle();
    // Step 5 hands on to step 6 in the same call, which finds its wait long
    // over: it started at step 1.
    dispatch();
    EXPECT_EQ(game->scriptStep, 7);
    EXPECT_EQ(t5->direction, 3);
    // The next call's step 7 is not due yet, and step 8 starts the fight.
    dispatch();
    EXPECT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_WAITING);
    EXPECT_EQ(game->scriptStep, 8);
    EXPECT_EQ(t5->action, cGame::ACTION_IDLE);

    // The fight is over once the unit has lost 45 hit points, so the script resumes at this value
    // and not at 0.
    const int32_t giveUp = t5->maxHp - 45;
    struct Case {
        int32_t hp, after;
        bool resumes;
    };
    // The middle case is one point above the limit and must not end the fight. The last is a blow
    // that would kill: the hit points are raised back to the limit and the script resumes. For a
    // unit of 100 the limit would be 55, so 56 fights on and 0 becomes 55.
    for (const Case& c : {Case{t5->maxHp, t5->maxHp, false}, Case{giveUp + 1, giveUp + 1, false},
                          Case{0, giveUp, true}}) {
        SCOPED_TRACE(c.hp);
        t5->hp = static_cast<int8_t>(c.hp);
        dispatch();
        EXPECT_EQ(t5->hp, c.after);
        EXPECT_EQ(s->scriptPhase,
                  c.resumes ? cGame::SCRIPT_PHASE_RUNNING : cGame::SCRIPT_PHASE_WAITING);
    }
    EXPECT_EQ(game->scriptStep, 10);
    dispatch();
    // The unit is under the script's control again for its walk away, and is released and taken
    // off the level when the script ends.
    EXPECT_TRUE(t5->scripted);
    EXPECT_EQ(t5->targetX, 57);
    settle();
    dispatch();
    EXPECT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_FALSE(t5->active);
    EXPECT_FALSE(t5->scripted);
}

TEST_F(FirstLevel, TheFightAtTheType3UnitWaitsForBothAndGathersTheCharacters) {
    struct Case {
        const char* name;
        int32_t active;
        bool leadOnSpot;      // the active one on (29, 29) (character 1) or (30, 29)
        bool otherElsewhere;  // the other one on another level
        int32_t otherX;       // where the other one is put
    };
    // Character 1's spot is (29, 29) and character 2's is (30, 29). When the active one already
    // stands on its own spot, the other is put on the neighbouring one; in the rows where it
    // stands away at x 20, the other is put on the active one's spot.
    const Case cases[] = {
        {"1 on the spot", 1, true, false, 30},
        {"1, 2 elsewhere", 1, false, true, 29},
        {"2 on the spot", 2, true, false, 29},
        {"2, 1 elsewhere", 2, false, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->switchCharacter(c.active);
        cGame_Unit* lead = character(c.active);
        // The characters are numbered 1 and 2, so 3 minus one gives the other.
        cGame_Unit* other = character(3 - c.active);
        cGame_Players* otherPlayer = c.active == 1 ? game->player2 : game->player1;
        lead->cellX = static_cast<int8_t>(c.leadOnSpot ? (c.active == 1 ? 29 : 30) : 20);
        lead->cellY = 29;
        // Being on another level means both a different level number and an inactive unit; the
        // script has to undo both when it gathers the two.
        otherPlayer->level = c.otherElsewhere ? 1 : 0;
        other->active = !c.otherElsewhere;
        start(70);
        dispatch();
        dispatch();
        EXPECT_EQ(item_world::shownText(game), 64);
        closeBox();
        dispatch();
        ASSERT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_WAITING);
        cGame_Unit* first = game->scriptUnit;
        cGame_Unit* second = game->scriptUnit2;
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The two units fall in different ways, one by its action and one by being inactive, and
        // the script has to accept either. One alone must leave it waiting.
        first->action = cGame::ACTION_DEAD;
        // Cleared so that the level music seen after the fight is known to be requested by the
        // resuming script.
        s->resumeMusic = -1;
        dispatch();
        EXPECT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_WAITING);
        second->active = false;
        dispatch();
        EXPECT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_RUNNING);
        EXPECT_EQ(s->resumeMusic, cGame::MUSIC_LEVEL);
        dispatch();
        EXPECT_EQ(other->cellX, c.otherX);
        EXPECT_EQ(other->cellY, 29);
        EXPECT_EQ(otherPlayer->level, 0);
        EXPECT_TRUE(other->active);
        // Character 2 is the one sent to (32, 24), whichever of the two is active.
        EXPECT_EQ(character(2)->targetX, 32);
        EXPECT_EQ(character(2)->targetY, 24);
        EXPECT_GT(runToEnd(40), 0);
        // Character 1 led the scene; control is back where it was.
        EXPECT_EQ(game->activeCharacter, c.active);
        EXPECT_EQ(game->switchBackCharacter, 0);
        EXPECT_FALSE(game->type3Unit->active);
        // This unit was only marked dead, so it is taken off here and does not carry over into the
        // next row.
        first->active = false;
    }
}

TEST_F(FirstLevel, TheLoweredPlatformEndsAtOnceWithOneMusicRequest) {
    // Story state 0 at 1 means that the platform is already down. The item, the scripted object
    // and character 2 on (29, 12) are set so that any part of the lowering that still ran would
    // show as a change.
    game->storyState[0] = 1;
    game->player1->selectedItem = 5;
    game->scriptedObject = -1;
    character(2)->cellX = 29;
    character(2)->cellY = 12;
    s->resumeMusic = -1;
    start(120);
    dispatch();
    EXPECT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_EQ(s->resumeMusic, cGame::MUSIC_LEVEL);
    EXPECT_EQ(game->player1->selectedItem, 5);
    EXPECT_EQ(game->scriptedObject, -1);
    EXPECT_EQ(character(2)->targetX, -1);
    // Cleared again to show that a dispatch after the end asks for no music a second time.
    s->resumeMusic = -1;
    dispatch();
    EXPECT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_EQ(s->resumeMusic, -1);
}

TEST_F(FirstLevel, ThePlatformSinksThirtyFiveUnitsOneADispatchThenFinishes) {
    for (bool partnerOnPlatform : {false, true}) {
        SCOPED_TRACE(partnerOnPlatform);
        game->storyState[0] = 0;
        game->player1->selectedItem = 5;
        // The round before ended with this object off, so it has to be switched on again along
        // with story state 0.
        game->setGameObjectOn(532);
        character(2)->cellX = 29;
        character(2)->cellY = static_cast<int8_t>(partnerOnPlatform ? 12 : 20);
        start(120);
        dispatch();
        EXPECT_EQ(game->player1->selectedItem, 0);
        // A partner on (29, 12) is first sent to y 13, and the script keeps running until that
        // walk is over. A partner at y 20 is not waited for, and the platform is ready to sink
        // after the first dispatch.
        if (partnerOnPlatform) {
            EXPECT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_RUNNING);
            EXPECT_EQ(character(2)->targetY, 13);
            dispatch();
            EXPECT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_RUNNING);
            settle();
            dispatch();
        }
        ASSERT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_WAITING);
        EXPECT_EQ(game->scriptedObject, 532);
        EXPECT_EQ(game->scriptedObjectDY, 0);
        int32_t dispatches = 0;
        // The limit of 50 only keeps a platform that never arrives from hanging the test.
        while (s->scriptPhase == cGame::SCRIPT_PHASE_WAITING && dispatches < 50) {
            dispatch();
            ++dispatches;
            if (s->scriptPhase == cGame::SCRIPT_PHASE_WAITING) {
                EXPECT_EQ(game->scriptedObjectDY, dispatches);
            }
        }
        // Thirty-five lower it, the next finds it down.
        EXPECT_EQ(dispatches, 36);
        EXPECT_EQ(game->scriptedObjectDY, 35);
        EXPECT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_IDLE);
        // Once down, the platform is swapped: object 532 goes off, 74 and 536 come on, and story
        // state 0 records it for the next start.
        EXPECT_FALSE(frame_world::object(game, 532)->isOn);
        EXPECT_TRUE(frame_world::object(game, 74)->isOn);
        EXPECT_TRUE(frame_world::object(game, 536)->isOn);
        EXPECT_EQ(game->storyState[0], 1);
    }
}

// The partner sent onto the platform keeps stopping a cell short: it is sent
// again, then put on (29, 13), and the platform still goes down.
TEST_F(FirstLevel, ThePartnerKeptOffThePlatformIsPutOnItAndThePlatformSinks) {
    game->storyState[0] = 0;
    game->setGameObjectOn(532);
    character(2)->cellX = 29;
    character(2)->cellY = 12;
    start(120);
    dispatch();
    ASSERT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_RUNNING);
    int32_t rounds = 0;
    for (; s->scriptPhase == cGame::SCRIPT_PHASE_RUNNING && rounds < 100; ++rounds) {
        // Each round overwrites whatever walk the script has just ordered: the partner stands idle
        // on (28, 13) with no target, as after a walk that ended one cell short.
        character(2)->cellX = 28;
        character(2)->cellY = 13;
        character(2)->targetX = -1;
        character(2)->targetY = -1;
        game->setUnitAction(character(2), cGame::ACTION_IDLE);
        dispatch();
    }
    ASSERT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_WAITING) << rounds << " rounds";
    EXPECT_EQ(character(2)->cellX, 29);
    EXPECT_EQ(character(2)->cellY, 13);
    for (int32_t i = 0; i < 50 && s->scriptPhase != cGame::SCRIPT_PHASE_IDLE; ++i) dispatch();
    EXPECT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_EQ(game->storyState[0], 1);
}

// The platform's cell walled in: the partner's walk goes round it and never
// stops. Coming back over cells it has crossed counts as tries; then it is
// put on (29, 13), standing, and the platform goes down.
TEST_F(FirstLevel, ThePartnerWalkingRoundAWalledInPlatformIsPutOnItAndThePlatformSinks) {
    game->storyState[0] = 0;
    game->setGameObjectOn(532);
    cGame_Unit* p = character(2);
    p->cellX = 29;
    p->cellY = 12;
    start(120);
    dispatch();
    ASSERT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_RUNNING);
    // The eight cells around (29, 13) in walking order, ending on (29, 12) where the partner
    // began. From the ninth round on, every cell is one it has already crossed.
    const int8_t ring[][2] = {{30, 12}, {30, 13}, {30, 14}, {29, 14},
                              {28, 14}, {28, 13}, {28, 12}, {29, 12}};
    int32_t cells = 0;
    for (; s->scriptPhase == cGame::SCRIPT_PHASE_RUNNING && cells < 100; ++cells) {
        p->cellX = ring[cells % 8][0];
        p->cellY = ring[cells % 8][1];
        // Target and walking action are renewed each round, so the script never sees a stopped
        // unit and can only give up on the walk by counting revisited cells.
        p->targetX = 29;
        p->targetY = 13;
        game->setUnitAction(p, cGame::ACTION_WALK);
        dispatch();
    }
    ASSERT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_WAITING) << cells << " cells";
    // One lap of the ring at most, then the allowed number of revisits; the 100 in the loop is
    // just a stop.
    EXPECT_LE(cells, 8 + ScriptSteps::kStopRevisits);
    EXPECT_EQ(p->cellX, 29);
    EXPECT_EQ(p->cellY, 13);
    // The old target must be gone as well, or the partner would set off again from the cell it was
    // put on.
    EXPECT_EQ(p->targetX, -1);
    EXPECT_FALSE(game->isMovingAction(p));
}

TEST_F(FirstLevel, TheItemOfObjectElevenIsTakenOnce) {
    // Switched on once, before the loop: the second pass finds the item already taken and has to
    // answer with text 72 instead.
    game->setDoodadOn(11, 1);
    for (bool there : {true, false}) {
        SCOPED_TRACE(there);
        // Closes the box of the first pass, so that the text read in the second one is its own.
        closeBox();
        start(100);
        dispatch();
        EXPECT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_IDLE);
        EXPECT_TRUE(item_world::owns(game->player1, 47));
        EXPECT_FALSE(doodadShows(11, 1));
        if (!there) {
            EXPECT_EQ(item_world::shownText(game), 72);
        }
    }
}

TEST_F(FirstLevel, TheScenesRefuseWithThePartnerInTheirZoneOrCharacterTwoLeading) {
    sceneZone();
    struct Case {
        const char* name;
        int32_t id;
        int32_t activeX, activeY;
        bool partnerInZone;
        int32_t active;
        bool runs;
    };
    const Case cases[] = {
        {"110 partner in the zone", 110, 55, 27, true, 1, false},
        {"110", 110, 55, 27, false, 1, true},
        {"130 partner in the zone", 130, 58, 25, true, 1, false},
        {"130 character 2 leading", 130, 58, 25, false, 2, false},
        {"130", 130, 58, 25, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row because a scene that runs moves the story on. The unit pointer is
        // cleared so that a unit found afterwards shows that this row's scene really started.
        game->storyState[7] = 1;
        game->storyState[8] = 1;
        game->type3Unit = nullptr;
        game->switchCharacter(c.active);
        cGame_Unit* a = game->activePlayer->unit;
        cGame_Unit* p = game->partnerPlayer->unit;
        a->cellX = static_cast<int8_t>(c.activeX);
        a->cellY = static_cast<int8_t>(c.activeY);
        // (60, 20) lies inside the zone laid out by sceneZone, (10, 20) well outside it.
        p->cellX = static_cast<int8_t>(c.partnerInZone ? 60 : 10);
        p->cellY = 20;
        start(c.id);
        dispatch();
        EXPECT_EQ(s->scriptPhase, c.runs ? cGame::SCRIPT_PHASE_RUNNING : cGame::SCRIPT_PHASE_IDLE);
        EXPECT_EQ(game->type3Unit != nullptr, c.runs);
        // Only the 110 scene that runs is played to its end; the other rows are cut off here so
        // that the next one starts from an idle phase.
        if (c.id != 110 || !c.runs) {
            s->scriptPhase = cGame::SCRIPT_PHASE_IDLE;
            continue;
        }
        // The remains' pictures run from 30 and are gone at the end.
        EXPECT_GT(runToEnd(60), 0);
        EXPECT_EQ(game->storyState[7], 2);
        EXPECT_EQ(game->scriptCounter, 0);
        EXPECT_FALSE(game->type3Unit->active);
    }
}

TEST_F(FirstLevel, TheType3UnitOpensThePassageFromEitherSide) {
    struct Case {
        int32_t x, y;
        int8_t side;
    };
    sceneZone();
    for (const Case& c : {Case{67, 18, 1}, Case{58, 25, 0}}) {
        SCOPED_TRACE(c.x);
        // The first side played leaves the story states advanced and event 165 used, so both are
        // put back before the second.
        game->storyState[8] = 1;
        game->storyState[9] = 0;
        frame_world::event(game, 165)->used = false;
        cGame_Unit* c1 = character(1);
        c1->cellX = static_cast<int8_t>(c.x);
        c1->cellY = static_cast<int8_t>(c.y);
        // An unusual value, to show that placing the character again does not restore its health.
        c1->hp = 7;
        start(130);
        dispatch();
        ASSERT_NE(game->type3Unit, nullptr);
        EXPECT_EQ(game->scriptSideFlag, c.side);
        if (c.side == 1) {
            // Placed again on the passage's cell, its health kept.
            EXPECT_EQ(c1->cellX, kLockX);
            EXPECT_EQ(c1->cellY, kLockY);
            EXPECT_EQ(c1->targetY, kLockY + 2);
            EXPECT_EQ(c1->hp, 7);
        } else {
            EXPECT_EQ(c1->targetX, 62);
        }
        // The blow at (64, 18) carries the type-3 unit into the passage.
        int32_t rounds = 0;
        // Each round closes any box, ends the walks and lets just over a second pass, so whatever
        // the current step waits for is met. The 60 rounds are only a stop.
        while (s->scriptPhase != cGame::SCRIPT_PHASE_IDLE && rounds++ < 60) {
            closeBox();
            settle();
            // The walls are open at this step so that the unit can get into the passage; the test
            // moves its cell there itself. They must be closed again by the end.
            if (game->scriptStep == 22) {
                EXPECT_TRUE(game->zoneWallsOpen);
                game->type3Unit->cellY = 17;
            }
            dispatch(1001);
        }
        EXPECT_EQ(s->scriptPhase, cGame::SCRIPT_PHASE_IDLE);
        EXPECT_TRUE(item_world::owns(game->player1, 37));
        EXPECT_FALSE(game->zoneWallsOpen);
        // The passage opens by a swap of objects, 234 off and 235 on.
        EXPECT_FALSE(frame_world::object(game, 234)->isOn);
        EXPECT_TRUE(frame_world::object(game, 235)->isOn);
        EXPECT_EQ(game->storyState[8], 2);
        EXPECT_EQ(game->storyState[9], 1);
        EXPECT_TRUE(frame_world::event(game, 165)->used);
        // Taken off so that the second side starts without the unit of the first.
        game->type3Unit->active = false;
    }
}

}  // namespace
