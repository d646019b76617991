// Switching between the two characters.
#include <utility>

#include "game/scripts/ScriptIds.h"
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"

bool cGame::canSwitchCharacter() {
    cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == SCRIPT_PHASE_SETUP || s.scriptPhase == SCRIPT_PHASE_RUNNING) return false;
    if (s.scriptPhase == SCRIPT_PHASE_WAITING && ScriptId::blocksSwitch(s.scriptId)) return false;
    if (level == 3) return false;
    if (activePlayer == nullptr || activePlayer->unit == nullptr) return false;
    if (activePlayer->unit->action != 0) return false;
    if (playerDisabled || s.subState != SUBSTATE_PLAY) return false;
    return currentTime - lastSwitchTime > 1000;
}

void cGame::toggleCharacter() {
    needsRedraw = true;
    if (!canSwitchCharacter()) return;
    lastSwitchTime = currentTime;
    activeCharacter = activeCharacter == 1 ? 2 : 1;
    std::swap(activePlayer, partnerPlayer);
    UNBUILT("cGame::toggleCharacter: camera, zone and level of the switch");
}
