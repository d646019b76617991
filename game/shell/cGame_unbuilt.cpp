// Operations that the frame and the lifecycle call at their place but whose
// behaviour other issues build (pause, states and loading,
// sounds, saves, screens and painters, the world's frame). Each body logs
// once that it is missing and does nothing; whoever builds one removes it
// from here.
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"
#include "game/world/cGame_Unit.h"

// Pause.

// Game states and loading.


// Screens and painters.
void cGame::advanceScript() { UNBUILT("cGame::advanceScript"); }
void cGame::paintZone(javax_microedition_lcdui_Graphics*, int32_t, int32_t, int32_t, int32_t, int32_t,
                      int32_t) {
    UNBUILT("cGame::paintZone");
}
void cGame::paintUnitMarker(javax_microedition_lcdui_Graphics*) { UNBUILT("cGame::paintUnitMarker"); }
void cGame::paintScene(javax_microedition_lcdui_Graphics*) { UNBUILT("cGame::paintScene"); }
void cGame::paintScriptSequence(javax_microedition_lcdui_Graphics*) { UNBUILT("cGame::paintScriptSequence"); }
void cGame::paintClosingReticle(javax_microedition_lcdui_Graphics*) { UNBUILT("cGame::paintClosingReticle"); }
void cGame::paintLockedReticle(javax_microedition_lcdui_Graphics*) { UNBUILT("cGame::paintLockedReticle"); }
void cGame::paintForegroundObjects(javax_microedition_lcdui_Graphics*) {
    UNBUILT("cGame::paintForegroundObjects");
}
void cGame::paintHealthGauge(javax_microedition_lcdui_Graphics*) { UNBUILT("cGame::paintHealthGauge"); }
void cGame::paintHud(javax_microedition_lcdui_Graphics*) { UNBUILT("cGame::paintHud"); }
void cGame::updateCrossPromotionScreen() { UNBUILT("cGame::updateCrossPromotionScreen"); }

// The world's frame and its rules.
void cGame::updateAnimations() { UNBUILT("cGame::updateAnimations"); }
void cGame::updateEnemyAI() { UNBUILT("cGame::updateEnemyAI"); }
void cGame::updateUnitsAndProjectiles() { UNBUILT("cGame::updateUnitsAndProjectiles"); }
void cGame::runEventCommands() { UNBUILT("cGame::runEventCommands"); }
void cGame::setUnitAction(cGame_Unit* unit, int32_t action) {
    // The action only; its animation, variants and time stamps are missing.
    UNBUILT("cGame::setUnitAction (animation start)");
    if (unit != nullptr) unit->action = static_cast<int8_t>(action);
}
int32_t cGame::findHostileTypeInZone() {
    UNBUILT("cGame::findHostileTypeInZone");
    return -1;
}
void cGame::triggerZoneEvents() { UNBUILT("cGame::triggerZoneEvents"); }
void cGame::clearEffectsAndProjectiles() { UNBUILT("cGame::clearEffectsAndProjectiles"); }
void cGame::loadLevelStep() { UNBUILT("cGame::loadLevelStep"); }

