// The main menu, the pause overlay and the list they share.
#include "game/promo/IMarquee.h"
#include "game/render/ScreenDraw.h"
#include "platform/host/HostGlobals.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_System.h"

using namespace screen;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {
// Paints the menu list and handles its input in the same call. Both menu painters first give way
// to an open confirm box; otherwise paintMenuList draws the rows and registers their touch zones,
// updateMenuList turns keys and zones into a selection, and doMenuAction runs the selected id. A
// touch does not run a row at once: its release sets longPressArmed, and the action waits for
// longPressed. The list itself sits in the statics that initMenu fills.
constexpr int32_t kRowStep = 54;
constexpr int32_t kMaxRows = 10;
constexpr int32_t kOptionOffset = 90;

// Gives -1 for a null list or an index outside the array. No case in doMenuAction matches -1, so
// such a selection does nothing.
int32_t menuItem(int32_t i) {
    auto* items = static_cast<IntArray*>(cGameStatics().menuItems);
    if (items == nullptr || i < 0 || i >= items->m_length) return -1;
    return items->data()[i];
}

bool isPromoItem(int32_t id) { return id == 265 || id == 266; }
}  // namespace

// Sets the state and applies it in the same call, so doMenuAction can set values such as the load
// kind after the switch.
void cGame::startStateNow(int32_t state) {
    setState(state, 0);
    applyPendingState();
}

void cGame::paintMainMenu(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    // The early return keeps a key meant for the confirm box from also reaching the list behind
    // it.
    if (s.confirmOpen) {
        paintConfirmBox();
        updateConfirmBox();
        return;
    }
    fillBlackRect(g, viewRect[0], viewRect[1], viewRect[2], viewRect[3]);
    paintFrame(Array::elementOr<ASprite>(s.splashSprites, 0), g, 0, 0, 0);
    paintFrame(Array::elementOr<ASprite>(s.splashSprites, 2), g, 0, s.screenCentreX, s.screenCentreY - 100);
    // While this flag is set the list is neither drawn nor updated. Fire or a release on a zone
    // clears it, and the list comes back on the next call.
    if (s.menuExtraScreen) {
        paintPressKeyPrompt(g, 720);
        if (testKey(KEYS_FIRE) || (s.touchedZone != nullptr && s.touchReleased)) {
            clearSoftKeyTouchZones();
            clearTouchZones();
            s.menuExtraScreen = false;
        }
        return;
    }
    paintMenuList();
    updateMenuList();
}

void cGame::paintIngameMenu(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    if (s.confirmOpen) {
        paintConfirmBox();
        updateConfirmBox();
        return;
    }
    // Tested before the counter below, so suppressOverlay does not run down during these two
    // states.
    if (s.currentState == STATE_PAGED_TEXT || s.currentState == STATE_LOAD_LEVEL) return;
    if (suppressOverlay > 0) {
        --suppressOverlay;
        return;
    }
    const int32_t n = s.menuItemCount < kMaxRows ? s.menuItemCount : kMaxRows;
    // Replaces the fixed menuY from initMenu, because the row count varies. Eight rows take (8 +
    // 1) * 54 = 486 off the screen height; half of the rest plus 80 is the centre of the first
    // row.
    s.menuY = ((kVirtualScreenHeight - (n + 1) * kRowStep) >> 1) + 80;
    paintFrame(menuSprite(), g, 0, 240, 400);
    const int32_t c = s.cornerZoneSize;
    // Ids 500 to 504 lie outside the 50 to 99 range that updateMenuList reads as rows, so these
    // zones never move the selection.
    addTouchZone(0, 0, c, c, 500);
    addTouchZone(kVirtualScreenWidth - c, 0, c, c, 501);
    addTouchZone(0, kVirtualScreenHeight - c, c, c, 502);
    addTouchZone(kVirtualScreenWidth - c, kVirtualScreenHeight - c, c, c, 503);
    addTouchZone(240 - c / 2, 0, c, c, 504);
    paintMenuList();
    updateMenuList();
}

void cGame::paintMenuList() {
    cGame_Statics& s = cGameStatics();
    auto* g = static_cast<Graphics*>(s.graphics);
    ASprite* sprite = menuSprite();
    ASprite* font = titleFont();
    int32_t y = s.menuY;
    // Fewer than ten items need no scrolling. With 12 items and menuFirstVisible at 2, rows 2 to
    // 11 are drawn.
    const int32_t end = s.menuItemCount < kMaxRows ? s.menuItemCount : s.menuFirstVisible + kMaxRows;
    measureButton(sprite, 1, 0);
    const bool blink = blinkPhase() && s.longPressArmed;
    for (int32_t i = s.menuFirstVisible; i < end; ++i, y += kRowStep) {
        const int32_t id = menuItem(i);
        const bool selected = i == s.menuSelection;
        int32_t palette = selected ? 1 : 0;
        if (isPromoItem(id)) palette = selected ? 4 : 3;
        if (blink && isPromoItem(id)) palette = 3;
        setPalette(font, palette);
        // Item i owns frames 2i + 1 (plain) and 2i + 2 (selected), so item 3 uses 7 and 8. An
        // armed row blinks by dropping back to its plain frame.
        paintFrame(sprite, g, selected && !blink ? 2 * i + 2 : 2 * i + 1, 240, y);
        const int32_t w = s.buttonWidth, h = s.buttonHeight;
        // The id carries the list index, not the place on screen, so subtracting 50 gives the
        // right selection even in a scrolled list.
        addTouchZone(240 - w / 2, y - h / 2, w, h, 50 + i);
        String* label = getText(id);
        if (label != nullptr) label = label->toUpperCase();
        const bool option = id == 268 || id == 11 || id == 14;
        drawLabel(g, font, label, option ? s.menuX - kOptionOffset : s.menuX, y + 8, 3);
        // Item 268 is handled here because paintOptionValue returns at once unless the pause menu
        // is up.
        if (id == 268) {
            drawLabel(g, font, getText(s.soundEnabled ? 280 : 281), s.menuX + kOptionOffset, y + 8, 3);
        } else if (option) {
            paintOptionValue(id, s.menuX + kOptionOffset, y + 8);
        }
        if (id == 265) {
            IMarquee::drawNewIcon(g, static_cast<javax_microedition_lcdui_Image*>(s.titleImage),
                                  s.titleTextWidth + 68, y - 11, 20);
        }
    }
    s.touchZonesLocked = true;
    // The fonts are shared with other painters, so the last row's palette must not stay set.
    setPalette(font, 0);
    setPalette(bodyFont(), 0);
}

void cGame::paintOptionValue(int32_t id, int32_t x, int32_t y) {
    cGame_Statics& s = cGameStatics();
    if (s.menuKind != 2) return;
    int32_t text = -1;
    if (id == 11) text = s.soundEnabled ? 280 : 281;
    if (id == 14) text = activeCharacter == 1 ? 15 : 16;
    if (text >= 0) drawLabel(static_cast<Graphics*>(s.graphics), titleFont(), getText(text), x, y, 3);
}

void cGame::updateMenuList() {
    cGame_Statics& s = cGameStatics();
    const int32_t zone = touchedId();
    if (zone >= 50 && zone <= 99) {
        // Once a row is armed, sliding to another row no longer changes what will run.
        if (!s.longPressArmed && zone - 50 != s.menuSelection) {
            s.menuSelection = zone - 50;
            playSoundEffect(SOUND_MENU_MOVE);
        }
        if (s.touchReleased) {
            bool arm = true;
            // The character switch arms only if it could happen now: player enabled, play
            // substate, no active script and canSwitchCharacter() agreeing.
            if (menuItem(s.menuSelection) == 14) {
                arm = !playerDisabled && s.subState == SUBSTATE_PLAY && !isScriptActive() &&
                      canSwitchCharacter();
            }
            if (arm) {
                s.longPressArmed = true;
                s.touchedZone = nullptr;
                s.touchReleased = false;
            }
        }
    }
    const int32_t count = s.menuItemCount;
    if (testKey(KEYS_UP) || releasedOn(1)) {
        playSoundEffect(SOUND_MENU_MOVE);
        if (s.menuSelection > 0) {
            --s.menuSelection;
            if (s.menuSelection < s.menuFirstVisible && s.menuFirstVisible > 0) --s.menuFirstVisible;
        } else {
            // Up from the first item wraps to the last and shows it on the bottom row: 12 items
            // give selection 11 and first visible 2.
            s.menuSelection = count - 1;
            s.menuFirstVisible = count > kMaxRows ? count - kMaxRows : 0;
        }
        clearSoftKeyTouchZones();
        clearTouchZones();
    } else if (testKey(KEYS_DOWN) || releasedOn(2)) {
        playSoundEffect(SOUND_MENU_MOVE);
        if (s.menuSelection < count - 1) {
            ++s.menuSelection;
            // The window follows only when the selection leaves it: from first visible 0, moving
            // to item 10 passes row 9 and scrolls by one.
            if (s.menuSelection > s.menuFirstVisible + kMaxRows - 1) ++s.menuFirstVisible;
        } else {
            s.menuSelection = 0;
            s.menuFirstVisible = 0;
        }
        clearSoftKeyTouchZones();
        clearTouchZones();
    }
    if (testKey(KEYS_FIRE) || testKey(KEY_SOFT_LEFT) || s.longPressed) {
        clearSoftKeyTouchZones();
        clearTouchZones();
        // Cleared before the action runs, so one long press triggers one action.
        s.longPressed = false;
        const int32_t id = menuItem(s.menuSelection);
        if (id != 268 && id != 11) playSoundEffect(SOUND_MENU_SELECT);
        doMenuAction();
        return;
    }
    if (testKey(KEY_SOFT_RIGHT) || (s.touchReleased && touchedId2() == 1002)) {
        clearSoftKeyTouchZones();
        clearTouchZones();
        menuBack();
    }
}

void cGame::menuBack() {
    if (cGameStatics().menuKind != 2) return;
    resumeFromPause();
    playSoundEffect(SOUND_MENU_BACK);
}

namespace {
// Saving is possible only between scripts, on a level that allows it and
// while the controlled character stands still.
bool canSaveNow(cGame* game) {
    cGame_Statics& s = cGameStatics();
    if (s.currentState != cGame::STATE_GAME || s.subState != cGame::SUBSTATE_PLAY) return false;
    // Either condition is enough to go on: eventQueueState 2 permits a save in a non-idle script
    // phase, and an idle phase permits it whatever the queue state.
    if (game->eventQueueState != 2 && s.scriptPhase != cGame::SCRIPT_PHASE_IDLE) return false;
    if (game->playerDisabled || game->level == 3) return false;
    cGame_Players* p = game->activePlayer;
    return p != nullptr && p->unit != nullptr && p->unit->action == 0;
}
}  // namespace

void cGame::doMenuAction() {
    cGame_Statics& s = cGameStatics();
    switch (menuItem(s.menuSelection)) {
        case 9:
            resumeFromPause();
            break;
        case 11:
        case 268:
            s.soundEnabled = s.soundEnabled ? 0 : 1;
            applySoundOption();
            break;
        case 14:
            toggleCharacter();
            break;
        case 20:
            if (canSaveNow(this)) {
                if (s.savedGameExists) {
                    openConfirmBox(1, 297, CONFIRM_SAVE);
                } else {
                    saveGame();
                    // Rebuilding tests savedGameExists again, so item 21, removed while there was
                    // no save, can return. It also moves the selection back to the first row.
                    initMenu(2);
                }
            } else {
                openConfirmBox(0, 291, 293);
            }
            break;
        case 21:
            s.newGameFlag = 1;
            openConfirmBox(1, 291, 294);
            break;
        case 22:
        case 23:
            openConfirmBox(1, 291, 294);
            break;
        case 260:
            if (s.savedGameExists) {
                openConfirmBox(2, -1, CONFIRM_NEW_GAME);
            } else {
                startNewGameLoad();
            }
            s.newGameFlag = 0;
            break;
        case 261:
            startStateNow(STATE_LOAD_GAME);
            setLoadKind(LOAD_CONTINUE);
            s.newGameFlag = 1;
            s.skipDisabled = true;
            break;
        case 263:
            // Item 263 is in both menus, so the kind is noted before the state changes.
            s.helpReturnMenu = s.menuKind;
            startStateNow(STATE_PAGED_TEXT);
            break;
        case 264:
            initScrollText();
            s.scrollTextReturnMenu = s.menuKind;
            startStateNow(STATE_SCROLLING_TEXT);
            break;
        case 265:
            startStateNow(STATE_CROSS_PROMOTION);
            break;
        case 266:
            stopMusic(true);
            openCrossPromotionLink();
            break;
        case 267:
            openConfirmBox(2, -1, CONFIRM_QUIT);
            break;
        default:
            break;
    }
}
