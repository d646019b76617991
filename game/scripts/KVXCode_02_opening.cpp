// A new game's opening on level 0: its start, the opening scene with the
// first fight, the type-5 unit taken away, the two-item puzzle on game
// object 2, the five-sign lock and the first ambush.
#include "game/scripts/KVXCode_02.h"
#include "game/scripts/ScriptSteps.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/StringBuffer.h"

using ScriptSteps::Run;
using ScriptSteps::SCRIPT_RESULT_AGAIN;
using ScriptSteps::SCRIPT_RESULT_DONE;
using ScriptSteps::SCRIPT_RESULT_NOT_MINE;

namespace {

constexpr int32_t kOpeningMusic = 1;
constexpr int32_t kEntrySound = 10;
constexpr int32_t kBlowSound = 25;
constexpr int32_t kLockOpenSound = 17;
// A weapon overlay of 127 draws none, and weapon 127 lowers it.
constexpr int32_t kNoWeapon = 127;
// The blow's effect animation is this plus the striker's direction.
constexpr int32_t kBlowAnimation = 21;
constexpr int32_t kShakeTime = 100;

// The puzzle on game object 2: story byte 12 tells which items are placed.
constexpr int32_t kPuzzleObject = 2;
constexpr int32_t kPuzzleState = 12;
constexpr int32_t kSecondPlaced = 1;  // item 32, by script 60
constexpr int32_t kFirstPlaced = 2;   // item 31, by script 30
constexpr int32_t kBothPlaced = 3;

constexpr int32_t kLockObject = 545;
constexpr int32_t kLockPrompt = 87;
constexpr int32_t kWrongCodeText = 89;

// The code entry steps each sign through 0 to 9, then A to Z.
constexpr bool inSymbolCycle(const char16_t* code) {
    // True for an empty code as well, since the loop then has nothing to refuse; the length is
    // checked apart, in the static_assert below. Lower-case letters fail.
    for (; *code != 0; ++code) {
        if (!((*code >= u'0' && *code <= u'9') || (*code >= u'A' && *code <= u'Z'))) return false;
    }
    return true;
}
constexpr int32_t codeLength(const char16_t* code) {
    int32_t n = 0;
    while (code[n] != 0) ++n;
    return n;
}
constexpr int32_t kHallLockLength = codeLength(KVXCode_02::kHallLockCode);
// Checked while compiling: a code of another length, or with a sign the entry cannot reach, stops
// the build instead of leaving a lock that no entry can open.
static_assert(kHallLockLength == 5 && inSymbolCycle(KVXCode_02::kHallLockCode),
              "the hall's lock takes five signs the code entry can show");

// The entry is the lock's code: an entry shorter than the code is wrong,
// and nothing past its end is read.
bool entryMatches(StringBuffer* entry, const char16_t* code, int32_t length) {
    // A missing entry is treated like a wrong one, so script 40 answers both with the same text.
    // Signs after the first length ones are not compared.
    if (entry == nullptr || entry->length() < length) return false;
    for (int32_t i = 0; i < length; ++i) {
        if (entry->charAt(i) != code[i]) return false;
    }
    return true;
}

}  // namespace

int32_t KVXCode_02::script0(const Run& run) {
    cGame* g = run.game();
    cGame_Statics& s = cGameStatics();
    switch (s.scriptPhase) {
        case cGame::SCRIPT_PHASE_SETUP:
            g->requestSound(kOpeningMusic);
            // These three fields have to agree with each other on who is controlled, and they are
            // set before run.active() is asked for the unit the camera goes to.
            g->activePlayer = g->player1;
            g->partnerPlayer = g->player2;
            g->activeCharacter = 1;
            run.camera(run.active(), true);
            run.say(3, 0, 47);
            // Out of every zone until the scene brings character 2 in.
            ScriptSteps::setUnitCell(run.character(2), 1, 0);
            run.step() = 0;
            run.next();
            s.skipDisabled = true;
            return SCRIPT_RESULT_DONE;
        case cGame::SCRIPT_PHASE_RUNNING:
            if (run.closed()) run.end();
            return SCRIPT_RESULT_DONE;
        default:
            return SCRIPT_RESULT_NOT_MINE;
    }
}

// The scene is laid out on column 25: the chaser comes to row 38, character 1 stands at row 40 and
// character 2 at row 42. The directions follow from that, 7 toward greater rows and 3 toward
// smaller ones. A step that needs a pause after it stores the time, and the next step measures
// from there.
int32_t KVXCode_02::script10(const Run& run) {
    cGame* g = run.game();
    cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP) {
        g->requestSound(cGame::MUSIC_LEVEL);
        g->spawnUnit(cGame::TYPE_CHARACTER_1, 29, 47, 3);
        // The chaser is kept in scriptUnit because steps 6 to 13 turn it, move it and make it die.
        // It gets the idle action and the scripted flag before the first step runs.
        g->scriptUnit = g->spawnUnit(cGame::TYPE_CHASER, 25, 37, 3);
        if (cGame_Unit* u = run.unit(g->scriptUnit)) {
            run.act(u, cGame::ACTION_IDLE);
            u->scripted = true;
        }
        run.walk(run.character(1), 27, 43);
        run.step() = 0;
        run.next();
        return SCRIPT_RESULT_DONE;
    }
    if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING) return SCRIPT_RESULT_NOT_MINE;

    cGame_Unit* c1 = run.character(1);
    cGame_Unit* c2 = run.character(2);
    int32_t& step = run.step();
    switch (step) {
        case 0:
            if (run.stoppedAt(c1, 27, 43)) {
                run.timeNow();
                step = 1;
            }
            break;
        case 1:
            run.sayAfter(1000, 0, 0, 49);
            break;
        case 2:
            if (run.closed()) {
                run.face(c1, 1);
                run.timeNow();
                step = 3;
            }
            break;
        case 3:
            if (run.after(1000)) {
                run.walk(c1, 25, 40);
                step = 4;
            }
            break;
        case 4:
            if (run.stoppedAt(c1, 25, 40)) {
                run.face(c1, 3);
                run.say(0, 0, 50);
                step = 5;
            }
            break;
        case 5:
            if (run.closed()) {
                run.timeNow();
                step = 6;
            }
            break;
        case 6:
            // The time is stored in the dispatch that brings character 2 in, so the 1000 of step 7
            // runs from its entry. The aim stance and overlay 127 are for its walk only; step 9
            // replaces both when it stops at (25, 42).
            if (run.after(500)) {
                run.timeNow();
                run.face(g->scriptUnit, 7);
                g->playSoundEffect(kEntrySound);
                g->spawnUnit(cGame::TYPE_CHARACTER_2, 30, 47, 3);
                g->player2->aimStance = true;
                if (c2 != nullptr) c2->weaponOverlay = kNoWeapon;
                run.walk(c2, 25, 42);
                step = 7;
            }
            break;
        case 7:
            if (run.after(1000)) {
                run.act(g->scriptUnit, cGame::ACTION_WALK);
                step = 8;
            }
            break;
        case 8:
            if (run.standsOn(g->scriptUnit, 25, 38)) {
                run.say(0, 0, 51);
                step = 9;
            }
            break;
        case 9:
            // This waits for character 2's walk, started in step 6, and not for text 51 to close:
            // the two run side by side.
            if (run.stoppedAt(c2, 25, 42)) {
                run.face(c2, 3);
                g->player2->aimStance = false;
                g->selectWeapon(1, 2);
                if (c2 != nullptr) c2->weaponOverlay = 6;
                run.act(c2, cGame::ACTION_STANCE_LIGHT);
                run.face(c1, 7);
                run.timeNow();
                step = 10;
            }
            break;
        case 10:
            if (run.after(500)) {
                g->selectWeapon(kNoWeapon, 1);
                if (c1 != nullptr) c1->weaponOverlay = kNoWeapon;
                run.act(c1, cGame::ACTION_STANCE_BARE);
                run.say(0, 0, 52);
                step = 11;
            }
            break;
        case 11:
            run.sayWhenClosed(0, 1, 53);
            break;
        case 12:
            // Step 9 turned character 2 to direction 3, so the animation is 21 + 3 = 24, placed on
            // the striker's own cell. The time stored here starts the 500 that step 13 lets pass
            // before the chaser dies.
            if (run.closed()) {
                if (c2 != nullptr)
                    g->spawnFeedback(kBlowAnimation + c2->direction, c2->cellX, c2->cellY, 0, 0);
                g->shakeTimer = kShakeTime;
                run.timeNow();
                g->playSoundEffect(kBlowSound);
                step = 13;
            }
            break;
        case 13:
            if (run.after(500)) {
                if (cGame_Unit* u = run.unit(g->scriptUnit)) {
                    run.act(u, cGame::ACTION_DYING);
                    u->hp = 0;
                }
                run.timeNow();
                step = 14;
            }
            break;
        case 14:
            if (run.after(1000)) {
                run.act(c1, cGame::ACTION_IDLE);
                run.act(c2, cGame::ACTION_IDLE);
                run.face(c1, 3);
                run.timeNow();
                step = 15;
            }
            break;
        case 15:
            if (run.after(1000)) {
                run.face(c1, 7);
                run.timeNow();
                step = 16;
            }
            break;
        case 16:
            run.sayAfter(500, 0, 0, 54);
            break;
        case 17:
            if (run.closed()) {
                run.walk(c2, 25, 41);
                step = 18;
            }
            break;
        case 18:
            if (run.arrived(c2)) {
                run.say(0, 0, 55);
                step = 19;
            }
            break;
        case 19:
            run.sayWhenClosed(0, 1, 56);
            break;
        case 20:
            run.sayWhenClosed(0, 1, 57);
            break;
        case 21:
            run.sayWhenClosed(0, 0, 58);
            break;
        case 22:
            run.sayWhenClosed(0, 1, 59);
            break;
        case 23:
            // The item message opens only after text 59 has closed, and step 24 in turn waits for
            // a closed message before it shows text 60.
            if (run.closed()) {
                g->announceItem(2, g->activeCharacter);
                step = 24;
            }
            break;
        case 24:
            run.sayWhenClosed(0, 1, 60);
            break;
        case 25:
            run.sayWhenClosed(0, 6, 61);
            break;
        case 26:
            run.sayWhenClosed(0, 6, 62);
            break;
        case 27:
            if (run.closed()) {
                s.tutorialActive = 1;
                run.end();
                s.newGameFlag = 1;
                s.hintFlag = 0;
            }
            break;
        default:
            break;
    }
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_02::script20(const Run& run) {
    cGame* g = run.game();
    // A unit taken away stands on a corner cell outside every zone.
    auto takeAway = [](cGame_Unit* u) {
        ScriptSteps::setUnitCell(u, 5, 0);
        u->active = false;
    };
    // The kept pointer is enough when there is one. Without it the whole unit table is searched
    // and every charger found is taken away, not just the first; null slots are passed over. The
    // phase is not looked at, so the script ends in the dispatch that starts it.
    if (g->type5Unit != nullptr) {
        takeAway(g->type5Unit);
    } else {
        for (int32_t i = 0; i < cGame::kUnitSlots; ++i) {
            auto* u = Array::elementOr<cGame_Unit>(g->units, i);
            if (u != nullptr && u->type == cGame::TYPE_CHARGER) takeAway(u);
        }
    }
    run.end();
    return SCRIPT_RESULT_DONE;
}

namespace {

// Scripts 30 and 60: one of the two items goes onto game object 2. When
// the other one is already there the puzzle is solved and gives two items;
// else only this item's doodads change.
struct PuzzleItem {
    int32_t item;
    int32_t otherPlaced;   // story byte 12 while only the other item is placed
    int32_t placed;        // ... once this item alone is placed
    // One item's solvedOff is the other's aloneOn: the {0, 3} that script 30 shows is what script
    // 60 hides when it completes the puzzle. A change to one of the two tables has to be made in
    // the other.
    int32_t solvedOff[2];  // doodads hidden when both are placed
    int32_t aloneOn[2];    // doodads shown when this one is alone
};
constexpr int32_t kSolvedOn[] = {2, 5, 6};
constexpr int32_t kEmptySocket = 7;
constexpr int32_t kSolvedItem = 8;
constexpr int32_t kSecondSolvedItem = 26;

// Example with item 31 first: script 30 finds a state other than 1, hides doodad 7, shows 0 and 3
// and stores 2. Script 60 with item 32 then finds 2, its otherPlaced, hides 0 and 3, shows 2, 5
// and 6 and stores 3. The reverse order stores 1 first and shows 1 and 4.
int32_t placePuzzleItem(const Run& run, const PuzzleItem& p) {
    cGame* g = run.game();
    switch (cGameStatics().scriptPhase) {
        case cGame::SCRIPT_PHASE_SETUP:
            // The item leaves the inventory before the branch, since it is used up whether or not
            // it solves the puzzle.
            g->removeInventoryItem(p.item, g->activeCharacter);
            if (g->storyState[kPuzzleState] == p.otherPlaced) {
                for (int32_t d : p.solvedOff) g->setDoodadOff(kPuzzleObject, d);
                for (int32_t d : kSolvedOn) g->setDoodadOn(kPuzzleObject, d);
                g->storyState[kPuzzleState] = kBothPlaced;
                g->announceItem(kSolvedItem, g->activeCharacter);
                run.step() = 0;
                run.next();
            } else {
                g->setDoodadOff(kPuzzleObject, kEmptySocket);
                for (int32_t d : p.aloneOn) g->setDoodadOn(kPuzzleObject, d);
                g->storyState[kPuzzleState] = static_cast<int8_t>(p.placed);
                run.end();
            }
            return SCRIPT_RESULT_AGAIN;
        case cGame::SCRIPT_PHASE_RUNNING:
            // Only the solved case gets here, as the other one ended in set-up. The first closing,
            // at step 0, opens the second item's message; the second closing, at step 1, ends the
            // script, so the second message waits for the first.
            if (!run.closed()) return SCRIPT_RESULT_DONE;
            if (run.step() == 0) {
                g->announceItem(kSecondSolvedItem, g->activeCharacter);
                run.step() = 1;
                return SCRIPT_RESULT_DONE;
            }
            if (run.step() == 1) {
                run.end();
                return SCRIPT_RESULT_AGAIN;
            }
            return SCRIPT_RESULT_DONE;
        default:
            return SCRIPT_RESULT_NOT_MINE;
    }
}

}  // namespace

int32_t KVXCode_02::script30(const Run& run) {
    return placePuzzleItem(run, {31, kSecondPlaced, kFirstPlaced, {1, 4}, {0, 3}});
}

int32_t KVXCode_02::script60(const Run& run) {
    return placePuzzleItem(run, {32, kFirstPlaced, kSecondPlaced, {0, 3}, {1, 4}});
}

int32_t KVXCode_02::script40(const Run& run) {
    cGame* g = run.game();
    cGame_Statics& s = cGameStatics();
    switch (s.scriptPhase) {
        case cGame::SCRIPT_PHASE_SETUP:
            // Once storyFlag is set the lock counts as open, and the script ends without asking
            // for the code.
            if (g->storyFlag != 0) {
                run.end();
            } else {
                g->openCodeEntry(cGame::getText(kLockPrompt), 0, kHallLockLength);
                run.next();
            }
            break;
        case cGame::SCRIPT_PHASE_RUNNING:
            // The entry is judged only after the code screen has gone; until then the dispatch
            // leaves without a change.
            if (s.subState == cGame::SUBSTATE_CODE_ENTRY) break;
            if (entryMatches(g->messageBuffer, kHallLockCode, kHallLockLength)) {
                int32_t x = 0, y = 0;
                // The wall cell is cleared and the object set on before the collision grid is
                // built, so that a grid made from them already has the way open. If the object's
                // cell is not found, only the wall change is left out.
                if (run.objectCell(kLockObject, x, y)) world::setCellShort(g->wallLayerB, x, y, -1);
                g->storyFlag = 1;
                g->areaSide() = 0;
                g->setGameObjectOn(kLockObject);
                g->buildCollisionGrid();
                g->playSoundEffect(kLockOpenSound);
            } else {
                run.say(0, 2, kWrongCodeText);
            }
            // Reached for a right and a wrong code alike. After a wrong one storyFlag is still 0,
            // so the next start of the script opens the code entry again.
            run.end();
            break;
        default:
            break;
    }
    // Every phase is the lock's: the ones without a branch do nothing.
    return SCRIPT_RESULT_DONE;
}

int32_t KVXCode_02::script50(const Run& run) {
    cGame* g = run.game();
    switch (cGameStatics().scriptPhase) {
        case cGame::SCRIPT_PHASE_SETUP: {
            g->updateOccupancyGrid();
            // The chaser takes (29, 30) unless the partner stands there; then it is (30, 30), so
            // the two do not share a cell.
            const int32_t x = ScriptSteps::isUnitAt(run.partner(), 29, 30) ? 30 : 29;
            g->scriptUnit = g->spawnUnit(cGame::TYPE_CHASER, x, 30, 7);
            g->toggleWeaponReady(true);
            run.camera(g->scriptUnit, true);
            run.say(0, 2, 63);
            run.step() = 0;
            run.next();
            return SCRIPT_RESULT_AGAIN;
        }
        case cGame::SCRIPT_PHASE_RUNNING:
            // The camera is set on the chaser at each dispatch until the text closes, then goes to
            // the controlled character before the fight begins in the waiting phase.
            if (run.step() == 0) {
                run.camera(g->scriptUnit, true);
                if (run.closed()) {
                    run.step() = 1;
                    run.camera(run.active(), true);
                    run.wait();
                }
            }
            return SCRIPT_RESULT_DONE;
        case cGame::SCRIPT_PHASE_WAITING:
            // The fight has no time limit: the script stays in this phase until the chaser counts
            // as dead, and only then ends.
            if (run.dead(g->scriptUnit)) {
                run.end();
                return SCRIPT_RESULT_AGAIN;
            }
            return SCRIPT_RESULT_DONE;
        default:
            return SCRIPT_RESULT_NOT_MINE;
    }
}
