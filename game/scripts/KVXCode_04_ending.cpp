// The level-3 scripts of the third class: the arrival, the ending in two
// chained scripts and the game-over question.
#include "game/scripts/KVXCode_04.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/SensibleRectangle.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/PendingException.h"

namespace {

using ScriptSteps::SCRIPT_RESULT_DONE;
using ScriptSteps::SCRIPT_RESULT_NOT_MINE;
// Short local names for the two phases the scripts tell apart. Each of the four scripts prepares
// itself in the setup phase and does its work in the running phase.
constexpr int8_t kSetup = cGame::SCRIPT_PHASE_SETUP;
constexpr int8_t kRunning = cGame::SCRIPT_PHASE_RUNNING;
constexpr int32_t kKey38 = 38;
constexpr int32_t kZoneWholeScreen = 1003;
// script731 starts its counter here and raises it together with the step, so the counter is 50 at
// step 0 and 55 at step 5.
constexpr int32_t kFirstPicture = 50;

int8_t phase() { return cGameStatics().scriptPhase; }

// The three unit helpers take a null unit and then do nothing, so a scene step can order a unit
// about without checking first that it was found. The direction is narrowed to int8_t and must fit
// that range.
void setDirection(cGame_Unit* unit, int32_t direction) {
    if (unit != nullptr) unit->direction = static_cast<int8_t>(direction);
}
void moveTo(cGame* g, cGame_Unit* unit, int32_t x, int32_t y) {
    if (unit != nullptr) g->moveUnitTo(unit, x, y);
}
void act(cGame* g, cGame_Unit* unit, int32_t action) {
    if (unit != nullptr) g->setUnitAction(unit, action);
}
// Unit 3 goes (again) to (x, y) unless it already stands in that column or row.
void resendUnless(cGame* g, cGame_Unit* unit, int32_t x, int32_t y) {
    // One matching coordinate is enough to leave the unit alone: with target (4, 9), a unit at (3,
    // 10) is sent, while one at (4, 12) or (1, 9) is not.
    if (unit == nullptr || unit->cellX == x || unit->cellY == y) return;
    // The old target is wiped before the new order, so moveUnitTo does not find the earlier
    // destination still in the unit.
    unit->targetX = -1;
    unit->targetY = -1;
    g->moveUnitTo(unit, x, y);
}

// A touch released on a registered zone; with id >= 0 on that zone only.
bool tapped(int32_t id) {
    // Both the touched zone and the release flag must be set. The zone pointer is cast without a
    // check, so whatever is stored in touchedZone has to be a SensibleRectangle. A negative id
    // accepts any zone.
    const cGame_Statics& s = cGameStatics();
    auto* zone = static_cast<SensibleRectangle*>(s.touchedZone);
    return zone != nullptr && s.touchReleased && (id < 0 || zone->id == id);
}

}  // namespace

// Runs one step of the scene per call. A step whose condition is not met breaks out before it
// changes anything, so the next call tests the same step again; a step that is met gives its
// orders and then stores the number of the following step. The setup phase already sends the
// second unit off, because step 0 waits for that arrival.
int32_t KVXCode_04::script720(const Run& run) {
    cGame* g = run.game();
    cGame_Unit* first = unitOf(run, g->player1);
    cGame_Unit* second = unitOf(run, g->player2);
    if (phase() == kSetup) {
        run.step() = 0;
        moveTo(g, second, 3, 8);
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (phase() != kRunning) return SCRIPT_RESULT_DONE;
    cGame_Unit* three = nullptr;
    // Looks unit 3 up on first use and keeps it for the rest of this call. Step 0 relies on the
    // late lookup: type3Unit is assigned there before unit3() is first called, so the lookup gets
    // the newly spawned unit.
    auto unit3 = [&] { return three != nullptr ? three : (three = run.unit(g->type3Unit)); };
    // Shows a line of text and moves the step on at once. The waiting is left to the following
    // step, which has to test for it, mostly with run.closed().
    auto sayOn = [&](int32_t speaker, int32_t text, int32_t next) {
        run.say(0, speaker, text);
        run.step() = next;
    };
    // A copy of the step for this call, so the table lookup in steps 10 to 14 works on a value
    // that storing the next step cannot change.
    const int32_t step = run.step();
    switch (step) {
        case 0:
            if (!run.arrived(second)) break;
            setDirection(second, 7);
            g->type3Unit = g->spawnUnit(3, 3, 8, 7);
            // The new unit stands at (3, 8), the cell the second unit was sent to during setup, so
            // the second unit is moved on to (3, 7).
            moveTo(g, second, 3, 7);
            act(g, unit3(), cGame::ACTION_DEAD);
            moveTo(g, first, 4, 8);
            run.step() = 1;
            break;
        case 1:
            if (!run.arrived(second)) break;
            setDirection(second, 7);
            sayOn(1, 109, 2);
            break;
        case 2:
            if (run.closed()) run.step() = 3;
            break;
        case 3:
            if (!run.arrived(first)) break;
            setDirection(first, 5);
            // The text depends on who holds the key now, so it must be chosen before the next two
            // lines overwrite the ownership. Whatever the state was, player 1 holds the key
            // afterwards and player 2 does not; step 6 turns that round.
            run.say(0, 0, ownsItem(g->player1, kKey38) ? 110 : 111);
            setItemOwned(g->player1, kKey38, true);
            setItemOwned(g->player2, kKey38, false);
            run.step() = 4;
            break;
        case 5:
            if (run.after(1000)) sayOn(1, 112, 6);
            break;
        case 6:
            if (!run.closed()) break;
            run.say(0, 0, 113);
            setItemOwned(g->player2, kKey38, true);
            setItemOwned(g->player1, kKey38, false);
            run.step() = 7;
            break;
        case 7:
            if (run.closed()) sayOn(0, 114, 8);
            break;
        // Nothing else in this script stores step 5 or 9, so defaultStep has to bring the script
        // on from 4 and 8. Both following steps measure a delay with run.after.
        case 4:
        case 8:
            defaultStep(run);
            break;
        case 9:
            if (!run.after(3000)) break;
            act(g, unit3(), cGame::ACTION_IDLE);
            sayOn(3, 115, 10);
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14: {
            if (!run.closed()) break;
            // One row of speaker and text for each of the steps 10 to 14, indexed by step - 10.
            // Step 12 reads row 2, so speaker 1 says 118 and the step becomes 13. A case label
            // added to this group needs a row too, or the index leaves the table.
            constexpr int32_t kLines[][2] = {{1, 116}, {0, 117}, {1, 118}, {0, 119}, {1, 120}};
            sayOn(kLines[step - 10][0], kLines[step - 10][1], step + 1);
            break;
        }
        case 15:
            if (!run.closed()) break;
            moveTo(g, second, 3, 10);
            run.step() = 16;
            break;
        case 16:
            // From here the units walk in a staggered file: each order waits for one arrival only.
            // Steps 17 and 18 watch the first unit, so the second may still be on its way to (3,
            // 16) when they go on.
            if (!run.arrived(second)) break;
            moveTo(g, second, 3, 16);
            moveTo(g, first, 3, 11);
            run.step() = 17;
            break;
        case 17:
            if (!run.arrived(first)) break;
            moveTo(g, unit3(), 3, 12);
            moveTo(g, first, 3, 13);
            run.step() = 18;
            break;
        case 18:
            if (!run.arrived(first)) break;
            act(g, first, cGame::ACTION_STANCE_HEAVY);
            act(g, second, cGame::ACTION_STANCE_LIGHT);
            act(g, unit3(), cGame::ACTION_STANCE);
            g->shakeTimer = 500;
            // Restarts the clock that run.after reads in the next step. Without it the 1000 would
            // count from an older mark and could already be over.
            run.timeNow();
            run.step() = 19;
            break;
        case 19:
            if (!run.after(1000)) break;
            // The overlay goes to 127 before the idle actions below, because the idle action is
            // chosen by the overlay in force at that moment.
            for (cGame_Unit* u : {first, second}) {
                if (u != nullptr) u->weaponOverlay = 127;
            }
            // Any value but 1 hands control to character 2.
            g->switchCharacter(0);
            act(g, first, cGame::ACTION_IDLE);
            act(g, second, cGame::ACTION_IDLE);
            // This writes through the player2 field and not through the unit looked up above, so
            // it needs a null check of its own. Step 23 takes the stance away again.
            if (!ObjectRuntime::isNullReported(g->player2)) g->player2->aimStance = true;
            act(g, unit3(), cGame::ACTION_IDLE);
            sayOn(1, 121, 20);
            break;
        case 20:
            if (!run.closed()) break;
            g->playSoundEffect(19);
            g->setGameObjectOn(6);
            moveTo(g, second, 3, 14);
            run.step() = 21;
            break;
        case 21:
            if (run.arrived(second)) sayOn(1, 122, 22);
            break;
        case 22:
            if (!run.closed()) break;
            g->requestSound(5);
            sayOn(6, 123, 23);
            break;
        case 23:
            if (!run.closed()) break;
            // Gives control back to character 1, undoing the switch made in step 19 along with the
            // aim stance.
            g->switchCharacter(1);
            if (!ObjectRuntime::isNullReported(g->player2)) g->player2->aimStance = false;
            sayOn(0, 124, 24);
            break;
        case 24:
            if (run.closed()) sayOn(1, 125, 25);
            break;
        case 25:
            if (!run.closed()) break;
            setDirection(first, 3);
            setDirection(unit3(), 3);
            g->shakeTimer = 500;
            g->setGameObjectOff(7);
            g->setGameObjectOn(19);
            run.timeNow();
            run.step() = 26;
            break;
        case 26:
            if (!run.after(1000)) break;
            // The new unit 5 takes the fixed slot of its type.
            g->spawnUnit(5, 3, 3, 7);
            moveTo(g, unit3(), 1, 12);
            run.step() = 27;
            break;
        case 27:
            if (!run.arrived(g->type3Unit)) break;
            setDirection(unit3(), 1);
            act(g, unit3(), cGame::ACTION_STANCE);
            g->toggleWeaponReady(false);
            run.end();
            g->playSoundEffect(34);
            // Stays set while script730 plays; the last step of that script puts it back to 0.
            cGameStatics().newGameFlag = 1;
            break;
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}

// Continues the scene with the same step scheme as script720 and the units that script left
// behind. Setup restarts the step at 0 and sends the first unit to (2, 12), the arrival step 0
// waits for.
int32_t KVXCode_04::script730(const Run& run) {
    cGame* g = run.game();
    cGame_Unit* first = unitOf(run, g->player1);
    cGame_Unit* second = unitOf(run, g->player2);
    cGame_Unit* three = nullptr;
    auto unit3 = [&] { return three != nullptr ? three : (three = run.unit(g->type3Unit)); };
    if (phase() == kSetup) {
        // script720 spawned this unit in its step 26 without keeping the result, so it is fetched
        // through type5Unit here.
        act(g, run.unit(g->type5Unit), cGame::ACTION_DEAD);
        g->toggleWeaponReady(false);
        g->requestSound(cGame::MUSIC_LEVEL);
        act(g, unit3(), cGame::ACTION_IDLE);
        moveTo(g, first, 2, 12);
        run.step() = 0;
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (phase() != kRunning) return SCRIPT_RESULT_DONE;
    auto sayOn = [&](int32_t speaker, int32_t text, int32_t next) {
        run.say(0, speaker, text);
        run.step() = next;
    };
    switch (run.step()) {
        case 0:
            if (!run.arrived(first)) break;
            setDirection(first, 5);
            run.timeNow();
            run.step() = 1;
            break;
        case 1:
            if (!run.after(1000)) break;
            g->playSoundEffect(19);
            // Switches off the object that script720 switched on in its step 20, with the same
            // sound effect.
            g->setGameObjectOff(6);
            if (first != nullptr) {
                first->direction = 7;
                // The idle action is chosen with this overlay on.
                first->weaponOverlay = 2;
                g->setUnitAction(first, cGame::ACTION_IDLE);
                first->weaponOverlay = 127;
            }
            run.timeNow();
            run.step() = 2;
            break;
        case 2:
            if (!run.after(500)) break;
            // Puts the second unit straight into (3, 14), the cell script720 walked it to, so the
            // short walk to (3, 13) starts from a known place.
            if (second != nullptr) ScriptSteps::setUnitCell(second, 3, 14);
            moveTo(g, second, 3, 13);
            run.step() = 3;
            break;
        case 3:
            if (!run.arrived(second)) break;
            setDirection(second, 3);
            run.step() = 4;
            run.timeNow();
            break;
        case 4:
            if (!run.after(1000)) break;
            if (first != nullptr) first->weaponOverlay = 127;
            act(g, first, cGame::ACTION_IDLE);
            sayOn(0, 126, 5);
            break;
        case 5:
            if (!run.closed()) break;
            setDirection(first, 5);
            sayOn(0, 127, 6);
            break;
        case 6:
            if (run.closed()) sayOn(3, 128, 7);
            break;
        case 7:
            // As in script720, defaultStep alone brings the script on, here from step 7 to step 8.
            defaultStep(run);
            break;
        case 8:
            if (!run.after(1000)) break;
            g->shakeTimer = 1000;
            run.timeNow();
            run.step() = 9;
            break;
        case 9:
            if (!run.after(1500)) break;
            setDirection(first, 7);
            sayOn(1, 129, 10);
            break;
        case 10:
            if (!run.closed()) break;
            run.say(0, 1, 130);
            moveTo(g, second, 3, 11);
            run.step() = 11;
            break;
        case 11:
            // The text and the walk were started together in step 10, and either may finish first,
            // so both are awaited.
            if (!run.closed() || !run.arrived(second)) break;
            setDirection(first, 1);
            sayOn(0, 131, 12);
            break;
        case 12:
            if (!run.closed()) break;
            setDirection(first, 1);
            run.say(0, 1, 132);
            moveTo(g, second, 4, 10);
            moveTo(g, first, 3, 11);
            moveTo(g, unit3(), 3, 10);
            run.step() = 13;
            break;
        case 13:
            if (!run.closed() || !run.arrived(first) || !run.arrived(second)) break;
            // Unit 3 is not among the arrivals awaited above and may still be walking to (3, 10).
            // Standing there it matches neither column 4 nor row 9, so it is sent on to (4, 9).
            resendUnless(g, unit3(), 4, 9);
            setDirection(first, 1);
            run.say(0, 0, 133);
            moveTo(g, second, 5, 9);
            moveTo(g, first, 5, 8);
            run.step() = 14;
            break;
        case 14:
            if (!run.closed() || !run.arrived(first) || !run.arrived(second)) break;
            setDirection(first, 7);
            setDirection(second, 3);
            run.say(0, 1, 134);
            moveTo(g, unit3(), 4, 9);
            run.step() = 15;
            break;
        case 15:
            if (!run.closed()) break;
            g->playSoundEffect(19);
            setDirection(first, 1);
            setDirection(second, 1);
            g->setGameObjectOff(10);
            g->setGameObjectOff(9);
            run.step() = 16;
            run.timeNow();
            break;
        case 16:
            if (!run.after(2000)) break;
            // The second unit is switched off before unit 3 is sent to (5, 9), because that is the
            // cell the second unit has occupied since step 13.
            if (second != nullptr) second->active = false;
            moveTo(g, unit3(), 5, 9);
            run.step() = 17;
            run.timeNow();
            break;
        case 17:
            if (!run.after(1000)) break;
            if (first != nullptr) first->active = false;
            resendUnless(g, unit3(), 5, 9);
            run.step() = 18;
            run.timeNow();
            break;
        case 18:
            if (!run.after(1000)) break;
            // There are three outcomes. On arrival the unit is switched off and the final wait
            // begins. Off both column 5 and row 9 it is sent again with a fresh wait. In that
            // column or row but not yet arrived, nothing changes, and as the clock is not
            // restarted, the next call checks again without a new delay.
            if (run.arrived(g->type3Unit)) {
                if (unit3() != nullptr) unit3()->active = false;
                run.step() = 19;
                run.timeNow();
            } else if (unit3() != nullptr && unit3()->cellX != 5 && unit3()->cellY != 9) {
                // Still walking elsewhere: sent again, and the wait starts over.
                resendUnless(g, unit3(), 5, 9);
                run.timeNow();
            }
            break;
        case 19:
            if (!run.after(2000)) break;
            run.next();
            cGameStatics().newGameFlag = 0;
            break;
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}

// Shows a row of pictures, one per step, with scriptCounter kept at 50 plus the step. Setup stamps
// the time because step 0 already measures its wait from it. Outside setup and running it answers
// that the call is not its own, where script720 and script730 answer done.
int32_t KVXCode_04::script731(const Run& run) {
    cGame* g = run.game();
    cGame_Statics& s = cGameStatics();
    if (phase() == kSetup) {
        g->scriptCounter = kFirstPicture;
        run.step() = 0;
        run.timeNow();
        g->requestSound(cGame::MUSIC_TEXT_SCREEN);
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (phase() != kRunning) return SCRIPT_RESULT_NOT_MINE;
    // Step and counter must rise together or the picture no longer fits the step. The time is
    // stamped for the next wait, and the zones go so that those of the picture just left are not
    // kept.
    auto nextPicture = [&] {
        run.step() += 1;
        g->scriptCounter += 1;
        run.timeNow();
        g->clearSoftKeyTouchZones();
        g->clearTouchZones();
    };
    switch (run.step()) {
        case 0:
        case 1:
        case 4:
            if (run.after(2000) || tapped(-1)) nextPicture();
            break;
        case 2:
            // A tap does not hurry this picture: the touch zones stay.
            if (!run.after(2000)) break;
            run.step() += 1;
            g->scriptCounter += 1;
            run.timeNow();
            break;
        case 3:
            // No time limit here: this picture stays until the fire key or a tap on any zone.
            if (g->testKey(cGame::KEYS_FIRE) || tapped(-1)) nextPicture();
            break;
        case 5:
            // A pressed key of -1 means none. Unlike the earlier pictures, only the whole-screen
            // zone counts as a tap, and there is no time limit.
            if (cGame::getPressedKey() == -1 && !tapped(kZoneWholeScreen)) break;
            g->clearSoftKeyTouchZones();
            g->clearTouchZones();
            g->setState(cGame::STATE_LOAD_MENU, 0);
            s.goToEndingAfterLoad = true;
            if (s.promoAvailable) s.endingReached = true;
            // toggleCheat flips the setting, so it is called only when the cheat is on; without
            // the test it would switch on a cheat that was off.
            if (cGame::isCheatEnabled(3)) cGame::toggleCheat(3);
            // A dispatch before the new state applies must not end the game twice.
            run.step() = 6;
            break;
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script732(const Run& run) {
    cGame* g = run.game();
    if (phase() == kSetup) {
        run.step() = 0;
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (phase() != kRunning) return SCRIPT_RESULT_NOT_MINE;
    // The answer to the question ends the script; until then it stays asked.
    if (run.closed()) {
        g->openPauseMenu();
        g->openConfirmBox(1, 297, cGame::CONFIRM_SCRIPT_QUESTION);
    }
    return SCRIPT_RESULT_DONE;
}
