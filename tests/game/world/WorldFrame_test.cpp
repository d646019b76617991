// The world frame on a small map built by hand: the animation step, the
// action that follows an ended animation, the unit logic on animation
// frames (steps, blocks, strikes) and the one-cell move across zones.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tests/support/UnitWorld.h"

namespace {

// Most tests place units, set their animation fields by hand and call one part of the frame, such
// as updateAnimations(), updateUnitsAndProjectiles() or stepUnit(). Others run whole frames
// through frame_world::step(). Tests that need a clean world for each case call
// frame_world::build() again and then spawn the hero anew, as the world they had is replaced.
class WorldFrame : public GameFixture {
protected:
    static constexpr int kWidth = 12;
    static constexpr int kHeight = 10;

    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        frame_world::build(game, kWidth, kHeight);
        // The clock is set before the spawn, so that an action stamp of 0, as aboutToEnd() writes
        // it, lies in the past.
        game->currentTime = 10000;
        hero = game->spawnUnit(0, 1, 1, 1);
        ASSERT_NE(hero, nullptr);
        // An action set in the current frame does not advance yet. Clearing the flags lets the
        // hero's first action run from the first call.
        game->clearFrameFlags();
    }

    cGame_Unit* unit(int slot) { return unit_world::unitAt(game, slot); }
    // A unit of type in action a whose animation ends on the next 40-ms
    // frame; its action stamp lies in the past.
    cGame_Unit* aboutToEnd(int32_t type, int32_t a, int32_t x, int32_t y) {
        // The spawn picks an action of its own, so the wanted one is requested after it and the
        // time fields are changed last; a request would set them back.
        cGame_Unit* u = game->spawnUnit(type, x, y, 1);
        game->setUnitAction(u, a);
        u->actionChanged = false;
        u->actionTime = 0;
        // An animation runs to 65536, so this is 3 short of its end. A 40-ms step at speed 16 adds
        // 2560 and passes it.
        u->animTime = 65533;
        return u;
    }
    // Zone 1 is the columns from x on; zone 0 the rest.
    void zoneOneFrom(int x0) {
        for (int x = x0; x < kWidth; ++x) {
            for (int y = 0; y < kHeight; ++y) unit_world::setZone(game, x, y, 1);
        }
    }
    cGame_Feedback* effect(int i) {
        return static_cast<cGame_Feedback*>(Array::loadReference(game->effects, i));
    }

    cGame* game = nullptr;
    cGame_Unit* hero = nullptr;
};

// The step is speed * delta / 64, held between 1 and one frame's share of 65536 plus 1. The lower
// bound keeps an animation moving at a zero delta or a negative speed, the upper one keeps a long
// frame from skipping animation frames.
TEST_F(WorldFrame, AnimationStepIsOneFrameAtMostAndOneUnitAtLeast) {
    struct Case {
        int32_t delta, speed, frames, step;
    };
    // In numbers: 16 * 256 * 40 / 64 = 2560 is under the cap for 4 frames, 16385. At 9999 ms with
    // 8 frames the cap 65536 / 8 + 1 = 8193 applies, and speed -3 would give -480 and is raised to
    // 1.
    const Case cases[] = {
        {0, 16, 4, 1},  // a 0-ms frame still moves on
        {40, 16, 4, 16 * 256 * 40 / 64},
        {40, 127, 4, 16385},  // 127 * 256 * 40 / 64 = 20320 capped at 65536 / 4 + 1
        {40, 1, 100, 160},
        {9999, 16, 8, 8193},  // a fast-forwarded frame: one frame
        {9999, 99, 1, 65537},
        {40, -3, 4, 1},
    };
    for (const Case& c : cases) {
        // The elapsed time is not an argument; animationStep() reads it from the game.
        game->frameDelta = c.delta;
        EXPECT_EQ(game->animationStep(c.speed * 256, c.frames), c.step)
            << c.delta << " " << c.speed;
    }
}

TEST_F(WorldFrame, TheActionAfterAnEndedAnimation) {
    // Each flag is a bit of its own, so a case can combine them, as QUEUE_BUSY | WALKING does.
    enum Flag { NONE = 0, WALKING = 1, QUEUE_BUSY = 2, AIMING = 4 };
    struct Case {
        int32_t type, ended, flags;
        int32_t next;  // -1: the action goes on (not restarted)
        bool weaponToggled;
    };
    // What follows depends on the type and on what the unit still has to do. Type 2 after action 1
    // walks on, stops at 0 while the queue is busy, but walks on even then if it has a target to
    // reach.
    const Case cases[] = {
        {0, 1, NONE, 0, false},
        {0, 1, WALKING, 1, false},
        {0, 12, NONE, 0, false},
        {0, 3, AIMING, 4, false},
        {0, 5, NONE, 0, true},
        {0, 7, NONE, 0, true},
        {0, 8, NONE, 0, false},
        {2, 0, NONE, -1, false},
        {2, 1, NONE, 1, false},
        {2, 1, QUEUE_BUSY, 0, false},
        {2, 1, QUEUE_BUSY | WALKING, 1, false},
        {2, 3, NONE, 4, true},
        {2, 5, NONE, 0, true},
        {2, 6, NONE, 1, false},
        {4, 2, NONE, 1, false},
        {3, 1, NONE, 0, false},
        {3, 5, NONE, 0, false},
        {7, 6, NONE, -1, false},
        {7, 3, NONE, 4, false},
        {5, 0, NONE, -1, false},
        {5, 14, NONE, 0, true},
        {6, 6, NONE, 0, true},
        {8, 9, NONE, 1, false},
        {5, 4, NONE, 4, true},
        {9, 0, NONE, -1, false},
        {9, 6, NONE, 0, false},
        {10, 5, NONE, 0, true},
        {11, 0, NONE, 1, true},
        {11, 1, NONE, 1, false},
        {11, 4, NONE, 4, true},
        {11, 7, NONE, 1, false},
    };
    cGame_Statics& s = cGameStatics();
    for (const Case& c : cases) {
        // Built again for each case, because an earlier one may have left a busy queue or another
        // unit behind.
        frame_world::build(game, kWidth, kHeight);
        hero = game->spawnUnit(0, 1, 1, 1);
        // A sub-state the weapon toggle moves back to free play: the toggle
        // shows in it.
        s.subState = c.flags & AIMING ? cGame::SUBSTATE_AIM_CLOSING : 0x101;
        // The hero is already in the world, so its animation is set up by hand in the same way as
        // aboutToEnd() does it for the other types.
        cGame_Unit* u = c.type <= 1 ? hero : nullptr;
        if (u != nullptr) {
            game->setUnitAction(u, c.ended);
            u->actionChanged = false;
            u->actionTime = 0;
            u->animTime = 65533;
        } else {
            u = aboutToEnd(c.type, c.ended, 5, 5);
        }
        if (c.flags & WALKING) {
            // Neither (1, 1) nor (5, 5) is this cell, so the unit has a target it has not reached.
            u->targetX = 8;
            u->targetY = 8;
        }
        if (c.flags & QUEUE_BUSY) game->eventQueueState = cGame::QUEUE_WAITING;
        game->frameDelta = 40;
        game->updateAnimations();
        const auto what = ::testing::Message() << "type " << c.type << " after " << c.ended;
        // An action that goes on and one that is restarted show the same number; actionChanged
        // tells them apart. Type 2 after action 0 goes on, after action 1 it starts 1 anew.
        if (c.next < 0) {
            EXPECT_EQ(u->action, c.ended) << what;
            EXPECT_FALSE(u->actionChanged) << what;
        } else {
            EXPECT_EQ(u->action, c.next) << what;
            EXPECT_TRUE(u->actionChanged) << what;
        }
        if (c.flags & AIMING) {
            EXPECT_EQ(s.subState, cGame::SUBSTATE_AIM) << what;  // a death ends the aim
        } else {
            EXPECT_EQ(s.subState != 0x101, c.weaponToggled) << what;
        }
        // The time past the end is dropped and not carried over: 65533 + 2560 gives 0, not 2557.
        EXPECT_EQ(u->animTime, 0) << what;
    }
}

TEST_F(WorldFrame, PendingTurnsAndTheEndOfTheDeadCharactersPass) {
    hero->direction = 1;
    game->setUnitAction(hero, 1);
    hero->actionChanged = false;
    hero->animTime = 65533;
    // The turn waits for the end of the walk cycle. From facing 1 it goes to 1 - 2 = -1, which
    // wraps to 7.
    game->player1->turnRightPending = true;
    game->frameDelta = 40;
    game->updateAnimations();
    EXPECT_EQ(hero->direction, 7);  // -2
    EXPECT_EQ(hero->action, 0);
    EXPECT_FALSE(game->player1->turnRightPending);

    // The ended action 4 of a character leaves the rest of the pass out.
    game->clearFrameFlags();
    game->setUnitAction(hero, 4);
    hero->actionChanged = false;
    hero->animTime = 65533;
    cGame_Unit* later = game->spawnUnit(2, 3, 3, 1);
    // Without this the unit would stand still because its action is new, and the check below would
    // prove nothing about the pass being cut short.
    later->actionChanged = false;
    game->spawnFeedback(1, 2, 2, 0, 0);
    effect(0)->started = false;
    game->tileAnimCounter = 0;
    const int32_t phase = game->floorAnimFrame;
    game->updateAnimations();
    // The unit, the effect and the tile phase come after the hero in the pass, so all three must
    // be untouched.
    EXPECT_EQ(later->animTime, 0);
    EXPECT_EQ(effect(0)->time, 0);
    EXPECT_EQ(game->floorAnimFrame, phase);
    // Without it every part advances; the tile phase once per period.
    game->setUnitAction(hero, 0);
    // Clears the mark of the new action, so the hero advances with the others in the passes that
    // follow.
    hero->actionChanged = false;
    std::vector<int> phases;
    for (int i = 0; i < 9; ++i) {
        game->updateAnimations();
        phases.push_back(game->floorAnimFrame);
    }
    EXPECT_GT(later->animTime, 0);
    // A phase lasts four passes. It moves on at the fifth pass and at the ninth, where 3 wraps
    // round to 0.
    EXPECT_EQ(phases, (std::vector<int>{2, 2, 2, 2, 3, 3, 3, 3, 0}));
}

TEST_F(WorldFrame, AnActionSetThisFrameWaitsForTheNext) {
    cGame_Unit* u = game->spawnUnit(2, 4, 4, 1);
    game->setUnitAction(u, 1);
    game->frameDelta = 40;
    game->updateAnimations();
    EXPECT_EQ(u->animTime, 0);
    // Ends the frame in which the action was set; the same call now advances the animation.
    game->clearFrameFlags();
    game->updateAnimations();
    EXPECT_EQ(u->animTime, 16 * 256 * 40 / 64);
    // A unit of a type that is not always active stops outside the zone.
    unit_world::setZone(game, 4, 4, 3);
    // The cell now belongs to zone 3, so the time must stay at 2560: a running unit would reach
    // 5120.
    game->updateAnimations();
    EXPECT_EQ(u->animTime, 16 * 256 * 40 / 64);
}

TEST_F(WorldFrame, WalkersStepOnTheirStepFrameAndStopForUnitsAhead) {
    struct Case {
        int32_t type;
        bool blocked;  // a live unit stands on the cell ahead
        int32_t endX;  // where the walker is after its step frame
        int32_t action;
    };
    // Types 2 and 5 stop in front of the unit ahead and fall back to action 0, while types 8 and
    // 11 enter its cell.
    const Case cases[] = {
        {2, false, 5, 1}, {2, true, 4, 0}, {8, true, 5, 1}, {11, true, 5, 1}, {5, true, 4, 0}};
    for (const Case& c : cases) {
        frame_world::build(game, kWidth, kHeight);
        // Row 8 keeps the hero out of the walkers' way on row 4.
        hero = game->spawnUnit(0, 1, 8, 1);
        cGame_Unit* w = game->spawnUnit(c.type, 4, 4, 1);
        game->setUnitAction(w, 1);
        // It came after the occupancy update: the cycle start did not see it.
        game->updateOccupancyGrid();
        cGame_Unit* other = game->spawnUnit(2, 5, 4, 3);
        // The second unit is spawned in each case and switched off where the way should be clear,
        // so the cases differ in that one field.
        other->active = c.blocked;
        // Walk frames 0 1 2 3; the cell is entered on frame 2.
        for (int f = 0; f < 40 && w->frame != 2; ++f) frame_world::step(game, 40, false);
        // The loop above also ends after 40 frames, for a walker that never shows frame 2.
        EXPECT_EQ(w->cellX, c.endX) << c.type << " " << c.blocked;
        EXPECT_EQ(w->action, c.action) << c.type << " " << c.blocked;
    }
}

TEST_F(WorldFrame, ABlockedCycleQueuesItsActionAndResumesWhenFree) {
    cGame_Unit* w = game->spawnUnit(2, 4, 4, 1);
    w->targetX = 9;
    w->targetY = 4;
    game->setUnitAction(w, 1);
    game->updateOccupancyGrid();
    // The mark is set by hand at (5, 4), after the grid update that would wipe it out. No unit
    // stands there, so the next update frees the cell.
    Array::storeByte(static_cast<Array*>(Array::loadReference(game->occupancyGrid, 5)), 4,
                     cGame::CELL_OCCUPIED);
    frame_world::step(game, 40, false);
    EXPECT_EQ(w->action, 0);
    // The walk is kept here while the unit waits in action 0, and it must survive a second blocked
    // frame. Once it resumes, -1 says that nothing is queued.
    EXPECT_EQ(w->queuedAction, 1);
    frame_world::step(game, 40, false);
    EXPECT_EQ(w->action, 0);
    game->updateOccupancyGrid();  // the cell is free again
    frame_world::step(game, 40, false);
    EXPECT_EQ(w->action, 1);
    EXPECT_EQ(w->queuedAction, -1);
}

TEST_F(WorldFrame, StrikesLandOnTheirFramesWhenFacingOrOnTheCell) {
    // A type-2 unit facing the hero from (2, 1): frames 3 and 4 strike.
    cGame_Unit* e = game->spawnUnit(2, 2, 1, 5);
    game->setUnitAction(e, 5);
    // Setting the previous frame to f - 1 makes each frame look newly reached, which is what lets
    // it strike. Frames 1 and 2 do nothing and frames 3 and 4 take 2 each, so 16 falls to 12.
    for (int f : {1, 2, 3, 4}) {
        e->previousFrame = static_cast<int8_t>(f - 1);
        e->frame = static_cast<int8_t>(f);
        game->updateUnitsAndProjectiles();
    }
    EXPECT_EQ(hero->hp, 12);
    EXPECT_TRUE(effect(0)->active);
    EXPECT_EQ(effect(0)->cellX, 1);
    // A frame that did not change strikes no more.
    e->previousFrame = 4;
    game->updateUnitsAndProjectiles();
    EXPECT_EQ(hero->hp, 12);
    // Facing away: nothing.
    e->direction = 1;
    e->previousFrame = 2;
    // Frame 3 is new again and would strike, so it is the facing that stops it.
    e->frame = 3;
    game->updateUnitsAndProjectiles();
    EXPECT_EQ(hero->hp, 12);

    // The charger's second attack strikes only on the hero's own cell.
    cGame_Unit* c = game->spawnUnit(5, 2, 1, 5);
    game->setUnitAction(c, 6);
    // From the next cell over, a new frame 4 takes nothing. Moved onto the hero's cell, frame 5
    // takes 2 and leaves 10.
    c->previousFrame = 3;
    c->frame = 4;
    game->updateUnitsAndProjectiles();
    EXPECT_EQ(hero->hp, 12);
    c->cellX = 1;
    c->previousFrame = 4;
    c->frame = 5;
    game->updateUnitsAndProjectiles();
    EXPECT_EQ(hero->hp, 10);
}

TEST_F(WorldFrame, FrameEventsByType) {
    struct Case {
        int32_t type, action, frame;
        int32_t loss;  // of the hero, who stands in front of the unit
        bool script;   // 730 queued
        bool thrown;   // a projectile launched at the hero
    };
    // For a type and action that strike, a second row with another frame shows that the event
    // belongs to that one frame: type 6 takes 4 on frame 2 and nothing on frame 4.
    const Case cases[] = {
        {4, 5, 3, 2, false, false}, {4, 5, 5, 0, false, false}, {6, 5, 2, 4, false, false},
        {6, 5, 4, 0, false, false}, {8, 5, 1, 2, false, false}, {8, 6, 2, 2, false, false},
        {8, 6, 1, 0, false, false}, {5, 5, 6, 2, false, false}, {5, 3, 2, 0, true, false},
        {9, 5, 2, 0, false, true},  {9, 5, 3, 0, false, false}, {10, 5, 3, 0, false, false},
    };
    for (const Case& c : cases) {
        // A new world gives the hero 16 hit points again and empties the queue and the projectile
        // pool, so a throw is found in slot 0.
        frame_world::build(game, kWidth, kHeight);
        hero = game->spawnUnit(0, 1, 1, 1);
        cGame_Unit* e = game->spawnUnit(c.type, 2, 1, 5);
        game->setUnitAction(e, c.action);
        // The unit logic acts on a change of frame, so the frame before has to be a different one.
        e->previousFrame = static_cast<int8_t>(c.frame - 1);
        e->frame = static_cast<int8_t>(c.frame);
        game->updateUnitsAndProjectiles();
        const auto what = ::testing::Message()
                          << "type " << c.type << " action " << c.action << " frame " << c.frame;
        EXPECT_EQ(16 - hero->hp, c.loss) << what;
        EXPECT_EQ(game->eventQueueState == cGame::QUEUE_READY, c.script) << what;
        auto* p = static_cast<cGame_Projectile*>(Array::loadReference(game->projectiles, 0));
        EXPECT_EQ(p->active, c.thrown) << what;
        if (c.thrown) {
            EXPECT_EQ(p->kind, cGame::PROJECTILE_ENEMY_THROW);
            EXPECT_EQ(p->targetCellX, 1);
            EXPECT_EQ(p->launcherValue, 5);
        }
    }
}

TEST_F(WorldFrame, TwoBlockedUnitsWaitInsteadOfQueueing) {
    struct Case {
        int32_t type, action, level, y;
        bool gateOn;
        bool waits;
    };
    // The first row of types 3 and 5 waits, and the rows after it change one condition each: the
    // level for type 3; the gate, the row and the type for the walk on level 3.
    const Case cases[] = {{3, 5, 0, 4, false, true}, {3, 5, 1, 4, false, false},
                          {5, 1, 3, 3, true, true},  {5, 1, 3, 3, false, false},
                          {5, 1, 3, 4, true, false}, {2, 1, 3, 3, true, false}};
    for (const Case& c : cases) {
        frame_world::build(game, kWidth, kHeight);
        hero = game->spawnUnit(0, 1, 8, 1);
        // Four frames with the cell entered on frame 2, which makes the action a moving one that
        // can be blocked.
        unit_world::setAnimation(c.type, c.action, 4, 2);
        // The gate is object 21, so at least 22 objects are needed.
        frame_world::makeObjects(game, 22, 1);
        frame_world::object(game, 21)->isOn = c.gateOn;
        game->level = static_cast<int8_t>(c.level);
        cGame_Unit* u = game->spawnUnit(c.type, 4, c.y, 1);
        game->setUnitAction(u, c.action);
        game->updateOccupancyGrid();
        // Blocks the cell ahead of the unit, which faces from x 4 to x 5. It has to follow the
        // grid update, which would clear it.
        Array::storeByte(static_cast<Array*>(Array::loadReference(game->occupancyGrid, 5)), c.y,
                         cGame::CELL_OCCUPIED);
        game->updateUnitsAndProjectiles();
        const auto what = ::testing::Message() << "type " << c.type << " level " << c.level;
        // A waiting unit keeps its action and queues nothing. The others drop to 0 and remember
        // the action for later.
        EXPECT_EQ(u->action, c.waits ? c.action : 0) << what;
        EXPECT_EQ(u->queuedAction, c.waits ? -1 : c.action) << what;
    }
}

TEST_F(WorldFrame, AKnifeStrikeAtNothingHoldsTheRestOfTheFrame) {
    game->setUnitAction(hero, 7);
    // Frame 1 must look new for the strike to happen in this call.
    hero->previousFrame = 0;
    hero->frame = 1;
    cGame_Unit* e = game->spawnUnit(2, 2, 1, 5);
    game->setUnitAction(e, 5);
    e->previousFrame = 2;
    // Facing the hero on a new frame 3, this unit would take 2 hit points if its turn came.
    e->frame = 3;
    const int32_t p = game->spawnProjectile(cGame::PROJECTILE_SCRIPTED, 1, 5, 6, 5, 0);
    auto* flight = static_cast<cGame_Projectile*>(Array::loadReference(game->projectiles, p));
    // Time passes, so the flight would be due to move if it were reached.
    game->currentTime += 100;
    game->aimTarget = -1;
    game->updateUnitsAndProjectiles();
    EXPECT_EQ(game->statistics[0], 1);
    EXPECT_EQ(game->statistics[5], 1);
    EXPECT_EQ(hero->hp, 16);                // the later unit did not strike
    EXPECT_EQ(flight->sprite->screenX, 0);  // nor did the flight move

    // With a target: a hit of 3, a critical of 10, a miss's puff.
    struct Case {
        int32_t result, hp, counter;
    };
    e->active = false;
    for (Case c : {Case{1, 7, 1}, Case{2, 0, 3}, Case{0, 10, 2}}) {
        cGame_Unit* target = game->spawnUnit(2, 1, 2, 1);
        // The target is named by its slot number, so the check that follows makes sure that the
        // unit just spawned is in slot 5.
        game->aimTarget = 5;  // the first pooled slot
        ASSERT_EQ(unit(5), target);
        game->aimCell[0] = 1;
        game->aimCell[1] = 2;
        game->shotResult = c.result;
        // The counters run on from case to case, so the rise is measured and not the total.
        const int32_t before = game->statistics[c.counter];
        hero->previousFrame = 0;
        hero->frame = 1;
        game->updateUnitsAndProjectiles();
        EXPECT_EQ(target->hp, c.hp) << c.result;
        EXPECT_EQ(game->statistics[c.counter], before + 1) << c.result;
        // Both fields are cleared to free slot 5 for the next case's target.
        target->active = false;
        target->hp = 0;
    }
}

TEST_F(WorldFrame, StepsAcrossZonesMeetWallsObjectsAndTheMapEdge) {
    // The crossing is between x 5 and 6 on row 4.
    zoneOneFrom(6);
    frame_world::makeObjects(game, 1, 1);
    frame_world::setKind(game, 0, {0, 0, 0, 0, 1, 1, 0, 1, 0});
    cGame_GameObject* door = frame_world::object(game, 0);
    door->cellX = 6;
    door->cellY = 4;
    door->usable = true;
    // The layer is indexed by x, then y. A value of -1 means no wall; 7 is just some wall.
    auto setWall = [&](int x, int y, int16_t v) {
        Array::storeShort(static_cast<Array*>(Array::loadReference(game->wallLayerA, x)), y, v);
    };
    struct Case {
        const char* what;
        int32_t type, fromX, d;
        bool wall, wallsOpen, doorOn, wallGroup, mirrored;
        int32_t endX;
    };
    // The wall is stored at (6, 4), the side with the larger x, and must stop a step from 5 to 6
    // as well as one from 6 to 5. A switched-on door stops the step too, except a wall-group door
    // that is mirrored, whose axis then runs the other way.
    const Case cases[] = {
        {"inside a zone", 2, 3, 1, true, false, false, false, false, 4},
        {"across, nothing there", 2, 5, 1, false, false, false, false, false, 6},
        {"wall at the larger x", 2, 5, 1, true, false, false, false, false, 5},
        {"wall, the other way", 2, 6, 5, true, false, false, false, false, 6},
        {"walls open", 2, 5, 1, true, true, false, false, false, 6},
        {"door on, no wall group", 2, 5, 1, false, false, true, false, false, 5},
        {"wall-group door along its axis", 2, 5, 1, false, false, true, true, false, 5},
        {"wall-group door across its axis", 2, 5, 1, false, false, true, true, true, 6},
        {"type 11 never crosses", 11, 5, 1, false, false, false, false, false, 5},
        {"off the map's low edge", 2, 0, 5, false, false, false, false, false, 0},
        {"off the map's high edge", 2, kWidth - 1, 1, false, false, false, false, false,
         kWidth - 1},
    };
    for (const Case& c : cases) {
        // Every switch is written for each case, so none keeps its value from the case before.
        setWall(6, 4, c.wall ? 7 : -1);
        game->zoneWallsOpen = c.wallsOpen;
        door->isOn = c.doorOn;
        door->wallGroup = c.wallGroup;
        door->mirrored = c.mirrored;
        cGame_Unit* u = game->spawnUnit(c.type, c.fromX, 4, c.d);
        // The step is called directly, without an animation, so only the rules for entering the
        // next cell are at work.
        game->stepUnit(u, c.d);
        EXPECT_EQ(u->cellX, c.endX) << c.what;
        EXPECT_EQ(u->cellY, 4) << c.what;
        u->active = false;
    }
}

TEST_F(WorldFrame, LevelThreesGateHoldsTheFirstCharacterAndLetsTheChargerPass) {
    zoneOneFrom(6);
    // Object 21 is the gate on this level, so the array has to reach past it.
    frame_world::makeObjects(game, 23, 1);
    frame_world::setKind(game, 0, {0, 0, 0, 0, 1, 1, 0, 1, 0});
    cGame_GameObject* gate = frame_world::object(game, 21);
    gate->cellX = 6;
    gate->cellY = 4;
    gate->usable = true;
    gate->isOn = true;
    game->level = 3;
    hero->cellX = 5;
    hero->cellY = 4;
    // The hero steps first and the charger second, which fixes the order of the two events checked
    // at the end. The same gate turns the hero back into its stance and lets the charger through.
    game->stepUnit(hero, 1);
    EXPECT_EQ(hero->cellX, 5);
    EXPECT_EQ(hero->action, cGame::ACTION_STANCE);
    EXPECT_EQ(hero->frame, 0);
    cGame_Unit* charger = game->spawnUnit(5, 5, 4, 1);
    game->stepUnit(charger, 1);
    EXPECT_EQ(charger->cellX, 6);
    auto* first = static_cast<cGame_Event*>(Array::loadReference(game->eventQueue, 0));
    auto* second = static_cast<cGame_Event*>(Array::loadReference(game->eventQueue, 1));
    // The pointers must not be null before their fields are read, so a missing event ends the test
    // here.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->param1, 780);
    EXPECT_EQ(second->param1, 730);
}

TEST_F(WorldFrame, TheEndStepOfABackwardMoveGoesTheWayItsCycleTested) {
    // Action 2 of the charger: four frames, the cell entered at the end.
    unit_world::setAnimation(5, 2, 4, 4);
    cGame_Unit* c = game->spawnUnit(5, 5, 5, 1);
    game->setUnitAction(c, 2);
    c->actionChanged = false;
    // The cycle start tests the cell to be entered, so the grid must match the units' places
    // before the first frame.
    game->updateOccupancyGrid();
    for (int f = 0; f < 40 && c->cellX == 5; ++f) frame_world::step(game, 40, false);
    EXPECT_EQ(c->cellX, 4);  // against its facing, as the cycle start tested
    EXPECT_EQ(c->direction, 1);
}

TEST_F(WorldFrame, FacingNeighboursAndThePartnersNudge) {
    struct Case {
        int32_t ux, uy, d, x, y;
        bool facing;
    };
    // Facing 1 looks to larger x, 5 to smaller x, 7 to larger y and 3 to smaller y. An even facing
    // does not count even with its diagonal cell, nor does the unit's own cell or one two steps
    // away.
    const Case cases[] = {{3, 3, 1, 4, 3, true},  {3, 3, 5, 4, 3, false}, {5, 3, 5, 4, 3, true},
                          {3, 3, 7, 3, 4, true},  {3, 5, 3, 3, 4, true},  {3, 3, 0, 4, 4, false},
                          {3, 3, 1, 3, 3, false}, {3, 3, 1, 5, 3, false}};
    cGame_Unit* u = game->spawnUnit(2, 0, 0, 0);
    for (const Case& c : cases) {
        u->cellX = static_cast<int8_t>(c.ux);
        u->cellY = static_cast<int8_t>(c.uy);
        u->direction = static_cast<int8_t>(c.d);
        EXPECT_EQ(game->isFacingNeighbour(u, c.x, c.y), c.facing)
            << c.ux << "," << c.uy << " d" << c.d;
    }
    // A taller map, since the nudge is tried on rows 21 and 24.
    frame_world::build(game, 6, 30);
    cGame_Unit* partner = game->spawnUnit(1, 2, 21, 1);
    game->nudgePartnerUnit();
    EXPECT_EQ(partner->cellX, 3);
    // The first nudge moved the partner to 3, so it is put back; on row 24 it must then stay at 2.
    partner->cellX = 2;
    partner->cellY = 24;
    game->nudgePartnerUnit();
    EXPECT_EQ(partner->cellX, 2);
}

// No single outcome is checked here. Random requests are mixed with whole frames, and after each
// frame boundsFault() must have nothing to report about the world.
TEST_F(WorldFrame, SeededFramesOfWalksAndThrowsKeepEveryPoolAndTheRingInBounds) {
    // Two zones with a wall between them on most rows, objects to walk
    // into, a queue fed by zone entry and by game code.
    zoneOneFrom(6);
    // Walls cover rows 0 to 7, which leaves rows 8 and 9 as open ways between the zones.
    for (int y = 0; y < kHeight - 2; ++y) {
        Array::storeShort(static_cast<Array*>(Array::loadReference(game->wallLayerA, 6)), y, 3);
    }
    frame_world::makeObjects(game, 3, 1);
    frame_world::setKind(game, 0, {0, 0, 0, 0, 1, 1, 0, 1, 0});
    for (int i = 0; i < 3; ++i) {
        cGame_GameObject* o = frame_world::object(game, i);
        // The objects stand at x 3, 6 and 9, so the middle one is right at the zone border.
        o->cellX = static_cast<int8_t>(3 + 3 * i);
        o->cellY = 6;
        o->isOn = o->usable = true;
    }
    frame_world::makeEvents(game, 3);
    for (int i = 0; i < 3; ++i) {
        cGame_Event* e = frame_world::event(game, i);
        // The kinds come out as EVENT_OBJECT_ON - 1 for i = 0, EVENT_OBJECT_ON for i = 1 and
        // EVENT_MOVE_UNIT for i = 2.
        e->kind = static_cast<int8_t>(i == 2 ? cGame::EVENT_MOVE_UNIT
                                             : cGame::EVENT_OBJECT_ON + i % 2 - 1);
        e->param1 = static_cast<int16_t>(i);
        e->subject = static_cast<int8_t>(2 + i);
        // The run pushes the same three events many times, so they must be able to run more than
        // once.
        e->repeatable = true;
    }
    game->spawnUnit(1, 2, 2, 1);
    // The types go through 2, 4, 6, 8 and 10 and the facings through 1, 3, 5 and 7.
    for (int i = 0; i < 14; ++i)
        game->spawnUnit(2 + (i % 5) * 2 % 10, 1 + i % 10, 1 + i % 8, 1 + 2 * (i % 4));
    game->enterZone(false);

    // A fixed seed repeats the same run, so the frame number in a failure can be reached again.
    // Adding or removing a draw anywhere in the loop changes all that follows.
    std::mt19937 random(20261227);
    auto pick = [&random](int n) {
        // The remainder is taken unsigned, so the result lies between 0 and n - 1; n must not be
        // 0.
        return static_cast<int32_t>(random() % static_cast<uint32_t>(n));
    };
    for (int frame = 0; frame < 10000; ++frame) {
        cGame_Unit* u = unit(pick(cGame::kUnitSlots));
        // Values 9 to 11 do nothing, so about a quarter of the frames run without a new request.
        switch (pick(12)) {
            case 0:
                if (u->active) {
                    game->updateOccupancyGrid();
                    game->moveUnitTo(u, pick(kWidth), pick(kHeight));
                }
                break;
            case 1: {
                // Now and then a kind that does not fly, kept until zone entry.
                const int32_t kinds[] = {4, 7, 8, 4, 7, 8, 4, 7, 8, 5};
                // Starts are on the map, but targets run from -2 to 13 in x and from -2 to 11 in
                // y, so some flights head past each edge.
                game->spawnProjectile(kinds[pick(10)], pick(kWidth), pick(kHeight),
                                      pick(kWidth + 4) - 2, pick(kHeight + 4) - 2, pick(8));
                break;
            }
            case 2:
                game->spawnFeedback(pick(frame_world::kEffectIds), pick(kWidth), pick(kHeight), 0,
                                    0);
                break;
            case 3:
                game->queueWaitScriptEvent(pick(2) == 0, 700 + pick(100), 0);
                break;
            case 4:
                game->pushEvent(frame_world::event(game, pick(3)));
                break;
            case 5:
                if (u->active) game->changeUnitHealth(u, -pick(4), true);
                // The loss is 0 to 3, so a change of nothing is tried as well.
                break;
            case 6:
                // Asked of inactive slots too, unlike the move and the loss of hit points.
                game->setUnitAction(u, pick(unit_world::kActions));
                break;
            case 7:
                if (pick(50) == 0)
                    game->spawnUnit(2 + pick(10), pick(kWidth), pick(kHeight), pick(8));
                break;
            case 8:
                // Reached in about one frame in 480, roughly twenty times in the run, so the pools
                // have time to fill between zone entries.
                if (pick(40) == 0) game->enterZone(pick(2) == 0);
                break;
            default:
                break;
        }
        // The range is -5 to 24, so there are frames with a negative target.
        game->aimTarget = pick(30) - 5;
        game->aimCell[0] = pick(kWidth);
        game->aimCell[1] = pick(kHeight);
        // An open dialog is closed after a random wait, so the run has frames with it up and then
        // goes on in free play.
        if (cGameStatics().subState == cGame::SUBSTATE_DIALOG && pick(5) == 0) {
            cGameStatics().subState = cGame::SUBSTATE_PLAY;
        }
        // About one frame in eight gets a random length from 0 to 1999 ms, which brings in empty
        // and very long frames.
        frame_world::step(game, pick(8) == 0 ? pick(2000) : 40);

        // Stops at the first bad frame, as going on with a broken index would hide where it began.
        ASSERT_EQ(frame_world::boundsFault(game), "") << frame;
    }
}

}  // namespace
