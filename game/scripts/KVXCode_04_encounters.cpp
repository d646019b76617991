// The level-2 scripts of the third class: the lifts, the code lock, the
// encounters, the item puzzles and the short notices.
#include "game/scripts/KVXCode_04.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_ObjectEvent.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "game/world/objects/cGame_Zone.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"
#include "runtime/StringBuffer.h"

namespace {

using ScriptSteps::SCRIPT_RESULT_DONE;
using ScriptSteps::SCRIPT_RESULT_NOT_MINE;
constexpr int8_t kSetup = cGame::SCRIPT_PHASE_SETUP;
constexpr int8_t kRunning = cGame::SCRIPT_PHASE_RUNNING;

int8_t phase() { return cGameStatics().scriptPhase; }

// The lift's column, one row a step: the wait before each move.
struct LiftMove {
    // Milliseconds since the previous move, or since the script last set the time.
    int32_t wait;
    // The y given to moveObjectColumn; a smaller row is higher up.
    int32_t row;
};
// Up to level 2, slowing down.
constexpr LiftMove kLiftUp[] = {{50, 39},  {50, 38},  {50, 37},  {100, 36},
                                {200, 35}, {300, 34}, {450, 33}, {600, 32},
                                {750, 31}, {900, 30}, {1050, 29}};
// Down to level 3, speeding up.
constexpr LiftMove kLiftDown[] = {{800, 29}, {700, 30}, {550, 31}, {400, 32},
                                  {250, 33}, {100, 34}, {50, 35},  {50, 36},
                                  {50, 37},  {50, 38},  {50, 39}};
// Length of both tables, and so the distance from the first lift step to the step after the ride:
// script640 starts at 0 and goes on at 11, script710 starts at 10 and goes on at 21. The waits add
// up to 4500 ms going up and 3050 ms going down.
constexpr int32_t kLiftMoves = 11;

// The lift's doors: with sound 19, the first pair of objects goes on or off
// and the second pair the other way.
constexpr int32_t kClosedDoors[] = {191, 192};
// The closed pair, 191 and 192, belongs to the moving column, which sets their cells and turns
// them on at the rows of the ride. This open pair is not part of it and is changed by switchDoors
// alone in the lift scripts.
constexpr int32_t kOpenDoors[] = {220, 221};
// The two pairs always end up opposite. Opening is written as open pair on in script640 and as
// closed pair off in script710; the result is the same and only the order of the calls differs.
void switchDoors(cGame* g, const int32_t (&first)[2], bool firstOn, const int32_t (&second)[2]) {
    g->playSoundEffect(19);
    auto turn = [g](int32_t o, bool on) {
        if (on) {
            g->setGameObjectOn(o);
        } else {
            g->setGameObjectOff(o);
        }
    };
    for (int32_t o : first) turn(o, firstOn);
    for (int32_t o : second) turn(o, !firstOn);
}

// The events of a zone may fire again.
void freeZone(cGame* g, int32_t z) {
    // Script670 calls this when its scene cannot start, so that the same trigger can bring it up
    // again later. A zone, entry or event that is not found is passed over.
    auto* zone = Array::elementOr<cGame_Zone>(g->zones, z);
    if (zone == nullptr) return;
    for (int32_t k = 0; k < zone->entryCount; ++k) {
        auto* entry = Array::elementOr<cGame_ObjectEvent>(zone->entries, k);
        if (entry == nullptr) continue;
        if (auto* event = Array::elementOr<cGame_Event>(g->events, entry->eventIndex)) event->used = false;
    }
}

// A solved puzzle's steps: once the shake has run 750 ms or more, its text,
// then the item it gives, then the end.
void puzzleSolved(const ScriptSteps::Run& run, int32_t text, int32_t item) {
    // The caller must have set step 0 and the time in its set-up, or the first wait would be
    // measured from some earlier moment.
    cGame* g = run.game();
    switch (run.step()) {
        case 0:
            if (!run.after(749)) break;
            run.say(0, 2, text);
            run.step() = 1;
            break;
        case 1:
            if (!run.closed()) break;
            // The item waits for the text to be closed, and the script ends only after another
            // closed() check on a later call.
            g->announceItem(item, g->activeCharacter);
            run.step() = 2;
            break;
        case 2:
            if (run.closed()) run.end();
            break;
        default:
            break;
    }
}

// This helper and the next two do nothing for a null unit, so a step can name an absent character
// and still move the script on.
void setActive(cGame_Unit* unit, bool active) {
    if (unit != nullptr) unit->active = active;
}
void setDirection(cGame_Unit* unit, int32_t direction) {
    if (unit != nullptr) unit->direction = static_cast<int8_t>(direction);
}
void place(cGame_Unit* unit, int32_t x, int32_t y) {
    if (unit != nullptr) ScriptSteps::setUnitCell(unit, x, y);
}

}  // namespace

int32_t KVXCode_04::script530(const Run& run) {
    cGame* g = run.game();
    if (phase() == kSetup) {
        run.say(0, 2, 108);
        // Script710 refuses the lift with text 78 as long as this entry is not zero; clearing it
        // opens the way to its other branches.
        g->storyState[5] = 0;
        run.next();
    } else if (phase() == kRunning && run.closed()) {
        run.end();
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script640(const Run& run) {
    cGame* g = run.game();
    if (phase() == kSetup) {
        for (cGame_Players* p : {g->activePlayer, g->partnerPlayer}) {
            if (ObjectRuntime::isNullReported(p)) continue;
            // Both characters get the new level and are switched off for the ride; step 12 puts
            // them on their cells and switches them on again.
            p->level = 2;
            setActive(run.unit(p->unit), false);
        }
        run.step() = 0;
        // The first lift step measures its 50 ms from here.
        run.timeNow();
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (phase() != kRunning) return SCRIPT_RESULT_DONE;
    const int32_t step = run.step();
    if (step >= 0 && step < kLiftMoves) {
        // This has to come before liftStep, which restarts the clock and moves the step on when
        // the same wait is over. The sound is therefore started once, on the call that makes the
        // first move.
        if (step == 0 && run.after(kLiftUp[0].wait)) g->playSoundEffect(37);
        liftStep(run, kLiftUp[step].wait, kLiftUp[step].row);
        // The local step keeps its value from before liftStep, so the two differ only on the call
        // that made the last move. With step 10, once 1050 ms are over, the column goes to row 29,
        // run.step() becomes 11 and the shake starts once.
        if (step == kLiftMoves - 1 && run.step() != step) g->shakeTimer = 750;
        return SCRIPT_RESULT_DONE;
    }
    switch (step) {
        case 11:
            if (!run.after(2000)) break;
            switchDoors(g, kOpenDoors, true, kClosedDoors);
            run.step() = 12;
            run.timeNow();
            break;
        case 12: {
            if (!run.after(250)) break;
            cGame_Unit* active = activeUnit(run);
            cGame_Unit* partner = partnerUnit(run);
            // With the column at row 29 the door objects 191 and 192 are at (38, 31) and (38, 32),
            // so the two characters appear in the doorway. They are placed before they are
            // switched on, so they are not active on their old cells.
            place(active, 38, 31);
            place(partner, 38, 32);
            for (cGame_Unit* u : {active, partner}) {
                setActive(u, true);
                setDirection(u, 1);
            }
            run.step() = 13;
            run.timeNow();
            break;
        }
        case 13:
            if (!run.after(250)) break;
            switchDoors(g, kClosedDoors, true, kOpenDoors);
            run.end();
            // The save comes after the characters are placed, the doors are closed and the script
            // has ended, so it is taken with the arrival complete.
            g->saveProgress();
            cGameStatics().newGameFlag = 1;
            break;
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script650(const Run& run) {
    cGame* g = run.game();
    if (phase() == kSetup) {
        g->openCodeEntry(cGame::getText(88), 0, kLockCodeLength);
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    // While the entry is open the script just returns; the first running call after it has closed
    // judges the result.
    if (phase() != kRunning || cGameStatics().subState == cGame::SUBSTATE_CODE_ENTRY) return SCRIPT_RESULT_DONE;
    // The buffer also carries composed texts: a shorter entry is a wrong code.
    StringBuffer* entered = g->messageBuffer;
    // The length is tested first so that charAt is never asked past the end: four symbols are
    // wrong without any comparison. Only the first kLockCodeLength symbols are compared.
    bool right = entered != nullptr && entered->length() >= kLockCodeLength;
    for (int32_t i = 0; right && i < kLockCodeLength; ++i) right = entered->charAt(i) == kLockCode[i];
    if (right) {
        g->setGameObjectOff(225);
        g->playSoundEffect(17);
    } else {
        // The script ends below without waiting, so this text is left for the player to close.
        run.say(0, 2, 89);
    }
    run.end();
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script670(const Run& run) {
    cGame* g = run.game();
    // The cell where the two figures meet later on; its zone tells whether the partner is in the
    // way and which events to free.
    const int32_t z = g->cellZone(18, 17);
    cGame_Unit* active = activeUnit(run);
    if (phase() == kSetup) {
        cGame_Unit* partner = partnerUnit(run);
        // The scene is played with the partner elsewhere. If the partner is active in this zone,
        // or the active unit is not exactly on (22, 24), the zone's events are freed and the
        // script ends without a scene.
        if (partner != nullptr && partner->active && g->getUnitZone(partner) == z) {
            freeZone(g, z);
            run.end();
        } else if (active != nullptr && ScriptSteps::isUnitAt(active, 22, 24)) {
            run.step() = 0;
            g->type7Unit = g->spawnUnit(7, 18, 16, 3);
            // The walk has two legs, first to (23, 17) and then, from step 0, to (20, 16).
            g->moveUnitTo(active, 23, 17);
            run.next();
        } else {
            freeZone(g, z);
            run.end();
        }
        return SCRIPT_RESULT_DONE;
    }
    if (phase() != kRunning) return SCRIPT_RESULT_DONE;
    cGame_Unit* type7 = nullptr;
    cGame_Unit* type5 = nullptr;
    // The unit is looked up on first use and kept for the rest of the call. A null result is not
    // kept but looked up again, which is why step 14 can spawn the type 5 unit and use five()
    // straight after.
    auto seven = [&] { return type7 != nullptr ? type7 : (type7 = run.unit(g->type7Unit)); };
    auto five = [&] { return type5 != nullptr ? type5 : (type5 = run.unit(g->type5Unit)); };
    // Says a text and names the step that follows; that step usually waits for closed() before it
    // goes on.
    auto sayOn = [&](int32_t speaker, int32_t text, int32_t next) {
        run.say(0, speaker, text);
        run.step() = next;
    };
    switch (run.step()) {
        case 0:
            if (!run.stoppedAt(active, 23, 17)) break;
            run.step() = 1;
            if (active != nullptr) g->moveUnitTo(active, 20, 16);
            break;
        case 1:
            // The figure turns while the active unit is still walking from column 23 to 20, as
            // soon as it has passed column 22. This is repeated on each call until the walk is
            // over.
            if (active != nullptr && active->cellX < 22) setDirection(seven(), 1);
            if (!run.stoppedAt(active, 20, 16)) break;
            setDirection(active, 5);
            run.step() = 2;
            run.timeNow();
            g->requestSound(1);
            break;
        case 2:
            if (run.after(500)) sayOn(2, 239, 3);
            break;
        case 3:
            if (!run.closed()) break;
            if (seven() != nullptr) g->moveCameraToUnit(seven(), true);
            // The 500 ms before the answer count from the start of the camera's move.
            run.timeNow();
            run.step() = 4;
            break;
        case 4:
            if (run.after(500)) sayOn(4, 240, 5);
            break;
        case 5:
            if (!run.closed()) break;
            if (seven() != nullptr) g->setUnitAction(seven(), cGame::ACTION_STANCE);
            setDirection(seven(), 1);
            run.timeNow();
            run.step() = 6;
            break;
        case 6:
            if (run.after(1000)) sayOn(2, 241, 7);
            break;
        case 7:
            if (run.closed()) sayOn(4, 242, 8);
            break;
        case 8:
            if (run.closed()) sayOn(4, 243, 9);
            break;
        case 10:
            if (run.after(1000)) sayOn(2, 244, 11);
            break;
        case 11:
            if (run.closed()) sayOn(2, 245, 12);
            break;
        case 12:
            if (run.closed()) sayOn(2, 246, 13);
            break;
        case 13:
            if (!run.closed()) break;
            if (seven() != nullptr) g->setUnitAction(seven(), cGame::ACTION_IDLE);
            setDirection(seven(), 1);
            sayOn(4, 247, 14);
            break;
        case 14:
            // The box is left open: the next figure comes in while it speaks.
            run.step() = 15;
            // The unit must be stored before five() is called below, since five() reads this
            // field.
            g->type5Unit = g->spawnUnit(5, 18, 24, 3);
            if (five() != nullptr) {
                five()->scripted = true;
                g->moveCameraToUnit(five(), true);
            }
            run.timeNow();
            if (active != nullptr) g->setUnitAction(active, cGame::ACTION_STANCE_BARE);
            setDirection(active, 7);
            g->requestSound(5);
            g->playSoundEffect(34);
            break;
        case 15:
            if (!run.after(1000)) break;
            setDirection(seven(), 7);
            if (seven() != nullptr) g->moveCameraToUnit(seven(), true);
            // This walk goes on behind the text; step 17 waits for it together with the walk of
            // the type 7 unit, which starts only when the box is closed.
            if (five() != nullptr) g->moveUnitTo(five(), 18, 18);
            sayOn(4, 248, 16);
            break;
        case 16:
            if (!run.closed()) break;
            if (seven() != nullptr) g->moveUnitTo(seven(), 18, 17);
            run.step() = 17;
            break;
        case 17: {
            // Both results are taken before the test so that standsOn runs for both units on each
            // call. Joined by && in one condition, the second unit's stop rule would be left out
            // while the first was still on its way.
            const bool sevenThere = standsOn(run, g->type7Unit, 18, 17);
            const bool fiveThere = standsOn(run, g->type5Unit, 18, 18);
            if (!sevenThere || !fiveThere) break;
            if (five() != nullptr) g->setUnitAction(five(), cGame::ACTION_ATTACK);
            setDirection(active, 5);
            run.step() = 18;
            break;
        }
        case 18:
            // The fall starts when the attack has reached frame 5. With no type 5 unit there is no
            // frame to wait for and the step passes at once.
            if (five() != nullptr && five()->frame < 5) break;
            if (seven() != nullptr) g->setUnitAction(seven(), cGame::ACTION_DYING);
            run.step() = 19;
            break;
        case 19:
            // An absent figure's fall counts as seen: the objects change all the same.
            if (seven() == nullptr || (seven()->action == cGame::ACTION_DYING &&
                                       (seven()->frame == 1 || seven()->frame == 2))) {
                // Frame 1 or frame 2 will do, so the objects are still changed if no call happens
                // to see frame 1.
                g->setGameObjectOff(134);
                g->setGameObjectOn(180);
            }
            if (!run.dead(g->type7Unit)) break;
            cGameStatics().subState = cGame::SUBSTATE_PLAY;
            setDirection(active, 7);
            if (five() != nullptr) g->moveUnitTo(five(), 22, 25);
            // The partner is off while the type 5 unit walks to (22, 25); step 20 then switches
            // that unit off and the partner on.
            setActive(partnerUnit(run), false);
            run.step() = 20;
            break;
        case 20:
            if (!standsOn(run, g->type5Unit, 22, 25)) break;
            g->requestSound(cGame::MUSIC_LEVEL);
            run.step() = 21;
            setActive(five(), false);
            setActive(partnerUnit(run), true);
            if (active != nullptr) g->moveUnitTo(active, 19, 16);
            break;
        case 21:
            if (!run.stoppedAt(active, 19, 16)) break;
            setDirection(active, 5);
            sayOn(4, 249, 22);
            break;
        case 22:
            if (run.closed()) sayOn(2, 250, 23);
            break;
        case 24:
            if (run.after(1500)) sayOn(4, 251, 25);
            break;
        case 25:
            if (!run.closed()) break;
            g->announceItem(52, g->activeCharacter);
            run.step() = 26;
            break;
        case 26:
            if (!run.closed()) break;
            // The item that script id 690 takes for its half of the puzzle. It has a step of its
            // own so that the notice for item 52 is closed first.
            g->announceItem(40, g->activeCharacter);
            run.step() = 27;
            break;
        case 28:
            if (run.after(1000)) sayOn(4, 252, 29);
            break;
        case 30:
            if (run.after(1000)) sayOn(4, 253, 31);
            break;
        case 31:
            if (run.closed()) sayOn(2, 254, 32);
            break;
        case 32:
            if (!run.closed()) break;
            if (active != nullptr) g->moveCameraToUnit(active, true);
            run.end();
            break;
        // These steps wait for the box to close and restart the clock, because the steps after
        // them (10, 24, 28 and 30) begin with a timed pause.
        case 9:
        case 23:
        case 27:
        case 29:
            defaultStep(run);
            break;
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::scriptHalfPuzzle(const Run& run, int32_t bit, int32_t item) {
    cGame* g = run.game();
    if (phase() == kSetup) {
        int8_t& halves = g->storyState[14];
        // Each half has its own bit, so the order does not matter and a repeat changes nothing.
        // From 0, id 680 gives 0 | 1 = 1 and the script ends after its text; id 690 then gives 1 |
        // 2 = 3 and the script goes on to the solved steps.
        halves = static_cast<int8_t>(halves | bit);
        g->removeInventoryItem(item, g->activeCharacter);
        // Item 39 gives text 104 and item 40 gives text 105, the same texts script870 shows for a
        // half already placed.
        run.say(0, 2, item + 65);
        if ((halves & 3) != 3) {
            // The half's own text stays open.
            run.end();
            return SCRIPT_RESULT_DONE;
        }
        run.step() = 0;
        g->shakeTimer = 500;
        run.timeNow();
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (phase() == kRunning) puzzleSolved(run, 103, 38);
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script700(const Run& run) {
    cGame* g = run.game();
    if (phase() == kSetup) {
        // Item 41 is given up here for item 39, which is the one id 680 takes for the first half.
        g->removeInventoryItem(41, g->activeCharacter);
        g->shakeTimer = 500;
        run.timeNow();
        run.step() = 0;
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (phase() == kRunning) puzzleSolved(run, 102, 39);
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script870(const Run& run) {
    if (phase() != kSetup) return SCRIPT_RESULT_DONE;
    // The mask leaves out any other bits of the entry. With only bit 1 set the text is 104, with
    // only bit 2 it is 105, and with neither or both it is 106.
    const int32_t halves = run.game()->storyState[14] & 3;
    run.say(0, 2, halves == 1 ? 104 : halves == 2 ? 105 : 106);
    run.end();
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script710(const Run& run) {
    cGame* g = run.game();
    if (phase() == kSetup) {
        // The order of the tests matters: this entry, cleared by script530, blocks the lift
        // whatever else is done. Next comes entry 4, set at the end of script850. With both
        // characters in one zone the boarding starts at step 3; with the partner elsewhere, text
        // 100 and steps 1 and 2 come first. Without entry 4 only text 99 is shown.
        if (g->storyState[5] != 0) {
            run.step() = 0;
            run.say(0, 2, 78);
        } else if (g->storyState[4] != 0 &&
                   g->getUnitZone(activeUnit(run)) == g->getUnitZone(partnerUnit(run))) {
            run.swapCharacters();
            // After the swap activePlayer is the other character, so the stance goes to the one
            // who is about to walk.
            if (!ObjectRuntime::isNullReported(g->activePlayer)) g->activePlayer->aimStance = true;
            run.step() = 3;
        } else if (g->storyState[4] != 0) {
            run.step() = 1;
            run.say(0, 2, 100);
        } else {
            run.step() = 0;
            run.say(0, 2, 99);
        }
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (phase() != kRunning) return SCRIPT_RESULT_DONE;
    const int32_t step = run.step();
    if (step >= 10 && step < 10 + kLiftMoves) {
        // As in script640, the sound is tested before liftStep restarts the clock and changes the
        // step.
        if (step == 10 && run.after(kLiftDown[0].wait)) g->playSoundEffect(37);
        // Steps 10 to 20 use table entries 0 to 10; the last move leaves step 21, which changes
        // the level.
        liftStep(run, kLiftDown[step - 10].wait, kLiftDown[step - 10].row);
        return SCRIPT_RESULT_DONE;
    }
    // Looked up again on each call, so the steps after a swap see the new roles.
    cGame_Unit* active = activeUnit(run);
    cGame_Unit* partner = partnerUnit(run);
    switch (step) {
        case 0:
            if (run.closed()) run.end();
            break;
        case 1:
            if (run.closed()) run.step() = 2;
            break;
        case 2:
            setActive(partner, true);
            // The partner named here was looked up before the swap. Once swapped it is the active
            // unit, so it is the one that step 3 sends from (39, 22) to the lift.
            place(partner, 39, 22);
            run.swapCharacters();
            if (!ObjectRuntime::isNullReported(g->activePlayer)) g->activePlayer->aimStance = true;
            run.step() = 3;
            break;
        case 3:
            if (active != nullptr) {
                // Picks the doorway cell the partner is not using: row 31 if the partner is on row
                // 32, otherwise row 32, also when there is no partner.
                const int32_t row = partner != nullptr && partner->cellY == 32 ? 31 : 32;
                g->moveUnitTo(active, 38, row);
            }
            run.step() = 4;
            break;
        case 4:
            if (!run.arrived(active)) break;
            setDirection(active, 5);
            if (!ObjectRuntime::isNullReported(g->activePlayer)) g->activePlayer->aimStance = false;
            // The partner speaks.
            run.say(0, g->activeCharacter == 1 ? 1 : 0, 101);
            run.step() = 5;
            break;
        case 5:
            if (!run.closed()) break;
            switchDoors(g, kClosedDoors, false, kOpenDoors);
            run.timeNow();
            run.step() = 6;
            break;
        case 6:
        case 7: {
            if (!run.after(500)) break;
            cGame_Unit* u = step == 6 ? partner : active;
            // The partner goes in at step 6 and the active unit at step 7, 500 ms later, each one
            // column to the left and then off. From (38, 31) a unit goes to (37, 31). The zeros
            // are there only for a null unit, which place ignores.
            place(u, u != nullptr ? u->cellX - 1 : 0, u != nullptr ? u->cellY : 0);
            setActive(u, false);
            run.step() = step + 1;
            run.timeNow();
            break;
        }
        case 8:
            if (!run.after(500)) break;
            // The doors close before the shake and the descent begin.
            switchDoors(g, kClosedDoors, true, kOpenDoors);
            run.step() = 9;
            run.timeNow();
            break;
        case 9:
            if (!run.after(100)) break;
            g->shakeTimer = 1000;
            run.step() = 10;
            run.timeNow();
            break;
        case 21:
            if (!run.after(50)) break;
            run.end();
            // Both units are put on their new cells while still switched off and before the level
            // change is requested.
            place(active, 5, 8);
            place(partner, 5, 9);
            g->requestLevelChange(3, true);
            cGameStatics().newGameFlag = 0;
            setActive(active, true);
            setActive(partner, true);
            if (!ObjectRuntime::isNullReported(g->partnerPlayer)) g->partnerPlayer->level = 3;
            break;
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script750(const Run& run) {
    cGame* g = run.game();
    const bool noticed = g->storyState[3] != 0;
    if (phase() == kSetup) {
        // With the notice of script760 already given and object 11 off, the change below has been
        // made, so there is nothing left to show.
        if (noticed && !isObjectOn(11)) {
            run.end();
            return SCRIPT_RESULT_DONE;
        }
        run.say(0, 1, 138);
        run.step() = 0;
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (phase() != kRunning || !run.closed()) return SCRIPT_RESULT_DONE;
    if (run.step() == 0) {
        if (noticed && isObjectOn(11)) {
            // Turning object 11 off is also what lets the set-up end at once the next time.
            for (int32_t o : {11, 8, 19}) g->setGameObjectOff(o);
            for (int32_t o : {20, 22, 21}) g->setGameObjectOn(o);
            run.say(0, 0, 137);
        }
        if (!noticed) run.say(0, 6, 135);
        // The step moves on in each case, with or without a second text, and the script ends once
        // no box is open.
        run.step() = 1;
    } else if (run.step() == 1) {
        run.end();
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script760(const Run& run) {
    if (phase() == kSetup) {
        // Script750 reads this entry to choose between its texts and to allow the change of
        // objects.
        run.game()->storyState[3] = 1;
        run.say(0, 6, 136);
        run.next();
    } else if (phase() == kRunning && run.closed()) {
        run.end();
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script780(const Run& run) {
    if (phase() == kSetup) {
        run.say(0, 0, 139);
        run.next();
    } else if (phase() == kRunning && run.closed()) {
        run.end();
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script770(const Run& run) {
    cGame* g = run.game();
    cGame_Statics& s = cGameStatics();
    if (phase() == kSetup) {
        const int32_t w = ObjectRuntime::isNullReported(g->player1) ? 0 : g->player1->weapon;
        if (w >= 1 && w <= 4) {
            if (!ObjectRuntime::isNullReported(g->activePlayer)) {
                ByteArray* ammo = g->activePlayer->ammo;
                // Weapon 4 gets 5 rounds and weapons 1 to 3 get 10, up to 100 in all: 95 rounds of
                // weapon 2 become 105 and are stored as 100.
                const int32_t rounds = Array::loadByte(ammo, w) + (w == 4 ? 5 : 10);
                Array::storeByte(ammo, w, rounds > 100 ? 100 : rounds);
            }
            run.next();
            auto* slots = static_cast<Array*>(s.equipmentSlots);
            g->openMessageBox(2, Array::loadIntOrReference(slots, w), cGame::getText(31), 0);
        } else {
            // No ammunition is given and no box is opened for other weapons, but the running phase
            // still changes the objects.
            run.next();
        }
        return SCRIPT_RESULT_DONE;
    }
    if (phase() == kRunning && run.closed()) {
        g->setGameObjectOff(24);
        g->setGameObjectOn(0);
        run.end();
        s.playerHitFlag = false;
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script840(const Run& run) {
    cGame* g = run.game();
    // Character 1 ends on row 19 facing 3 and the other on row 16 facing 7, whichever of them is
    // active; the choices below only sort out who is who.
    const bool first = g->activeCharacter == 1;
    cGame_Unit* active = activeUnit(run);
    if (phase() == kSetup) {
        if (active != nullptr) g->moveUnitTo(active, 36, first ? 19 : 16);
        run.timeNow();
        run.step() = 0;
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (phase() != kRunning) return SCRIPT_RESULT_DONE;
    cGame_Unit* partner = partnerUnit(run);
    const int32_t step = run.step();
    switch (step) {
        case 0:
            if (!run.after(1000)) break;
            // The partner is brought to (39, 21) a second after the active unit has set off, and
            // walks in from there.
            place(partner, 39, 21);
            if (partner != nullptr) g->moveUnitTo(partner, 36, first ? 16 : 19);
            run.step() = 1;
            break;
        case 1: {
            // Both are asked on each call, so the first to arrive turns at once and does not wait
            // for the other.
            const bool activeIn = run.arrived(active);
            const bool partnerIn = run.arrived(partner);
            if (activeIn) setDirection(active, first ? 3 : 7);
            if (partnerIn) setDirection(partner, first ? 7 : 3);
            if (!activeIn || !partnerIn) break;
            run.step() = 2;
            run.say(0, 1, 93);
            break;
        }
        case 2: {
            if (!run.closed()) break;
            g->type3Unit = g->spawnUnit(3, 36, 17, 1);
            cGame_Unit* three = run.unit(g->type3Unit);
            if (three != nullptr) {
                g->setUnitAction(three, cGame::ACTION_DEAD);
                // The unit exists from here on but stays off until the counter has run through,
                // when step 6 switches it on.
                three->active = false;
            }
            // This is the unit of player2 whether or not that character is active; step 7 puts the
            // same unit back to idle.
            if (cGame_Unit* second = unitOf(run, g->player2)) g->setUnitAction(second, cGame::ACTION_STANCE_BARE);
            g->scriptCounter = 35;
            run.step() = 3;
            break;
        }
        case 3:
        case 4:
        case 5:
        case 6:
            if (!run.after(200)) break;
            g->scriptCounter += 1;
            run.timeNow();
            run.step() = step + 1;
            // The counter starts at 35 and steps 3 to 6 raise it to 36, 37, 38 and 39. On 39 the
            // type 3 unit is shown on its cell and the counter goes back to 0, in the same call.
            if (g->scriptCounter >= 39) {
                cGame_Unit* three = run.unit(g->type3Unit);
                setActive(three, true);
                place(three, 36, 17);
                g->scriptCounter = 0;
            }
            break;
        case 7:
            if (!run.after(1000)) break;
            g->toggleWeaponReady(false);
            if (cGame_Unit* second = unitOf(run, g->player2)) g->setUnitAction(second, cGame::ACTION_IDLE);
            run.step() = 8;
            run.say(0, 0, 94);
            break;
        case 8:
            if (run.closed()) run.end();
            break;
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script850(const Run& run) {
    cGame* g = run.game();
    if (phase() == kSetup) {
        // Item 38 is the reward of the finished half puzzle; it counts whichever of the two
        // characters holds it.
        if (!ownsItem(g->player1, 38) && !ownsItem(g->player2, 38)) {
            run.say(0, 2, 93);
            run.step() = 0;
        } else {
            run.say(0, 2, 95);
            run.step() = 1;
        }
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (phase() != kRunning) return SCRIPT_RESULT_DONE;
    cGame_Unit* active = activeUnit(run);
    cGame_Unit* partner = partnerUnit(run);
    const int32_t step = run.step();
    switch (step) {
        case 0:
            if (run.closed()) run.end();
            break;
        case 1:
            if (!run.closed()) break;
            // A partner in the zone of the target cell is first sent aside to (38, 17). Otherwise
            // step 2 is passed over and the active unit walks at once.
            if (partner != nullptr && g->getUnitZone(partner) == g->cellZone(36, 16)) {
                g->moveUnitTo(partner, 38, 17);
                run.step() = 2;
            } else {
                if (active != nullptr) g->moveUnitTo(active, 36, 16);
                run.step() = 3;
            }
            break;
        case 2:
            if (!run.stoppedAt(partner, 38, 17)) break;
            setDirection(partner, 5);
            if (active != nullptr) g->moveUnitTo(active, 36, 16);
            run.step() = 3;
            break;
        case 3:
            if (!run.stoppedAt(active, 36, 16)) break;
            setDirection(active, 7);
            run.say(0, 2, 96);
            run.step() = 4;
            break;
        case 4:
            if (!run.closed()) break;
            if (active != nullptr) g->setUnitAction(active, cGame::ACTION_STANCE);
            // Steps 5 to 8 raise this to 40, 41, 42 and 43, one every 200 ms. The type 3 unit is
            // switched off as the count begins, the reverse of script840, where it is switched on
            // as the count ends.
            g->scriptCounter = 39;
            run.step() = 5;
            setActive(run.unit(g->type3Unit), false);
            run.timeNow();
            break;
        case 5:
        case 6:
        case 7:
        case 8:
            if (!run.after(200)) break;
            g->scriptCounter += 1;
            run.timeNow();
            run.step() = step + 1;
            break;
        case 9:
            if (!run.after(250)) break;
            if (active != nullptr) g->setUnitAction(active, cGame::ACTION_IDLE);
            run.say(0, 2, 97);
            run.step() = 10;
            break;
        case 10:
            if (!run.closed()) break;
            g->setGameObjectOff(227);
            // With this entry set, script710 no longer answers with text 99 and lets the
            // characters board the lift.
            g->storyState[4] = 1;
            run.end();
            break;
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_04::script860(const Run& run) {
    switch (phase()) {
        case kSetup:
            // No set-up done: the script watches from the waiting phase.
            cGameStatics().scriptPhase = cGame::SCRIPT_PHASE_WAITING;
            return SCRIPT_RESULT_DONE;
        case cGame::SCRIPT_PHASE_WAITING:
            // Until the game is back in play each call only reports the script as handled; the
            // script opens no box and changes nothing else.
            if (cGameStatics().subState == cGame::SUBSTATE_PLAY) run.end();
            return SCRIPT_RESULT_DONE;
        default:
            return SCRIPT_RESULT_NOT_MINE;
    }
}
