// The help pages, the scrolling text and the end text.
#include <cstring>

#include "game/render/IAbout.h"
#include "game/render/IHelp.h"
#include "game/render/ITouch.h"
#include "game/render/ScreenDraw.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/TivroKOVA.h"
#include "platform/host/HostGlobals.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/lang/java_lang_System.h"

using namespace screen;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {
// Paints three text screens and handles their input: help pages to leaf through, a text that
// scrolls by itself, and a closing text. The paint methods register touch zones, and the update
// methods act on them and clear them when the page or screen changes. Help keeps just a page index
// in the statics, while initScrollText must prepare the text and its line table before the
// scrolling screen can show anything. At the game's end the scrolling text leads on to the closing
// text, which handles its own input while painting.
constexpr int32_t kPageCount = 3;
// Page texts have consecutive ids: helpPage 0 to 2 reads texts 255 to 257.
constexpr int32_t kFirstPageText = 255;
constexpr int32_t kScrollRestartY = kVirtualScreenHeight;

void paintBackdrop(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
    g->setColor(58, 60, 55);
    g->fillRect(0, 0, kVirtualScreenWidth, kVirtualScreenHeight);
    cGame::fillBlackRect(g, x, y, w, h);
}

void drawTitle(Graphics* g, int32_t text, int32_t y) {
    ASprite* title = titleFont();
    setPalette(title, 2);
    String* t = cGame::getText(text);
    drawLabel(g, title, t != nullptr ? t->toUpperCase() : nullptr, 240, y, 3);
}
}  // namespace

// The arrows get zones 3 and 4, the ids updateHelpScreen checks for the previous and next page.
void cGame::paintHelp(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    if (g == nullptr) return;
    const IHelp_Statics& L = IHelpStatics();
    paintBackdrop(g, L.boxX, L.boxY, L.boxWidth, L.boxHeight);
    drawTitle(g, 263, L.titleY);
    ASprite* body = bodyFont();
    setPalette(body, 3);
    String* page = getText(kFirstPageText + s.helpPage);
    if (body != nullptr && page != nullptr) {
        ShortArray* lines = body->wrapText(page, L.textWidth, false);
        body->drawTextPage(g, page, lines, L.textX, L.textTop, 0, -1, 20, -1);
    }
    ASprite* menu = menuSprite();
    // Both arrows and their zones use the size of frame 43.
    measureButton(menu, 43, 0);
    const int32_t w = s.buttonWidth, h = s.buttonHeight;
    paintFrame(menu, g, touching(3) ? 44 : 43, 240 - w, L.arrowY);
    // Each zone is centred on its arrow: with w = 60 the left arrow stands at 180 with a zone from
    // 150 to 210, the right one at 300 with a zone from 270 to 330.
    addTouchZone(240 - 3 * w / 2, L.arrowY - h / 2, w, h, 3);
    paintFrame(menu, g, touching(4) ? 46 : 45, 240 + w, L.arrowY);
    addTouchZone(240 + w / 2, L.arrowY - h / 2, w, h, 4);
    s.touchZonesLocked = true;
    StringBuffer* counter = ObjectRuntime::make<StringBuffer>(16);
    if (counter == nullptr) return;
    // helpPage counts from 0 and the display from 1, so the last page shows 3 on both sides of the
    // separator.
    counter->append(s.helpPage + 1);
    counter->append(ObjectRuntime::stringLiteral(LiteralId::kPageSeparator));
    counter->append(kPageCount);
    drawText(g, counter->toString(), 240, L.arrowY - h / 4, 0, 0x24);
}

// Paging wraps around at both ends: left from page 0 goes to 2, right from 2 to 0. The zones are
// dropped on every change, and the next paint registers those that belong to the new picture.
void cGame::updateHelpScreen() {
    cGame_Statics& s = cGameStatics();
    if (testKey(KEYS_LEFT) || releasedOn(3)) {
        clearSoftKeyTouchZones();
        clearTouchZones();
        s.helpPage = s.helpPage > 0 ? s.helpPage - 1 : kPageCount - 1;
        playSoundEffect(SOUND_MENU_MOVE);
    } else if (testKey(KEYS_RIGHT) || releasedOn(4)) {
        clearSoftKeyTouchZones();
        clearTouchZones();
        s.helpPage = s.helpPage < kPageCount - 1 ? s.helpPage + 1 : 0;
        playSoundEffect(SOUND_MENU_MOVE);
    } else if (testKey(KEY_SOFT_RIGHT) || (s.touchReleased && touchedId2() == 1002)) {
        clearSoftKeyTouchZones();
        clearTouchZones();
        // The same help serves the running game and the main menu; helpReturnMenu decides which
        // one comes back.
        s.currentState = s.helpReturnMenu != 0 ? STATE_GAME : STATE_MAIN_MENU;
        playSoundEffect(SOUND_MENU_BACK);
    }
    clearKeyMasks();
}

// Prepares the text once so that no frame has to join, format or wrap it: four texts are joined,
// the version is filled in, and the result is wrapped. If the buffer cannot be made, the old text
// and position remain.
void cGame::initScrollText() {
    cGame_Statics& s = cGameStatics();
    scrollTextStartTime = java_lang_System::currentTimeMillis();
    StringBuffer* buffer = ObjectRuntime::make<StringBuffer>(16);
    if (buffer == nullptr) return;
    for (int32_t id : {365, 902, 903, 904}) buffer->append(getText(id));
    String* text = buffer->toString();
    ObjectArray* args = ObjectRuntime::newObjectArray(nullptr, 1);
    auto* midlet = static_cast<TivroKOVA*>(s.midlet);
    if (args != nullptr) {
        // The single argument replaces "%s0" in the joined text. If formatting gives null, the
        // unformatted text is used.
        Array::storeReference(args, 0,
                              midlet != nullptr ? midlet->getAppProperty(ObjectRuntime::stringLiteral(LiteralId::kVersionProperty)) : nullptr);
        String* formatted = formatText(text, args);
        if (formatted != nullptr) text = formatted;
    }
    s.scrollText = text;
    // Cleared before wrapping, so a failed wrap cannot leave the old line table beside the new
    // text.
    s.scrollTextLines = nullptr;
    ASprite* body = bodyFont();
    if (body != nullptr && text != nullptr) {
        // The wrap's table is shared and the next wrap overwrites it: keep a copy.
        ShortArray* lines = body->wrapText(text, s.canvasWidth - 20, false);
        ShortArray* copy = lines != nullptr ? ObjectRuntime::newShortArray(lines->m_length) : nullptr;
        if (copy != nullptr && lines->m_length > 0) {
            std::memcpy(copy->data(), lines->data(), sizeof(int16_t) * static_cast<size_t>(lines->m_length));
        }
        s.scrollTextLines = copy;
    }
    // loadStep serves as the text's y position on this screen. It starts at the lower edge of the
    // text area, from where the text rises.
    loadStep = IAboutStatics().textTop + IAboutStatics().textHeight;
    stopAllSounds();
    requestSound(MUSIC_TEXT_SCREEN);
}

void cGame::paintScrollText(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    if (g == nullptr) return;
    const IAbout_Statics& L = IAboutStatics();
    paintBackdrop(g, L.boxX, L.boxY, L.boxWidth, L.boxHeight);
    // Cuts off lines that have scrolled beyond the text area. The full clip returns before the
    // title, which would otherwise be cut as well.
    g->setClip(L.boxX, L.textTop, kVirtualScreenWidth, L.textHeight);
    ASprite* body = bodyFont();
    setPalette(body, 3);
    auto* lines = static_cast<ShortArray*>(s.scrollTextLines);
    if (body != nullptr && lines != nullptr) {
        body->drawTextPage(g, static_cast<String*>(s.scrollText), lines, 240, loadStep, 0, -1, 17, -1);
    }
    g->setClip(0, 0, kVirtualScreenWidth, kVirtualScreenHeight);
    drawTitle(g, 264, 30);
}

void cGame::updateScrollText() {
    cGame_Statics& s = cGameStatics();
    // Pixels per call: the text rises by 2 on its own, by 4 with the down key, and sinks by 4 with
    // the up key.
    int32_t a = 2;
    if (testKey(KEYS_DOWN)) {
        a = 4;
    } else if (testKey(KEYS_UP)) {
        a = -4;
    } else if (!s.endingReached && (testKey(KEY_SOFT_RIGHT) || (s.touchReleased && touchedId2() == 1002))) {
        // At the game's end there is no way back: the text runs to the end text.
        clearSoftKeyTouchZones();
        clearTouchZones();
        if (s.scrollTextReturnMenu != 0) {
            setState(STATE_MAIN_MENU, SUBSTATE_MAIN_MENU);
        } else {
            s.currentState = STATE_MAIN_MENU;
        }
        s.scrollText = nullptr;
        s.scrollTextLines = nullptr;
        clearKeyMasks();
        s.scriptId = 0;
    }
    int32_t b;
    // A finger held on the screen stops the text, and this test comes before the one for dragging.
    if (s.pointerDown) {
        b = 0;
    } else if (s.touchDragged) {
        // A tenth of the drag distance becomes the speed: 50 pixels upward give 5 per call. It is
        // kept so that the text can run on after the release.
        b = (s.pointerPressY - s.pointerY) / 10;
        s.scrollVelocity = b;
    } else {
        b = a;
        if (s.touchReleased) {
            // The speed fades by 1 per call after the release: 5 continues as 4, 3, 2, 1, and at 0
            // the normal speed a takes over again.
            if (s.scrollVelocity > 0) --s.scrollVelocity;
            if (s.scrollVelocity < 0) ++s.scrollVelocity;
            if (s.scrollVelocity != 0) b = s.scrollVelocity;
        }
    }
    auto* lines = static_cast<ShortArray*>(s.scrollTextLines);
    ASprite* body = bodyFont();
    // Entry 0 of the line table holds the number of lines.
    const int32_t count = ASprite::wrapValue(lines, 0);
    const int32_t height = body != nullptr ? count * (body->lineHeight + body->lineSpacing) : 0;
    const int32_t top = IAboutStatics().textTop;
    if (b > 0) {
        // top - height is the position where the last line has just left the area. With top 100
        // and height 900 the text rises to -800 or slightly past it, and the next call restarts it
        // at the bottom of the screen.
        loadStep = top - height < loadStep ? loadStep - b : kScrollRestartY;
    } else if (b < 0) {
        // b is negative here, so subtracting it moves the text down. From the bottom position it
        // jumps to the end of the text.
        loadStep = loadStep < kScrollRestartY ? loadStep - b : top - height;
    }
    // The forward scroll sets exactly this value once the text has run out, which serves as the
    // end signal during the ending.
    if (s.endingReached && loadStep == kScrollRestartY) {
        s.scriptId = 0;
        if (s.promoAvailable) startStateNow(STATE_END_TEXT);
        s.endingReached = false;
    }
}

// Input is handled in the same call as the painting, after zone 0 has been registered. Fire, the
// left soft key or a release on the zone all lead to the next state.
void cGame::paintEndText(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    if (g == nullptr) return;
    g->setColor(0, 0, 0);
    g->setClip(0, 0, kVirtualScreenWidth, kVirtualScreenHeight);
    g->fillRect(0, 0, s.canvasWidth, s.canvasHeight);
    ASprite* body = bodyFont();
    setPalette(body, 0);
    String* text = getText(315);
    if (body != nullptr && text != nullptr) {
        ShortArray* lines = body->wrapText(text, kVirtualScreenWidth, false);
        body->drawTextPage(g, text, lines, 240, 380, 0, -1, 3, -1);
    }
    ASprite* icons = iconSprite();
    measureButton(icons, 15, 2);
    const int32_t w = s.buttonWidth, h = s.buttonHeight;
    paintFrame(icons, g, touching(0) ? 19 : 20, w / 2 + 2, h / 2 + 2);
    // The zone is a square in the corner with the side from the touch layout, independent of the
    // icon's size.
    const int32_t z = ITouchStatics().softKeyZoneSize;
    addTouchZone(0, 0, z, z, 0);
    s.touchZonesLocked = true;
    if (testKey(KEYS_FIRE) || testKey(KEY_SOFT_LEFT) || releasedOn(0)) {
        // Zones and keys are cleared before the change of state, so the same press does not act on
        // the next screen.
        clearSoftKeyTouchZones();
        clearTouchZones();
        clearKeyMasks();
        startStateNow(STATE_CROSS_PROMOTION);
    }
}
