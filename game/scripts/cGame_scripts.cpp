// The game's side of the level scripts: the dispatch to the three script
// classes, a script's end or next step, whether one holds the screen.
#include "game/scripts/KVXCode_02.h"
#include "game/scripts/KVXCode_03.h"
#include "game/scripts/KVXCode_04.h"
#include "game/scripts/ScriptIds.h"
#include "game/scripts/ScriptSteps.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/cGame.h"
#include "runtime/Log.h"

bool cGame::isScriptActive() {
    const cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == SCRIPT_PHASE_RUNNING) return true;
    return s.scriptPhase != SCRIPT_PHASE_IDLE && ScriptId::holdsScreen(s.scriptId);
}

void cGame::advanceScript(bool end) {
    ScriptTrace::Call trace("advanceScript", end);
    if (!ScriptSteps::advancePhase(end) || playerDisabled) return;
    if (level == 3 && isMusicPlaying(5)) return;
    requestSound(MUSIC_LEVEL);
}

namespace {

bool inDispatch = false;

}  // namespace

bool ScriptSteps::dispatching() { return inDispatch; }

void cGame::dispatchScripts() {
    const ScriptTrace::Dispatch traced;
    const bool outer = inDispatch;
    inDispatch = true;
    struct Restore {
        bool was;
        ~Restore() { inDispatch = was; }
    } restore{outer};
    cGame_Statics& s = cGameStatics();
    auto* first = static_cast<KVXCode_02*>(s.script02);
    auto* second = static_cast<KVXCode_03*>(s.script03);
    auto* third = static_cast<KVXCode_04*>(s.script04);
    constexpr int32_t kNotMine = ScriptSteps::SCRIPT_RESULT_NOT_MINE;
    if (s.scriptPhase == SCRIPT_PHASE_SETUP) ScriptSteps::forgetStopWaits(s.scriptId);
    int32_t r = kNotMine;
    int32_t rounds = 0;
    while (s.scriptPhase != SCRIPT_PHASE_IDLE && r != ScriptSteps::SCRIPT_RESULT_DONE) {
        if (rounds == kMaxScriptRounds) {
            // A branch that asks again without moving on would hold the frame for ever.
            logMessage("script %d: still asking again after %d rounds; ended", s.scriptId, rounds);
            advanceScript(true);
            return;
        }
        ++rounds;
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
