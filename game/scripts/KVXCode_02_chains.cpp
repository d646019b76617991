// The passage between (29, 13) and (36, 9), and the three chains of level 0:
// the characters gather and the quake (170-172), the type-3 unit (180-182),
// the lights (190-192).
#include "game/render/IDefines.h"
#include "game/scripts/KVXCode_02.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"

using ScriptSteps::Run;

namespace {

constexpr int32_t kDone = ScriptSteps::SCRIPT_RESULT_DONE;
constexpr int32_t kNotMine = ScriptSteps::SCRIPT_RESULT_NOT_MINE;

// The passage's two ends: the lower spot, the upper spot and the cells a
// character leaves on.
constexpr int32_t kLowerX = 29, kLowerY = 13;
constexpr int32_t kUpperX = 36, kUpperY = 8;
// Each exit lies one cell off its spot in y, here 9 beside 8, so a character that has just come
// through does not stand on the spot where the way back starts.
constexpr int32_t kUpperExitX = 36, kUpperExitY = 9;
constexpr int32_t kLowerExitX = 29, kLowerExitY = 12;
// Wait between leaving the passage and the end of the script, measured from the timeNow() in
// leavePassage.
constexpr int32_t kPassageSettleMs = 1000;

// The quake's fixed view, from the map origin.
constexpr int32_t kQuakeCameraX = 1404;
constexpr int32_t kQuakeCameraY = 1998;
// The waits of steps 3 to 9 in script172 add up to 4900 ms (3000 + 4 * 100 + 500 + 1000), so step
// 10 waits out what is left of the shake.
constexpr int32_t kQuakeShakeMs = 7000;
constexpr int32_t kQuakeObject = 538;

int32_t phase() { return cGameStatics().scriptPhase; }

// A null unit stands nowhere, so callers can test a missing character without a check of their
// own.
bool standsOn(cGame_Unit* u, int32_t x, int32_t y) { return u != nullptr && ScriptSteps::isUnitAt(u, x, y); }
// Compares the stored target only, not whether the unit is moving. Scripts here clear a target by
// setting it to -1, which matches no real cell.
bool walksTo(cGame_Unit* u, int32_t x, int32_t y) {
    return u != nullptr && u->targetX == x && u->targetY == y;
}
bool onLevelZero(const cGame_Players* p) { return p != nullptr && p->level == 0; }
void face(cGame_Unit* u, int32_t direction) {
    if (u != nullptr) u->direction = static_cast<int8_t>(direction);
}
void setAim(cGame_Players* p, bool on) {
    if (p != nullptr) p->aimStance = on;
}
// A character's unit, read through the checked accessor.
cGame_Unit* unitOf(const Run& run, cGame_Players* p) { return p != nullptr ? run.unit(p->unit) : nullptr; }

// The far side of the passage: the character leaves its spot walking.
void leavePassage(const Run& run, KVXCode_02* self, cGame_Unit* a, int32_t x, int32_t y) {
    cGame* g = run.game();
    if (a != nullptr) {
        // The unit is moved before the zone is entered and the camera placed, so both work with
        // the new cell.
        self->setUnitCell(a, x, y);
        a->active = true;
    }
    g->enterZone(true);
    run.cameraOnCell(x, y);
    g->moveCameraToUnit(a, false);
    // Restarts the clock that step 9 of script150 and step 5 of script160 measure the settling
    // time from.
    run.timeNow();
    if (a != nullptr) g->setUnitAction(a, cGame::ACTION_WALK);
}

}  // namespace

// The way up. Set-up gives up if the partner is in the way, starts the sequence if the character
// is already on the lower spot, and otherwise walks it there. Running then goes from step 0 (walk)
// to 1 (sequence) to 9 (settle); the numbers between are unused.
int32_t KVXCode_02::script150(const Run& run) {
    cGame* g = run.game();
    cGame_Players* active = g->activePlayer;
    cGame_Players* partner = g->partnerPlayer;
    cGame_Unit* a = unitOf(run, active);
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        cGame_Unit* p = unitOf(run, partner);
        const bool zero = onLevelZero(partner);
        // Most tests below want the partner on level 0, but a partner on the lower spot also
        // counts on any level it shares with the active character.
        const bool sameLevel = partner != nullptr && active != nullptr && partner->level == active->level;
        // The partner already uses the passage, or stands in its way.
        if ((zero && standsOn(p, kUpperX, kUpperY)) || (standsOn(p, kLowerX, kLowerY) && sameLevel) ||
            (zero && walksTo(p, kUpperX, kUpperY)) ||
            (zero && (standsOn(p, kLowerX, kLowerY) || walksTo(p, kLowerX, kLowerY)))) {
            run.end();
        } else if (standsOn(a, kLowerX, kLowerY)) {
            startSequenceFacingNorthEast();
            run.step() = 1;
            run.next();
        } else if (zero && (standsOn(p, kLowerX - 1, kLowerY) || walksTo(p, kLowerX - 1, kLowerY))) {
            // Cell (28, 13) is next to the lower spot. A partner there, or heading there, stops
            // only a character that still has to walk; one already on the spot was handled by the
            // branch before.
            run.end();
        } else {
            g->moveUnitTo(a, kLowerX, kLowerY);
            run.step() = 0;
            run.next();
        }
        return kDone;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kNotMine;
    switch (run.step()) {
        case 0:
            if (run.stoppedAt(a, kLowerX, kLowerY)) {
                startSequenceFacingNorthEast();
                run.step() = 1;
            }
            break;
        case 1:
            if (stepSequenceNorthEast()) {
                leavePassage(run, this, a, kUpperExitX, kUpperExitY);
                run.step() = 9;
            }
            break;
        case 9:
            if (run.after(kPassageSettleMs)) run.end();
            break;
        default:
            break;
    }
    return kDone;
}

// The way down, built like script150 but with a path search before the walk. If no path to the
// upper spot exists, the script ends instead of waiting for an arrival that cannot happen.
int32_t KVXCode_02::script160(const Run& run) {
    cGame* g = run.game();
    cGame_Players* active = g->activePlayer;
    cGame_Players* partner = g->partnerPlayer;
    cGame_Unit* a = unitOf(run, active);
    // A path from the active character to the upper spot, searched anew.
    auto pathUp = [g, a] {
        // The grid is refreshed first so that the search works with the current occupancy. The
        // lambda dereferences the active unit, so callers have to rule out null before using it.
        g->updateOccupancyGrid();
        g->findPath(a->cellX, a->cellY, kUpperX, kUpperY);
        return g->pathResult != nullptr;
    };
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        cGame_Unit* p = unitOf(run, partner);
        const bool zero = onLevelZero(partner);
        const bool sameLevel = partner != nullptr && active != nullptr && partner->level == active->level;
        if ((zero && standsOn(p, kLowerX, kLowerY)) || (standsOn(p, kUpperX, kUpperY) && sameLevel) ||
            (zero && walksTo(p, kLowerX, kLowerY))) {
            run.end();
        } else if (a == nullptr || standsOn(a, kUpperX, kUpperY)) {
            // A missing unit also takes this branch, which keeps it away from pathUp() below.
            startSequenceFacingSouthWest();
            run.step() = 1;
            run.next();
        } else if (pathUp()) {
            g->moveUnitTo(a, kUpperX, kUpperY);
            run.step() = 0;
            run.next();
        } else {
            run.end();
        }
        return kDone;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kNotMine;
    switch (run.step()) {
        case 0:
            // The character has stopped short of the spot. The path is searched again: if there is
            // one it is sent off once more, otherwise it is left idle and the script ends.
            if (a != nullptr && !g->isMovingAction(a) && !isUnitAt(a, kUpperX, kUpperY)) {
                if (!pathUp()) {
                    g->setUnitAction(a, cGame::ACTION_IDLE);
                    run.end();
                    return kDone;
                }
                g->moveUnitTo(a, kUpperX, kUpperY);
            }
            if (run.stoppedAt(a, kUpperX, kUpperY)) {
                startSequenceFacingSouthWest();
                run.step() = 1;
            }
            break;
        case 1:
            if (stepSequenceSouthWest()) {
                leavePassage(run, this, a, kLowerExitX, kLowerExitY);
                run.step() = 5;
            }
            break;
        case 5:
            if (run.after(kPassageSettleMs)) run.end();
            break;
        default:
            break;
    }
    return kDone;
}

// Set-up shows one line, chosen by who is active and which items are owned; running waits for it
// to close. The script moves on to the rest of the chain only for the type-1 character when
// character 2 owns both 16 and 17, and ends in the other cases.
int32_t KVXCode_02::script170(const Run& run) {
    cGame* g = run.game();
    cGame_Unit* a = unitOf(run, g->activePlayer);
    const bool first = a != nullptr && a->type == 0;
    // Read anew on every call, so both items must still be owned when the line closes. They are
    // given up only in the set-up of script171.
    const bool both = owns(g->player2, 17) && owns(g->player2, 16);
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        if (first) {
            run.say(0, 0, owns(g->player1, 17) ? 80 : 79);
        } else if (a != nullptr && a->type == 1) {
            if (both) {
                // Stays 0 through the chain until script172 sets it back to 1 at the end of the
                // quake.
                cGameStatics().newGameFlag = 0;
                run.say(0, 1, 82);
            } else {
                // Without both items, owning 17 alone gives text 83; owning 16 alone, or neither,
                // gives 81.
                run.say(0, 1, owns(g->player2, 17) ? 83 : 81);
            }
        }
        run.next();
        return kDone;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kNotMine;
    if (run.closed()) {
        if (a != nullptr && a->type == 1 && both) {
            run.next();
        } else {
            run.end();
        }
    }
    return kDone;
}

// Brings the two characters together in two steps. Step 0 lets character 1 get ahead, step 1 waits
// for character 2 to come near; set-up skips step 0 when character 1 has no way to clear.
int32_t KVXCode_02::script171(const Run& run) {
    cGame* g = run.game();
    cGame_Players* one = g->player1;
    cGame_Players* two = g->player2;
    cGame_Unit* u1 = unitOf(run, one);
    cGame_Unit* u2 = unitOf(run, two);
    // Character 2 goes beside character 1, on the cell it leaves free.
    auto sendSecond = [&] {
        setAim(two, true);
        if (standsOn(u1, 44, 24)) {
            g->moveUnitTo(u2, 44, 25);
        } else {
            g->moveUnitTo(u2, 44, 24);
        }
        g->moveCameraToUnit(u2, true);
    };
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        dropOwnedItem(two, 16);
        dropOwnedItem(two, 17);
        // The selection is reset together with the items, so it cannot go on naming one that was
        // just dropped.
        if (two != nullptr) two->selectedItem = 0;
        // Inside x 45 to 57 and y 23 to 26 character 1 is sent out first, to (42, 25). Anywhere
        // else, or without a unit, character 2 sets off at once.
        if (onLevelZero(one) && u1 != nullptr && u1->cellX >= 45 && u1->cellX <= 57 && u1->cellY >= 23 &&
            u1->cellY <= 26) {
            run.step() = 0;
            setAim(one, true);
            g->moveUnitTo(u1, 42, 25);
        } else {
            run.step() = 1;
            sendSecond();
        }
        run.next();
        return kDone;
    }
    // Any other phase: the class's rule for this script answers done.
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kDone;
    switch (run.step()) {
        case 0:
            // Character 2 is held back until character 1 has reached column 49. From column 57
            // that takes eight columns of walking; from 45 the test passes on the first tick.
            if (u1 == nullptr || u1->cellX <= 49) {
                sendSecond();
                run.step() = 1;
            }
            break;
        case 1:
            // The aim stance doubles as the mark that the arrival is still to be handled. Clearing
            // it makes this block run once.
            if (one != nullptr && one->aimStance && run.stoppedAt(u1, 42, 25)) {
                one->aimStance = false;
                if (u1 != nullptr) g->setUnitAction(u1, cGame::ACTION_IDLE);
                face(u1, 1);
            }
            // Character 2 is stopped as soon as it reaches column 47, short of the cell it was
            // sent to. Its target is cleared so that the old destination does not linger, and a
            // missing unit lets the chain go on.
            if (u2 == nullptr || u2->cellX <= 47) {
                setAim(two, false);
                if (u2 != nullptr) {
                    u2->targetX = -1;
                    u2->targetY = -1;
                    g->setUnitAction(u2, cGame::ACTION_IDLE);
                }
                face(u2, 1);
                // Needed again here because character 2 can get this far before character 1 has
                // arrived at (42, 25).
                setAim(one, false);
                run.next();
            }
            break;
        default:
            break;
    }
    return kDone;
}

int32_t KVXCode_02::script172(const Run& run) {
    cGame* g = run.game();
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        run.step() = 0;
        run.next();
        return kDone;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kNotMine;
    const cGame_Statics& s = cGameStatics();
    // Set on every running tick, before the step is handled, so the view stays fixed whatever else
    // moved the camera. With a screenCentreX of 160 the x becomes isoOriginX - 80 + 1404, that is
    // isoOriginX + 1324.
    g->cameraX = g->isoOriginX - s.screenCentreX / 2 + kQuakeCameraX;
    g->cameraY = kQuakeCameraY - s.screenCentreY / 2;
    // A reference into the stored step, so assigning to it is what carries the progress over to
    // the next tick.
    int32_t& step = run.step();
    if (step >= 4 && step <= 9) {
        // Drawn one by one: the chance first, then the two cell offsets.
        const int32_t chance = g->randomByte();
        // For non-negative bytes the remainders 0 to 5 pass, six out of ten. The two offsets are
        // drawn only then, so a miss uses up one random number and a hit three.
        if (chance % 10 <= 5) {
            const int32_t r1 = g->randomByte();
            const int32_t r2 = g->randomByte();
            // The offsets cover x 52 to 56 and y 22 to 26. Draws of 13 and 9, for instance, leave
            // 3 and 4 and give cell (55, 26).
            g->spawnFeedback(4, 52 + r1 % 5, 22 + r2 % 5, 54, 0);
        }
    }
    switch (step) {
        case 0:
            step = 1;
            break;
        case 1:
            g->shakeTimer = kQuakeShakeMs;
            step = 2;
            break;
        case 2:
            g->scriptCounter = 20;
            g->setGameObjectOff(kQuakeObject);
            run.timeNow();
            step = 3;
            break;
        case 3:
            if (run.after(3000)) {
                g->playSoundEffect(28);
                g->scriptCounter = 21;
                run.timeNow();
                step = 4;
            }
            break;
        case 4:
        case 5:
        case 6:
        case 7:
            if (run.after(100)) {
                // Steps 4 to 7 share this code and count 22, 23, 24, 25, one every 100 ms. The
                // value comes from the step, so it has to be stored before the step goes up.
                g->scriptCounter = 22 + (step - 4);
                run.timeNow();
                step += 1;
            }
            break;
        case 8:
            if (run.after(500)) {
                g->scriptCounter = 0;
                run.timeNow();
                step = 9;
            }
            break;
        case 9:
            if (run.after(1000)) step = 10;
            break;
        case 10:
            // The script stays here until the shake set in step 1 has run out, and only then ends
            // and restores the flag.
            if (g->shakeTimer <= 0) {
                g->setGameObjectOff(kQuakeObject);
                run.end();
                cGameStatics().newGameFlag = 1;
            }
            break;
        default:
            break;
    }
    return kDone;
}

// Clears character 2 out of the way, then brings in the type-3 unit and sends it toward column 57.
// Set-up starts at step 0 only if there is something to clear; otherwise the unit appears on the
// first running tick.
int32_t KVXCode_02::script180(const Run& run) {
    cGame* g = run.game();
    cGame_Players* two = g->player2;
    cGame_Unit* u2 = unitOf(run, two);
    // Character 2 is here, on level 0, in the zone on screen.
    auto secondHere = [&] {
        // True only with a non-null player and unit, which is why the conditions after it can
        // dereference both.
        return onLevelZero(two) && u2 != nullptr && g->getUnitZone(u2) == g->currentZone;
    };
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        run.step() = 1;
        if (secondHere() && u2->cellX > 43 && u2->cellY <= 26) {
            run.say(0, 1, 141);
            run.step() = 0;
        }
        run.next();
        return kDone;
    }
    // Phases other than set-up and running answer done here, as in script171 and script182, while
    // the other scripts of the chains answer not mine.
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kDone;
    switch (run.step()) {
        case 0:
            if (run.closed()) {
                setAim(two, true);
                g->moveUnitTo(u2, 29, 29);
                run.step() = 1;
            }
            break;
        case 1:
            g->setGameObjectOff(164);
            g->setGameObjectOff(163);
            // The unit is kept on the game, because script181 and script182 look it up there.
            g->type3Unit = g->spawnUnit(3, 60, 25, 5);
            run.step() = 2;
            break;
        case 2:
            // Waits while character 2 is still on its way out: here, aiming and beyond column 46.
            // Reaching column 46, dropping the aim or leaving the zone lets the script go on.
            if (!(secondHere() && two->aimStance && u2->cellX > 46)) run.step() = 3;
            break;
        case 3: {
            cGame_Unit* u1 = unitOf(run, g->player1);
            cGame_Unit* t3 = run.unit(g->type3Unit);
            // The unit takes the row character 1 is not in: 25 if character 1 is in row 24,
            // otherwise 24, also when character 1 has no unit.
            if (t3 != nullptr) g->moveUnitTo(t3, 57, u1 != nullptr && u1->cellY == 24 ? 25 : 24);
            run.next();
            break;
        }
        default:
            break;
    }
    return kDone;
}

// Plays the type-3 unit's look around after its arrival. The clock is restarted at each step, so
// the waits of 1000, 1000 and 2500 ms add up to at least 4500 ms.
int32_t KVXCode_02::script181(const Run& run) {
    cGame* g = run.game();
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        run.step() = 0;
        run.timeNow();
        run.next();
        return kDone;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kNotMine;
    cGame_Unit* t3 = run.unit(g->type3Unit);
    // It looks toward character 1 first, then the other way.
    const int32_t toward = t3 != nullptr && t3->cellY == 24 ? 3 : 7;
    // Row 24 gives 3 and then 7; any other row, or a missing unit, gives 7 and then 3.
    const int32_t away = toward == 3 ? 7 : 3;
    switch (run.step()) {
        case 0:
            // A missing unit skips the movement test, so that isMovingAction is not called with
            // null.
            if ((t3 == nullptr || !g->isMovingAction(t3)) && run.arrived(t3)) {
                face(unitOf(run, g->player1), toward);
                run.timeNow();
                run.step() = 1;
            }
            break;
        case 1:
            if (run.after(1000)) {
                face(t3, toward);
                run.timeNow();
                run.step() = 2;
            }
            break;
        case 2:
            if (run.after(1000)) {
                face(t3, away);
                run.timeNow();
                run.step() = 3;
            }
            break;
        case 3:
            if (run.after(2500)) {
                face(t3, 1);
                // No new target is given with the walk action. Step 0 of script182 picks it up and
                // lets it run to frame 4.
                if (t3 != nullptr) g->setUnitAction(t3, cGame::ACTION_WALK);
                cGame_Unit* u2 = unitOf(run, g->player2);
                if (u2 != nullptr && g->isUnitIdle(u2)) {
                    setAim(g->player2, false);
                    g->setUnitAction(u2, cGame::ACTION_IDLE);
                }
                run.next();
            }
            break;
        default:
            break;
    }
    return kDone;
}

namespace {

struct Line {
    int8_t speaker;
    int16_t text;
};
// Steps 11 to 17 of the conversation, one line each.
constexpr Line kExchange[] = {{3, 148}, {0, 149}, {3, 150}, {0, 151}, {3, 152}, {0, 153}, {3, 154}};
// A step minus this is the index into kExchange: step 14 gives 3, the line with text 151. The case
// labels 11 to 17 have to match the number of lines in the table.
constexpr int32_t kExchangeFirstStep = 11;
constexpr int32_t kLastStep = 26;

}  // namespace

// Plays the conversation as a chain of steps: one shows a line, the next waits until it is closed,
// and some add a pause of a second. After the last line the type-3 unit walks off and is put away,
// and the script ends once character 1 has walked past column 57.
int32_t KVXCode_02::script182(const Run& run) {
    cGame* g = run.game();
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        setAim(g->player2, false);
        run.step() = 0;
        run.next();
        return kDone;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kDone;
    cGame_Unit* t3 = run.unit(g->type3Unit);
    cGame_Unit* u1 = unitOf(run, g->player1);
    const bool upper = u1 != nullptr && u1->cellY == 24;
    int32_t& step = run.step();
    switch (step) {
        case 0:
            // Lets the walk begun in script181 reach frame 4, then stops the unit and puts it
            // exactly on column 57, in the row character 1 leaves free.
            if (t3 == nullptr || t3->frame >= 4) {
                if (t3 != nullptr) g->setUnitAction(t3, cGame::ACTION_IDLE);
                face(t3, 1);
                if (t3 != nullptr) setUnitCell(t3, 57, upper ? 25 : 24);
                step = 1;
            }
            break;
        case 1:
            run.say(0, 0, 142);
            step = 2;
            break;
        case 2:
        case 4:
        case 8:
        case 18:
        case 20:
            if (run.closed()) {
                // The clock starts when the line is closed, not when it was shown, so the pause in
                // the following step lasts its full time however long the player reads.
                run.timeNow();
                step += 1;
            }
            break;
        case 3:
        case 5:
        case 9:
            if (run.after(1000)) {
                // The three steps share one pause, and each picks its own line. The step is raised
                // after the tests; raised earlier, it would match the wrong one or none.
                if (step == 3) run.say(0, 3, 143);
                if (step == 5) run.say(0, 0, 144);
                if (step == 9) run.say(0, 1, 146);
                step += 1;
            }
            break;
        case 6:
        case 7:
            if (run.closed()) {
                // These two lines follow the one before directly, without a pause.
                if (step == 6) run.say(0, 6, 84);
                if (step == 7) run.say(0, 0, 145);
                step += 1;
            }
            break;
        case 10:
            if (run.closed()) {
                face(t3, upper ? 3 : 7);
                run.say(0, 0, 147);
                step = 11;
            }
            break;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
            if (run.closed()) {
                const Line& line = kExchange[step - kExchangeFirstStep];
                run.say(0, line.speaker, line.text);
                step += 1;
            }
            break;
        case 19:
            if (run.after(1000)) {
                g->playSoundEffect(34);
                run.say(0, 6, 155);
                step = 20;
            }
            break;
        case 21:
            if (run.after(1000)) {
                face(u1, 5);
                run.say(0, 0, 156);
                step = 22;
            }
            break;
        case 22:
            if (run.closed()) {
                face(t3, 1);
                run.say(0, 3, 157);
                step = 23;
            }
            break;
        case 23:
            if (run.closed()) {
                run.say(0, 0, 158);
                step = 24;
            }
            break;
        case 24:
            // Cell (60, 25) is where script180 spawned the unit, so it leaves the way it came.
            if (t3 != nullptr) g->moveUnitTo(t3, 60, 25);
            run.timeNow();
            step = 25;
            break;
        case 25:
            // Repeated on every tick of the wait, so character 1 keeps facing this way until the
            // unit is gone.
            face(u1, 1);
            if (run.after(2000)) {
                if (t3 != nullptr) {
                    // Two seconds after setting off, the unit is put away wherever it has got to:
                    // moved to (3, 3), its target cleared and made inactive.
                    setUnitCell(t3, 3, 3);
                    t3->targetX = -1;
                    t3->targetY = -1;
                    t3->active = false;
                }
                if (u1 != nullptr) g->setUnitAction(u1, cGame::ACTION_WALK);
                step = kLastStep;
            }
            break;
        case kLastStep:
            // Character 1 was set walking in step 25; column 58 is the first that ends the script.
            // Without a unit it ends at once.
            if (u1 == nullptr || u1->cellX > 57) run.end();
            break;
        default:
            break;
    }
    return kDone;
}

// Waits 600 ms from the set-up, then switches areaMode off and moves on.
int32_t KVXCode_02::script190(const Run& run) {
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        run.timeNow();
        run.step() = 0;
        run.next();
        return kDone;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kNotMine;
    if (run.step() == 0 && run.after(600)) {
        run.game()->areaMode = false;
        run.next();
    }
    return kDone;
}

// Splits in set-up by the two progress flags. With both set, steps 0 to 2 carry the active
// character by way of object 542 to (58, 26); otherwise steps 4 and 5 show a single line. Both
// branches then move on to the next script.
int32_t KVXCode_02::script191(const Run& run) {
    cGame* g = run.game();
    const bool bothUsed = g->progressFlag1 && g->progressFlag2;
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        if (bothUsed) {
            g->setGameObjectOff(214);
            g->setGameObjectOn(215);
            g->setGameObjectOn(542);
            g->setGameObjectOn(541);
            run.step() = 0;
        } else {
            run.step() = 4;
            // Step 4 measures its wait from here; the other branch starts its clock in step 0.
            run.timeNow();
        }
        run.next();
        return kDone;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kNotMine;
    cGame_Unit* a = unitOf(run, g->activePlayer);
    switch (run.step()) {
        case 0:
            if (const cGame_GameObject* lift = levelObject(542); lift != nullptr && a != nullptr) {
                // The character goes one row below the object: an object at (57, 30) would put it
                // on (57, 31). If the object or the unit is missing, the move is skipped but the
                // timing runs on.
                setUnitCell(a, lift->cellX, lift->cellY + 1);
            }
            run.timeNow();
            run.step() = 1;
            break;
        case 1:
            if (run.after(4000)) {
                if (a != nullptr) setUnitCell(a, 58, 26);
                run.timeNow();
                run.step() = 2;
            }
            break;
        case 2:
            if (run.after(2000)) {
                if (a != nullptr) g->setUnitAction(a, cGame::ACTION_IDLE);
                face(a, 3);
                run.next();
            }
            break;
        case 4:
            if (run.after(1500)) {
                const int32_t speaker = a != nullptr && a->type == 0 ? 0 : 1;
                // The speaker number also picks the text: a type-0 character says 166, any other
                // 167. A missing unit counts as speaker 1.
                run.say(0, speaker, 166 + speaker);
                face(a, 5);
                run.step() = 5;
            }
            break;
        case 5:
            if (run.closed()) run.next();
            break;
        default:
            break;
    }
    return kDone;
}

// Flips areaMode nine times at the moments listed in stepTimesA, then ends the chain and sets
// newGameFlag.
int32_t KVXCode_02::script192(const Run& run) {
    cGame* g = run.game();
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        // With both flags set, this takes back the switches made in script191 (214 on again; 215,
        // 541 and 542 off) and changes 212 for 213.
        if (g->progressFlag1 && g->progressFlag2) {
            g->setGameObjectOff(215);
            g->setGameObjectOff(542);
            g->setGameObjectOff(541);
            g->setGameObjectOff(212);
            g->setGameObjectOn(214);
            g->setGameObjectOn(213);
        }
        run.timeNow();
        run.step() = 0;
        run.next();
        return kDone;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kNotMine;
    // Each toggle waits for its time from the set-up: the step start stays.
    constexpr int32_t kToggles = 9;
    int32_t& step = run.step();
    // The range test comes first so that the table is read only at indexes 0 to 8, also after the
    // last toggle. The times have to rise through the table, since they are all measured from the
    // same start.
    if (step >= 0 && step < kToggles &&
        run.after(Array::loadIntOrReference(static_cast<Array*>(IDefinesStatics().stepTimesA), step))) {
        // Nine is odd, so areaMode ends up opposite to how it began: if it is still off from
        // script190, the last toggle leaves it on.
        g->areaMode = !g->areaMode;
        step += 1;
        if (step >= kToggles) {
            run.end();
            cGameStatics().newGameFlag = 1;
        }
    }
    return kDone;
}
