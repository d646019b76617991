// The game's side of the level scripts: the dispatch to the three script
// classes, a script's end or next step, whether one holds the screen.
#include "game/scripts/KVXCode_02.h"
#include "game/scripts/KVXCode_03.h"
#include "game/scripts/KVXCode_04.h"
#include "game/scripts/ScriptIds.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"

bool cGame::isScriptActive() {
    const cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == SCRIPT_PHASE_RUNNING) return true;
    return s.scriptPhase != SCRIPT_PHASE_IDLE && ScriptId::holdsScreen(s.scriptId);
}

void cGame::advanceScript(bool end) {
    cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == SCRIPT_PHASE_IDLE) return;
    if (!end) {
        if (s.scriptPhase == SCRIPT_PHASE_SETUP || s.scriptPhase == SCRIPT_PHASE_WAITING) {
            s.scriptPhase = SCRIPT_PHASE_RUNNING;
        } else if (s.scriptPhase == SCRIPT_PHASE_RUNNING) {
            s.scriptId = static_cast<int16_t>(s.scriptId + 1);
            s.scriptPhase = SCRIPT_PHASE_SETUP;
        }
        return;
    }
    s.scriptPhase = SCRIPT_PHASE_IDLE;
    s.scriptId = 0;
    if (playerDisabled) return;
    if (level == 3 && isMusicPlaying(5)) return;
    requestSound(MUSIC_LEVEL);
}

void cGame::dispatchScripts() {
    cGame_Statics& s = cGameStatics();
    auto* first = static_cast<KVXCode_02*>(s.script02);
    auto* second = static_cast<KVXCode_03*>(s.script03);
    auto* third = static_cast<KVXCode_04*>(s.script04);
    int32_t r = ScriptSteps::SCRIPT_RESULT_NOT_MINE;
    while (s.scriptPhase != SCRIPT_PHASE_IDLE && r != ScriptSteps::SCRIPT_RESULT_DONE) {
        constexpr int32_t kNotMine = ScriptSteps::SCRIPT_RESULT_NOT_MINE;
        r = first != nullptr ? first->runScript() : kNotMine;
        if (r == kNotMine && second != nullptr) r = second->runScript();
        if (r == kNotMine && third != nullptr) r = third->runScript();
        if (r == kNotMine) {
            // No class knows the id or takes the phase: the script ends.
            advanceScript(true);
            return;
        }
    }
}
