// The encounters of level 1 (the type-5 and type-8 fight, the type-7 talk,
// unit 10's grip and the shot that ends it), its item puzzles and notices.
#include "game/scripts/KVXCode_03.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"

namespace {

using ScriptSteps::Run;
constexpr int32_t kDone = ScriptSteps::SCRIPT_RESULT_DONE;
constexpr int32_t kNotMine = ScriptSteps::SCRIPT_RESULT_NOT_MINE;
constexpr int32_t kNoOverlay = 127;

// A null player gives a null unit, so callers test the result before using it. The two wrappers
// below read the game's player pointers afresh on each call, so once the characters are swapped
// they answer with the other unit.
cGame_Unit* characterUnit(const Run& run, cGame_Players* player) {
    if (ObjectRuntime::isNullReported(player)) return nullptr;
    return run.unit(player->unit);
}
cGame_Unit* activeUnit(const Run& run) { return characterUnit(run, run.game()->activePlayer); }
cGame_Unit* partnerUnit(const Run& run) { return characterUnit(run, run.game()->partnerPlayer); }

// The pointer is tested first because there may be no partner at all. A partner on a different
// level fails the second test, and the scripts that ask here then neither hide it nor wait for it.
bool partnerOnLevel(const cGame* game) {
    return game->partnerPlayer != nullptr && game->partnerPlayer->level == game->level;
}

// An item counts only when its entry exists, its index lies below the player's itemCount and its
// owned flag is set. A null player owns nothing, so callers may pass player1 or player2 without
// checking them.
bool owns(cGame_Players* player, int32_t item) {
    if (player == nullptr) return false;
    auto* entry = Array::elementOr<cGame_Item>(player->items, item);
    return entry != nullptr && item < player->itemCount && entry->owned;
}
constexpr int32_t kParts[] = {19, 20, 21};
// The parameter is a reference to an array of exactly three, so a list of another length does not
// compile. The loop stops at the first item that is not owned.
bool ownsAll(cGame_Players* player, const int32_t (&items)[3]) {
    for (int32_t item : items) {
        if (!owns(player, item)) return false;
    }
    return true;
}

// The stage is a signed number that scripts 430 and 440 change: 1 or 2 after one switch, -1 once
// both have been used. Testing for a negative value therefore means both switches, and 0, 1 and 2
// count as not done.
bool levelOneStageDone(cGame* game) { return game->levelOneStage() < 0; }

// The script-start event that started the running script.
void setStartingEventUsed(cGame* game, bool used) {
    // The event is found through the queue's read index at the moment of the call, not through the
    // run. Scripts 580 and 630 call this before run.end(), while the index still belongs to the
    // event that started them; keep that order.
    auto* event = Array::elementOr<cGame_Event>(game->eventQueue, game->eventReadIndex);
    if (ObjectRuntime::isNullReported(event)) return;
    event->used = used;
}

// A test on an absent unit counts as met.
bool actionIs(const Run& run, cGame_Unit* unit, int32_t action) {
    // Answering true for a missing unit keeps a waiting step from hanging. Steps 18 and 19 of
    // script 540 would otherwise break out on each call for as long as unit 5 could not be found.
    cGame_Unit* u = run.unit(unit);
    return u == nullptr || u->action == action;
}
// A missing unit counts as dead. That releases the wait at step 40 of script 540, and it makes
// script 570 end at once when there is no unit 10 to do the gripping.
bool dyingOrDead(const Run& run, cGame_Unit* unit) {
    cGame_Unit* u = run.unit(unit);
    return u == nullptr || u->action == cGame::ACTION_DYING || u->action == cGame::ACTION_DEAD;
}
// "Stands on": the cell is reached, walking or not; a unit that stopped
// short is sent on by stoppedAt, so a blocked cell cannot hold the script.
bool standsOn(const Run& run, cGame_Unit* unit, int32_t x, int32_t y) {
    cGame_Unit* u = run.unit(unit);
    return u == nullptr || ScriptSteps::isUnitAt(u, x, y) || run.stoppedAt(u, x, y);
}

void setDirection(cGame_Unit* unit, int32_t direction) {
    if (unit != nullptr) unit->direction = static_cast<int8_t>(direction);
}
void cameraOnUnit(const Run& run, cGame_Unit* unit) {
    if (unit != nullptr) run.cameraOnCell(unit->cellX, unit->cellY);
}
// The character lowers its weapon and stands in the bare-hand stance.
void bareHandStance(cGame* game, cGame_Unit* unit) {
    if (unit == nullptr) return;
    unit->weaponOverlay = kNoOverlay;
    game->setUnitAction(unit, cGame::ACTION_STANCE_BARE);
    unit->direction = 5;
}

// 540's speeches of steps 2 to 12: the speaker and the text.
struct Speech {
    int8_t speaker;
    int16_t text;
};
// The eleven entries match steps 2 to 12, and the index is the step minus kFirstTalkStep: step 2
// reads entry 0 (text 191) and step 12 reads entry 10 (text 201). A line added here also needs a
// case label in script 540 and a shift of the steps after it.
constexpr Speech kFirstTalk[] = {{2, 191}, {5, 192}, {5, 193}, {5, 194}, {2, 195}, {5, 196},
                                 {5, 197}, {2, 198}, {5, 199}, {5, 200}, {5, 201}};
constexpr int32_t kFirstTalkStep = 2;
// Unit 5 fights on until it has lost this many hit points.
constexpr int32_t kFightLoss = 45;

// 550's dialogue from step 5 to step 27 (steps 3 and 4 depend on who speaks,
// step 17 has no speech); speaker -1 marks step 17.
constexpr Speech kSecondTalk[] = {
    {4, 214}, {4, 215}, {2, 216}, {4, 217}, {4, 218}, {2, 219}, {4, 220}, {2, 221},
    {4, 222}, {2, 223}, {4, 224}, {4, 225}, {-1, 0},  {4, 226}, {2, 227}, {4, 228},
    {4, 229}, {2, 230}, {4, 231}, {2, 232}, {4, 233}, {2, 234}, {4, 235}};
// Entry 0 belongs to step 5, so the 23 entries reach up to step 27. Step 17 gives index 12, which
// is the silent entry. Removing that entry would shift the later speeches away from the turns and
// waits that script 550 ties to step numbers.
constexpr int32_t kSecondTalkStep = 5;
constexpr int32_t kTalkZone = 11;

// The grip of unit 10 takes a character standing in these columns and rows.
bool inGripArea(cGame_Unit* unit) {
    // Both bounds are inclusive, which makes six cells: columns 32 and 33 in rows 33, 34 and 35. A
    // null unit is outside, so script 570 can ask about a partner that does not exist.
    return unit != nullptr && unit->cellX >= 32 && unit->cellX <= 33 && unit->cellY >= 33 &&
           unit->cellY <= 35;
}

}  // namespace

// The script is a state machine called again and again: the step lives behind the reference from
// run.step() and survives between calls, while the unit pointers are looked up anew in each call.
// Setup resets the step, the running phase works through the switch, and the waiting phase covers
// the two fights at steps 21 and 40.
int32_t KVXCode_03::script540(const Run& run) {
    cGame* g = run.game();
    cGame_Statics& s = cGameStatics();
    int32_t& step = run.step();
    cGame_Unit* active = activeUnit(run);
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        step = 0;
        g->setGameObjectOff(31);
        g->scriptCounter = 45;
        run.next();
        return kDone;
    }
    // While a fight lasts, this branch only watches it and leaves the step alone. Putting the
    // phase back to running lets the next call enter case 21 or case 40, which hold what happens
    // after the fight.
    if (s.scriptPhase == cGame::SCRIPT_PHASE_WAITING) {
        if (step == 21) {
            // The fight goes on until unit 5 has lost its share; it never loses more.
            cGame_Unit* five = run.unit(g->type5Unit);
            if (five != nullptr) {
                // With maxHp 100 the floor is 55: a blow that leaves 50 is raised to 55, and 55
                // then meets the test that ends the wait. The clamp has to come before the
                // comparison, so that unit 5 leaves the fight with the floor value and not below
                // it.
                const int32_t floor = five->maxHp - kFightLoss;
                if (five->hp < floor) five->hp = static_cast<int8_t>(floor);
                if (five->hp <= floor) s.scriptPhase = cGame::SCRIPT_PHASE_RUNNING;
            } else {
                s.scriptPhase = cGame::SCRIPT_PHASE_RUNNING;
            }
        } else if (step == 40) {
            if (dyingOrDead(run, g->scriptUnit)) s.scriptPhase = cGame::SCRIPT_PHASE_RUNNING;
        }
        return kDone;
    }
    if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING) return kDone;

    // The character's lines after the fight differ by who speaks them.
    const auto byCharacter = [g](int32_t first) { return g->activeCharacter == 1 ? first : first + 1; };
    switch (step) {
        case 0:
            // The scene opens only when the character has finished moving. Without an active unit
            // there is nothing to wait for, and the first speech comes at once.
            if (active != nullptr && g->isMovingAction(active)) break;
            g->requestSound(1);
            run.say(0, 5, 189);
            step = 1;
            break;
        case 1:
            if (!run.closed()) break;
            bareHandStance(g, active);
            run.say(0, 5, 190);
            step = 2;
            break;
        case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: {
            if (!run.closed()) break;
            // Steps 6 and 9 are the ones whose lines, texts 195 and 198, are given to speaker 2.
            // Just before them the character leaves the bare-hand stance of step 1 and turns, to 5
            // for the first and to 7 for the second.
            if ((step == 6 || step == 9) && active != nullptr) {
                g->setUnitAction(active, cGame::ACTION_IDLE);
                active->direction = static_cast<int8_t>(step == 6 ? 5 : 7);
            }
            // The entry is taken before the step is raised, since the step is a reference and the
            // index is computed from it. The check for a closed box above keeps the speeches from
            // replacing one another.
            const Speech& line = kFirstTalk[step - kFirstTalkStep];
            run.say(0, line.speaker, line.text);
            step += 1;
            break;
        }
        case 13:
            if (!run.closed()) break;
            g->shakeTimer = 2000;
            // run.timeNow() sets the mark from which the following run.after() measures. A step
            // that is to wait needs the mark set when it is entered, here for the 1200 of step 14.
            run.timeNow();
            step = 14;
            g->playSoundEffect(34);
            break;
        case 14:
            if (!run.after(1200)) break;
            run.say(0, 5, 202);
            step = 15;
            break;
        case 15: {
            if (!run.closed()) break;
            // The result is kept in the game's type5Unit, because the later steps and the waiting
            // phase look unit 5 up there on each call. It appears on (36, 9) and is sent to (36,
            // 7) straight away; step 16 waits for that walk.
            g->type5Unit = g->spawnUnit(cGame::TYPE_CHARGER, 36, 9, 3);
            if (cGame_Unit* five = run.unit(g->type5Unit)) g->moveUnitTo(five, 36, 7);
            setDirection(active, 5);
            g->toggleWeaponReady(false);
            step = 16;
            break;
        }
        case 16: {
            // Nothing of a script runs while a box is open, this step included.
            if (!run.closed()) break;
            cGame_Unit* five = run.unit(g->type5Unit);
            // Object 31 was switched off in setup and comes back once unit 5 is exactly on (36,
            // 7), or when there is no unit 5. The step itself is left only through stoppedAt
            // below, so this line may run in several calls.
            if (five == nullptr || ScriptSteps::isUnitAt(five, 36, 7)) g->setGameObjectOn(31);
            if (!run.stoppedAt(five, 36, 7)) break;
            g->requestSound(5);
            step = 17;
            break;
        }
        case 17: {
            cGame_Unit* five = run.unit(g->type5Unit);
            cameraOnUnit(run, five);
            if (five != nullptr) g->moveCameraToUnit(five, false);
            g->scriptCounter = 0;
            // Two attacks are shown before the player takes over. This one is the first; step 18
            // waits until the action is ACTION_IDLE again and starts the second, and step 19 waits
            // for that one to end in the same way.
            if (five != nullptr) g->setUnitAction(five, cGame::ACTION_ATTACK);
            step = 18;
            break;
        }
        case 18:
            if (!actionIs(run, g->type5Unit, cGame::ACTION_IDLE)) break;
            if (cGame_Unit* five = run.unit(g->type5Unit)) g->setUnitAction(five, cGame::ACTION_ATTACK);
            step = 19;
            break;
        case 19:
            if (!actionIs(run, g->type5Unit, cGame::ACTION_IDLE)) break;
            setDirection(run.unit(g->type5Unit), 1);
            step = 20;
            run.timeNow();
            break;
        case 20:
            if (!run.after(500)) break;
            cameraOnUnit(run, active);
            if (active != nullptr) g->moveCameraToUnit(active, false);
            // The step must be 21 when the waiting phase begins, because that branch recognises
            // the fight by this number. Case 21 below is reached only after the branch has set the
            // phase back to running.
            step = 21;
            s.scriptPhase = cGame::SCRIPT_PHASE_WAITING;
            break;
        case 21: {
            cGame_Unit* five = run.unit(g->type5Unit);
            if (five != nullptr) {
                // The clamp on hit points belongs to the waiting phase and no longer runs from
                // here on. Unit 5 starts its walk to (45, 3) with 100, whatever the fight left it.
                five->hp = 100;
                g->setUnitAction(five, cGame::ACTION_IDLE);
            }
            // A partner on this level is made inactive for the walk apart and active again in step
            // 23 under the same test. The two places belong together: a path that left the script
            // between them would leave the partner inactive.
            if (partnerOnLevel(g)) {
                if (cGame_Unit* partner = partnerUnit(run)) partner->active = false;
            }
            if (active != nullptr) g->moveUnitTo(active, 42, 6);
            if (five != nullptr) g->moveUnitTo(five, 45, 3);
            s.subState = cGame::SUBSTATE_PLAY;
            run.timeNow();
            step = 22;
            break;
        }
        case 22: {
            // stoppedAt sends a unit that stopped short of its cell again.
            cGame_Unit* five = run.unit(g->type5Unit);
            // Both results are stored before they are combined in the last test. Written as one
            // condition, the second call would be skipped while the character is still on its way,
            // and a unit 5 that had stopped short would not be sent on.
            const bool activeThere = run.stoppedAt(active, 42, 6);
            if (activeThere && active != nullptr) {
                // The character turns to 5 while unit 5 is missing or left of column 42, and to 1
                // otherwise. This is repeated on each call, so the facing changes when unit 5
                // passes on its way to column 45.
                active->direction = static_cast<int8_t>(five == nullptr || five->cellX < 42 ? 5 : 1);
            }
            const bool fiveThere = run.stoppedAt(five, 45, 3);
            if (activeThere && fiveThere) step = 23;
            // The character walks away from the fight alive.
            if (active != nullptr && active->hp < 1) active->hp = 2;
            break;
        }
        case 23:
            if (cGame_Unit* five = run.unit(g->type5Unit)) five->active = false;
            run.timeNow();
            step = 24;
            if (active != nullptr) {
                active->targetX = -1;
                active->targetY = -1;
            }
            g->requestSound(cGame::MUSIC_LEVEL);
            if (partnerOnLevel(g)) {
                if (cGame_Unit* partner = partnerUnit(run)) partner->active = true;
            }
            break;
        case 24:
            if (!run.after(2000)) break;
            // The helper returns the given number for character 1 and the next one for the other
            // character: 203 or 204 here, 205 or 206 in step 27, 207 or 208 in step 30. That is
            // why the first numbers lie two apart.
            run.say(0, 2, byCharacter(203));
            step = 25;
            break;
        case 25:
        // Steps 25 and 26 share this body. Step 25 waits for the box, gives the walking order once
        // and goes on to test the cell in the same call; later calls enter with step 26 and skip
        // the order.
        case 26:
            if (step == 25) {
                if (!run.closed()) break;
                g->toggleWeaponReady(false);
                if (active != nullptr) g->moveUnitTo(active, 36, 7);
                step = 26;
            }
            if (!run.stoppedAt(active, 36, 7)) break;
            setDirection(active, 3);
            run.timeNow();
            step = 27;
            break;
        case 27:
            if (!run.after(1000)) break;
            run.say(0, 2, byCharacter(205));
            step = 28;
            break;
        // Steps 28 to 35 repeat one pattern: walk or turn, set the time mark, wait, speak, wait
        // for the box. The character goes to (35, 6) and looks towards 5, returns to (36, 7) and
        // looks towards 1, then turns to 3 on the same cell.
        case 28:
            if (!run.closed()) break;
            if (active != nullptr) g->moveUnitTo(active, 35, 6);
            step = 29;
            break;
        case 29:
            if (!run.stoppedAt(active, 35, 6)) break;
            setDirection(active, 5);
            run.timeNow();
            step = 30;
            break;
        case 30:
            if (!run.after(1000)) break;
            run.say(0, 2, byCharacter(207));
            step = 31;
            break;
        case 31:
            if (!run.closed()) break;
            if (active != nullptr) g->moveUnitTo(active, 36, 7);
            step = 32;
            break;
        case 32:
            if (!run.stoppedAt(active, 36, 7)) break;
            setDirection(active, 1);
            run.timeNow();
            step = 33;
            break;
        case 33:
            if (!run.after(500)) break;
            run.say(0, 2, 90);
            step = 34;
            break;
        case 34:
            if (!run.closed()) break;
            setDirection(active, 3);
            run.timeNow();
            step = 35;
            break;
        case 35:
            if (!run.after(500)) break;
            run.say(0, 2, 91);
            step = 36;
            break;
        case 36:
            if (!run.closed()) break;
            if (active != nullptr) g->setUnitAction(active, cGame::ACTION_BACK_STEP);
            step = 37;
            break;
        case 37:
            // The step back moves only where its animation has a step frame;
            // stoppedAt brings the character to the cell in any case.
            if (run.stoppedAt(active, 36, 8)) step = 38;
            break;
        case 38:
            // The new unit appears two rows from the character, which step 37 has brought to (36,
            // 8). It is kept in scriptUnit, where the waiting phase looks at step 40 to see
            // whether it is dying, dead or gone.
            g->scriptUnit = g->spawnUnit(cGame::TYPE_BRAWLER, 36, 6, 7);
            run.timeNow();
            g->toggleWeaponReady(false);
            step = 39;
            g->playSoundEffect(36);
            break;
        case 39:
            if (!run.after(500)) break;
            step = 40;
            s.scriptPhase = cGame::SCRIPT_PHASE_WAITING;
            break;
        case 40:
            g->storyState[8] = 1;
            run.end();
            break;
        default:
            break;
    }
    return kDone;
}

int32_t KVXCode_03::script550(const Run& run) {
    cGame* g = run.game();
    cGame_Statics& s = cGameStatics();
    int32_t& step = run.step();
    // The zone test that follows comes before the phases, so it also applies in the middle of the
    // talk. Past it the active unit is known to exist, which is why the code below uses it without
    // further null tests.
    cGame_Unit* active = activeUnit(run);
    // Away from the talk's zone the script is nobody's, and so it ends.
    if (active == nullptr || g->getUnitZone(active) != kTalkZone) return kNotMine;
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        // The talk needs the value 1 in this slot, and step 35 writes 2 when the talk is over. A
        // later start finds the 2 and ends here without creating another unit 7.
        if (g->storyState[9] != 1) {
            run.end();
            return kDone;
        }
        step = 0;
        g->type7Unit = g->spawnUnit(cGame::TYPE_FIGURE_B, 33, 35, 7);
        g->toggleWeaponReady(false);
        run.next();
        g->moveUnitTo(active, 33, 40);
        // The flag is cleared first and set only for a partner on this level and in the same zone.
        // Step 1 reads it to decide whether to wait for the partner on (34, 41), so a value left
        // from earlier use must not survive.
        g->scriptSideFlag = 0;
        cGame_Unit* partner = partnerOnLevel(g) ? partnerUnit(run) : nullptr;
        if (partner != nullptr && g->getUnitZone(partner) == g->getUnitZone(active)) {
            g->scriptSideFlag = 1;
            g->moveUnitTo(partner, 34, 41);
        }
        for (cGame_Players* player : {g->player1, g->player2}) {
            if (!ObjectRuntime::isNullReported(player)) player->aimStance = false;
        }
        return kDone;
    }
    if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING) return kDone;

    cGame_Unit* seven = run.unit(g->type7Unit);
    switch (step) {
        case 0:
            // The character is on its way to row 40, and the scene goes on once it has reached row
            // 41 or a smaller one. The two objects are switched off and the occupancy grid updated
            // before unit 7 gets its order to walk.
            if (active->cellY > 41) break;
            step = 1;
            g->setGameObjectOff(297);
            g->setGameObjectOff(296);
            g->updateOccupancyGrid();
            if (seven != nullptr) g->moveUnitTo(seven, 33, 37);
            break;
        case 1: {
            // stoppedAt sends a unit that stopped short of its cell again.
            const auto onCell = [&run](cGame_Unit* unit, int32_t x, int32_t y, int32_t direction) {
                if (!run.stoppedAt(unit, x, y)) return false;
                setDirection(unit, direction);
                return true;
            };
            // The call stands to the left of "&& all" in the next lines so that it runs even when
            // an earlier unit is not there yet. With the operands swapped, one late unit would
            // keep the others from being sent on or turned.
            bool all = onCell(seven, 33, 37, 7);
            all = onCell(active, 33, 40, 3) && all;
            if (g->scriptSideFlag != 0) all = onCell(partnerUnit(run), 34, 41, 3) && all;
            if (!all) break;
            if (seven != nullptr) g->setUnitAction(seven, cGame::ACTION_STANCE);
            setDirection(seven, 7);
            step = 2;
            run.timeNow();
            if (seven != nullptr) g->moveCameraToUnit(seven, false);
            break;
        }
        case 2:
            if (!run.after(500)) break;
            step = 3;
            run.say(0, 4, 209);
            break;
        case 3:
            if (!run.closed()) break;
            step = 4;
            // The speech depends on the type of the active unit, and so does the answer in step 4:
            // type 1 gets text 210 and answers with 212 as speaker 1, another type gets 211 and
            // answers with 213 as speaker 0. From step 5 on the talk is the same for both.
            run.say(0, 4, active->type == 1 ? 210 : 211);
            break;
        case 4: {
            if (!run.closed()) break;
            step = 5;
            const bool second = active->type == 1;
            run.say(0, second ? 1 : 0, second ? 212 : 213);
            break;
        }
        case 28:
            if (!run.closed()) break;
            run.timeNow();
            step = 29;
            break;
        case 29:
            if (!run.after(1000)) break;
            step = 30;
            active->direction = 1;
            run.say(0, 6, 236);
            break;
        case 30:
            if (!run.closed()) break;
            run.timeNow();
            step = 31;
            break;
        case 31:
            if (!run.after(1000)) break;
            step = 34;
            run.say(0, 6, 237);
            break;
        case 32:
        case 33:
            break;
        case 34:
            if (!run.closed()) break;
            if (seven != nullptr) g->moveUnitTo(seven, 33, 35);
            step = 35;
            break;
        case 35:
            // Here it is enough that unit 7 no longer moves; it need not have reached (33, 35),
            // since it is made inactive next. That differs from step 1, where the units have to be
            // in place for the talk.
            if (seven != nullptr && g->isMovingAction(seven)) break;
            step = 36;
            if (seven != nullptr) seven->active = false;
            // Script 480 asks for the value 2 in slot 7 before it runs the lift, so the 1 written
            // here is not enough for it.
            g->storyState[7] = 1;
            g->storyState[9] = 2;
            run.end();
            g->moveCameraToUnit(active, false);
            break;
        default: {
            // The range test protects the table access below: only steps 5 to 27 pass, which gives
            // indexes 0 to 22. Other steps without a case of their own do nothing.
            if (step < kSecondTalkStep || step > 27) break;
            // A box open over these steps holds them: nothing of a script
            // runs while one is open.
            if (!run.closed()) break;
            // The wait comes before the changes to unit 7 and to the step, so a call that is too
            // early leaves everything as it was. For step 18 the mark was set by the silent step
            // 17, which puts a pause of 1000 before text 226.
            if ((step == 18 || step == 21) && !run.after(1000)) break;
            if (step == 15 && seven != nullptr) g->setUnitAction(seven, cGame::ACTION_IDLE);
            if (step == 17) setDirection(seven, 1);
            if (step == 23) setDirection(seven, 7);
            if (step == 17 || step == 27) run.timeNow();
            const Speech& line = kSecondTalk[step - kSecondTalkStep];
            step += 1;
            if (line.speaker >= 0) run.say(0, line.speaker, line.text);
            break;
        }
    }
    return kDone;
}

int32_t KVXCode_03::script560(const Run& run) {
    cGame* g = run.game();
    const cGame_Statics& s = cGameStatics();
    int32_t& step = run.step();
    cGame_Unit* active = activeUnit(run);
    const int32_t speaker = active != nullptr ? active->type : 0;
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        cGame_Players* partner = g->partnerPlayer;
        cGame_Unit* partnerAt = partnerUnit(run);
        // The pair counts as together when the partner is on level 1, stands on (31, 45) or (38,
        // 45) and itself holds item 36 or 37. The choice is made once, in setup: step 1 leads
        // through the whole exchange, step 0 ends after the single speech 39.
        const bool together = partner != nullptr && partner->level == 1 && partnerAt != nullptr &&
                              (ScriptSteps::isUnitAt(partnerAt, 31, 45) ||
                               ScriptSteps::isUnitAt(partnerAt, 38, 45)) &&
                              (owns(partner, 36) || owns(partner, 37));
        run.say(0, speaker, together ? 40 : 39);
        step = together ? 1 : 0;
        run.next();
        return kDone;
    }
    if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING || !run.closed()) return kDone;
    switch (step) {
        case 0:
            run.end();
            break;
        case 1: {
            cGame_Unit* partner = partnerUnit(run);
            run.say(0, partner != nullptr ? partner->type : 1, 41);
            step = 2;
            break;
        }
        case 2:
        case 3:
        case 4:
            // Three steps share this line because their texts are consecutive: step 2 gives 42,
            // step 3 gives 43 and step 4 gives 44. The speaker is the active unit's type.
            run.say(0, speaker, 40 + step);
            step += 1;
            break;
        case 5:
            g->setGameObjectOff(5);
            g->setGameObjectOff(6);
            // Setup accepted either item and does not record who holds which, so the removal is
            // tried for both items with both characters.
            for (int32_t item : {36, 37}) {
                g->removeInventoryItem(item, 2);
                g->removeInventoryItem(item, 1);
            }
            run.end();
            g->playSoundEffect(17);
            break;
        default:
            break;
    }
    return kDone;
}

int32_t KVXCode_03::script570(const Run& run) {
    cGame* g = run.game();
    const cGame_Statics& s = cGameStatics();
    int32_t& step = run.step();
    cGame_Unit* active = activeUnit(run);
    cGame_Unit* partner = partnerUnit(run);
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        // The script ends when neither character is in the area, or when unit 10 is dying, dead or
        // missing. If both characters are in the area the active one is taken, because its branch
        // comes first; the partner is gripped only when it is there alone.
        if ((!inGripArea(active) && !inGripArea(partner)) || dyingOrDead(run, g->type10Unit)) {
            run.end();
        } else if (inGripArea(active)) {
            g->moveUnitTo(active, 33, 33);
            step = 0;
            run.next();
        } else {
            g->moveCameraToUnit(partner, true);
            g->moveUnitTo(partner, 33, 33);
            step = 2;
            run.next();
        }
        return kDone;
    }
    if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING) return kNotMine;
    // The grip: unit 10 steps below the caught character, who goes down.
    const auto grip = [this, g, &run](cGame_Unit* caught) {
        cGame_Unit* ten = run.unit(g->type10Unit);
        if (ten != nullptr) setUnitCell(ten, 33, 34);
        // The action is changed here, in the step of the grip, and the 50 hit points are taken by
        // hurt in the following step. Both lambdas accept a null unit, since standsOn lets a
        // missing one through.
        if (caught != nullptr) g->setUnitAction(caught, cGame::ACTION_DEAD);
        setDirection(ten, 7);
    };
    const auto hurt = [g](cGame_Unit* caught) {
        if (caught == nullptr) return;
        g->spawnFeedback(0, caught->cellX, caught->cellY, 54, 2);
        g->changeUnitHealth(caught, -50, true);
    };
    switch (step) {
        case 0:
            if (!standsOn(run, active, 33, 33)) break;
            grip(active);
            step = 1;
            g->playSoundEffect(active != nullptr && active->type != 0 ? 15 : 14);
            break;
        case 1:
            hurt(active);
            run.end();
            break;
        case 2:
            if (!standsOn(run, partner, 33, 33)) break;
            grip(partner);
            step = 3;
            break;
        case 3:
            hurt(partner);
            run.end();
            break;
        default:
            break;
    }
    return kDone;
}

int32_t KVXCode_03::script580(const Run& run) {
    cGame* g = run.game();
    const cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        // With the stage done the script finishes within setup: objects 297 and 296 go off and the
        // starting event is marked as used. Otherwise it speaks text 38 and goes on to the running
        // phase, which waits for the box before releasing the event.
        if (levelOneStageDone(g)) {
            g->setGameObjectOff(297);
            g->setGameObjectOff(296);
            setStartingEventUsed(g, true);
            run.end();
            g->playSoundEffect(17);
        } else {
            cGame_Unit* active = activeUnit(run);
            run.say(0, active != nullptr ? active->type : 0, 38);
            run.next();
        }
        return kDone;
    }
    if (s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING && run.closed()) {
        // The passage is still closed: the event may start the script again.
        setStartingEventUsed(g, false);
        run.end();
    }
    return kDone;
}

int32_t KVXCode_03::script590(const Run& run) {
    cGame* g = run.game();
    const cGame_Statics& s = cGameStatics();
    int32_t& step = run.step();
    const auto& parts = kParts;
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        // One character must hold items 19, 20 and 21 alone; parts divided between the two do not
        // count. Player 1 is tested first and so is chosen when both have a full set.
        if (ownsAll(g->player1, parts)) {
            run.say(0, 0, 160);
        } else if (ownsAll(g->player2, parts)) {
            run.say(0, 1, 160);
        } else {
            run.end();
            return kDone;
        }
        run.next();
        step = 0;
        return kDone;
    }
    if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING || !run.closed()) return kDone;
    if (step == 0) {
        step = 1;
        // Ownership is tested again after the box has closed, since setup did not store who was
        // chosen. If neither has the set any more, the character is 0 and nothing is exchanged,
        // but step 1 still ends the script.
        const int32_t character = ownsAll(g->player1, parts) ? 1 : ownsAll(g->player2, parts) ? 2 : 0;
        if (character != 0) {
            for (int32_t item : parts) g->removeInventoryItem(item, character);
            g->announceItem(22, character);
        }
    } else if (step == 1) {
        run.end();
    }
    return kDone;
}

namespace {

// An item placed in the three-part puzzle: its bit is set and the puzzle
// looks whether all three are in.
int32_t placePuzzleItem(const Run& run, int32_t item, int32_t bit) {
    cGame* g = run.game();
    const cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        g->removeInventoryItem(item, g->activeCharacter);
        // The bit is added before the puzzle is checked, so the check sees the item just placed.
        // With bits 1 and 2 already in, the value 3 becomes 7 when 4 is added; adding a bit that
        // is already set changes nothing.
        g->switchBits() = static_cast<int8_t>(g->switchBits() | bit);
        g->resolveThreeBitPuzzle();
        run.next();
    } else if (s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING && run.closed()) {
        run.end();
    }
    return kDone;
}

}  // namespace

// The bits do not follow the item numbers: 28 sets 1, 30 sets 2 and 29 sets 4. Each bit must stay
// distinct, or two items would count as one.
int32_t KVXCode_03::script600(const Run& run) { return placePuzzleItem(run, 28, 1); }
int32_t KVXCode_03::script610(const Run& run) { return placePuzzleItem(run, 30, 2); }
int32_t KVXCode_03::script620(const Run& run) { return placePuzzleItem(run, 29, 4); }

int32_t KVXCode_03::script630(const Run& run) {
    cGame* g = run.game();
    cGame_Statics& s = cGameStatics();
    int32_t& step = run.step();
    cGame_Unit* active = activeUnit(run);
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        // Setup has three ways out: the stage is not done and the script ends silently, the active
        // player holds item 18 and the scene begins, or it lacks the item and text 92 is spoken.
        // In the first and last case the starting event is left untouched.
        if (!levelOneStageDone(g)) {
            run.end();
        } else if (owns(g->activePlayer, 18)) {
            step = 0;
            run.next();
        } else {
            run.say(0, 2, 92);
            run.end();
        }
        return kDone;
    }
    if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING) return kDone;
    switch (step) {
        case 0:
            bareHandStance(g, active);
            run.say(0, 2, 36);
            step = 1;
            break;
        case 1: {
            if (!run.closed()) break;
            cGame_Unit* ten = run.unit(g->type10Unit);
            if (ten != nullptr) g->moveCameraToUnit(ten, false);
            // Item 22 is the one script 590 hands out for the three parts. Both items are taken
            // from the active character, whose possession of 18 was tested in setup.
            g->removeInventoryItem(22, g->activeCharacter);
            g->removeInventoryItem(18, g->activeCharacter);
            if (ten != nullptr && active != nullptr) {
                g->spawnProjectile(cGame::PROJECTILE_SCRIPTED, active->cellX, active->cellY, ten->cellX,
                                   ten->cellY, 5);
                g->aimCell[0] = ten->cellX;
                g->aimCell[1] = ten->cellY;
            }
            step = 2;
            break;
        }
        case 2: {
            // The flight is followed through projectile slot 0, and the step waits while that
            // entry is active. A missing or inactive entry counts as the end of the flight, so the
            // scene also continues when no shot could be fired.
            auto* shot = Array::elementOr<cGame_Projectile>(g->projectiles, 0);
            if (shot != nullptr && shot->active) break;
            if (cGame_Unit* ten = run.unit(g->type10Unit)) g->setUnitAction(ten, cGame::ACTION_DYING);
            step = 3;
            g->playSoundEffect(28);
            break;
        }
        case 3:
            if (!actionIs(run, g->type10Unit, cGame::ACTION_DYING)) break;
            if (active != nullptr) g->moveCameraToUnit(active, true);
            run.timeNow();
            step = 4;
            break;
        case 4:
            if (!run.after(1000)) break;
            // This ends the bare-hand stance from step 0. The pause of 1000 before it starts when
            // the camera has been sent back to the character.
            if (active != nullptr) g->setUnitAction(active, cGame::ACTION_IDLE);
            g->setGameObjectOff(134);
            g->setGameObjectOff(80);
            setStartingEventUsed(g, true);
            run.end();
            break;
        default:
            break;
    }
    return kDone;
}

int32_t KVXCode_03::script830(const Run& run) {
    cGame* g = run.game();
    const cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        // The stage is read once, when the text is chosen: 76 with both switches used, 75 before
        // that. The running phase only waits for the box to close.
        run.say(0, 2, levelOneStageDone(g) ? 76 : 75);
        run.next();
    } else if (s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING && run.closed()) {
        run.end();
    }
    return kDone;
}
