// One frame: the paint guard, the two clocks, the logic passes (repeated
// while a script is skipped), the draw by state and the in-game draw.
#include <atomic>

#include "game/render/QXLibPlayer.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Unit.h"
#include "platform/host/HostGlobals.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/TopLevel.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "wince/WinCE.h"

namespace {

// Runs one whole frame each time paint gets past its guard: a key snapshot, the frame timing, then
// runFrame, whose passes advance the clock, apply a pending state change, run the logic and draw
// the current state. The methods share their data through cGame_Statics and members of the game
// object. Failures travel as a pending exception: runFrame returns early when one is set, and
// paint consumes it. frameTime is measured once per paint and clamped, while frameDelta is renewed
// in each pass that is not interrupted, so the two differ during a skip.
bool exceptionPending() { return ObjectRuntime::pendingException() != nullptr; }

// Paints one bar of h rows at the top and one at the bottom of the virtual screen; g must not be
// null, and its colour is left black.
void blackBars(javax_microedition_lcdui_Graphics* g, int32_t h) {
    g->setColor(0);
    g->fillRect(0, 0, kVirtualScreenWidth, h);
    g->fillRect(0, kVirtualScreenHeight - h, kVirtualScreenWidth, h);
}

}  // namespace

void cGame::paint(javax_microedition_lcdui_Graphics* g) {
    cGame_Statics& s = cGameStatics();
    if (s.appPaused) return;
    // Test-and-set: a paint from the main thread (onShow) and the game
    // thread's own never run a frame at the same time.
    if (s.inPaint.exchange(true)) return;
    // The whole frame runs under the input lock, the first lock it takes,
    // so that no key or pointer handler sees the frame half done.
    InputLock inputLock(this);
    s.screenGraphics = g;
    // Runs before the new frameTime is worked out, so an input lock counts down by the length of
    // the previous frame.
    rollKeyStates();
    const int64_t now = static_cast<int64_t>(GetTickCount());
    // Cutting the difference to 32 bits keeps it right when the tick counter wraps: from
    // 4294967290 to 10 gives 16, not a huge negative number. The next line holds it within 0 to
    // 1000, so a long pause counts as one second at most.
    const int32_t delta = static_cast<int32_t>(static_cast<uint32_t>(now - s.lastPaintTime));
    s.frameTime = delta < 0 ? 0 : (delta > 1000 ? 1000 : delta);
    s.totalPaintTime = static_cast<int32_t>(static_cast<uint32_t>(s.totalPaintTime) +
                                            static_cast<uint32_t>(s.frameTime));
    s.lastPaintTime = now;
    // Frames per second times 100, over the totals so far: 300 frames in 10000 ms give 30000000 /
    // 10001 = 2999, or 29.99. The added 1 avoids a division by zero while no time has passed.
    s.fpsTimes100 = static_cast<int32_t>(static_cast<int64_t>(s.frameCount) * 100000 /
                                         (static_cast<int64_t>(s.totalPaintTime) + 1));
    s.frameCount += 1;
    s.graphics = g;
    runFrame(g);
    if (java_lang_Throwable* thrown = ObjectRuntime::pendingException()) {
        if (ObjectRuntime::instanceOf(thrown, ClassId::java_lang_Exception)) {
            // The frame's handler: the game stops.
            logMessage("cGame::paint: exception in the frame; the game ends");
            ObjectRuntime::printStackTrace();
            ObjectRuntime::clearPendingException();
            s.runState = -1;
        } else {
            // Not the handler's to catch (an Error): logged and cleared so
            // that the next frames run.
            ObjectRuntime::clearAtTopLevel("cGame::paint");
        }
    }
    s.screenGraphics = nullptr;
    // A new return between the guard and this line would leave inPaint set, and each later paint
    // would then leave at once.
    s.inPaint = false;
}

void cGame::runFrame(javax_microedition_lcdui_Graphics* g) {
    cGame_Statics& s = cGameStatics();
    if (getWidth() > getHeight()) {
        wasLandscape = true;
        stopAllSounds();
        paintRotateDevice(static_cast<javax_microedition_lcdui_Graphics*>(s.graphics));
        return;
    }
    if (wasLandscape) {
        wasLandscape = false;
        hideNotify();
        showNotify();
    }
    frameGraphics = static_cast<javax_microedition_lcdui_Graphics*>(s.graphics);
    (void)g;
    int32_t passes = 0;
    // One pass in normal play. The counter rises only while fastForward is set, and it rises even
    // when interrupted skips the body, so the loop still ends.
    do {
        if (!interrupted) {
            updateFrameClock();
            keyTestMode = isMoveKeyActive();
            applyPendingState();
            if (exceptionPending()) return;
            if (update() == 0) {
                if (exceptionPending()) return;
                drawState();
                if (exceptionPending()) return;
                if (s.overlayMenuOpen) paintIngameMenu(frameGraphics);
            }
            if (exceptionPending()) return;
        }
        if (s.fastForward && ++passes >= kMaxFastForwardPasses) {
            // A skip that never meets its end would hold the game thread in
            // this paint for ever: end it as the in-game draw would.
            logMessage("cGame::runFrame: fast-forward cut after %d passes", passes);
            endFastForward();
        }
    } while (s.fastForward);
    startSoundThreadIfStopped();
    updateLongPress();
}

void cGame::updateFrameClock() {
    cGame_Statics& s = cGameStatics();
    if (s.fastForward) {
        rawFrameDelta = 9999;
    } else {
        const uint64_t now = GetTickCount();
        rawFrameDelta = static_cast<int32_t>(static_cast<uint32_t>(now - static_cast<uint64_t>(currentTime.load())));
    }
    // Added before the clamp, so that a negative step brings currentTime back to the real clock
    // after a skip. From 1000, one skipped pass leads to 10999; at tick 1033 the step is -9966,
    // currentTime returns to 1033 and rawFrameDelta becomes 0.
    currentTime += rawFrameDelta;
    if (rawFrameDelta < 0) rawFrameDelta = 0;
    frameDelta = rawFrameDelta;
    stateChangeDelay = 20;
    if (playHours < 24 && s.scriptPhase != SCRIPT_PHASE_RUNNING) {
        playMillis = static_cast<int32_t>(static_cast<uint32_t>(playMillis) +
                                          static_cast<uint32_t>(rawFrameDelta));
        if (playMillis < 0) {
            playMillis = 0;
        } else if (playMillis > 60000) {
            // One pass adds one minute at most and the rest is dropped: 59990 + 33 = 60023 becomes
            // 0 ms and one more minute.
            playMillis = 0;
            playMinutes += 1;
        }
        if (playMinutes >= 60) {
            playMinutes = 0;
            playHours += 1;
        }
        if (playHours >= 24) {
            playHours = 24;
            playMinutes = 0;
            playMillis = 0;
        }
    }
    // The first pass after a state change gives the logic a frameDelta of 0, while rawFrameDelta
    // and the play clock keep the real step.
    if (stateJustChanged) {
        frameDelta = 0;
        stateJustChanged = false;
    } else {
        frameDelta = rawFrameDelta;
    }
}

void cGame::drawState() {
    cGame_Statics& s = cGameStatics();
    javax_microedition_lcdui_Graphics* g = frameGraphics;
    switch (s.currentState) {
        case STATE_BOOT_SPLASH:
            paintBootSplash(g);
            // Set after the splash is painted, so the picture is drawn before a later pass enters
            // firstLoad.
            s.currentState = STATE_FIRST_LOAD;
            break;
        case STATE_MAIN_MENU:
            paintMainMenu(g);
            break;
        case STATE_GAME:
            if (s.subState == SUBSTATE_ITEM_LIST) {
                paintItemList(g);
            } else if (s.subState == SUBSTATE_ITEM_EXCHANGE) {
                paintItemExchange(g);
            } else {
                stepGame();
            }
            if (s.alertTimer > 0) {
                s.alertTimer -= s.frameTime;
                if (s.alertTimer < 0) s.alertTimer = 0;
            }
            drawFlashBorder(g);
            if (s.letterboxHeight >= 1 && g != nullptr) blackBars(g, s.letterboxHeight);
            break;
        case STATE_SPLASH:
            paintSplash(g);
            break;
        case STATE_LOAD_GAME:
            loadGameStep();
            paintLoadingScreen(g);
            break;
        case STATE_LOAD_LEVEL:
            loadLevelStep();
            paintLoadingScreen(g);
            break;
        case STATE_LOAD_MENU:
            runLeaveGameLoadStep();
            paintLoadingScreen(g);
            break;
        case STATE_PAGED_TEXT:
            paintHelp(g);
            updateHelpScreen();
            break;
        case STATE_CROSS_PROMOTION:
            updateCrossPromotionScreen();
            break;
        case STATE_SCROLLING_TEXT:
            paintScrollText(g);
            updateScrollText();
            break;
        case STATE_END_TEXT:
            paintEndText(g);
            break;
        case STATE_FIRST_LOAD:
            firstLoad();
            break;
        default:
            break;
    }
    if (exceptionPending()) return;
    if (suppressSoftKeys == 0 && suppressOverlay == 0 && !s.menuExtraScreen) {
        // A state's painter may leave a narrower clip behind, which would cut off the soft keys.
        if (g != nullptr) g->setClip(0, 0, kVirtualScreenWidth, kVirtualScreenHeight);
        if (!s.fastForward) paintSoftKeys();
    }
    if (s.currentState == STATE_GAME) advanceTouchFeedback();
}

void cGame::stepGame() {
    cGame_Statics& s = cGameStatics();
    // Sub-states with bit 0x100 move the world; without it the scene is still painted but stands
    // still.
    if ((s.subState & 0x100) != 0) {
        updateAnimations();
        updateEnemyAI();
        updateUnitsAndProjectiles();
        runEventCommands();
        clearFrameFlags();
        if (exceptionPending()) return;
    }
    paintGame(frameGraphics);
    if (s.overlayMenuOpen) detectCheatSequence();
}

void cGame::endFastForward() {
    cGame_Statics& s = cGameStatics();
    s.touchedZone2 = nullptr;
    s.touchReleased = false;
    s.fastForward = false;
    // The skip advanced the clock in steps of 9999 ms, so action and attack times are set to 0
    // rather than carried into normal play. Empty slots are passed over.
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        auto* unit = static_cast<cGame_Unit*>(units ? Array::loadReference(units, i) : nullptr);
        if (unit == nullptr) continue;
        unit->actionTime = 0;
        unit->attackTime = 0;
    }
    if (s.pendingSound >= 0) requestSound(s.pendingSound);
}

void cGame::advanceTouchFeedback() {
    const cGame_Statics& s = cGameStatics();
    if (auto* player = static_cast<QXLibPlayer*>(s.touchFeedbackPlayer)) player->update(s.frameTime);
}
