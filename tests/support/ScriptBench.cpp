#include "tests/support/ScriptBench.h"

#include <sstream>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"

ScriptBench::ScriptBench(cGame* game) : m_game(game), m_start(game->currentTime) {}

void ScriptBench::start(int32_t id) {
    cGame_Statics& s = cGameStatics();
    s.scriptId = static_cast<int16_t>(id);
    s.scriptPhase = cGame::SCRIPT_PHASE_SETUP;
    m_start = m_game->currentTime;
}

cGame_Unit** ScriptBench::unitNamed(const std::string& name) {
    if (name == "active") return m_game->activePlayer != nullptr ? &m_game->activePlayer->unit : nullptr;
    if (name == "partner") return m_game->partnerPlayer != nullptr ? &m_game->partnerPlayer->unit : nullptr;
    if (name == "type3") return &m_game->type3Unit;
    if (name == "type5") return &m_game->type5Unit;
    if (name == "type7") return &m_game->type7Unit;
    if (name == "type10") return &m_game->type10Unit;
    if (name == "script") return &m_game->scriptUnit;
    if (name == "script2") return &m_game->scriptUnit2;
    return nullptr;
}

bool ScriptBench::apply(const std::string& input, std::string& error) {
    if (input.empty()) return true;
    std::istringstream words(input);
    std::string verb, name;
    words >> verb;
    if (verb == "closed" || verb == "open") {
        cGameStatics().subState = verb == "open" ? cGame::SUBSTATE_DIALOG : 384;
        return true;
    }
    words >> name;
    cGame_Unit** reference = unitNamed(name);
    if (reference == nullptr) {
        error = "no unit named '" + name + "'";
        return false;
    }
    if (verb == "gone") {
        *reference = nullptr;
        return true;
    }
    cGame_Unit* unit = *reference;
    if (unit == nullptr) return true;  // the scripts' checked reference skips it too
    if (verb == "arrived") {
        unit->targetX = -1;
        unit->targetY = -1;
    } else if (verb == "dead") {
        unit->action = cGame::ACTION_DEAD;
    } else if (verb == "stopped") {
        int32_t x = 0, y = 0;
        if (!(words >> x >> y)) {
            error = "stopped needs a cell";
            return false;
        }
        unit->cellX = static_cast<int8_t>(x);
        unit->cellY = static_cast<int8_t>(y);
        unit->targetX = -1;
        unit->targetY = -1;
        m_game->setUnitAction(unit, cGame::ACTION_IDLE);
    } else {
        error = "unknown input '" + input + "'";
        return false;
    }
    return true;
}

std::string ScriptBench::run(const std::vector<ScriptTraceRow>& trace) {
    const cGame_Statics& s = cGameStatics();
    for (size_t i = 0; i < trace.size(); ++i) {
        const ScriptTraceRow& row = trace[i];
        std::ostringstream where;
        where << "row " << i << " at " << row.time << " ms";
        m_game->currentTime = m_start + row.time;
        std::string error;
        if (!apply(row.input, error)) return where.str() + ": " + error;
        m_game->dispatchScripts();
        if (s.scriptId != row.id || s.scriptPhase != row.phase || m_game->scriptStep != row.step) {
            where << ": expected id " << row.id << " phase " << row.phase << " step " << row.step
                  << ", got id " << s.scriptId << " phase " << int(s.scriptPhase) << " step "
                  << m_game->scriptStep;
            return where.str();
        }
    }
    return {};
}
