// The modal question or notice over the menus.
#include "game/render/ScreenDraw.h"
#include "game/scripts/ScriptTrace.h"
#include "platform/host/HostGlobals.h"
#include "runtime/String.h"

using namespace screen;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {
constexpr int32_t kPlainButton = 37;
constexpr int32_t kLitButton = 38;

String* upperText(int32_t id) {
    String* t = cGame::getText(id);
    // A missing text gives null, which drawLabel accepts by drawing nothing.
    return t != nullptr ? t->toUpperCase() : nullptr;
}
}  // namespace

// Only records the question and opens the box; painting and input happen in paintConfirmBox and
// updateConfirmBox. The kind serves twice, as the id of the text shown and as the choice of action
// in applyConfirmAnswer.
void cGame::openConfirmBox(int32_t style, int32_t title, int32_t kind) {
    ScriptTrace::Call trace("openConfirmBox", style, title, kind);
    cGame_Statics& s = cGameStatics();
    s.confirmTitle = title;
    s.confirmAnswer = 1;
    s.confirmOpen = true;
    s.confirmStyle = style;
    s.confirmKind = kind;
    // The zones of the screen underneath are removed, so a touch cannot reach its buttons through
    // the box.
    clearSoftKeyTouchZones();
    clearTouchZones();
    // Answer 0 carries the question out and 1 declines it. Other boxes start on 1, so a hasty
    // press changes little; the script question starts on 0.
    if (kind == CONFIRM_SCRIPT_QUESTION) s.confirmAnswer = 0;
}

// Painting also registers the touch zones that updateConfirmBox reads, so the box cannot be
// answered by touch before it has been painted.
void cGame::paintConfirmBox() {
    cGame_Statics& s = cGameStatics();
    auto* g = static_cast<Graphics*>(s.graphics);
    if (g == nullptr) return;
    ASprite* sprite = menuSprite();
    ASprite* title = titleFont();
    ASprite* body = bodyFont();
    measureButton(sprite, kPlainButton, 0);
    // The button size comes back through the shared statics, so it is copied before anything else
    // can measure another button.
    const int32_t w = s.buttonWidth, h = s.buttonHeight;
    const bool blink = s.longPressArmed && blinkPhase();
    // One of the two buttons: lit when selected, except in the blink phase.
    auto button = [&](int32_t answer, int32_t x, int32_t y, int32_t labelY, int32_t text, int32_t zone) {
        const bool lit = s.confirmAnswer == answer && !blink;
        paintFrame(sprite, g, lit ? kLitButton : kPlainButton, x, y);
        setPalette(title, lit ? 1 : 0);
        drawLabel(g, title, upperText(text), x, labelY, 3);
        setPalette(title, 0);
        // The zone is centred on the button position: with w 100 and x 120 it runs from 70 to 170.
        addTouchZone(x - w / 2, y - h / 2, w, h, zone);
    };
    // Style 2 fills the whole screen and shows no title. Style 1 is a framed box with two buttons,
    // and other styles get one button.
    if (s.confirmStyle == 2) {
        fillBlackRect(g, 0, 0, kVirtualScreenWidth, kVirtualScreenHeight);
        drawTextBox(g, getText(s.confirmKind), 0, 240, 300, 0, 0, 472, kVirtualScreenHeight, fontPalette,
                    0x24);
        button(0, 120, 430, 438, 1, 10);
        button(1, 360, 430, 438, 2, 11);
    } else {
        paintFramedBox(g, 10, 260, 460, 200);
        g->setColor(8, 76, 82);
        g->drawLine(11, 291, 468, 291);
        setPalette(body, 4);
        drawText(g, getText(s.confirmTitle), 240, 261, 0, 0x24);
        setPalette(body, 3);
        drawTextBox(g, getText(s.confirmKind), 0, 12, 293, 12, 293, 470, 493, fontPalette, 0x14);
        if (s.confirmStyle == 1) {
            const bool script = s.confirmKind == CONFIRM_SCRIPT_QUESTION;
            button(0, 120, 410, 410, script ? 1 : 295, 10);
            button(1, 360, 410, 410, script ? 2 : 296, 11);
        } else {
            // The single button is lit whatever the current answer is, and its zone 11 selects
            // answer 1.
            paintFrame(sprite, g, blink ? kPlainButton : kLitButton, 240, 410);
            drawLabel(g, title, upperText(295), 240, 410, 3);
            addTouchZone(240 - w / 2, 410 - h / 2, w, h, 11);
        }
    }
    // The font is shared with the other screens, so its palette is put back.
    setPalette(body, 0);
    s.touchZonesLocked = true;
}

void cGame::updateConfirmBox() {
    cGame_Statics& s = cGameStatics();
    // Only the two button zones give an answer.
    const int32_t zone = touchedId();
    if ((zone == 10 || zone == 11) && !s.longPressArmed) {
        // Zone 10 gives answer 0 and zone 11 answer 1. Lifting the finger does not confirm yet: it
        // arms the button, which blinks, and the box closes once longPressed is set.
        s.confirmAnswer = zone - 10;
        if (s.touchReleased) {
            s.touchReleased = false;
            s.touchedZone = nullptr;
            s.longPressArmed = true;
        }
    }
    // A one-button box still takes left and right: the answer then decides
    // what fire does.
    if (testKey(KEYS_LEFT) || testKey(KEYS_RIGHT)) {
        // Left wins when both keys are down.
        s.confirmAnswer = testKey(KEYS_LEFT) ? 0 : 1;
        playSoundEffect(SOUND_MENU_MOVE);
        return;
    }
    if (testKey(KEYS_FIRE) || testKey(KEY_SOFT_LEFT) || s.longPressed) {
        clearSoftKeyTouchZones();
        clearTouchZones();
        s.longPressed = false;
        // The box is closed before the answer is applied, because applyConfirmAnswer may open
        // another one, which would otherwise be closed again.
        s.confirmOpen = false;
        playSoundEffect(SOUND_MENU_SELECT);
        applyConfirmAnswer();
        return;
    }
    // The right soft key closes the box without applying an answer. The sound and script questions
    // do not allow this and have to be answered.
    if (testKey(KEY_SOFT_RIGHT) && s.confirmKind != CONFIRM_SOUND_QUESTION && s.confirmKind != CONFIRM_SCRIPT_QUESTION) {
        clearSoftKeyTouchZones();
        clearTouchZones();
        s.longPressed = false;
        s.confirmOpen = false;
        playSoundEffect(SOUND_MENU_BACK);
    }
}

void cGame::applyConfirmAnswer() {
    cGame_Statics& s = cGameStatics();
    const int32_t kind = s.confirmKind;
    // Declining mostly just closes the box. The script question instead leaves for the menu, and
    // the sound question goes on to the extra screen with soundEnabled unchanged.
    if (s.confirmAnswer == 1) {
        if (kind == CONFIRM_SCRIPT_QUESTION) {
            stopMusic(false);
            setState(STATE_LOAD_MENU, 0);
            resumeFromPause();
            s.scriptPhase = SCRIPT_PHASE_IDLE;
            s.scriptId = 0;
        } else if (kind == CONFIRM_SOUND_QUESTION) {
            s.menuExtraScreen = true;
        }
        clearKeyMasks();
        return;
    }
    switch (kind) {
        case CONFIRM_SOUND_QUESTION:
            s.soundEnabled = 1;
            s.menuExtraScreen = true;
            requestSound(MUSIC_MENU);
            playSoundEffect(SOUND_MENU_SELECT);
            break;
        case CONFIRM_NEW_GAME:
            level = 0;
            progressFlag1 = false;
            progressFlag2 = false;
            // The saved game is marked as gone and the options are stored before the new game
            // starts to load.
            s.savedGameExists = 0;
            saveOptions();
            startNewGameLoad();
            break;
        case CONFIRM_SCRIPT_QUESTION:
            if (s.savedGameExists) {
                // continueGame returns 0 when it fails, and only then is resumeFromPause called
                // here.
                if (!continueGame()) resumeFromPause();
                loadLevelSprites();
            } else {
                resumeFromPause();
                newGame();
            }
            s.scriptPhase = SCRIPT_PHASE_IDLE;
            s.scriptId = 0;
            stopMusic(false);
            break;
        case CONFIRM_SAVE:
            saveGame();
            break;
        case CONFIRM_QUIT:
            quitApplication(true);
            break;
        default: {
            // Other kinds do not name an action themselves, so the selected menu item decides. A
            // missing list or an index outside it gives -1, which matches none of the items.
            auto* items = static_cast<IntArray*>(s.menuItems);
            const int32_t i = s.menuSelection;
            const int32_t item = items != nullptr && i >= 0 && i < items->m_length ? items->data()[i] : -1;
            if (item == 21) {
                // A load that failed has started a new game: nothing was loaded.
                const bool loaded = continueGame() != 0;
                if (!loaded) resumeFromPause();
                loadLevelSprites();
                // Opens a one-button notice after a successful load, with 300 as title and 301 as
                // text.
                if (loaded) openConfirmBox(0, 300, 301);
                stopMusic(false);
            } else if (item == 22) {
                stopMusic(false);
                setState(STATE_LOAD_MENU, 0);
                resumeFromPause();
            } else if (item == 23) {
                quitApplication(true);
            }
            break;
        }
    }
    // Forgets the key press that gave the answer, so that the next screen does not take it as its
    // own.
    clearKeyMasks();
}
