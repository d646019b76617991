// The logic step of each frame pass (soft keys, script skip, pause menu,
// splash timer, the game over and the controller by sub-state), the world's
// unit and projectile pass and the per-frame flags it clears.
#include "game/scripts/ScriptIds.h"
#include "game/shell/SensibleRectangle.h"
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"

namespace {

constexpr int32_t kScriptGameOver = 732;
constexpr int32_t kSplashMs = 10000;
constexpr int32_t kZoneLeftSoftKey = 1001;
constexpr int32_t kZoneWholeScreen = 1003;

// A null zone counts as not released, so callers can pass whatever was touched last without
// testing it.
bool isReleasedOn(Object* zone, int32_t id) {
    auto* z = static_cast<SensibleRectangle*>(zone);
    return z != nullptr && z->id == id && cGameStatics().touchReleased;
}

// Only a script running in the game state can be skipped, and not while a menu is open or a skip
// is already under way. The listed scripts and the two dial and code screens are excluded.
bool isSkippable(const cGame_Statics& s, int32_t step) {
    if (s.scriptPhase != cGame::SCRIPT_PHASE_RUNNING || s.currentState != cGame::STATE_GAME)
        return false;
    if (s.overlayMenuOpen || s.fastForward) return false;
    switch (s.scriptId) {
        case 0:
        case 570:
        case 730:
        case 731:
        case kScriptGameOver:
            return false;
        default:
            break;
    }
    // Step 31 of this script can still be skipped; from step 32 on it has to play out.
    if (s.scriptId == ScriptId::SCRIPT_540 && step >= 32) return false;
    return s.subState != cGame::SUBSTATE_CODE_ENTRY && s.subState != cGame::SUBSTATE_DIAL;
}

}  // namespace

// Returns 1 only when the splash gives way to the main menu, and 0 on all other paths. Soft keys
// come first, then the splash, then a dying or dead character; a controller gets the frame only if
// none of these has ended it.
int32_t cGame::update() {
    cGame_Statics& s = cGameStatics();
    const bool frameMode = keyTestMode;
    // The mode is switched just for these readings and put back before any controller runs, so
    // their own key tests work in the frame's mode.
    keyTestMode = true;
    const bool confirmPressed = testKey(KEYS_FIRE) || testKey(KEY_SOFT_LEFT);
    const bool rightSoftPressed = testKey(KEY_SOFT_RIGHT);
    keyTestMode = frameMode;

    s.skipAllowed = isSkippable(s, scriptStep) ? 1 : 0;
    const bool softKeyReleased = isReleasedOn(s.touchedZone2, kZoneLeftSoftKey);
    // The left soft key has two uses, and skipping takes precedence over the pause menu. Because
    // of the else branch below, the menu cannot open while fastForward is on.
    if (s.skipAllowed != 0 && (testKey(KEY_SOFT_LEFT) || softKeyReleased)) {
        s.pendingSound = -1;
        s.fastForward = true;
        s.touchKey = 0;
    } else if (!s.fastForward) {
        if (s.overlayMenuOpen) return 0;
        // hintFlag holds back only the touch button; the key opens the menu regardless of it.
        if ((testKey(KEY_SOFT_LEFT) && canOpenPauseMenu()) ||
            (softKeyReleased && canOpenPauseMenu() && s.hintFlag == 0)) {
            clearSoftKeyTouchZones();
            clearTouchZones();
            openPauseMenu();
            return 0;
        }
    }

    if (s.currentState == STATE_SPLASH) {
        splashTime += s.frameTime;
        if (splashTime > kSplashMs) {
            setState(STATE_MAIN_MENU, SUBSTATE_MAIN_MENU);
            openConfirmBox(2, -1, CONFIRM_SOUND_QUESTION);
            // Gives up the reference in slot 1 once the splash is over, so this array no longer
            // keeps that sprite alive.
            Array::storeReference(static_cast<Array*>(s.splashSprites), 1, nullptr);
            return 1;
        }
        return 0;
    }
    if (s.currentState != STATE_GAME) return 0;

    cGame_Unit* unit = activePlayer != nullptr ? activePlayer->unit : nullptr;
    if (ObjectRuntime::isNullReported(unit)) return 0;
    if (unit->action == ACTION_DYING || unit->action == ACTION_DEAD) {
        // A screen opened in the frame the character was hurt stops the
        // world, and with it the death; its own input is never read from
        // here. It gives way as the game-over rule below does.
        if (s.scriptId != kScriptGameOver && (s.subState & SUBSTATE_WORLD_RUNS) == 0) {
            clearSoftKeyTouchZones();
            clearTouchZones();
            s.subState = SUBSTATE_PLAY;
        }
        // No controller runs while the death plays out; the game-over script is asked for only
        // when the action has become dead.
        if (unit->action == ACTION_DYING) return 0;
        if (s.scriptId != kScriptGameOver) {
            advanceScript(true);
            // Once: while the start waits in the ring, more would only fill it.
            if (!isScriptStartQueued(kScriptGameOver)) queueWaitScriptEvent(false, kScriptGameOver, 0);
        } else if (confirmPressed || isReleasedOn(s.touchedZone, kZoneWholeScreen)) {
            clearSoftKeyTouchZones();
            clearTouchZones();
            s.subState = SUBSTATE_PLAY;
        }
        return 0;
    }

    // Exactly one controller runs per frame, chosen by the sub-state as it is now; a change made
    // inside a controller takes effect on the next call.
    switch (s.subState) {
        case SUBSTATE_PLAY:
            updateExploration(rightSoftPressed);
            break;
        case SUBSTATE_AIM:
            updateCombatStance(confirmPressed);
            break;
        case SUBSTATE_AIM_SELECT:
            updateTargetSelection();
            break;
        case SUBSTATE_AIM_CLOSING:
            updateClosingReticle();
            break;
        case SUBSTATE_SHOT:
            updateShot();
            break;
        case SUBSTATE_ITEM_LIST:
            updateItemList(confirmPressed, rightSoftPressed);
            break;
        case SUBSTATE_DIALOG:
            updateMessageBox(confirmPressed, rightSoftPressed);
            break;
        case SUBSTATE_CODE_ENTRY:
            updateCodeEntry(confirmPressed);
            break;
        case SUBSTATE_ITEM_EXCHANGE:
            updateExchangeScreen(confirmPressed, rightSoftPressed);
            break;
        case SUBSTATE_DIAL:
            updateDial();
            break;
        default:
            break;
    }
    return 0;
}

// Looks through the entries that have not run yet without changing the ring.
bool cGame::isScriptStartQueued(int32_t id) {
    if (eventQueueState == QUEUE_EMPTY) return false;
    // Adding the size keeps the difference from going negative: in a ring of twenty, read 18 and
    // write 3 give 5 entries, in slots 18, 19, 0, 1 and 2.
    int32_t pending = (eventWriteIndex - eventReadIndex + kEventRingSize) % kEventRingSize;
    // The ring is known not to be empty at this point, so equal indices mean that every slot is
    // taken.
    if (pending == 0) pending = kEventRingSize;
    int32_t i = eventReadIndex;
    // The entry at the read index has already run while the ring waits.
    if (eventQueueState == QUEUE_WAITING) {
        i = (i + 1) % kEventRingSize;
        pending -= 1;
    }
    for (; pending > 0; --pending, i = (i + 1) % kEventRingSize) {
        auto* event = Array::elementOr<cGame_Event>(eventQueue, i);
        if (event != nullptr && event->kind == EVENT_START_SCRIPT && event->param1 == id) return true;
    }
    return false;
}

void cGame::updateUnitsAndProjectiles() {
    if (cGameStatics().overlayMenuOpen) return;
    // A knife strike at nothing leaves the later units and the flight to
    // the next frame.
    if (!updateUnitLogic()) return;
    updateProjectiles();
}

// These flags last for one frame, so this has to run after everything that reads them. With a menu
// open they are kept, since the world's passes stand still as well and have not used them yet.
void cGame::clearFrameFlags() {
    if (cGameStatics().overlayMenuOpen) return;
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        if (auto* unit = Array::elementOr<cGame_Unit>(units, i)) unit->actionChanged = false;
    }
    for (int32_t i = 0; i < kEffectSlots; ++i) {
        if (auto* effect = Array::elementOr<cGame_Feedback>(effects, i)) effect->started = false;
    }
    for (int32_t i = 0; i < kProjectileSlots; ++i) {
        auto* projectile = Array::elementOr<cGame_Projectile>(projectiles, i);
        // A projectile's flag sits on its sprite, which can be missing, whereas an effect carries
        // its own.
        if (projectile != nullptr && projectile->sprite != nullptr) projectile->sprite->started = false;
    }
}
