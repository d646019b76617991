// The in-game screen: the zone, its units and objects, the reticles, the
// script bars and the HUD over them.
#include "game/render/IDefines.h"
#include "game/scripts/ScriptIds.h"
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"

void cGame::paintGame(javax_microedition_lcdui_Graphics* g) {
    cGame_Statics& s = cGameStatics();
    if (s.fastForward) {
        if (scriptStep == 24 && level == 0) s.fastForward = false;
        bool ends;
        if (s.scriptPhase == SCRIPT_PHASE_RUNNING) {
            ends = s.scriptId == ScriptId::SCRIPT_540 && scriptStep == 31;
        } else {
            ends = !ScriptId::chainsOn(s.scriptId);
        }
        if (!ends) {
            updateScreenShake();
            return;
        }
        endFastForward();
    }
    if (suppressSoftKeys > 0) {
        suppressSoftKeys -= 1;
        return;
    }
    if (s.scriptId == ScriptId::SCRIPT_731 && s.scriptPhase == SCRIPT_PHASE_RUNNING) {
        paintScriptSequence(g);
        return;
    }
    cameraMoved = false;
    moveCameraToUnit(cameraUnit, false);
    if (g != nullptr) {
        g->setColor(0);
        g->fillRect(0, 0, s.screenWidth, s.screenHeight);
    }
    sceneDirty = true;
    updateScreenShake();
    paintZone(g, cameraX, cameraY, s.screenWidth, s.screenHeight, shakeOffsetX, shakeOffset);
    paintUnitMarker(g);
    paintScene(g);
    if (scriptCounter > 0) paintScriptSequence(g);
    if (s.subState == SUBSTATE_AIM_CLOSING) paintClosingReticle(g);
    if (s.subState == SUBSTATE_SHOT) paintLockedReticle(g);
    if (specialArea && !areaMode) {
        s.newGameFlag = 0;
        if (g != nullptr) {
            g->setColor(0);
            g->fillRect(0, 0, s.screenWidth, s.screenHeight);
        }
        paintForegroundObjects(g);
    }
    if (isScriptActive()) {
        if (g != nullptr) {
            const int32_t h = IDefinesStatics().scriptBarHeight;
            g->setColor(0);
            g->fillRect(0, 0, s.screenWidth, h);
            g->fillRect(0, s.screenHeight - h, s.screenWidth, h);
        }
    } else if (s.newGameFlag != 0) {
        paintHealthGauge(g);
    }
    paintHud(g);
    paintMessageBox(g);
    advanceTouchFeedback();
}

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
