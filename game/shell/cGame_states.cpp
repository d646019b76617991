// The state machine: requests, the entry work of each state, a new game and
// the level-change request.
#include "game/render/ASprite.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_AStarNode.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "game/promo/IMarquee.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/Class.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_Exception.h"
#include "runtime/lang/java_lang_Throwable.h"

namespace {

void setAmmo(cGame_Players* player) {
    if (player == nullptr || ObjectRuntime::isNullReported(player->ammo)) return;
    static constexpr int32_t kStartAmmo[] = {0, 20, 6, 10, 4, 0};
    for (int32_t i = 0; i < 6 && i < player->ammo->m_length; ++i) {
        Array::storeByte(player->ammo, i, kStartAmmo[i]);
    }
}

// Gives 0 when the table is missing or too short, in which case newGame adds item number 0 once
// more. The index must not be negative.
int32_t equipmentSlot(int32_t i) {
    auto* slots = static_cast<Array*>(cGameStatics().equipmentSlots);
    if (ObjectRuntime::isNullReported(slots) || i >= slots->m_length) return 0;
    return Array::loadIntOrReference(slots, i);
}

}  // namespace

// Only records the request; applyPendingState does the entry work and changes currentState. A
// second call before that replaces the first request.
void cGame::setState(int32_t state, int32_t sub) {
    ScriptTrace::Call trace("setState", state, sub);
    cGame_Statics& s = cGameStatics();
    // The two text states leave the music running. For the others it stops, but resumeMusic is
    // kept so that it can be started again.
    if (state != STATE_PAGED_TEXT && state != STATE_SCROLLING_TEXT) {
        stopMusic(false);
    }
    pendingState = static_cast<int8_t>(state);
    s.pendingSubState = sub;
    stateChangeDelay = 500;
    stateJustChanged = true;
}

// Returns false when the unit array cannot be made or the item definitions fail to load. The
// caller then leaves the state pending, so a later pass runs all of this again from the top.
bool cGame::enterGameState() {
    cGame_Statics& s = cGameStatics();
    s.tutorialActive = 0;
    auto* splash = static_cast<Array*>(s.splashSprites);
    // Drops the two splash sprites that the main menu's entry loads; entering the menu again
    // reloads them.
    if (splash != nullptr) {
        Array::storeReference(splash, 2, nullptr);
        Array::storeReference(splash, 0, nullptr);
    }
    units = ObjectRuntime::newObjectArray(nullptr, kUnitSlots);
    if (units == nullptr) return false;
    // Slots 0 and 1 refer to the characters' own units, so a change made through the array is seen
    // through player1 and player2 as well. The remaining slots get new units.
    Array::storeReference(units, 0, player1 != nullptr ? player1->unit : nullptr);
    Array::storeReference(units, 1, player2 != nullptr ? player2->unit : nullptr);
    for (int32_t i = 2; i < kUnitSlots; ++i) {
        Array::storeReference(units, i, ObjectRuntime::make<cGame_Unit>(this));
    }
    drawListIndex = ObjectRuntime::newShortArray(150);
    drawListKind = ObjectRuntime::newByteArray(150);
    playerDisabled = false;
    byteClearedAtGameEntry = 0;
    if (activePlayer != nullptr) {
        activePlayer->turnLeftPending = false;
        activePlayer->turnRightPending = false;
        activePlayer->turnAroundPending = false;
    }
    if (!loadItemDefinitions()) return false;
    // These are only starting places: continueGame spawns both types again at their saved cells,
    // and newGame moves the second character's unit to cell 10, 10.
    spawnUnit(0, 29, 47, 3);
    spawnUnit(1, 30, 47, 3);
    pathNodes = ObjectRuntime::newObjectArray(nullptr, 150);
    if (pathNodes != nullptr) {
        for (int32_t i = 0; i < 150; ++i) {
            Array::storeReference(pathNodes, i, ObjectRuntime::make<cGame_AStarNode>(this));
        }
    }
    shakeTimer = 0;
    scriptCounter = 0;
    scriptStep = 0;
    playerDisabled = false;
    if (player1 != nullptr) player1->aimStance = false;
    if (player2 != nullptr) player2->aimStance = false;
    // Enters whatever level holds now, so callers must set it before the state is applied, as
    // newGame and continueGame both do.
    enterLevel(level, false);
    return true;
}

// Leaves an exception pending for the frame's handler and does not count it as a retry; only
// failures without one are counted.
void cGame::gameEntryFailed() {
    cGame_Statics& s = cGameStatics();
    // An exception from the item definitions ends the game through the
    // frame's handler; say why first.
    if (java_lang_Throwable* thrown = ObjectRuntime::pendingException()) {
        Class* cause = Object::getClass(thrown);
        logMessage("cGame::applyPendingState: the item definitions failed (%s); the game ends",
                   cause != nullptr && cause->m_name != nullptr ? cause->m_name : "?");
        s.gameEntryRetries = 0;
        return;
    }
    // Without one the entry is tried again next frame, but not for ever.
    s.gameEntryRetries += 1;
    // With a limit of 3, for example, the first two failed passes return here and the third
    // throws.
    if (s.gameEntryRetries < kMaxLoadRetries) return;
    logMessage("cGame::applyPendingState: the game could not be entered in %d passes; the game ends",
               s.gameEntryRetries);
    s.gameEntryRetries = 0;
    ObjectRuntime::throwNew<java_lang_Exception>();
}

// currentState changes only at the end, so the entry work still sees the old state. A failed game
// entry returns before that point and keeps pendingState set.
void cGame::applyPendingState() {
    cGame_Statics& s = cGameStatics();
    if (pendingState == NO_PENDING_STATE) return;
    switch (pendingState) {
        case STATE_MAIN_MENU: {
            s.packageMode = 1;
            openPackage(ObjectRuntime::stringLiteral(LiteralId::kSplashPackage), nullptr, 0);
            auto* splash = static_cast<Array*>(s.splashSprites);
            if (splash != nullptr) {
                Array::storeReference(splash, 2, loadSprite(2, true, true));
                Array::storeReference(splash, 0, loadSprite(0, true, true));
            }
            closePackage();
            // Reads the options record through saveBuffer, so whatever the buffer held before is
            // overwritten. It runs before initMenu so that the menu is set up after the flag is
            // refreshed.
            refreshSavedGameFlag();
            initMenu(0);
            break;
        }
        case STATE_GAME:
            if (!enterGameState()) {
                gameEntryFailed();
                return;
            }
            s.gameEntryRetries = 0;
            break;
        case STATE_SPLASH:
            splashTime = 0;
            break;
        case STATE_LOAD_GAME:
        case STATE_LOAD_LEVEL:
        case STATE_LOAD_MENU:
            loadStepCount = pendingState == STATE_LOAD_GAME    ? kGameLoadSteps
                            : pendingState == STATE_LOAD_LEVEL ? kLevelLoadSteps
                                                               : kMenuLoadSteps;
            loadStep = 0;
            // Clears any earlier kind, so setLoadKind has to be called after the load state has
            // been applied, not before.
            loadKind = -1;
            // setState has already stopped the music but kept resumeMusic; this call forgets that
            // too, so continueMusic starts nothing until music is requested again.
            stopMusic(true);
            break;
        case STATE_PAGED_TEXT:
            s.helpPage = 0;
            break;
        case STATE_CROSS_PROMOTION:
            IMarquee::enter(getText(290), 0);
            break;
        default:
            break;
    }
    s.currentState = pendingState;
    pendingState = NO_PENDING_STATE;
    clearSoftKeyTouchZones();
    clearTouchZones();
}

// Level and story flag are set before the state is applied because the entry reads them; the
// characters' items, weapons and ammo are set after it. continueGame also falls back to this when
// the saved record cannot be used, sometimes with the game state already entered.
void cGame::newGame() {
    cGame_Statics& s = cGameStatics();
    newGameStarted = true;
    level = 0;
    storyFlag = 0;
    if (levelVisited != nullptr) {
        for (int32_t i = 0; i < 4 && i < levelVisited->m_length; ++i) levelVisited->data()[i] = false;
    }
    setState(STATE_GAME, SUBSTATE_PLAY);
    clearGameFields();
    applyPendingState();
    if (ObjectRuntime::pendingException() != nullptr) return;
    if (player1 != nullptr) {
        player1->ownedItemCount = 0;
        addInventoryItem(0, 1);
        addInventoryItem(equipmentSlot(0), 1);
        player1->selectedItem = 0;
        player1->weapon = 0;
        setAmmo(player1);
    }
    // The number and the two pointers must agree: saveProgress stores only the number, and
    // continueGame rebuilds the pointers from it.
    activeCharacter = 1;
    activePlayer = player1;
    partnerPlayer = player2;
    if (player1 != nullptr) player1->level = 0;
    if (player2 != nullptr) {
        player2->level = 0;
        player2->ownedItemCount = 0;
        addInventoryItem(0, 2);
        addInventoryItem(equipmentSlot(0), 2);
        // The second character starts with one equipment item more than the first, and with weapon
        // 1 instead of 0.
        addInventoryItem(equipmentSlot(1), 2);
        player2->selectedItem = 0;
        player2->weapon = 1;
        setAmmo(player2);
    }
    playHours = 0;
    playMinutes = 0;
    playMillis = 0;
    for (int32_t& counter : statistics) counter = 0;
    s.hintFlag = 1;
    // Has to follow applyPendingState, whose entry work spawns this character's unit type at cell
    // 30, 47.
    if (player2 != nullptr && player2->unit != nullptr) {
        player2->unit->cellX = 10;
        player2->unit->cellY = 10;
    }
    s.tutorialActive = 0;
    s.newGameFlag = 0;
}

// The request is applied within this call, so on return currentState is already STATE_LOAD_LEVEL.
// From then on requestSound queues nothing, though a music number is still noted in resumeMusic.
void cGame::requestLevelChange(int32_t newLevel, bool saveLevel) {
    ScriptTrace::Call trace("requestLevelChange", newLevel, saveLevel);
    saveLevelOnLeave = saveLevel;
    suppressSoftKeys = 1;
    nextLevel = newLevel;
    setState(STATE_LOAD_LEVEL, 0);
    applyPendingState();
}
