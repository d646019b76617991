#include "game/scripts/ScriptSteps.h"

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
    ScriptTrace::Call trace("setUnitCell", unit, x, y);
    if (ObjectRuntime::isNullReported(unit)) return;
    unit->cellX = static_cast<int8_t>(x);
    unit->cellY = static_cast<int8_t>(y);
}

void startSequence(cGame* game, int32_t direction, int32_t counter) {
    cGame_Players* active = game->activePlayer;
    if (!ObjectRuntime::isNullReported(active)) {
        if (cGame_Unit* unit = checkedUnit(game, active->unit)) unit->direction = static_cast<int8_t>(direction);
        active->aimStance = false;
    }
    game->scriptFreeze = true;
    game->scriptCounter = counter;
    game->scriptStepTime = game->currentTime;
}

bool stepSequence(cGame* game, bool (*ends)(int32_t counter)) {
    if (game->currentTime - game->scriptStepTime <= kSequenceTickMs) return false;
    game->scriptStepTime = game->currentTime;
    game->scriptCounter += 1;
    if (!ends(game->scriptCounter)) return false;
    game->scriptFreeze = false;
    game->scriptCounter = 0;
    return true;
}

bool advancePhase(bool end) {
    cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == cGame::SCRIPT_PHASE_IDLE) return false;
    if (!end) {
        if (s.scriptPhase == cGame::SCRIPT_PHASE_SETUP || s.scriptPhase == cGame::SCRIPT_PHASE_WAITING) {
            s.scriptPhase = cGame::SCRIPT_PHASE_RUNNING;
        } else if (s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING) {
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
    if (!advancePhase(end) || game->playerDisabled) return;
    const cGame_Statics& s = cGameStatics();
    if (game->level == 3 && (s.fastForward ? s.pendingSound == 5 : cGame::isMusicPlaying(5))) return;
    game->requestSound(cGame::MUSIC_LEVEL);
}

namespace {

cGame_GameObject* scriptObject(const cGame* game, int32_t object) {
    auto* o = object >= 0 && object < game->gameObjectCount
                  ? Array::elementOr<cGame_GameObject>(game->gameObjects, object)
                  : nullptr;
    if (o == nullptr) {
        static std::atomic<bool> once{false};
        world::logOnce(once, "script %d reads game object %d, which level %d does not have",
                       cGameStatics().scriptId, object, game->level);
    }
    return o;
}

}  // namespace

bool objectOn(const cGame* game, int32_t object) {
    const cGame_GameObject* o = scriptObject(game, object);
    return o != nullptr && o->isOn;
}

bool doodadOn(const cGame* game, int32_t object, int32_t doodad) {
    const cGame_GameObject* o = scriptObject(game, object);
    auto* d = o != nullptr && doodad >= 0 && doodad < o->doodadCount
                  ? Array::elementOr<cGame_Doodad>(o->doodads, doodad)
                  : nullptr;
    if (o != nullptr && d == nullptr) {
        static std::atomic<bool> once{false};
        world::logOnce(once, "script %d reads doodad %d of game object %d, which has %d",
                       cGameStatics().scriptId, doodad, object, o->doodadCount);
    }
    return d != nullptr && d->visible;
}

int32_t objectCellX(const cGame* game, int32_t object) {
    const cGame_GameObject* o = scriptObject(game, object);
    return o != nullptr ? o->cellX : -1;
}

int32_t objectCellY(const cGame* game, int32_t object) {
    const cGame_GameObject* o = scriptObject(game, object);
    return o != nullptr ? o->cellY : -1;
}

cGame_Unit* checkedUnit(const cGame* game, cGame_Unit* unit) {
    if (unit != nullptr && unit->m_classId != Object::kFreedClassId) return unit;
    // A script waits on the same step frame after frame: one line per id and step.
    static int32_t loggedId = -1;
    static int32_t loggedStep = -1;
    const cGame_Statics& s = cGameStatics();
    const int32_t step = game->scriptStep;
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

bool Run::arrived(cGame_Unit* unit) const {
    cGame_Unit* u = checkedUnit(m_game, unit);
    return u == nullptr || (u->targetX == -1 && u->targetY == -1);
}

bool Run::stoppedAt(cGame_Unit* unit, int32_t x, int32_t y) const {
    cGame_Unit* u = checkedUnit(m_game, unit);
    if (u == nullptr) return true;
    if (m_game->isMovingAction(u)) return false;
    if (isUnitAt(u, x, y)) return true;
    // Standing elsewhere: a blocked path (the target stays, no walk starts)
    // or a walk cut short would hold the script for ever.
    static struct {
        int32_t id = -1, step = -1, x = -1, y = -1;
        const cGame_Unit* unit = nullptr;
        int32_t sends = 0;
    } wait;
    const int32_t id = cGameStatics().scriptId;
    if (wait.id != id || wait.step != m_game->scriptStep || wait.unit != u || wait.x != x || wait.y != y) {
        wait = {id, m_game->scriptStep, x, y, u, 0};
    }
    if (wait.sends < kStopResends) {
        ++wait.sends;
        m_game->moveUnitTo(u, x, y);
        return false;
    }
    wait.sends = 0;
    logMessage("script %d, step %d: a unit did not reach (%d, %d) after %d sends; put there", id,
               m_game->scriptStep, x, y, kStopResends);
    setUnitCell(u, x, y);
    return true;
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
    m_game->cameraX = (x - y - 1) * 54 + m_game->isoOriginX - s.screenCentreX / 2;
    m_game->cameraY = (x + y) * 27 - s.screenCentreY / 2;
}

void Run::swapCharacters() const {
    m_game->switchCharacter(m_game->activeCharacter == 1 ? 2 : 1);
}

}  // namespace ScriptSteps
