// The message box, the code entry and the dial of the frozen world.
#include "game/render/ITouch.h"
#include "game/render/QXLibPlayer.h"
#include "game/render/ScreenDraw.h"
#include "game/scripts/ScriptIds.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/LiteralIds.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "platform/host/HostGlobals.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/lang/java_lang_System.h"
#include "wince/WinCE.h"

using namespace screen;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Opens, paints and updates the message box, the code entry and the dial. The open methods choose
// the subState and reset a common set of message fields. paintMessageBox then draws that subState
// and, while doing so, stores the visible height in messageValue, the full text height in textBoxY
// and the touch zones; updateMessageBox relies on all three, so painting and input have to
// alternate. While a box is open, textBoxX is its vertical scroll offset, whatever the name says.
int32_t controlledUnitType(cGame* game) {
    cGame_Players* p = game->activePlayer;
    return p != nullptr && p->unit != nullptr ? p->unit->type : 0;
}
}  // namespace

void cGame::openMessageBox(int32_t kind, int32_t param, String* text, int32_t value) {
    ScriptTrace::Call trace("openMessageBox", kind, param, text, value);
    cGame_Statics& s = cGameStatics();
    // During fast forward, boxes of other kinds are dropped before any field changes. A kind 2 box
    // ends fast forward and opens normally.
    if (s.fastForward) {
        if (kind != 2) return;
        s.fastForward = false;
    }
    // Must run before subState is overwritten below. A box opened from the item list keeps the
    // earlier start time.
    if (s.subState != SUBSTATE_ITEM_LIST) dialogStartTime = currentTime;
    clearTouchZones();
    clearSoftKeyTouchZones();
    s.dialogKind = static_cast<int8_t>(kind);
    s.subState = SUBSTATE_DIALOG;
    messageObject = text;
    // Kept as a signed byte, so an item or portrait number has to stay within 127 to survive.
    messageParam = static_cast<int8_t>(param);
    messageArg = static_cast<int16_t>(value);
    // Starts at the top of the text. messageValue stays 0 until the first paint works out the
    // visible height.
    textBoxX = 0;
    messageValue = 0;
    if (kind == 2) playSoundEffect(SOUND_MESSAGE);
}

void cGame::announceItem(int32_t item, int32_t character) {
    ScriptTrace::Call trace("announceItem", item, character);
    // The item is handed over before the buffer check, so a missing buffer costs only the
    // announcement.
    addInventoryItem(item, character);
    if (messageBuffer == nullptr) return;
    cGame_Item* entry =
        Array::elementOr<cGame_Item>(activePlayer != nullptr ? activePlayer->items : nullptr, item);
    messageBuffer->setLength(0);
    messageBuffer->append(getText(entry != nullptr && entry->category == 4 ? 26 : 25));
    messageBuffer->append(' ');
    messageBuffer->append(entry != nullptr ? getText(entry->nameTextId) : nullptr);
    messageBuffer->append('.');
    // The item number travels as the box parameter: paintMessageBox picks the icon by it and
    // updateMessageBox uses it to find the entry again.
    openMessageBox(2, item, messageBuffer->toString(), 0);
}

void cGame::openCodeEntry(String* prompt, int32_t value, int32_t length) {
    ScriptTrace::Call trace("openCodeEntry", prompt, value, length);
    cGame_Statics& s = cGameStatics();
    s.subState = SUBSTATE_CODE_ENTRY;
    s.dialogKind = 0;
    messageParam = static_cast<int8_t>(controlledUnitType(this));
    messageObject = prompt;
    messageArg = static_cast<int16_t>(value);
    codeLength = length;
    textBoxX = 0;
    messageValue = 0;
    if (messageBuffer != nullptr) {
        messageBuffer->setLength(0);
        // A literal shorter than the code is padded with the cycle's first
        // symbol rather than read past its end.
        String* initial = ObjectRuntime::stringLiteral(LiteralId::kCodeCharacters);
        const int32_t have = initial != nullptr ? initial->length() : 0;
        // Fills the buffer to exactly the code length, which updateCodeEntry requires before it
        // edits a symbol. Length 4 with a two-symbol literal gives those two and then two zeros.
        for (int32_t i = 0; i < length; ++i) {
            messageBuffer->append(i < have ? static_cast<uint16_t>(initial->chars()[i]) : uint16_t{'0'});
        }
    }
    // In code entry this is the cursor index; for the item list the same field is the row.
    dialogScroll = 0;
    clearTouchZones();
    clearSoftKeyTouchZones();
}

// Prepares only the prompt. The turning is driven by dialPosition and dialDirection, which are not
// touched here; updateDial stays idle while dialPosition is -1.
void cGame::openDial(String* prompt, int32_t value) {
    ScriptTrace::Call trace("openDial", prompt, value);
    cGameStatics().subState = SUBSTATE_DIAL;
    cGameStatics().dialogKind = 0;
    messageParam = static_cast<int8_t>(controlledUnitType(this));
    messageObject = prompt;
    messageArg = static_cast<int16_t>(value);
    textBoxX = 0;
    messageValue = 0;
}

namespace {
// The portrait frame of a speaker, or -1 when it has none.
int32_t portraitOf(cGame* game, int32_t p) {
    // The value 2 stands for whoever is controlled and is replaced by that unit's type. Larger
    // values move down one to close the gap it leaves: 3 gives frame 2, 5 gives frame 4, and 6
    // becomes 5, which is out of range and gives -1.
    if (p == 2) {
        p = controlledUnitType(game);
    } else if (p > 2) {
        --p;
    }
    return p <= 4 && p >= 0 ? p : -1;
}

void paintPortrait(cGame* game, Graphics* g, int32_t p, int32_t x, int32_t y) {
    const int32_t frame = portraitOf(game, p);
    if (frame >= 0) paintFrame(Array::elementOr<ASprite>(cGameStatics().hudSprites, 3), g, frame, x, y);
}
}  // namespace

void cGame::paintMessageBox(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    const int32_t sub = s.subState;
    if (g == nullptr || (sub != SUBSTATE_DIALOG && sub != SUBSTATE_CODE_ENTRY && sub != SUBSTATE_DIAL)) return;
    const int32_t W = s.screenWidth, H = s.screenHeight;
    const int32_t kind = s.dialogKind;
    const bool overlay = s.overlayMenuOpen;
    ASprite* icons = iconSprite();
    ASprite* menu = menuSprite();
    const bool top = sub != SUBSTATE_DIAL &&
                     (kind == 1 || ScriptId::holdsScreen(s.scriptId));
    const int32_t h = kind == 0 ? 162 : 84;
    // A bottom box ends 6 pixels above the screen edge, so kind 2 starts at H - 90 and kind 0 at H
    // - 168. A top box of another kind than 1 also leaves room for icon frame 21 above it.
    const int32_t y = !top ? H - 6 - h : kind == 1 ? 9 : 9 + frameHeight(icons, 21);
    paintFramedBox(g, 6, y, W - 12, h);

    if (kind != 1) {
        auto* player = static_cast<QXLibPlayer*>(s.touchFeedbackPlayer);
        if (player != nullptr) {
            if (player->ended || player->animation != 0) player->setAnim(0, -2);
            if (sub == SUBSTATE_DIAL) {
                player->posX = 250;
                player->posY = 95;
            }
            player->posX = W - 6;
            player->posY = y + ITouchStatics().messageIndicatorOffsetY;
            if (sub != SUBSTATE_CODE_ENTRY && !overlay) player->paint();
        }
    }
    // One zone over the whole screen lets a tap anywhere confirm. Kind 1 and code entry are left
    // out because they register arrows and buttons of their own.
    if (!overlay && kind != 1 && sub != SUBSTATE_CODE_ENTRY) {
        addTouchZone(0, 0, kVirtualScreenWidth, kVirtualScreenHeight, 1003);
        s.touchZonesLocked = true;
    }

    // Width kept free on the right for a portrait or icon. The text ends at W - r - 22, so a
    // portrait moves that edge to W - 107 and an item icon to W - 69. Kind 1 leaves it at 0, since
    // its text goes in a second box below.
    int32_t r = 0;
    int32_t areaY = y, areaH = h;
    if (kind == 0) {
        if (portraitOf(this, messageParam) >= 0) r = 85;
        paintPortrait(this, g, messageParam, W - 91, y + h);
    } else if (kind == 2) {
        paintInventoryIcon(g, messageParam, W - 54, y + h - 46);
        r = 47;
    } else if (kind == 1) {
        paintPortrait(this, g, messageParam, W - 91, y + h);
        g->setColor(255, 255, 255);
        const int32_t bw = frameWidth(icons, s.skipAllowed ? 21 : 15) + 2;
        int32_t item = describedItem;
        // With no item chosen explicitly, the list row decides. itemOrder has two entries per row,
        // so row 3 reads index 6.
        if (item < 0) item = checkedByte(itemOrder, 2 * dialogScroll, "item order");
        cGame_Item* entry =
        Array::elementOr<cGame_Item>(activePlayer != nullptr ? activePlayer->items : nullptr, item);
        if (entry != nullptr) {
            drawTextBox(g, getText(entry->nameTextId), 0, 14 + bw, y + 3 + h / 3 - fontMetric / 2,
                        14 + bw, y, W - 91, y + messageValue, 0, 20);
        }
        areaY = y + h + 8;
        areaH = H - areaY - 56;
        paintFramedBox(g, 6, areaY, W - 12, areaH);
    } else if (kind == 3) {
        fillBlackRect(g, 0, 0, W, H);
        areaY = 10;
        areaH = H - 20;
        if (s.scriptId == 0 && s.scriptPhase == SCRIPT_PHASE_RUNNING) {
            paintPressKeyPrompt(g, 760);
            if (scriptStep == 0 || scriptStep == 1) {
                areaY = 240;
                areaH = H - 60;
            }
        }
    }

    // The visible text height, with 6 pixels lost at top and bottom: a kind 0 box of 162 shows
    // 150. Kind 1 also gives up a margin at each end for its arrows.
    messageValue = areaH - 12;
    int32_t t = areaY + 6;
    if (kind == 1) {
        t += s.messageArrowMargin;
        messageValue -= 2 * s.messageArrowMargin;
    }
    // Only the starting y moves with the scroll offset; the clip stays put, so a larger textBoxX
    // pushes lines out at the top. The returned height covers the whole text, hidden lines
    // included, and sets the scroll limit.
    textBoxY = drawTextBox(g, messageObject, messageArg, 12, t - textBoxX, 12, t, W - r - 22,
                           t + messageValue, fontPalette, 20);

    if (kind == 1 && !overlay) {
        measureButton(menu, 39, 2);
        const int32_t aw = s.buttonWidth, ah = s.buttonHeight;
        // Runs through 0, 1 and 2 every 600 ms, so the arrows bob apart; at 450 ms it is 2.
        const int32_t b = static_cast<int32_t>((currentTime % 600) / 200);
        // The furthest scroll offset: text 200 high in a 150 window gives 50, and text that fits
        // gives 0. An arrow is drawn only where there is text left to scroll to.
        const int32_t bottom = textBoxY - messageValue > 0 ? textBoxY - messageValue : 0;
        if (textBoxX != 0) paintFrame(menu, g, touching(1) ? 40 : 39, 240, t - b - 6 - ah / 2);
        if (textBoxX != bottom) {
            paintFrame(menu, g, touching(2) ? 42 : 41, 240, t + messageValue + b + 1 + ah / 2);
        }
        // Both zones are registered even when their arrow is hidden; updateMessageBox clamps the
        // offset, so touching one at the limit moves nothing.
        addTouchZone(240 - aw / 2, t - b - ah - 6, aw, ah, 1);
        addTouchZone(240 - aw / 2, t + messageValue + b + 1, aw, ah, 2);
    }
    if (sub != SUBSTATE_CODE_ENTRY && !overlay) s.touchZonesLocked = true;
    if (sub == SUBSTATE_DIAL) paintDial(g);
    if (sub == SUBSTATE_CODE_ENTRY && !overlay) {
        // Cell sizes scale from a canvas width of 240. At 480 a cell is 32 by 30, so a four-symbol
        // box is 160 wide and starts at y = 160.
        const int32_t cw = 16 * s.canvasWidth / 240, ch = 15 * s.canvasWidth / 240;
        const int32_t bw = codeLength * cw + 32;
        const int32_t boxY = (100 - 2 * ch) * 4;
        paintFramedBox(g, 240 - bw / 2, boxY, bw, 2 * ch);
        struct Arrow {
            int32_t frame, x, y, zone;
        };
        const Arrow arrows[] = {{39, 240, 400 - 3 * ch, 1}, {41, 240, 400 + 3 * ch, 2},
                                {43, 240 - bw, 400, 3},     {45, 240 + bw, 400, 4},
                                {47, 240, 400, 14}};
        for (const Arrow& a : arrows) {
            // The button size sits in one shared pair of fields, so each arrow has to be measured
            // right before its own zone is placed.
            measureButton(menu, a.frame, 2);
            paintFrame(menu, g, touching(a.zone) ? a.frame + 1 : a.frame, a.x, a.y);
            addTouchZone(a.x - s.buttonWidth / 2, a.y - s.buttonHeight / 2, s.buttonWidth,
                         s.buttonHeight, a.zone);
        }
        ASprite* title = titleFont();
        String* ok = getText(295);
        drawLabel(g, title, ok, 240, 400, 3);
        String* prefix = ObjectRuntime::stringLiteral(LiteralId::kEmpty);
        const int32_t have = messageBuffer != nullptr ? messageBuffer->length() : 0;
        for (int32_t i = 0; i < codeLength; ++i) {
            // Cells step by cw + 1: four symbols with cw 32 are centred at 192, 225, 258 and 291.
            const int32_t x = 240 - (codeLength - 1) * cw / 2 + i * (cw + 1);
            StringBuffer* text = ObjectRuntime::make<StringBuffer>(4);
            if (text == nullptr) break;
            text->append(prefix);
            if (i < have) text->append(messageBuffer->charAt(i));
            setPalette(title, i == dialogScroll ? 1 : 0);
            drawLabel(g, title, text->toString(), x, boxY + ch, 3);
            if (i == dialogScroll && blinkPhase()) {
                g->setColor(255, 255, 0);
                g->fillRect(x - cw / 2, boxY + ch + ch / 2, cw, 2);
            }
        }
        setPalette(title, 0);
    }
}

// ---- input -----------------------------------------------------------------

namespace {

// These ids must match the numbers paintMessageBox registers its zones under, where 1 to 4, 14 and
// 1003 are written as plain literals.
constexpr int32_t kZoneUp = 1;
constexpr int32_t kZoneDown = 2;
constexpr int32_t kZoneLeft = 3;
constexpr int32_t kZoneRight = 4;
constexpr int32_t kZoneConfirmCode = 14;
constexpr int32_t kZoneWholeBox = 1003;
constexpr int32_t kZoneLeftSoftKey = 1001;
constexpr int32_t kZoneRightSoftKey = 1002;
constexpr int32_t kLockAfterBoxMs = 1000;
constexpr int32_t kDialStepMs = 300;
constexpr int32_t kDialPositions = 12;


// The code symbols cycle 0..9 then A..Z; a symbol outside them steps as '0'.
uint16_t stepSymbol(uint16_t c, int32_t step) {
    int32_t i = 0;
    if (c >= u'0' && c <= u'9') i = c - u'0';
    if (c >= u'A' && c <= u'Z') i = 10 + (c - u'A');
    // Adding 36 keeps the sum from going negative before the remainder: '0' stepped back gives 35,
    // which is 'Z', and 'Z' stepped forward gives 0, which is '0'.
    i = (i + step + 36) % 36;
    return static_cast<uint16_t>(i < 10 ? u'0' + i : u'A' + (i - 10));
}

}  // namespace

void cGame::closeItemText(int32_t sound) {
    // With -1 the text was opened from the item list, so the list comes back with its position
    // worked out anew. Otherwise it followed an item announcement, and it closes through the same
    // call as an ordinary box.
    if (describedItem == -1) {
        cGameStatics().subState = SUBSTATE_ITEM_LIST;
        const int32_t item = checkedByte(itemOrder, 2 * dialogScroll, "item order");
        textBoxX = getInventoryPosition(item, activeCharacter);
        textBoxY = 0;
    } else {
        describedItem = -1;
        toggleWeaponReady(false);
    }
    if (sound >= 0) playSoundEffect(sound);
}

void cGame::updateMessageBox(bool confirmPressed, bool rightSoftPressed) {
    cGame_Statics& s = cGameStatics();
    const int32_t zone = touchedZoneId(s.touchedZone);
    const int32_t end = textBoxY - messageValue > 0 ? textBoxY - messageValue : 0;
    if (testKey(KEYS_UP) || zone == kZoneUp) {
        // The zones go only on release, so a held arrow keeps scrolling by 4 pixels per call.
        if (s.touchReleased) {
            clearTouchZones();
            clearSoftKeyTouchZones();
        }
        textBoxX = textBoxX - 4 > 0 ? textBoxX - 4 : 0;
        return;
    }
    if (testKey(KEYS_DOWN) || zone == kZoneDown) {
        if (s.touchReleased) {
            clearTouchZones();
            clearSoftKeyTouchZones();
        }
        textBoxX = textBoxX + 4 < end ? textBoxX + 4 : end;
        return;
    }
    const int32_t kind = s.dialogKind;
    // The left soft key does not confirm a kind-3 box.
    const bool leftSoft = confirmPressed && !testKey(KEYS_FIRE);
    const bool skipping = isReleasedOn(s.touchedZone2, kZoneLeftSoftKey) && isScriptActive() &&
                          s.fastForward;
    if ((confirmPressed && !(leftSoft && kind == 3)) || isReleasedOn(s.touchedZone, kZoneWholeBox) ||
        skipping) {
        // The first confirm jumps to the end of a longer text and the next one closes the box.
        // Text that fits has end 0 and closes at once.
        if (textBoxX != end) {
            textBoxX = end;
            if (!s.fastForward) {
                clearTouchZones();
                clearSoftKeyTouchZones();
            }
        } else {
            if (kind == 1) {
                closeItemText(-1);
            } else {
                toggleWeaponReady(false);
            }
            clearTouchZones();
            clearSoftKeyTouchZones();
        }
        cGame_Players* p = activePlayer;
        cGame_Item* entry = kind == 2 && p != nullptr
                                ? Array::elementOr<cGame_Item>(p->items, messageParam)
                                : nullptr;
        if (entry != nullptr && entry->category == 4) {
            // Must be stored before the call below, which overwrites messageParam with 2. A
            // describedItem other than -1 also tells closeItemText not to return to the item list.
            describedItem = messageParam;
            openMessageBox(1, 2, getText(entry->nameTextId + 2), 0);
        }
        playSoundEffect(22);
        if (kind == 3) s.inputLockTime = kLockAfterBoxMs;
        return;
    }
    if (rightSoftPressed || isReleasedOn(s.touchedZone2, kZoneRightSoftKey)) {
        clearTouchZones();
        clearSoftKeyTouchZones();
        if (kind == 1) closeItemText(SOUND_MENU_BACK);
    }
}

void cGame::updateCodeEntry(bool confirmPressed) {
    cGame_Statics& s = cGameStatics();
    // Unlike the scroll arrows, the code arrows act only on release, so one touch makes one step;
    // -1 matches no zone.
    const int32_t zone = s.touchReleased ? touchedZoneId(s.touchedZone) : -1;
    auto matched = [this] {
        clearTouchZones();
        clearSoftKeyTouchZones();
    };
    // Guards every read and write at the cursor. Without a usable buffer the keys still clear the
    // touch zones but change nothing.
    const bool hasCode = messageBuffer != nullptr && codeLength > 0 &&
                         codeLength <= messageBuffer->length() && dialogScroll >= 0 &&
                         dialogScroll < codeLength;
    const bool up = testKey(KEYS_UP) || zone == kZoneUp;
    const bool down = !up && (testKey(KEYS_DOWN) || zone == kZoneDown);
    if (up || down) {
        matched();
        if (hasCode) {
            messageBuffer->setCharAt(dialogScroll,
                                     stepSymbol(messageBuffer->charAt(dialogScroll), up ? -1 : 1));
        }
    } else if (testKey(KEYS_LEFT) || zone == kZoneLeft) {
        matched();
        if (hasCode) dialogScroll = dialogScroll == 0 ? codeLength - 1 : dialogScroll - 1;
    } else if (testKey(KEYS_RIGHT) || zone == kZoneRight) {
        matched();
        if (hasCode) dialogScroll = dialogScroll + 1 >= codeLength ? 0 : dialogScroll + 1;
    } else if (confirmPressed || zone == kZoneConfirmCode) {
        matched();
        // Nothing is compared here: confirming only returns to play, and the entered symbols stay
        // in messageBuffer.
        s.subState = SUBSTATE_PLAY;
    }
}

void cGame::updateDial() {
    cGame_Statics& s = cGameStatics();
    if (dialPosition == -1) return;
    const int64_t now = static_cast<int64_t>(GetTickCount());
    if (now - s.dialStepTime <= kDialStepMs) return;
    auto turn = [this](bool up) {
        // The dial's reading lives in storyState[15] and stays within 0 to 11, wrapping both ways.
        int32_t v = storyState[15] + (up ? 1 : -1);
        if (v >= kDialPositions) v = 0;
        if (v < 0) v = kDialPositions - 1;
        storyState[15] = static_cast<int8_t>(v);
    };
    turn(s.dialDirection);
    // The countdown passes through 0 to -1, one turn more than asked: from 2 there are three
    // turns, then one back, a net two.
    dialPosition -= 1;
    s.dialStepTime = now;
    if (dialPosition == -1) {
        // The last step is taken back: the dial ends on the requested count.
        turn(!s.dialDirection);
        s.subState = SUBSTATE_PLAY;
    }
}
