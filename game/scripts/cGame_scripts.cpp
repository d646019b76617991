// The game's side of the level scripts: whether one holds the screen.
#include "game/scripts/ScriptIds.h"
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"

bool cGame::isScriptActive() {
    const cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == SCRIPT_PHASE_RUNNING) return true;
    return s.scriptPhase != SCRIPT_PHASE_IDLE && ScriptId::holdsScreen(s.scriptId);
}

void cGame::advanceScript() { UNBUILT("cGame::advanceScript"); }
