// The scripts that move the characters on level 1: the change to it, the
// zone arrivals, the two switches, the crossing and back, the area moves and
// the lift down to level 2.
#include <atomic>
#include <iterator>

#include "game/scripts/KVXCode_03.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"

using ScriptSteps::Run;

namespace {

constexpr int32_t kDone = ScriptSteps::SCRIPT_RESULT_DONE;
// Both switches used; read signed, so "negative".
constexpr int8_t kBothSwitches = -1;
constexpr int32_t kUnit10Type = 10;

// This differs from the helper of the same name in the encounters file: a null player is passed on
// as a null unit without the null-reporting call. The unnamed namespaces keep the two apart.
cGame_Unit* activeUnit(const Run& run) {
    cGame_Players* p = run.game()->activePlayer;
    return run.unit(p != nullptr ? p->unit : nullptr);
}
cGame_Unit* partnerUnit(const Run& run) {
    cGame_Players* p = run.game()->partnerPlayer;
    return run.unit(p != nullptr ? p->unit : nullptr);
}
// A missing player gets -1, so comparing the result with level 1 fails without a separate null
// test. Two missing players would compare as equal, which is why script 480 asks for both units
// before it compares levels.
int32_t levelOf(const cGame_Players* p) {
    return p != nullptr ? p->level : -1;
}

// A test on an absent unit counts as met.
bool standsOn(cGame_Unit* unit, int32_t x, int32_t y) {
    return unit == nullptr || (unit->cellX == x && unit->cellY == y);
}
// A missing unit counts as standing still. The end of the climb relies on this, since it must
// release scriptFreeze even when there is no unit whose walk could end.
bool notMoving(cGame* g, cGame_Unit* unit) {
    return unit == nullptr || !g->isMovingAction(unit);
}
void setActive(cGame_Unit* unit, bool on) {
    if (unit != nullptr) unit->active = on;
}
void setDirection(cGame_Unit* unit, int32_t d) {
    if (unit != nullptr) unit->direction = static_cast<int8_t>(d);
}
void setAimStance(cGame_Players* p, bool on) {
    if (p != nullptr) p->aimStance = on;
}
void cameraOnUnit(const Run& run, cGame_Unit* unit) {
    if (unit != nullptr) run.cameraOnCell(unit->cellX, unit->cellY);
}
bool owns(const cGame_Players* p, int32_t item) {
    auto* entry = Array::elementOr<cGame_Item>(p != nullptr ? p->items : nullptr, item);
    return entry != nullptr && entry->owned;
}

// The scripts name fixed objects of level 1; a level without one reads it
// as off, invisible and without a cell, logged once.
cGame_GameObject* fixedObject(cGame* g, int32_t i) {
    // The range test stands before the access, so an index outside the level's objects gives null.
    // The flag for the log line below is a single one for the whole function, shared by all
    // indexes and levels.
    auto* object = i >= 0 && i < g->gameObjectCount
                       ? Array::elementOr<cGame_GameObject>(g->gameObjects, i)
                       : nullptr;
    if (object == nullptr) {
        static std::atomic<bool> once{false};
        world::logOnce(once, "KVXCode_03: level %d has no game object %d; read as off", g->level,
                       static_cast<int>(i));
    }
    return object;
}
bool objectOn(cGame* g, int32_t i) {
    cGame_GameObject* object = fixedObject(g, i);
    return object != nullptr && object->isOn;
}
// A missing object or doodad reads as invisible. For script 440 that means the way counts as
// cleared, and it goes on to the switch itself.
bool doodadVisible(cGame* g, int32_t i, int32_t j) {
    cGame_GameObject* object = fixedObject(g, i);
    auto* doodad = object != nullptr && j < object->doodadCount
                       ? Array::elementOr<cGame_Doodad>(object->doodads, j)
                       : nullptr;
    return doodad != nullptr && doodad->visible;
}
// The unit goes onto the object's cell moved by (dx, 0); without the object
// it stays.
void toObjectCell(KVXCode_03* self, cGame* g, cGame_Unit* unit, int32_t i, int32_t dx) {
    cGame_GameObject* object = fixedObject(g, i);
    if (object != nullptr && unit != nullptr)
        self->setUnitCell(unit, object->cellX + dx, object->cellY);
}

// The switches' scenes: the hidden character's cell is shown, then it comes
// back beside the switch it used (without the object it stays).
void showHidden(KVXCode_03* self, const Run& run, cGame_Unit* unit, int32_t x, int32_t y) {
    // The character's unit serves to carry the view: it is put on the cell to be shown and made
    // inactive, and the camera follows it there. A scene that starts with this function has to
    // finish with comeBack, which returns the unit and makes it active again.
    cGame* g = run.game();
    if (unit != nullptr) self->setUnitCell(unit, x, y);
    g->enterZone(true);
    setActive(unit, false);
    if (unit != nullptr) g->moveCameraToUnit(unit, true);
    cameraOnUnit(run, unit);
}
// The unit is placed before the zone is entered, as in showHidden. The offset chooses the column:
// script 430 uses 1 and lands one column to the right of object 157, script 440 uses 0 and lands
// on the cell of object 158.
void comeBack(KVXCode_03* self, cGame* g, cGame_Unit* unit, int32_t object, int32_t dx) {
    toObjectCell(self, g, unit, object, dx);
    g->enterZone(true);
    setActive(unit, true);
    if (unit != nullptr) g->moveCameraToUnit(unit, true);
}
// The level after a switch: the map comes back whole once both are used.
void refreshStage(cGame* g) {
    // The stage is read here, so a switch script must write its new value before it calls this
    // function. The order inside matters too: the layers are reloaded first, the progress is
    // applied to them, and the collision grid is built last.
    if (g->levelOneStage() == kBothSwitches) g->reloadMapLayers();
    g->applyLevelProgress();
    g->buildCollisionGrid();
}

// A path for the active unit from where it stands to (x, y).
bool pathTo(cGame* g, cGame_Unit* unit, int32_t x, int32_t y) {
    // The answer is whether pathResult is set after the search. The occupancy grid is updated
    // first so that the search does not work with units on old cells. A null unit has no path.
    if (unit == nullptr) return false;
    g->updateOccupancyGrid();
    g->findPath(unit->cellX, unit->cellY, x, y);
    return g->pathResult != nullptr;
}

// The arrivals differ only in their cells: where the partner already
// stands on the test cell the active unit takes the alternative cell, or
// (410) the partner steps aside.
struct ZoneArrival {
    int16_t id;
    int8_t testX, testY;
    int8_t altX, altY;      // the active unit's cell when the partner is on the test cell
    int8_t asideX, asideY;  // the partner's cell then, -1 when it stays
    int8_t arriveX, arriveY;
    int8_t cameraX, cameraY;
    int8_t direction;
    bool snapCameraFirst;
};
// For 410 with the partner on (46, 41), the partner goes to (45, 41) and the active unit takes
// (46, 40). For 400 with the partner on (23, 41), the partner stays and the active unit takes (24,
// 40) in place of (23, 40).
constexpr ZoneArrival kZoneArrivals[] = {
    {400, 23, 41, 24, 40, -1, -1, 23, 40, 23, 41, 7, false},
    {410, 46, 41, 46, 40, 45, 41, 46, 40, 46, 41, 7, false},
    {460, 21, 30, 20, 31, -1, -1, 21, 31, 21, 30, 3, false},
    {470, 41, 34, 40, 35, -1, -1, 41, 35, 41, 34, 3, true},
};

// The lift's eight moves: the wait before each and the row it reaches.
struct LiftMove {
    int16_t wait;
    int8_t row;
};
constexpr int32_t kFirstLiftStep = 26;
// The waits shrink from 800 to 50 while the row falls by one each time, from 17 to 10, so the lift
// gathers speed. Step 26 uses entry 0 and step 33 uses entry 7.
constexpr LiftMove kLiftMoves[] = {{800, 17}, {700, 16}, {550, 15}, {400, 14},
                                   {250, 13}, {100, 12}, {50, 11},  {50, 10}};
// With eight entries the end step is 34. It follows the table's length, so adding a move also
// moves the last case of script 480, but the row values must still be given by hand.
constexpr int32_t kLiftEndStep = kFirstLiftStep + static_cast<int32_t>(std::size(kLiftMoves));

}  // namespace

int32_t KVXCode_03::script140(const Run& run) {
    cGame* g = run.game();
    switch (cGameStatics().scriptPhase) {
        case cGame::SCRIPT_PHASE_SETUP:
            run.next();
            return kDone;
        case cGame::SCRIPT_PHASE_RUNNING: {
            // The whole arrival happens in this one call; setup only passes on to the running
            // phase.
            g->requestLevelChange(1, true);
            for (cGame_Unit* u : {g->type3Unit, g->type5Unit, g->type7Unit}) setActive(u, false);
            cGame_Unit* partner = partnerUnit(run);
            // The explicit null test is needed because standsOn calls a missing unit present. A
            // partner already on (14, 5) is shifted to (13, 5) before the active unit is put on
            // that cell, so the two do not share it.
            if (partner != nullptr && standsOn(partner, 14, 5) && levelOf(g->partnerPlayer) == 1) {
                setUnitCell(partner, 13, 5);
                g->setUnitAction(partner, cGame::ACTION_IDLE);
                setDirection(partner, 1);
            }
            cGame_Unit* active = activeUnit(run);
            if (active != nullptr) setUnitCell(active, 14, 5);
            g->enterZone(true);
            cameraOnUnit(run, active);
            if (active != nullptr) g->moveCameraToUnit(active, false);
            setDirection(active, 7);
            if (active != nullptr) g->setUnitAction(active, cGame::ACTION_WALK);
            run.end();
            return kDone;
        }
        default:
            return kDone;
    }
}

// One handler serves the four ids of the table, and the row is looked up by the running script's
// id on each call. An id without a row is handed back as not handled.
int32_t KVXCode_03::scriptZoneArrival(const Run& run) {
    cGame* g = run.game();
    const ZoneArrival* row = nullptr;
    for (const ZoneArrival& r : kZoneArrivals) {
        if (r.id == cGameStatics().scriptId) row = &r;
    }
    if (row == nullptr) return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
    switch (cGameStatics().scriptPhase) {
        case cGame::SCRIPT_PHASE_SETUP:
            run.next();
            return kDone;
        case cGame::SCRIPT_PHASE_RUNNING: {
            cGame_Unit* active = activeUnit(run);
            cGame_Unit* partner = partnerUnit(run);
            // A partner whose level is 1 but whose unit is missing also counts as being on the
            // test cell. The active unit then takes the alternative cell, and the null test in the
            // next statement keeps the missing unit from being moved.
            const bool taken =
                levelOf(g->partnerPlayer) == 1 && standsOn(partner, row->testX, row->testY);
            if (taken && row->asideX >= 0 && partner != nullptr)
                setUnitCell(partner, row->asideX, row->asideY);
            if (active != nullptr) {
                if (taken) {
                    setUnitCell(active, row->altX, row->altY);
                } else {
                    setUnitCell(active, row->arriveX, row->arriveY);
                }
            }
            // Only row 470 asks for this: the camera is first sent to the unit and then put on the
            // row's cell. The other rows go straight to the cell.
            if (row->snapCameraFirst && active != nullptr) g->moveCameraToUnit(active, true);
            run.cameraOnCell(row->cameraX, row->cameraY);
            setDirection(active, row->direction);
            if (active != nullptr) g->setUnitAction(active, cGame::ACTION_WALK);
            run.end();
            g->enterZone(true);
            return kDone;
        }
        default:
            return kDone;
    }
}

int32_t KVXCode_03::script430(const Run& run) {
    cGame* g = run.game();
    // This is a reference into the game's state, so the assignments below take effect there at
    // once. Value 1 stands for this script's switch alone, 2 for the one of script 440 alone, and
    // -1 for both.
    int8_t& pair = g->levelOneStage();
    switch (cGameStatics().scriptPhase) {
        case cGame::SCRIPT_PHASE_SETUP: {
            // A first use turns 0 into 1. With 2 already there, this is the second switch: the
            // value becomes -1 and unit 10 is created. A value of 1 or -1 is left as it is, so a
            // repeated start does not create another unit.
            if (pair == 0) {
                pair = 1;
            } else if (pair == 2) {
                pair = kBothSwitches;
                g->type10Unit = g->spawnUnit(kUnit10Type, 33, 32, 7);
            }
            g->setDoodadOff(157, 0);
            g->markObjectEventsUsed(157);
            g->removeInventoryItem(34, g->activeCharacter);
            refreshStage(g);
            showHidden(this, run, activeUnit(run), 23, 15);
            // Step 0 is an extra scene for the second switch. With both used the views last 2000
            // and then 3000 before the return; with one switch the script begins at step 1 and
            // waits only the 3000.
            run.step() = pair == kBothSwitches ? 0 : 1;
            run.timeNow();
            run.next();
            return kDone;
        }
        case cGame::SCRIPT_PHASE_RUNNING:
            break;
        default:
            return kDone;
    }
    cGame_Unit* active = activeUnit(run);
    switch (run.step()) {
        case 0:
            // The second switch shows where unit 10 came out.
            if (!run.after(2000)) break;
            g->playSoundEffect(39);
            run.step() = 1;
            // The unit is still inactive from showHidden and is moved on only to take the camera
            // along, to the cell one row above the one where unit 10 was created.
            if (active != nullptr) setUnitCell(active, 33, 31);
            cameraOnUnit(run, active);
            run.timeNow();
            if (active != nullptr) g->moveCameraToUnit(active, false);
            break;
        case 1:
            if (!run.after(3000)) break;
            run.step() = 2;
            comeBack(this, g, active, 157, 1);
            break;
        case 2:
            run.end();
            break;
        default:
            break;
    }
    return kDone;
}

int32_t KVXCode_03::script440(const Run& run) {
    cGame* g = run.game();
    int8_t& pair = g->levelOneStage();
    cGame_Unit* active = activeUnit(run);
    switch (cGameStatics().scriptPhase) {
        case cGame::SCRIPT_PHASE_SETUP:
            // As long as the doodad is visible, a start leads to a speech and not to the switch.
            // Clearing it ends that run, so the switch needs another start, which then takes one
            // of the other branches.
            if (doodadVisible(g, 158, 0)) {
                if (active != nullptr)
                    run.say(0, active->type, g->activePlayer == g->player1 ? 45 : 46);
                run.step() = 0;
                run.next();
            } else if (pair < 0 || pair == 2) {
                run.end();
            } else {
                run.step() = 1;
                run.next();
            }
            return kDone;
        case cGame::SCRIPT_PHASE_RUNNING:
            break;
        default:
            return kDone;
    }
    switch (run.step()) {
        case 0:
            if (!run.closed()) break;
            // Only the second character can clear the way.
            if (g->activePlayer == g->player2) {
                g->setDoodadOff(158, 0);
                g->playSoundEffect(38);
            }
            run.end();
            break;
        case 1:
            // This mirrors script 430 with the values exchanged: 0 becomes 2, and 1 becomes -1 and
            // brings unit 10. Here the change is made in the running phase, after setup has sorted
            // out the other cases.
            if (pair == 0) {
                pair = 2;
            } else if (pair == 1) {
                pair = kBothSwitches;
                g->type10Unit = g->spawnUnit(kUnit10Type, 33, 32, 7);
                g->playSoundEffect(39);
            }
            refreshStage(g);
            // The cell shown is the one on which unit 10 is created, so the second use needs no
            // additional scene, unlike in script 430.
            showHidden(this, run, active, 33, 32);
            run.step() = 2;
            run.timeNow();
            break;
        case 2:
            if (!run.after(3000)) break;
            run.step() = 3;
            comeBack(this, g, active, 158, 0);
            break;
        case 3:
            run.end();
            break;
        default:
            break;
    }
    return kDone;
}

namespace {

// The two ways over the crossing: 490 climbs from (35, 27) and lands on
// (32, 22), 500 goes down from (32, 21) to (35, 27); each refuses while
// the partner stands on either end, testing them in its own order.
struct Crossing {
    int8_t footX, footY;
    int8_t firstX, firstY;  // the partner test made first
    int8_t secondX, secondY;
    int8_t landX, landY;
    // The pointers let both directions share the code below. The start functions are ordinary
    // members and need an object, while the step functions are static and are called without one.
    // A step function returns true when its sequence has finished.
    void (KVXCode_03::*startSequence)();
    bool (*stepSequence)();
    // The climb holds the scene until the walk off the landing ends; the
    // way down waits a fixed time instead.
    bool up;
};
// These are step numbers. The crossing jumps from step 1 to one of them, and runCrossing compares
// the step with the value for its own direction.
constexpr int32_t kLandedUp = 9;
constexpr int32_t kLandedDown = 5;
const Crossing kUp = {35,
                      27,
                      32,
                      21,
                      35,
                      27,
                      32,
                      22,
                      &KVXCode_03::startSequenceFacingNorthEast,
                      &KVXCode_03::stepSequenceNorthEast,
                      true};
const Crossing kDown = {32,
                        21,
                        35,
                        27,
                        32,
                        21,
                        35,
                        27,
                        &KVXCode_03::startSequenceFacingSouthWest,
                        &KVXCode_03::stepSequenceSouthWest,
                        false};

// The crossing's set-up; false when the script ends instead. Step 1 when
// the character already stands at the foot (the sequence has started), 0
// when it walks there.
bool startCrossing(KVXCode_03* self, const Run& run, const Crossing& c) {
    cGame* g = run.game();
    const bool partnerHere = levelOf(g->partnerPlayer) == 1;
    cGame_Unit* partner = partnerUnit(run);
    // The level is tested first, so a partner on another level does not block the crossing. A
    // partner on level 1 without a unit counts as standing there and does block it.
    if (partnerHere && standsOn(partner, c.firstX, c.firstY)) return false;
    if (partnerHere && standsOn(partner, c.secondX, c.secondY)) return false;
    cGame_Unit* active = activeUnit(run);
    if (standsOn(active, c.footX, c.footY)) {
        (self->*c.startSequence)();
        run.step() = 1;
        return true;
    }
    // The path is searched before any order is given. Without one the function returns false, the
    // script ends in setup, and the character has not been moved.
    if (!pathTo(g, active, c.footX, c.footY)) return false;
    g->moveUnitTo(active, c.footX, c.footY);
    run.step() = 0;
    return true;
}

// Step 0: the walk to the foot, searched again when it stopped short;
// false when no path is left (the script ends).
bool walkToFoot(KVXCode_03* self, const Run& run, const Crossing& c) {
    cGame* g = run.game();
    cGame_Unit* active = activeUnit(run);
    // This holds when the unit has halted somewhere other than the foot. A new path is then
    // searched from where it stands; if none is left, the unit is set to ACTION_IDLE and the
    // caller ends the script, so it cannot wait forever.
    if (active != nullptr && !g->isMovingAction(active) &&
        !self->isUnitAt(active, c.footX, c.footY)) {
        if (!pathTo(g, active, c.footX, c.footY)) {
            g->setUnitAction(active, cGame::ACTION_IDLE);
            return false;
        }
        g->moveUnitTo(active, c.footX, c.footY);
    }
    if (run.stoppedAt(active, c.footX, c.footY)) {
        (self->*c.startSequence)();
        run.step() = 1;
    }
    return true;
}

int32_t runCrossing(KVXCode_03* self, const Run& run, const Crossing& c) {
    cGame* g = run.game();
    switch (cGameStatics().scriptPhase) {
        case cGame::SCRIPT_PHASE_SETUP:
            if (startCrossing(self, run, c)) {
                run.next();
            } else {
                run.end();
            }
            return kDone;
        case cGame::SCRIPT_PHASE_RUNNING:
            break;
        default:
            return kDone;
    }
    cGame_Unit* active = activeUnit(run);
    const int32_t landed = c.up ? kLandedUp : kLandedDown;
    // The step is copied, so when walkToFoot sets it to 1 the chain below does not notice in this
    // call. The first call of the step function comes with the next one.
    const int32_t step = run.step();
    if (step == 0) {
        if (!walkToFoot(self, run, c)) run.end();
    } else if (step == 1) {
        if (!c.stepSequence()) return kDone;
        if (active != nullptr) self->setUnitCell(active, c.landX, c.landY);
        if (!c.up) setActive(active, true);
        if (active != nullptr) g->moveCameraToUnit(active, false);
        run.timeNow();
        run.step() = landed;
        // On the climb the freeze is set together with the walk off the landing, and the next
        // branch clears it when that walk is over. If the two are separated, an exit in between
        // would leave the freeze on.
        if (c.up) g->scriptFreeze = true;
        if (active != nullptr) g->setUnitAction(active, cGame::ACTION_WALK);
    } else if (step == landed && c.up) {
        if (!notMoving(g, active)) return kDone;
        g->scriptFreeze = false;
        run.end();
    } else if (step == landed) {
        if (run.after(2000)) run.end();
    }
    return kDone;
}

}  // namespace

int32_t KVXCode_03::script490(const Run& run) {
    return runCrossing(this, run, kUp);
}
int32_t KVXCode_03::script500(const Run& run) {
    return runCrossing(this, run, kDown);
}

int32_t KVXCode_03::script510(const Run& run) {
    cGame* g = run.game();
    switch (cGameStatics().scriptPhase) {
        case cGame::SCRIPT_PHASE_SETUP:
            g->setGameObjectOn(3);
            g->shakeTimer = 2000;
            run.timeNow();
            run.next();
            g->playSoundEffect(37);
            return kDone;
        case cGame::SCRIPT_PHASE_RUNNING:
            // Object 3 is switched on and the shaking started in setup; the move to the other area
            // follows only after 2000. Script 810 does the reverse: it switches object 3 off and
            // calls moveBetweenAreas with false.
            if (run.step() == 0 && run.after(2000)) {
                g->moveBetweenAreas(true);
                run.end();
            }
            return kDone;
        default:
            return kDone;
    }
}

int32_t KVXCode_03::script810(const Run& run) {
    cGame* g = run.game();
    cGame_Unit* active = activeUnit(run);
    // The script ignores the phase and finishes in a single call. The cell of object 281 tells
    // which zone lies at the passage: the move is made only if the active unit is in a different
    // zone and areaSide() is 0. Object 3 is switched off in either case.
    cGame_GameObject* passage = fixedObject(g, 281);
    // Moving needs both cells to compare.
    if (active != nullptr && passage != nullptr &&
        g->getUnitZone(active) != g->cellZone(passage->cellX, passage->cellY) &&
        g->areaSide() == 0) {
        g->moveBetweenAreas(false);
    }
    g->setGameObjectOff(3);
    run.end();
    g->playSoundEffect(17);
    return kDone;
}

// Setup first refuses for unmet conditions, then picks an entry step by where the partner is. The
// partner is fetched (steps 0 to 8), brought up the crossing (10 to 20) and joined at the lift (21
// to 25); then the lift moves (26 to 33) and the level changes (34). Later entry steps skip what
// is already done.
int32_t KVXCode_03::script480(const Run& run) {
    cGame* g = run.game();
    cGame_Players* activeP = g->activePlayer;
    cGame_Players* partnerP = g->partnerPlayer;
    if (cGameStatics().scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        if (!objectOn(g, 291)) {
            run.say(0, 2, 78);
            run.end();
            return kDone;
        }
        if (g->storyState[7] != 2) {
            run.say(0, 2, 73);
            run.end();
            return kDone;
        }
        // The two items may be divided between the characters: it is enough that either of them
        // holds 11 and either holds 10.
        const bool key11 = owns(g->player1, 11) || owns(g->player2, 11);
        const bool key10 = owns(g->player1, 10) || owns(g->player2, 10);
        if (!key11 || !key10) {
            run.say(0, 2, 74);
            run.end();
            return kDone;
        }
        cGame_Unit* active = activeUnit(run);
        cGame_Unit* partner = partnerUnit(run);
        // Without both units the partner is fetched as from elsewhere.
        const bool together = active != nullptr && partner != nullptr &&
                              levelOf(activeP) == levelOf(partnerP) &&
                              g->getUnitZone(active) == g->getUnitZone(partner);
        // A partner on another level or in another zone is not walked here. After the speech, step
        // 5 leads to step 8, which sets its level to 1 and puts it on (33, 35).
        if (!together) {
            run.step() = 5;
            run.say(0, 2, 77);
            run.next();
            return kDone;
        }
        const int32_t x = partner->cellX;
        const int32_t y = partner->cellY;
        // The partner's cell decides the route. At (40, 30) it walks to (41, 34) first, at (20,
        // 30) to (21, 30); these are the test cells of arrivals 470 and 460. At (30, 25) it goes
        // straight to the climb through step 10, and at (33, 16) it is already up and step 21
        // follows.
        if ((x > 38 && y > 29) || (x > 36 && y > 33)) {
            run.step() = 0;
            run.say(0, 2, 77);
        } else if (x < 23) {
            run.step() = 1;
            run.say(0, 2, 77);
        } else if (x > 34 || y > 21) {
            run.step() = 10;
        } else {
            run.step() = 21;
            // Step 21 walks only the active unit to the lift. The swap makes the former partner
            // that unit, and it is left out only when both already stand on (33, 15) or (33, 16).
            const bool activeIn = standsOn(active, 33, 16) || standsOn(active, 33, 15);
            const bool partnerIn = standsOn(partner, 33, 16) || standsOn(partner, 33, 15);
            if (!activeIn || !partnerIn) run.swapCharacters();
        }
        run.next();
        return kDone;
    }
    if (cGameStatics().scriptPhase != cGame::SCRIPT_PHASE_RUNNING) return kDone;

    cGame_Unit* active = activeUnit(run);
    cGame_Unit* partner = partnerUnit(run);
    auto cameraOnPartner = [&] {
        if (partner != nullptr) g->moveCameraToUnit(partner, true);
    };
    // The helper gives the order to walk and moves on to step 2, which keeps the camera on the
    // partner until it has arrived. The cell is the exit on the partner's side.
    auto fetchPartner = [&](int32_t x, int32_t y) {
        setAimStance(partnerP, true);
        if (partner != nullptr) g->moveUnitTo(partner, x, y);
        cameraOnPartner();
        run.step() = 2;
    };
    int32_t& step = run.step();
    // The lift's steps are handled here, ahead of the switch, because they differ only in their
    // table entry. Step 28, for example, waits 550 and moves object 30 to row 15. The mark is set
    // anew after each move, so the waits follow one another and do not overlap.
    if (step >= kFirstLiftStep && step < kLiftEndStep) {
        const LiftMove& move = kLiftMoves[step - kFirstLiftStep];
        if (!run.after(move.wait)) return kDone;
        if (step == kFirstLiftStep) g->playSoundEffect(37);
        moveObjectRows(30, move.row);
        step += 1;
        run.timeNow();
        return kDone;
    }
    switch (step) {
        case 0:
            if (run.closed()) fetchPartner(41, 34);
            break;
        case 1:
            if (run.closed()) fetchPartner(21, 30);
            break;
        case 2:
            cameraOnPartner();
            if (!run.arrived(partner)) break;
            setActive(partner, false);
            run.timeNow();
            step = 3;
            break;
        case 3:
            if (run.after(500)) step = 8;
            break;
        case 5:
            if (run.closed()) step = 8;
            break;
        case 8:
            // The level is written before the unit is shown, because this step also serves a
            // partner that was elsewhere. It then stands on (33, 35), from where step 10 sends it
            // to the foot of the climb.
            if (partnerP != nullptr) partnerP->level = 1;
            setActive(partner, true);
            if (partner != nullptr) setUnitCell(partner, 33, 35);
            cameraOnPartner();
            step = 10;
            break;
        case 10:
            setAimStance(partnerP, true);
            if (partner != nullptr) g->moveUnitTo(partner, 35, 27);
            cameraOnPartner();
            step = 11;
            break;
        case 11:
            cameraOnPartner();
            if (!run.arrived(partner)) break;
            // From here the active character is the one that just walked.
            run.swapCharacters();
            // The swap has to come first, so that the sequence starts for the character that has
            // just reached (35, 27). The local pointers still name the units from before the swap,
            // but this step does not use them again; the next call looks them up anew.
            startSequenceFacingNorthEast();
            step = 12;
            break;
        case 12:
            if (!stepSequenceNorthEast()) break;
            if (active != nullptr) setUnitCell(active, 32, 22);
            setActive(active, true);
            run.timeNow();
            step = 20;
            g->scriptFreeze = true;
            if (active != nullptr) g->setUnitAction(active, cGame::ACTION_WALK);
            break;
        case 20:
            // The freeze set in step 12 stays until the unit is back in ACTION_IDLE at frame 0,
            // that is, until the walk off the landing has ended. Without a unit the step passes,
            // so the freeze is released all the same.
            if (active != nullptr && (active->action != cGame::ACTION_IDLE || active->frame != 0))
                break;
            g->scriptFreeze = false;
            step = 21;
            break;
        case 21: {
            // The two must not share a cell in the lift: a partner in row 16 sends the active unit
            // to (33, 15), and otherwise it goes to (33, 16).
            const int32_t row = partner != nullptr && partner->cellY == 16 ? 15 : 16;
            if (active != nullptr) g->moveUnitTo(active, 33, row);
            setAimStance(activeP, false);
            step = 22;
            break;
        }
        case 22:
            if (!run.arrived(active)) break;
            setDirection(active, 5);
            run.timeNow();
            step = 23;
            break;
        case 23:
            if (!run.after(500)) break;
            g->playSoundEffect(19);
            // Objects 294 and 295 replace 292 and 293 while the characters go in, and step 25 puts
            // the first pair back before the lift moves. The four calls in the two steps must stay
            // exact opposites.
            g->setGameObjectOn(294);
            g->setGameObjectOn(295);
            g->setGameObjectOff(292);
            g->setGameObjectOff(293);
            run.timeNow();
            step = 24;
            break;
        case 24:
            if (!run.after(500)) break;
            for (cGame_Unit* u : {partner, active}) {
                if (u == nullptr) continue;
                // Both are shifted one column to the left, from 33 to 32 for the unit that has
                // just arrived, and made inactive. From here the lift moves without visible
                // characters, and they are still inactive when the level changes.
                setUnitCell(u, u->cellX - 1, u->cellY);
                u->active = false;
            }
            run.timeNow();
            step = 25;
            break;
        case 25:
            if (!run.after(500)) break;
            g->playSoundEffect(19);
            g->setGameObjectOn(292);
            g->setGameObjectOn(293);
            g->setGameObjectOff(294);
            g->setGameObjectOff(295);
            run.timeNow();
            g->shakeTimer = 1000;
            step = kFirstLiftStep;
            break;
        case kLiftEndStep: {
            if (!run.after(50)) break;
            run.end();
            run.swapCharacters();
            // The units are looked up again because the swap above has exchanged the players,
            // while the locals from the start of the call still hold the old assignment. The new
            // active unit goes to (38, 31) and the new partner to (38, 33).
            cGame_Unit* nowActive = activeUnit(run);
            cGame_Unit* nowPartner = partnerUnit(run);
            if (nowActive != nullptr) setUnitCell(nowActive, 38, 31);
            if (nowPartner != nullptr) setUnitCell(nowPartner, 38, 33);
            g->scriptLoadFlag = true;
            // The partner's level is written directly, before the change to level 2 is requested,
            // so that it goes down together with the active character.
            if (g->partnerPlayer != nullptr) g->partnerPlayer->level = 2;
            g->requestLevelChange(2, true);
            setActive(nowActive, false);
            setActive(nowPartner, false);
            cGameStatics().newGameFlag = 0;
            break;
        }
        default:
            break;
    }
    return kDone;
}
