/*
 * Gives the level scripts their shared steps: changing phase and id, ticking picture sequences,
 * opening message boxes, and waiting on units and objects. A Run fixes the elapsed time when it is
 * built, and its tests and actions on a unit go through checkedUnit, so a null or freed unit
 * cannot hold a script. Phase and id live in cGame_Statics; step, step time and counter live in
 * cGame. Only stoppedAt keeps records between frames, in a small table that forgetStopWaits clears
 * for a script being set up.
 */
#include "game/scripts/ScriptSteps.h"

#include <atomic>
#include <bitset>

#include "game/scripts/ScriptTrace.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/PendingException.h"

namespace ScriptSteps {

bool isUnitAt(cGame_Unit* unit, int32_t x, int32_t y) {
    if (ObjectRuntime::isNullReported(unit)) return false;
    return unit->cellX == x && unit->cellY == y;
}

void setUnitCell(cGame_Unit* unit, int32_t x, int32_t y) {
    // Traced before the null test, so a watcher sees the request even when there is no unit to
    // move.
    ScriptTrace::Call trace("setUnitCell", unit, x, y);
    if (ObjectRuntime::isNullReported(unit)) return;
    // The cast keeps a signed byte: 200 would be stored as -56, and a later isUnitAt for 200 would
    // fail.
    unit->cellX = static_cast<int8_t>(x);
    unit->cellY = static_cast<int8_t>(y);
}

void startSequence(cGame* game, int32_t direction, int32_t counter) {
    cGame_Players* active = game->activePlayer;
    if (!ObjectRuntime::isNullReported(active)) {
        if (cGame_Unit* unit = checkedUnit(game, active->unit)) unit->direction = static_cast<int8_t>(direction);
        active->aimStance = false;
    }
    // Set even without an active character or unit, so the sequence still runs and stepSequence
    // can bring it to its end.
    game->scriptFreeze = true;
    game->scriptCounter = counter;
    game->scriptStepTime = game->currentTime;
}

bool stepSequence(cGame* game, bool (*ends)(int32_t counter)) {
    // The test is strict: at 100 ms nothing happens, at 101 ms the counter moves. A call makes one
    // tick at most and restarts the time from now, so a 350 ms gap still shows one picture, not
    // three.
    if (game->currentTime - game->scriptStepTime <= kSequenceTickMs) return false;
    game->scriptStepTime = game->currentTime;
    game->scriptCounter += 1;
    // ends is asked about the counter after the increment: a sequence started at 5 is first tested
    // with 6.
    if (!ends(game->scriptCounter)) return false;
    game->scriptFreeze = false;
    game->scriptCounter = 0;
    return true;
}

bool advancePhase(bool end) {
    cGame_Statics& s = cGameStatics();
    // With no script running this answers false even for an end, so the callers do not request the
    // level music again.
    if (s.scriptPhase == cGame::SCRIPT_PHASE_IDLE) return false;
    if (!end) {
        if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP || s.scriptPhase == cGame::SCRIPT_PHASE_WAITING) {
            s.scriptPhase = cGame::SCRIPT_PHASE_RUNNING;
        } else if (s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING) {
            // A running script chains by number: 171 running becomes 172 in set-up. Only id and
            // phase change here; scriptStep and scriptStepTime keep their values.
            s.scriptId = static_cast<int16_t>(s.scriptId + 1);
            s.scriptPhase = cGame::SCRIPT_PHASE_SETUP;
        }
        return false;
    }
    s.scriptPhase = cGame::SCRIPT_PHASE_IDLE;
    s.scriptId = 0;
    return true;
}

void advanceScriptCopy(cGame* game, bool end) {
    ScriptTrace::Call trace("advanceScript", end);
    // advancePhase has to stand first: phase and id must change even while the player is disabled,
    // when only the music is skipped.
    if (!advancePhase(end) || game->playerDisabled) return;
    const cGame_Statics& s = cGameStatics();
    if (game->level == 3 && (s.fastForward ? s.pendingSound == 5 : cGame::isMusicPlaying(5))) return;
    game->requestSound(cGame::MUSIC_LEVEL);
}

cGame_Unit* checkedUnit(const cGame* game, cGame_Unit* unit) {
    // A reference can outlive its unit, so one marked with the freed class id is treated just like
    // null.
    if (unit != nullptr && unit->m_classId != Object::kFreedClassId) return unit;
    // A script waits on the same step frame after frame: one line per id and step.
    static int32_t loggedId = -1;
    static int32_t loggedStep = -1;
    const cGame_Statics& s = cGameStatics();
    const int32_t step = game->scriptStep;
    // Only the latest pair is remembered: a unit missing in step 3, then 4, then 3 again gives
    // three lines.
    if (loggedId != s.scriptId || loggedStep != step) {
        loggedId = s.scriptId;
        loggedStep = step;
        ObjectRuntime::report("NullPointer: unit of script %d, step %d", s.scriptId, step);
    }
    return nullptr;
}

Run::Run(cGame* game, bool ownCopy)
    : m_game(game), m_elapsed(game->currentTime - game->scriptStepTime), m_ownCopy(ownCopy) {}

void Run::advance(bool end) const {
    if (m_ownCopy) {
        advanceScriptCopy(m_game, end);
    } else {
        m_game->advanceScript(end);
    }
}

void Run::say(int32_t kind, int32_t speaker, int32_t text) const {
    m_game->openMessageBox(kind, speaker, cGame::getText(text), 0);
}

bool Run::closed() const { return cGameStatics().subState != cGame::SUBSTATE_DIALOG; }

bool Run::sayWhenClosed(int32_t kind, int32_t speaker, int32_t text) const {
    if (!closed()) return false;
    say(kind, speaker, text);
    // The step moves on without timeNow, so a timed step that follows still measures from the
    // older start unless the script resets it.
    ++step();
    return true;
}

bool Run::sayAfter(int32_t ms, int32_t kind, int32_t speaker, int32_t text) const {
    if (!after(ms)) return false;
    say(kind, speaker, text);
    ++step();
    return true;
}

bool Run::arrived(cGame_Unit* unit) const {
    cGame_Unit* u = checkedUnit(m_game, unit);
    // A target of (-1, -1) means no walk. The position is not compared, so a unit whose target was
    // cleared short of its goal has arrived too; stoppedAt is the test that insists on the cell.
    return u == nullptr || (u->targetX == -1 && u->targetY == -1);
}

namespace {

// What one step's wait for a unit on a cell has seen: a walk cut short, or
// a blocked path (the target stays and the world tries again each pass)
// would hold the script for ever; so would a walk that goes round a cell
// it cannot reach.
struct StopWait {
    // The -1 in id marks a free record.
    int32_t id = -1, step = -1, x = -1, y = -1;
    const cGame_Unit* unit = nullptr;
    int32_t sends = 0, pending = 0;
    // The cells the unit has crossed during the wait, and how often it has
    // come back onto one of them.
    int32_t lastX = -1, lastY = -1, revisits = 0;
    std::bitset<cGame::kMapColumns * cGame::kMapRows> crossed;

    bool is(int32_t i, int32_t s, const cGame_Unit* u, int32_t cx, int32_t cy) const {
        return id == i && step == s && unit == u && x == cx && y == cy;
    }
};

// One record per unit: a step that waits on several units must not let
// them reset each other's tries.
StopWait stopWaits[kStopWaitUnits];
int32_t nextStopWait = 0;

// Finds the record with exactly these terms, or else takes the first one belonging to another
// script or step, free ones included. If all four serve the current step, a fifth unit overwrites
// record 0, the next one record 1, and the unit pushed out starts its tries afresh.
StopWait& stopWaitFor(int32_t id, int32_t step, const cGame_Unit* u, int32_t x, int32_t y) {
    for (StopWait& w : stopWaits) {
        if (w.is(id, step, u, x, y)) return w;
    }
    StopWait* found = nullptr;
    for (StopWait& w : stopWaits) {
        if (found == nullptr && (w.id != id || w.step != step)) found = &w;
    }
    if (found == nullptr) {
        found = &stopWaits[nextStopWait];
        nextStopWait = (nextStopWait + 1) % kStopWaitUnits;
    }
    *found = StopWait{};
    found->id = id;
    found->step = step;
    found->x = x;
    found->y = y;
    found->unit = u;
    return *found;
}

// A wait that is over leaves nothing for a later one with the same terms.
void endStopWait(int32_t id, int32_t step, const cGame_Unit* u, int32_t x, int32_t y) {
    for (StopWait& w : stopWaits) {
        if (w.is(id, step, u, x, y)) w = StopWait{};
    }
}

}  // namespace

void forgetStopWaits(int32_t id) {
    for (StopWait& w : stopWaits) {
        if (w.id == id) w = StopWait{};
    }
}

// Meant to be asked again each frame with the same unit and cell, since the tries are found by
// script id, step, unit and cell. It is more than a test: it may send the unit off again or place
// it on the cell.
bool Run::stoppedAt(cGame_Unit* unit, int32_t x, int32_t y) const {
    cGame_Unit* u = checkedUnit(m_game, unit);
    if (u == nullptr) return true;
    const int32_t id = cGameStatics().scriptId;
    const int32_t step = m_game->scriptStep;
    const bool moving = m_game->isMovingAction(u);
    if (isUnitAt(u, x, y)) {
        // Passing over the cell is not enough; the wait goes on until the movement ends there.
        if (moving) return false;
        endStopWait(id, step, u, x, y);
        return true;
    }
    StopWait& wait = stopWaitFor(id, step, u, x, y);
    // Only a change of cell counts, so standing still adds no revisit. Crossing A, B, A, B gives
    // two: the first A and B merely set their bits.
    if (u->cellX != wait.lastX || u->cellY != wait.lastY) {
        wait.lastX = u->cellX;
        wait.lastY = u->cellY;
        // Cells off the map are left out, because bitset's test and set throw on an index beyond
        // its size.
        if (m_game->isCellOnMap(u->cellX, u->cellY)) {
            const size_t cell =
                static_cast<size_t>(u->cellX) * cGame::kMapRows + static_cast<size_t>(u->cellY);
            if (wait.crossed.test(cell)) ++wait.revisits;
            wait.crossed.set(cell);
        }
    }
    if (moving) {
        if (wait.revisits < kStopRevisits) return false;
    } else {
        const bool walkPending = u->targetX != -1 || u->targetY != -1;
        // A pending walk that does not start fails 49 tests and is given up on the 50th. Without a
        // walk, eight tests send the unit again and the ninth gives up. Neither count restarts
        // when the unit changes between the two states.
        if (walkPending ? ++wait.pending < kStopPendingTests : wait.sends < kStopResends) {
            if (!walkPending) {
                ++wait.sends;
                m_game->moveUnitTo(u, x, y);
            }
            return false;
        }
    }
    wait = StopWait{};
    logMessage("script %d, step %d: a unit did not reach (%d, %d); put there", id, step, x, y);
    setUnitCell(u, x, y);
    // Put where it was going, its walk is over: a target left set would
    // send it back here from wherever the script moves it next.
    u->targetX = -1;
    u->targetY = -1;
    // One still walking round stops on the cell, where the script wants it standing.
    if (moving) m_game->setUnitAction(u, cGame::ACTION_IDLE);
    return true;
}

bool Run::standsOn(cGame_Unit* unit, int32_t x, int32_t y) const {
    cGame_Unit* u = checkedUnit(m_game, unit);
    return u == nullptr || isUnitAt(u, x, y);
}

bool Run::dead(cGame_Unit* unit) const {
    cGame_Unit* u = checkedUnit(m_game, unit);
    return u == nullptr || u->action == cGame::ACTION_DEAD;
}

bool Run::idle(cGame_Unit* unit) const {
    cGame_Unit* u = checkedUnit(m_game, unit);
    return u == nullptr || m_game->isUnitIdle(u);
}

void Run::cameraOnCell(int32_t x, int32_t y) const {
    const cGame_Statics& s = cGameStatics();
    // One cell along x shifts the camera by (54, 27), one along y by (-54, 27). Cell (5, 3) gives
    // 54 and 216 before the origin and screen terms.
    m_game->cameraX = (x - y - 1) * 54 + m_game->isoOriginX - s.screenCentreX / 2;
    m_game->cameraY = (x + y) * 27 - s.screenCentreY / 2;
}

void Run::swapCharacters() const {
    m_game->switchCharacter(m_game->activeCharacter == 1 ? 2 : 1);
}

namespace {

cGame_Unit* unitOf(cGame_Players* player) {
    // Only the player is checked here; the unit returned may itself be null or freed, which the
    // Run methods catch through checkedUnit.
    return ObjectRuntime::isNullReported(player) ? nullptr : player->unit;
}

cGame_GameObject* levelObject(const cGame* game, int32_t i) {
    auto* object = i >= 0 && i < game->gameObjectCount
                       ? Array::elementOr<cGame_GameObject>(game->gameObjects, i)
                       : nullptr;
    if (object == nullptr) {
        // One flag serves every index, script and level, so a later miss of a different object is
        // not logged.
        static std::atomic<bool> once{false};
        world::logOnce(once, "script %d: level %d has no game object %d; taken as off",
                       cGameStatics().scriptId, game->level, static_cast<int>(i));
    }
    return object;
}

}  // namespace

cGame_Unit* Run::character(int32_t c) const {
    // Any number other than 2 means character 1.
    return unitOf(c == 2 ? m_game->player2 : m_game->player1);
}
cGame_Unit* Run::active() const {
    return unitOf(m_game->activePlayer);
}
cGame_Unit* Run::partner() const {
    return unitOf(m_game->partnerPlayer);
}

void Run::face(cGame_Unit* unit, int32_t direction) const {
    if (cGame_Unit* u = checkedUnit(m_game, unit)) u->direction = static_cast<int8_t>(direction);
}

void Run::camera(cGame_Unit* unit, bool snap) const {
    // The camera keeps its unit rather than lose it to an absent one.
    if (cGame_Unit* u = checkedUnit(m_game, unit)) m_game->moveCameraToUnit(u, snap);
}

void Run::walk(cGame_Unit* unit, int32_t x, int32_t y) const {
    if (cGame_Unit* u = checkedUnit(m_game, unit)) m_game->moveUnitTo(u, x, y);
}

void Run::act(cGame_Unit* unit, int32_t action) const {
    if (cGame_Unit* u = checkedUnit(m_game, unit)) m_game->setUnitAction(u, action);
}

void Run::wait() const {
    // From this phase next() resumes the same script, whereas from the running phase it would
    // chain to the following id.
    cGameStatics().scriptPhase = cGame::SCRIPT_PHASE_WAITING;
}

bool Run::objectOn(int32_t i) const {
    const cGame_GameObject* object = levelObject(m_game, i);
    return object != nullptr && object->isOn;
}

bool Run::objectCell(int32_t i, int32_t& x, int32_t& y) const {
    const cGame_GameObject* object = levelObject(m_game, i);
    // x and y are left untouched on failure, so the caller must test the result before using them.
    if (object == nullptr) return false;
    x = object->cellX;
    y = object->cellY;
    return true;
}

bool Run::doodadVisible(int32_t i, int32_t j) const {
    const cGame_GameObject* object = levelObject(m_game, i);
    auto* doodad = object != nullptr && j >= 0 && j < object->doodadCount
                       ? Array::elementOr<cGame_Doodad>(object->doodads, j)
                       : nullptr;
    // A missing object was already logged by levelObject; this line is for an object that exists
    // but lacks the doodad.
    if (object != nullptr && doodad == nullptr) {
        static std::atomic<bool> once{false};
        world::logOnce(once, "script %d: game object %d has no doodad %d; taken as hidden",
                       cGameStatics().scriptId, static_cast<int>(i), static_cast<int>(j));
    }
    return doodad != nullptr && doodad->visible;
}

}  // namespace ScriptSteps
