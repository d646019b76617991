// The rest of level 0: the fight at the type-3 unit, object 521's comment,
// the type-5 unit's visit, the item of object 11, the type-3 unit's
// remains, the lowering platform and the passage the type-3 unit opens.
#include <cstdlib>

#include "game/scripts/KVXCode_02.h"
#include "game/scripts/ScriptSteps.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"

using ScriptSteps::Run;
using ScriptSteps::SCRIPT_RESULT_AGAIN;
using ScriptSteps::SCRIPT_RESULT_DONE;
using ScriptSteps::SCRIPT_RESULT_NOT_MINE;

namespace {

// A weapon overlay of 127 draws none.
constexpr int32_t kNoWeapon = 127;
constexpr int32_t kSwitchSound = 18;

// The type-5 unit gives up once it has lost this many hit points, and no
// hit takes it lower.
constexpr int32_t kType5Loss = 45;

// The platform of script 120 sinks one design unit a dispatch, this far.
constexpr int32_t kPlatformObject = 532;
constexpr int32_t kPlatformDepth = 35;

constexpr int32_t kPassageObject = 545;
constexpr int32_t kPassageEvent = 165;

// An absent unit counts as a match here, just as it counts as standing in still(), so a step that
// waits on a unit that is gone moves on instead of holding the script for good.
bool actionIs(const Run& run, cGame_Unit* unit, int32_t action) {
    cGame_Unit* u = run.unit(unit);
    return u == nullptr || u->action == action;
}

// Not in a moving action; an absent unit is not.
bool still(const Run& run, cGame_Unit* unit) {
    cGame_Unit* u = run.unit(unit);
    return u == nullptr || !run.game()->isMovingAction(u);
}

void setInactive(const Run& run, cGame_Unit* unit) {
    if (cGame_Unit* u = run.unit(unit)) u->active = false;
}

// The partner's unit is active and stands in the zone of the cell.
bool partnerInZoneOf(const Run& run, int32_t x, int32_t y) {
    cGame_Unit* p = run.partner();
    return p != nullptr && p->active && run.game()->getUnitZone(p) == run.game()->cellZone(x, y);
}

}  // namespace

// The phases do not run straight through: set-up places the units, RUNNING steps 0 and 1 show the
// type-3 unit and its line, WAITING lasts for the fight, and RUNNING comes back at step 3 for the
// talk. The stored phase and step number carry the scene from one dispatch to the next.
int32_t KVXCode_02::script70(const Run& run) {
    cGame* g = run.game();
    cGame_Statics& s = cGameStatics();
    cGame_Unit* c1 = run.character(1);
    cGame_Unit* c2 = run.character(2);
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        g->type3Unit = g->spawnUnit(cGame::TYPE_FIGURE, 33, 19, 1);
        g->scriptUnit = g->spawnUnit(cGame::TYPE_CONTACT_WALKER, 37, 21, 7);
        g->scriptUnit2 = g->spawnUnit(cGame::TYPE_CONTACT_WALKER, 24, 19, 1);
        g->toggleWeaponReady(true);
        run.step() = 0;
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (s.scriptPhase == cGame::SCRIPT_PHASE_WAITING) {
        auto gone = [&run](cGame_Unit* unit) {
            cGame_Unit* u = run.unit(unit);
            return u == nullptr || u->action == cGame::ACTION_DEAD || !u->active;
        };
        if (gone(g->scriptUnit) && gone(g->scriptUnit2)) {
            g->requestSound(cGame::MUSIC_LEVEL);
            s.scriptPhase = cGame::SCRIPT_PHASE_RUNNING;
            // The step has to move past the introduction here. Left at 1, the next dispatch would
            // find the text closed and go back to waiting for a fight that is already over.
            run.step() = 3;
        }
        return SCRIPT_RESULT_DONE;
    }
    if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING) return SCRIPT_RESULT_NOT_MINE;

    // Character 2 takes its place at (32, 24) whenever it stands there.
    auto settleSecond = [&] {
        if (!run.stoppedAt(c2, 32, 24)) return;
        g->player2->aimStance = false;
        run.act(c2, cGame::ACTION_IDLE);
        run.face(c2, 1);
    };
    // A reference to the stored step, so an assignment below lasts until the next dispatch. Cases
    // that only call sayAfter or sayWhenClosed leave the move to the following step to that call.
    int32_t& step = run.step();
    switch (step) {
        case 0:
            run.camera(g->type3Unit, true);
            run.say(0, 3, 64);
            step = 1;
            break;
        case 1:
            run.camera(g->type3Unit, true);
            if (run.closed()) {
                run.camera(run.active(), true);
                run.wait();
            }
            break;
        case 3: {
            // The two characters gather: the one that is not controlled
            // joins on the neighbouring cell, from another level if need be.
            const bool firstActive = g->activeCharacter == 1;
            // The controlled character is the lead and the other one the follower. With character
            // 1 in control the lead's cell is (29, 29) and the follower joins at (30, 29); with
            // character 2 in control the columns swap. If the lead is not on its cell, the
            // follower takes that cell itself, after being put on level 0 and made active.
            cGame_Players* other = firstActive ? g->player2 : g->player1;
            cGame_Unit* lead = firstActive ? c1 : c2;
            cGame_Unit* follower = firstActive ? c2 : c1;
            const int32_t leadX = firstActive ? 29 : 30;
            const int32_t joinX = firstActive ? 30 : 29;
            if (ScriptSteps::isUnitAt(lead, leadX, 29)) {
                ScriptSteps::setUnitCell(follower, joinX, 29);
            } else {
                other->level = 0;
                if (follower != nullptr) follower->active = true;
                ScriptSteps::setUnitCell(follower, leadX, 29);
            }
            for (cGame_Players* p : {g->player1, g->player2}) p->aimStance = true;
            for (cGame_Unit* u : {c1, c2}) {
                if (u != nullptr) u->weaponOverlay = kNoWeapon;
            }
            const int32_t x1 = c1 != nullptr ? c1->cellX : 0;
            // Character 1 goes to the nearer of two columns: from x 33 the distances are 1 and 2,
            // so it walks to 32; from 34 they are 2 and 1, so it walks to 35. An absent unit
            // counts as x 0, which picks 32.
            run.walk(c1, std::abs(x1 - 32) <= std::abs(x1 - 35) ? 32 : 35, 21);
            run.walk(c2, 32, 24);
            step = 4;
            break;
        }
        case 4:
            // The talk is played with character 1 in control. If character 2 was the active one,
            // that is remembered in switchBackCharacter; step 19 switches back and then clears the
            // field, so the request is used up.
            if (g->activeCharacter == 2) {
                g->switchCharacter(1);
                g->switchBackCharacter = 2;
            }
            // Character 2's walk from step 3 may end during any of several steps, so this is asked
            // in steps 4, 6, 7 and 8, and character 1's part does not wait for it.
            settleSecond();
            if (still(run, c1) && run.arrived(c1)) {
                g->player1->aimStance = false;
                run.act(c1, cGame::ACTION_IDLE);
                run.face(c1, 3);
                run.walk(g->type3Unit, 39, 24);
                run.timeNow();
                step = 5;
            }
            break;
        case 5:
            run.sayAfter(250, 0, 0, 65);
            break;
        case 6:
            settleSecond();
            if (run.closed()) {
                run.walk(c1, 33, 19);
                step = 7;
            }
            break;
        case 7:
            settleSecond();
            if (run.arrived(c1)) {
                run.face(c1, 1);
                step = 8;
            }
            break;
        case 8:
            settleSecond();
            if (run.arrived(g->type3Unit)) {
                run.walk(g->type3Unit, 51, 26);
                run.walk(c1, 33, 24);
                step = 9;
            }
            break;
        case 9:
            if (run.arrived(c1)) {
                run.face(c1, 5);
                run.timeNow();
                step = 10;
            }
            break;
        case 10:
            run.sayAfter(500, 0, 1, 66);
            break;
        case 11:
            if (run.closed()) {
                run.face(c1, 1);
                run.timeNow();
                step = 12;
            }
            break;
        case 12:
            run.sayAfter(1000, 0, 0, 67);
            break;
        case 13:
            run.sayWhenClosed(0, 1, 68);
            break;
        case 14:
            // No target cell is given: character 1 sets off from the way it was turned in step 11,
            // and step 15 only waits until it no longer moves. Steps 17 and 18 do the same for
            // character 2.
            run.act(c1, cGame::ACTION_WALK);
            step = 15;
            break;
        case 15:
            if (still(run, c1)) {
                run.say(0, 0, 69);
                step = 16;
            }
            break;
        case 16:
            run.sayWhenClosed(0, 0, 70);
            break;
        case 17:
            if (run.closed()) {
                run.act(c2, cGame::ACTION_WALK);
                step = 18;
            }
            break;
        case 18:
            if (still(run, c2)) {
                run.say(0, 1, 71);
                step = 19;
            }
            break;
        case 19:
            if (run.closed()) {
                if (g->switchBackCharacter != 0) {
                    g->switchCharacter(g->switchBackCharacter);
                    g->switchBackCharacter = 0;
                }
                setInactive(run, g->type3Unit);
                run.end();
            }
            break;
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}

// The delays hang on one stored time: timeNow in set-up starts the 500 of step 0, and timeNow in
// step 1 starts the 1000 of step 2. Without the restart in step 1 the second delay would count
// from set-up and could already be over when the text closes.
int32_t KVXCode_02::script80(const Run& run) {
    cGame* g = run.game();
    const cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        g->setGameObjectOn(521);
        run.step() = 0;
        run.timeNow();
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING) return SCRIPT_RESULT_NOT_MINE;
    int32_t& step = run.step();
    switch (step) {
        case 0:
            if (run.after(500)) {
                g->playSoundEffect(kSwitchSound);
                run.say(0, 6, 85);
                step = 1;
            }
            break;
        case 1:
            if (run.closed()) {
                run.face(run.active(), 1);
                run.timeNow();
                step = 2;
            }
            break;
        case 2:
            run.sayAfter(1000, 0, 2, 168);
            break;
        case 3:
            if (run.closed()) run.end();
            break;
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_02::script90(const Run& run) {
    cGame* g = run.game();
    cGame_Statics& s = cGameStatics();
    cGame_Unit* c1 = run.character(1);
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        run.walk(c1, 64, 20);
        run.step() = 0;
        g->switchCharacter(1);
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (s.scriptPhase == cGame::SCRIPT_PHASE_WAITING) {
        // The fight cannot take the unit below its giving-up point.
        cGame_Unit* u = run.unit(g->type5Unit);
        if (u != nullptr) {
            // With maxHp 100 the floor is 55. A hit that leaves 50 is raised to 55, and the test
            // below, 55 <= 55, then ends the fight in the same dispatch. The raise has to stop
            // exactly at the floor: one point higher and that condition would not hold.
            const int32_t floor = u->maxHp - kType5Loss;
            if (u->hp < floor) u->hp = static_cast<int8_t>(floor);
        }
        if (u == nullptr || u->hp <= u->maxHp - kType5Loss) {
            run.step() = 10;
            run.next();
        }
        return SCRIPT_RESULT_DONE;
    }
    if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING) return SCRIPT_RESULT_NOT_MINE;

    // Read before the switch, so in step 2, which spawns the unit, this still holds the earlier
    // pointer. That step therefore works through g->type5Unit, and t5 follows from the next
    // dispatch on.
    cGame_Unit* t5 = g->type5Unit;
    int32_t& step = run.step();
    switch (step) {
        case 0:
            if (run.stoppedAt(c1, 64, 20) && run.idle(c1)) {
                run.say(0, 0, 169);
                step = 1;
            }
            break;
        case 1:
            if (run.closed()) {
                run.face(c1, 5);
                run.timeNow();
                step = 2;
            }
            break;
        case 2:
            if (run.after(2000)) {
                g->type5Unit = g->spawnUnit(cGame::TYPE_CHARGER, 58, 25, 3);
                run.camera(g->type5Unit, true);
                run.face(g->type5Unit, 1);
                run.act(g->type5Unit, cGame::ACTION_WALK);
                step = 3;
            }
            break;
        case 3:
        case 4:
            if (actionIs(run, t5, cGame::ACTION_IDLE)) {
                run.act(t5, cGame::ACTION_ATTACK);
                ++step;
            }
            break;
        // Steps 5 to 8 test the time read at the call's start: step 6 acts
        // at once after step 5 (the wait started at step 1), and step 7
        // hands on to step 8 whether its attack came or not.
        case 5:
            if (!actionIs(run, t5, cGame::ACTION_IDLE)) break;
            run.timeNow();
            step = 6;
            [[fallthrough]];
        case 6:
            if (run.after(700)) {
                run.face(t5, 3);
                run.timeNow();
                step = 7;
            }
            break;
        case 7:
            if (run.after(500)) {
                run.act(t5, cGame::ACTION_ATTACK);
                step = 8;
            }
            [[fallthrough]];
        case 8:
            // Also from step 7 unmoved: the fight then waits on step 8.
            if (actionIs(run, t5, cGame::ACTION_IDLE)) {
                g->toggleWeaponReady(false);
                run.camera(c1, false);
                run.wait();
                ++step;
            }
            break;
        case 10: {
            if (cGame_Unit* u = run.unit(t5)) u->scripted = true;
            run.walk(t5, 57, 24);
            cGame_Unit* a = run.active();
            if (a != nullptr && a->cellY == 19 && a->cellX <= 62) run.walk(a, 63, 19);
            step = 11;
            break;
        }
        case 11: {
            cGame_Unit* a = run.active();
            cGame_Unit* u = run.unit(t5);
            if (u != nullptr && still(run, a)) cGame::faceCell(a, u->cellX, u->cellY);
            if (run.arrived(t5)) {
                if (u != nullptr) {
                    u->active = false;
                    u->scripted = false;
                }
                g->toggleWeaponReady(false);
                run.end();
                run.act(run.character(2), cGame::ACTION_IDLE);
            } else if (u != nullptr && u->action != cGame::ACTION_WALK) {
                run.act(u, cGame::ACTION_WALK);
            }
            break;
        }
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}

// Done in one dispatch, with no look at the phase. The doodad itself records whether the item is
// still there: it is hidden when item 47 is announced, so while it stays off a further visit gets
// text 72 instead.
int32_t KVXCode_02::script100(const Run& run) {
    cGame* g = run.game();
    if (run.doodadVisible(11, 1)) {
        g->setDoodadOff(11, 1);
        g->announceItem(47, g->activeCharacter);
    } else {
        run.say(0, 2, 72);
    }
    run.end();
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_02::script110(const Run& run) {
    cGame* g = run.game();
    const cGame_Statics& s = cGameStatics();
    cGame_Unit* a = run.active();
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        // Three things must hold for the scene to start: the partner is not in the zone of (53,
        // 30), the controlled character stands on (55, 27), and story byte 7 is 1. In any other
        // case the script ends before the spawn, the camera move and the walk. The last step sets
        // the byte to 2, which closes this test to a further run.
        if (partnerInZoneOf(run, 53, 30) || !ScriptSteps::isUnitAt(a, 55, 27) ||
            g->storyState[7] != 1) {
            run.end();
            return SCRIPT_RESULT_DONE;
        }
        g->type3Unit = g->spawnUnit(cGame::TYPE_FIGURE, 53, 30, 1);
        // The figure is spawned and put straight into the dead action, so it serves as the
        // remains. The character is sent to (53, 29), one cell short of it, and direction 7 in
        // step 0 turns it toward row 30.
        run.act(g->type3Unit, cGame::ACTION_DEAD);
        run.camera(g->type3Unit, true);
        g->activePlayer->aimStance = true;
        if (a != nullptr) a->weaponOverlay = kNoWeapon;
        run.walk(a, 53, 29);
        run.step() = 0;
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING) return SCRIPT_RESULT_NOT_MINE;

    int32_t& step = run.step();
    switch (step) {
        case 0:
            if (run.stoppedAt(a, 53, 29)) {
                g->activePlayer->aimStance = false;
                run.act(a, cGame::ACTION_STANCE_BARE);
                run.face(a, 7);
                run.timeNow();
                step = 1;
            }
            break;
        case 1:
            run.sayAfter(1000, 0, 2, 183);
            break;
        case 2:
            if (run.closed()) {
                run.timeNow();
                step = 3;
            }
            break;
        case 3:
            run.sayAfter(2000, 0, 3, 184);
            break;
        case 4:
            run.sayWhenClosed(0, 3, 185);
            break;
        case 5:
            if (run.closed()) {
                run.act(a, cGame::ACTION_IDLE);
                run.face(a, 7);
                run.camera(a, false);
                run.timeNow();
                step = 6;
            }
            break;
        case 6:
            run.sayAfter(2000, 0, 2, 186);
            break;
        case 7:
            run.sayWhenClosed(0, 2, 187);
            break;
        case 8:
            if (run.closed()) {
                run.act(a, cGame::ACTION_STANCE_BARE);
                run.face(a, 7);
                setInactive(run, g->type3Unit);
                // The figure is hidden in the same dispatch in which the counter takes over at 30.
                // Steps 9 to 12 each add one after a wait of 200, giving 31, 32, 33 and 34 after
                // at least 800 in all; step 13 then holds 34 for 1500 and sets 0.
                g->scriptCounter = 30;
                run.timeNow();
                step = 9;
            }
            break;
        case 9:
        case 10:
        case 11:
        case 12:
            // The remains' pictures 30 to 34.
            if (run.after(200)) {
                ++g->scriptCounter;
                run.timeNow();
                ++step;
            }
            break;
        case 13:
            if (run.after(1500)) {
                g->scriptCounter = 0;
                run.timeNow();
                step = 14;
            }
            break;
        case 14:
            run.act(a, cGame::ACTION_IDLE);
            run.say(0, 2, 188);
            step = 15;
            break;
        case 15:
            if (run.closed()) {
                run.face(a, 1);
                g->storyState[7] = 2;
                run.end();
            }
            break;
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_02::script120(const Run& run) {
    cGame* g = run.game();
    cGame_Statics& s = cGameStatics();
    // Used from two phases: directly from set-up, or from RUNNING after the partner has stepped
    // aside. It clears both offsets, since the waiting phase counts on from whatever
    // scriptedObjectDY holds.
    auto lower = [g] {
        g->scriptedObject = kPlatformObject;
        g->scriptedObjectDX = 0;
        g->scriptedObjectDY = 0;
        cGameStatics().scriptPhase = cGame::SCRIPT_PHASE_WAITING;
    };
    switch (s.scriptPhase) {
        case cGame::SCRIPT_PHASE_SETUP: {
            // Lowered already: nothing else of the set-up may run, or the
            // platform would start again over an ended script.
            if (g->storyState[0] != 0) {
                run.end();
                return SCRIPT_RESULT_DONE;
            }
            g->activePlayer->selectedItem = 0;
            cGame_Unit* p = run.partner();
            // A partner on level 0 at (29, 12) first walks one cell on, to (29, 13), and the
            // lowering starts only when it has stopped there. In the other case the lowering
            // starts without a step number being set, as the waiting phase reads none.
            if (g->partnerPlayer->level == 0 && ScriptSteps::isUnitAt(p, 29, 12)) {
                run.step() = 0;
                run.walk(p, 29, 13);
                run.next();
            } else {
                lower();
            }
            return SCRIPT_RESULT_DONE;
        }
        case cGame::SCRIPT_PHASE_RUNNING:
            if (run.step() == 0 && run.stoppedAt(run.partner(), 29, 13)) lower();
            return SCRIPT_RESULT_DONE;
        case cGame::SCRIPT_PHASE_WAITING:
            // The dispatch that finds it down finishes.
            if (g->scriptedObjectDY < kPlatformDepth) {
                ++g->scriptedObjectDY;
                return SCRIPT_RESULT_DONE;
            }
            g->setGameObjectOff(kPlatformObject);
            g->setGameObjectOn(74);
            g->setGameObjectOn(536);
            g->storyState[0] = 1;
            run.end();
            return SCRIPT_RESULT_AGAIN;
        default:
            return SCRIPT_RESULT_NOT_MINE;
    }
}

int32_t KVXCode_02::script130(const Run& run) {
    cGame* g = run.game();
    cGame_Statics& s = cGameStatics();
    cGame_Unit* c1 = run.character(1);
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        cGame_Unit* a = run.active();
        const bool onSpot = ScriptSteps::isUnitAt(a, 67, 18) || ScriptSteps::isUnitAt(a, 58, 25) ||
                            ScriptSteps::isUnitAt(a, 58, 24);
        // Only character 1 can start this scene, from one of three cells, while the partner is out
        // of the zone of (64, 20) and story byte 8 is 1. The null test comes first so that a->type
        // is not read through an absent unit; the lines after this branch use a without asking
        // again.
        if (a == nullptr || a->type != cGame::TYPE_CHARACTER_1 || partnerInZoneOf(run, 64, 20) ||
            !onSpot || g->storyState[8] != 1) {
            run.end();
            return SCRIPT_RESULT_DONE;
        }
        g->type3Unit = g->spawnUnit(cGame::TYPE_FIGURE, 64, 21, 5);
        run.step() = 0;
        run.next();
        cGame_Unit* t3 = run.unit(g->type3Unit);
        // The figure is spawned at x 64. A character that came from (67, 18) gives 64 < 67 and
        // takes the first branch; from (58, 25) or (58, 24) the test fails and it walks to (62,
        // 23) instead.
        if (t3 == nullptr || t3->cellX < a->cellX) {
            g->scriptSideFlag = 1;
            // Character 1 starts again on the passage's cell, health kept.
            int32_t x = 0, y = 0;
            if (run.objectCell(kPassageObject, x, y)) {
                // The health has to be read before the spawn and written back after it, as the
                // spawn sets the character up anew. The walk then leads two rows on from the
                // passage's cell, the way the character is turned.
                const int8_t hp = c1 != nullptr ? c1->hp : 0;
                g->spawnUnit(cGame::TYPE_CHARACTER_1, x, y, 7);
                if (c1 != nullptr) c1->hp = hp;
                run.face(c1, 7);
                run.walk(c1, x, y + 2);
            }
        } else {
            g->scriptSideFlag = 0;
            run.walk(a, 62, 23);
        }
        run.camera(g->type3Unit, true);
        return SCRIPT_RESULT_DONE;
    }
    if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING) return SCRIPT_RESULT_NOT_MINE;

    // The side chosen in set-up, stored in the game because the later dispatches need it too. With
    // it set, the type-3 unit stops at (x1, y1 + 1) and the two face each other along y, 7 against
    // 3; without it the unit stops at (x1 + 1, y1) and they face along x, 1 against 5.
    const bool f = g->scriptSideFlag != 0;
    cGame_Unit* t3 = g->type3Unit;
    // Read anew at each dispatch: goals such as x1 + 1 are built from character 1's present cell,
    // so steps 1 and 2 name the same goal only while character 1 stays where it is. Step 0 waits
    // for its walk to end first.
    const int32_t x1 = c1 != nullptr ? c1->cellX : 0;
    const int32_t y1 = c1 != nullptr ? c1->cellY : 0;
    int32_t& step = run.step();
    switch (step) {
        case 0:
            if (still(run, c1)) {
                run.timeNow();
                run.face(t3, f ? 1 : 7);
                step = 1;
            }
            break;
        case 1:
            if (run.after(1000)) {
                run.walk(t3, f ? x1 : x1 + 1, f ? y1 + 1 : y1);
                run.face(c1, f ? 5 : 3);
                step = 2;
            }
            break;
        case 2: {
            // Character 1 watches the type-3 unit come up beside it.
            cGame_Unit* u = run.unit(t3);
            // In whole cells: with the side flag set the character turns to 7 once the unit's row
            // is y1 or more; without it, the character turns to 1 while the unit's column is x1 +
            // 2 or more.
            if (u != nullptr && (f ? u->cellY > y1 - 1 : u->cellX > x1 + 1))
                run.face(c1, f ? 7 : 1);
            if (run.stoppedAt(t3, f ? x1 : x1 + 1, f ? y1 + 1 : y1)) {
                run.face(t3, f ? 3 : 5);
                run.timeNow();
                step = 3;
            }
            break;
        }
        case 3:
            run.sayAfter(500, 0, 0, 170);
            break;
        case 4:
            run.sayWhenClosed(0, 3, 171);
            break;
        case 5:
            if (run.closed()) {
                run.camera(c1, true);
                run.say(0, 3, 172);
                step = 6;
            }
            break;
        case 6:
            if (run.closed()) {
                g->announceItem(37, g->activeCharacter);
                step = 7;
            }
            break;
        case 7:
            if (run.closed()) {
                run.camera(c1, true);
                run.say(0, 0, 173);
                step = 8;
            }
            break;
        case 8:
        case 15:
            // Steps 8 and 15 share this: the time is stored when the text closes, so the delay in
            // step 9 or 16 runs from the closing and not from an earlier start.
            if (run.closed()) {
                run.timeNow();
                ++step;
            }
            break;
        case 9:
            run.sayAfter(1000, 0, 3, 174);
            break;
        case 10:
            run.sayWhenClosed(0, 0, 175);
            break;
        case 11:
            run.sayWhenClosed(0, 0, 176);
            break;
        case 12:
            if (run.closed()) {
                run.camera(t3, false);
                run.walk(t3, f ? x1 - 2 : x1 + 2, f ? y1 + 2 : y1);
                step = 13;
            }
            break;
        case 13:
            if (still(run, t3)) {
                run.face(t3, f ? 5 : 1);
                run.say(0, 3, 177);
                step = 14;
            }
            break;
        case 14:
            run.sayWhenClosed(0, 0, 178);
            break;
        case 16:
            if (run.after(500)) {
                run.face(t3, f ? 1 : 5);
                run.timeNow();
                step = 17;
            }
            break;
        case 17:
            run.sayAfter(1000, 0, 3, 179);
            break;
        case 18:
            run.sayWhenClosed(0, 3, 180);
            break;
        case 19:
            run.sayWhenClosed(0, 3, 181);
            break;
        case 20:
            if (run.closed()) {
                run.walk(t3, 64, 18);
                step = 21;
            }
            break;
        case 21: {
            cGame_Unit* u = run.unit(t3);
            // Once the unit is on character 1's row, or is gone, the character turns and walks.
            // This stands before the arrival test, so it can fall in the same dispatch as the
            // unit's stop at (64, 18).
            if (u == nullptr || u->cellY == y1) {
                run.face(c1, f ? 5 : 1);
                run.act(c1, cGame::ACTION_WALK);
            }
            if (run.stoppedAt(t3, 64, 18)) {
                run.face(t3, 3);
                run.act(t3, cGame::ACTION_ATTACK);
                // The zone walls open together with the blow and stay so only until the unit has
                // stopped at (64, 17), where step 22 resets the flag. Left set, the opening would
                // outlast the scene.
                g->zoneWallsOpen = true;
                step = 22;
            }
            break;
        }
        case 22: {
            if (still(run, c1)) run.face(c1, 3);
            cGame_Unit* u = run.unit(t3);
            // The passage shows open from the blow's second picture.
            if (u == nullptr || u->frame == 2) {
                g->setGameObjectOff(235);
                g->setGameObjectOn(234);
            }
            if (run.stoppedAt(t3, 64, 17)) {
                g->zoneWallsOpen = false;
                g->setGameObjectOff(234);
                g->setGameObjectOn(235);
                run.camera(run.active(), false);
                setInactive(run, t3);
                run.timeNow();
                run.face(c1, 3);
                run.act(c1, cGame::ACTION_WALK);
                step = 23;
            }
            break;
        }
        case 23:
            run.sayAfter(1000, 0, 0, 182);
            break;
        case 24:
            if (run.closed()) {
                // Story byte 8 moves from 1 to 2, so the test in set-up refuses the scene from now
                // on. The event is marked used only if the list yields an element 165; a missing
                // one is skipped.
                g->storyState[8] = 2;
                g->storyState[9] = 1;
                if (auto* e = Array::elementOr<cGame_Event>(g->events, kPassageEvent))
                    e->used = true;
                run.end();
            }
            break;
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}
