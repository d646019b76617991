// Interruption from outside, the in-game pause menu, and the shift of the
// world's timers by the time a pause lasted.
#include "game/render/QXLibPlayer.h"
#include "game/scripts/ScriptIds.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/cGame.h"
#include "game/shell/SensibleRectangle.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "wince/WinCE.h"

// Two flags are kept apart: interrupted marks a stop from outside, s.paused the pause menu. pause
// sets the first and opens the menu if canOpenPauseMenu allows it, otherwise it just stops the
// music. resumeGame clears interrupted but leaves an open menu standing, and resumeFromPause later
// closes it and moves the timers by the time since pauseStartTime. pause and resumeGame hold the
// InputLock while they change this state.
void cGame::pause() {
    // Called on the main thread while the game thread may be mid-frame.
    InputLock lock(this);
    cGame_Statics& s = cGameStatics();
    if (interrupted) return;
    interrupted = true;
    if (canOpenPauseMenu() && !s.paused) {
        openPauseMenu();
    } else {
        stopMusic(false);
    }
    // Updated after openPauseMenu, which copies the old currentTime as the pause's start, so the
    // gap since that last update counts as paused time too.
    currentTime = static_cast<int64_t>(GetTickCount());
}

bool cGame::canOpenPauseMenu() {
    cGame_Statics& s = cGameStatics();
    if (isScriptActive() && s.skipAllowed != 0) return false;
    if (s.currentState == STATE_GAME && pendingState == STATE_LOAD_MENU) return false;
    if (activePlayer != nullptr && activePlayer->unit != nullptr && activePlayer->unit->hp <= 0) {
        return false;
    }
    if (type5Unit != nullptr && type5Unit->active && type5Unit->hp <= 0) return false;
    if (s.currentState != STATE_GAME) return false;
    const int32_t sub = s.subState;
    if (sub == SUBSTATE_ITEM_LIST || sub == SUBSTATE_CODE_ENTRY || sub == SUBSTATE_ITEM_EXCHANGE ||
        sub == SUBSTATE_DIAL) {
        return false;
    }
    if (sub == SUBSTATE_DIALOG && s.dialogKind == 3) return false;
    // Past the refusals above, this case allows the menu without a touch; otherwise zone 1001 must
    // have been touched and released.
    if (s.scriptId != ScriptId::SCRIPT_731 && s.skipDisabled) return true;
    auto* zone = static_cast<SensibleRectangle*>(s.touchedZone2);
    return zone != nullptr && zone->id == 1001 && s.touchReleased;
}

void cGame::openPauseMenu() {
    ScriptTrace::Call trace("openPauseMenu");
    cGame_Statics& s = cGameStatics();
    if (s.currentState != STATE_GAME) return;
    // Opening it again while it is open keeps the pause's start.
    const bool alreadyOpen = s.paused;
    s.redrawHud = true;
    s.menuKind = 2;
    s.paused = true;
    initMenu(2);
    stopMusic(false);
    s.overlayMenuOpen = true;
    needsRedraw = true;
    if (!alreadyOpen) pauseStartTime = currentTime.load();
}

void cGame::resumeGame() {
    InputLock lock(this);
    cGame_Statics& s = cGameStatics();
    needsRedraw = true;
    s.redrawHud = true;
    // A resume without a matching pause ends here, having asked for no more than a redraw.
    if (!interrupted) return;
    currentTime = static_cast<int64_t>(GetTickCount());
    clearKeyMasks();
    interrupted = false;
    s.confirmAnswer = s.confirmKind == CONFIRM_SCRIPT_QUESTION ? 0 : 1;
    if (!canOpenPauseMenu() && s.currentState != STATE_LOAD_GAME &&
        s.currentState != STATE_CROSS_PROMOTION && !s.paused) {
        continueMusic();
    }
}

void cGame::resumeFromPause() {
    cGame_Statics& s = cGameStatics();
    if (!s.paused) return;
    s.overlayMenuOpen = false;
    // A pause from 10000 to 25000 gives 15000, and each timer moves on by that much, so its age is
    // the same as when the pause began.
    const int64_t paused = currentTime.load() - pauseStartTime;
    shiftTimers(static_cast<int32_t>(paused));
    // A message box open under the pause: its clock moves too, so that
    // closing the box does not shift the world by this pause again.
    if (s.subState == SUBSTATE_DIALOG) dialogStartTime += paused;
    needsRedraw = true;
    s.paused = false;
    if (s.currentMusic != -1) {
        QXLibPlayer::queueCommand(0, 6, 0, 0, 0, 0);
    } else if (s.resumeMusic != -1) {
        requestSound(s.resumeMusic);
    }
}

void cGame::shiftTimers(int32_t delta) {
    if (cGameStatics().currentState != STATE_GAME) return;
    scriptStepTime += delta;
    const int64_t now = currentTime.load();
    for (int32_t i = 0; i < kUnitSlots && units != nullptr && i < units->m_length; ++i) {
        auto* unit = static_cast<cGame_Unit*>(Array::loadReference(units, i));
        if (unit == nullptr) continue;
        unit->actionTime += delta;
        unit->attackTime += delta;
        // A time set during the pause would land in the future: 24000 plus 15000 is past a now of
        // 25000, so it is held at 25000.
        if (unit->actionTime > now) unit->actionTime = now;
        if (unit->attackTime > now) unit->attackTime = now;
    }
    shiftProjectileTimes(delta);
}
