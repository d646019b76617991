// The soft-key icons, the press-a-key prompt and the landscape notice.
#include "game/render/ITouch.h"
#include "game/render/ScreenDraw.h"
#include "game/scripts/ScriptIds.h"
#include "game/shell/LiteralIds.h"
#include "platform/host/HostGlobals.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_System.h"

using namespace screen;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {
// Derives the two corner buttons from the game state and turns them into icons and touch zones.
// paintSoftKeys calls chooseSoftKeys first, which leaves its choice in the shared statics, and
// then draws and registers whichever sides are set. The left zone has id 1001 and the right one
// 1002, the id that the text screens test for going back. The key prompt works apart from this and
// registers a zone over the whole screen with id 1003, while the rotate notice needs no sprites
// and takes no input.
constexpr int32_t kNoKey = -1;
constexpr int32_t kPauseKey = 0;
constexpr int32_t kBackKey = 1;
constexpr int32_t kSkipKey = 2;
}  // namespace

// Both sides are cleared first, so a state or substate without a rule shows no keys instead of
// those of the previous screen.
void cGame::chooseSoftKeys() {
    cGame_Statics& s = cGameStatics();
    s.leftSoftKey = kNoKey;
    s.rightSoftKey = kNoKey;
    const int32_t skipOrMenu = s.skipAllowed ? kSkipKey : kPauseKey;
    switch (s.currentState) {
        case STATE_GAME:
            if (s.overlayMenuOpen) break;
            // Either of the two bits is enough, and this test comes before the comparisons with
            // whole substate values. Script SCRIPT_731 gets no left key here.
            if ((s.subState & 0x300) != 0) {
                if (s.scriptId != ScriptId::SCRIPT_731) s.leftSoftKey = skipOrMenu;
            } else if (s.subState == SUBSTATE_ITEM_LIST || s.subState == SUBSTATE_ITEM_EXCHANGE) {
                s.rightSoftKey = kBackKey;
            } else if (s.subState == SUBSTATE_DIALOG && s.dialogKind != 3) {
                s.leftSoftKey = skipOrMenu;
                if (s.dialogKind == 1) s.rightSoftKey = kBackKey;
            }
            break;
        case STATE_PAGED_TEXT:
            s.rightSoftKey = kBackKey;
            break;
        case STATE_SCROLLING_TEXT:
            // Matches updateScrollText, which ignores the back key while endingReached is set.
            if (!s.endingReached) s.rightSoftKey = kBackKey;
            break;
        default:
            break;
    }
}

void cGame::paintSoftKeys() {
    cGame_Statics& s = cGameStatics();
    auto* g = static_cast<Graphics*>(s.graphics);
    if (g == nullptr) return;
    chooseSoftKeys();
    ASprite* icons = iconSprite();
    const bool left = s.leftSoftKey == kSkipKey || s.leftSoftKey == kPauseKey;
    const bool right = s.rightSoftKey == kBackKey;
    if (left) {
        measureButton(icons, 21, 2);
        // measureButton leaves its result in shared statics and the right side measures again, so
        // the size is copied at once.
        const int32_t w = s.buttonWidth, h = s.buttonHeight;
        const bool touched = touchedId2() == 1001;
        if (s.leftSoftKey == kSkipKey && s.currentState == STATE_GAME && s.skipAllowed) {
            addSoftKeyTouchZone(0, 0, w, h, 1001);
            paintFrame(icons, g, touched ? 21 : 22, w / 2 + 2, h / 2 + 2);
            ASprite* body = bodyFont();
            setPalette(body, touched ? 3 : 0);
            drawLabel(g, body, getText(905), w / 2, h / 2, 3);
            // The palette is a setting of the shared font sprite; without this reset, later texts
            // would keep the touched colour.
            setPalette(body, 0);
        } else {
            if (!s.hintFlag && canOpenPauseMenu() && s.leftSoftKey == kPauseKey) {
                paintFrame(icons, g, touched ? 16 : 15, w / 2 - w / 4 + 20, h / 2 + 2);
            }
            addSoftKeyTouchZone(0, 0, w, h, 1001);
        }
    }
    if (right) {
        measureButton(icons, 17, 2);
        const int32_t w = s.buttonWidth, h = s.buttonHeight;
        // The side of the right zone comes from the touch layout and not from the icon; the zone
        // ends at the right screen edge.
        const int32_t z = ITouchStatics().softKeyZoneSize;
        paintFrame(icons, g, touchedId2() == 1002 ? 18 : 17, s.screenWidth - w / 2 - 2, 798 - h / 2);
        addSoftKeyTouchZone(s.screenWidth - z, kVirtualScreenHeight - h, z, z, 1002);
    }
    if (left || right) s.touchZones2Locked = true;
}

void cGame::paintPressKeyPrompt(Graphics* g, int32_t y) {
    // Blinks by the clock and not by frames: nothing is drawn at milliseconds 0 to 500 of a
    // second, and the prompt shows from 501 to 999.
    if (java_lang_System::currentTimeMillis() % 1000 <= 500) return;
    ASprite* body = bodyFont();
    setPalette(body, 3);
    String* text = getText(0);
    drawText(g, text != nullptr ? text->toUpperCase() : nullptr, 240, y, 0, 0x24);
    addTouchZone(0, 0, kVirtualScreenWidth, kVirtualScreenHeight, 1003);
    cGameStatics().touchZonesLocked = true;
    setPalette(body, 0);
}

// Works with the canvas's own size instead of the virtual screen. The four lines are 20 pixels
// apart and start 40 above the middle: a height of 480 puts them at 200, 220, 240 and 260. Their
// literal ids must follow kRotatePrompt without a gap.
void cGame::paintRotateDevice(Graphics* g) {
    if (g == nullptr) return;
    const int32_t w = getWidth(), h = getHeight();
    g->setColor(0, 0, 0);
    g->setClip(0, 0, w, h);
    g->fillRect(0, 0, w, h);
    g->setColor(255, 255, 255);
    for (int32_t i = 0; i < 4; ++i) {
        g->drawString(ObjectRuntime::stringLiteral(LiteralId::kRotatePrompt + i), w / 2, h / 2 - 40 + 20 * i,
                      Anchor::kHCenter | Anchor::kTop);
    }
}
