// The item list and the item exchange screens over the frozen world.
#include "game/render/ScreenDraw.h"
#include "game/shell/LiteralIds.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

using namespace screen;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {
constexpr int32_t kRowHeight = 70;
constexpr int32_t kMaxVisibleRows = 6;
constexpr int32_t kMinTrack = 30;

bool owns(cGame_Players* p, int32_t i) {
    cGame_Item* item = Array::elementOr<cGame_Item>(p != nullptr ? p->items : nullptr, i);
    return item != nullptr && item->owned;
}
// Row r's item id, -1 outside the table.
int32_t rowItem(cGame* game, int32_t r) { return checkedByte(game->itemOrder, 2 * r, "item order"); }
// The count kind of an item, read by its id.
int32_t countKind(cGame* game, int32_t id) {
    // The table interleaves two lookups: the even byte 2 * r is indexed by row, the odd byte 2 *
    // id + 1 by item id. Bytes 6 and 7 therefore belong to row 3 and to item 3, which need not be
    // the same item.
    return checkedByte(game->itemOrder, 2 * id + 1, "item order");
}
int32_t ammoOf(cGame_Players* p, int32_t slot) {
    return p != nullptr ? checkedByte(p->ammo, slot, "ammunition") : -1;
}
void addAmmo(cGame_Players* p, int32_t slot, int32_t delta) {
    // A negative reading means there is no player or no such slot, and this test is what protects
    // the unchecked write below it.
    if (ammoOf(p, slot) < 0) return;
    p->ammo->data()[slot] = static_cast<int8_t>(p->ammo->data()[slot] + delta);
}
void setOwned(cGame_Players* p, int32_t i, bool owned) {
    cGame_Item* item = Array::elementOr<cGame_Item>(p != nullptr ? p->items : nullptr, i);
    // ownedItemCount moves only when the flag really flips, so setting the same state twice cannot
    // skew the count that the scroll limits and thumbs are worked out from.
    if (item == nullptr || item->owned == owned) return;
    item->owned = owned;
    p->ownedItemCount = static_cast<int8_t>(p->ownedItemCount + (owned ? 1 : -1));
}
// Lines of the description box: the text line height of the font.
int32_t descriptionLines(int8_t font) {
    auto* pairs = static_cast<ObjectArray*>(IDefinesStatics().bytePairs);
    ByteArray* pair = pairs != nullptr && pairs->m_length > 1 ? static_cast<ByteArray*>(pairs->data()[1]) : nullptr;
    const int32_t n = checkedByte(pair, font, "line heights");
    return n > 0 ? n : 0;
}
String* nameText(cGame_Players* p, int32_t id, int32_t offset) {
    cGame_Item* item = Array::elementOr<cGame_Item>(p != nullptr ? p->items : nullptr, id);
    return item != nullptr ? cGame::getText(item->nameTextId + offset) : nullptr;
}
// The thumb offset within a track of t pixels (thumb travel t - slack); it
// stays inside the track whatever the counts are.
int32_t thumbOffset(int32_t travel, int32_t position, int32_t divisor) {
    if (divisor <= 0 || travel <= 0 || position <= 0) return 0;
    // The product is taken in 64 bits so that it cannot overflow before the division. A travel of
    // 396 with position 2 and divisor 5 gives 158; a position beyond the divisor is held at the
    // end of the travel.
    const int32_t p = static_cast<int32_t>(int64_t{travel} * position / divisor);
    return p > travel ? travel : p;
}

struct ScrollBar {
    int32_t x, top, outlineH, fillH;
};
void paintScrollBar(Graphics* g, const ScrollBar& b) {
    g->setColor(54, 76, 25);
    g->drawRect(b.x, b.top, 14, b.outlineH);
    g->setColor(48, 50, 45);
    g->fillRect(b.x + 1, b.top + 1, 13, b.fillH);
    g->setColor(63, 88, 29);
    g->fillRect(b.x - 1, b.top + 1, 1, b.fillH);
    g->fillRect(b.x + 15, b.top + 1, 1, b.fillH);
}
void paintThumb(Graphics* g, int32_t x, int32_t y) {
    g->setColor(129, 117, 113);
    g->drawRect(x, y, 10, 15);
    g->setColor(64, 67, 60);
    g->fillRect(x + 1, y + 1, 9, 14);
}

void paintDescription(cGame* game, Graphics* g, cGame_Players* p, int32_t id, int32_t Y,
                      int32_t clipBottom) {
    const int32_t W = cGameStatics().screenWidth;
    g->setColor(255, 255, 255);
    if (game->messageBuffer == nullptr) return;
    // The buffer is reused, so it is emptied before the text goes in. Drawing starts
    // itemTextScroll pixels higher than the box while the upper limit stays at Y + 2, and the
    // result is kept in itemTextHeight, from which the scroll limits are computed.
    game->messageBuffer->setLength(0);
    game->messageBuffer->append(nameText(p, id, 1));
    game->itemTextHeight = cGame::drawTextBox(g, game->messageBuffer->toString(), 0, 9,
                                              Y - game->itemTextScroll + 2, 9, Y + 2, W - 31,
                                              clipBottom, 0, 20);
}
}  // namespace

void cGame::paintItemList(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    cGame_Players* p = activePlayer;
    if (g == nullptr || p == nullptr) return;
    const int32_t W = s.screenWidth, H = s.screenHeight;
    ASprite* menu = menuSprite();
    const int32_t a = frameHeight(menu, 39), bh = a + 2, bw = frameWidth(menu, 39) + 2;
    const bool zones = !s.overlayMenuOpen;
    g->setColor(58, 60, 55);
    g->fillRect(0, 0, W, H);
    drawText(g, getText(32), 160, 20, 0, 0x14);
    fillBlackRect(g, 7, 73, W - 30, 2 * a + 436);
    // textBoxX is the first visible list position and textBoxY the number of visible rows, while
    // dialogScroll is the cursor's row in itemOrder. This block runs only while textBoxY is 0.
    // With 8 items owned, last is 2, so a textBoxX of 5 becomes 2; with 4 owned, last is -2 and
    // the second test brings textBoxX to 0.
    if (textBoxY == 0) {
        textBoxY = 432 / kRowHeight;
        const int32_t last = p->ownedItemCount - kMaxVisibleRows;
        textBoxX = textBoxX < last ? textBoxX : last;
        if (textBoxX < 0) textBoxX = 0;
    }
    paintFrame(menu, g, touching(1) ? 40 : 39, 240, bh / 2 + 76);
    if (zones) addTouchZone(240 - bw / 2, 76, bw, bh, 1);

    int32_t j = 0;
    for (int32_t k = 0; k < p->itemCount; ++k) {
        if (owns(p, k) && getInventoryPosition(k, activeCharacter) < textBoxX) ++j;
    }
    const int32_t selectedRowItem = rowItem(this, dialogScroll);
    int32_t y = bh + 80;
    // y starts at a + 82 and the limit is a + 510, so the frame height a cancels out and six rows
    // of 70 fit, the same number textBoxY is set to. Rows that are not owned take no space.
    for (; j < p->itemCount && y + kRowHeight <= a + 510; ++j) {
        const int32_t item = rowItem(this, j);
        if (!owns(p, item)) continue;
        const bool row = j == dialogScroll, chosen = item == p->selectedItem;
        paintHighlightBox(g, 11, y + 4, W - 37, 58, row && chosen ? 5 : row ? 3 : chosen ? 4 : 2);
        // The zone id carries the table row j, not the place on screen, and updateItemList
        // subtracts 100 to get it back. No zones are added while the overlay menu is open.
        if (zones) addTouchZone(11, y + 4, W - 37, 58, 100 + j);
        paintInventoryIcon(g, item, 18, y + 12);
        drawTextBox(g, nameText(p, item, 0), 0, 100, y + 32, 100, y + 4, W - 29, y + 62, 0, 0x15);
        y += kRowHeight;
    }
    paintFrame(menu, g, touching(2) ? 42 : 41, 240, y + bh / 2);
    if (zones) addTouchZone(240 - bw / 2, y, bw, bh, 2);
    s.touchZonesLocked = true;

    if (p->ownedItemCount > 1) {
        // t is the height of the painted rows less 4: six rows give 416. The thumb covers 16
        // pixels and starts 2 below the top, so a travel of t - 20 ends 2 pixels short of the
        // track's end. A track under 30 is drawn at 30 without a thumb.
        int32_t t = y - bh - 84;
        const bool thumb = t >= kMinTrack && H >= 128;
        if (!thumb) t = kMinTrack;
        paintScrollBar(g, {W - 18, bh + 80, t - 1, t - 2});
        if (thumb) {
            const int32_t position = owns(p, selectedRowItem) ? getInventoryPosition(selectedRowItem, activeCharacter) : 0;
            const int32_t off = thumbOffset(t - 20, position, p->ownedItemCount - 1);
            paintThumb(g, W - 16, bh + 82 + off);
        }
    }

    const int32_t n = descriptionLines(fontPalette);
    const int32_t Y = a + 510 + bh;
    fillBlackRect(g, 7, Y, W - 28, H - Y - 60);
    paintDescription(this, g, p, selectedRowItem, Y, Y + 9 + 7 * n);
    ASprite* hud = Array::elementOr<ASprite>(s.hudSprites, 0);
    if (itemTextScroll != 0) paintFrame(hud, g, 2, s.screenCentreX, Y - 5);
    const int32_t end = itemTextHeight - 7 * (n + 1) > 0 ? itemTextHeight - 7 * (n + 1) : 0;
    if (itemTextScroll != end) paintFrame(hud, g, 3, 240, H - 5);
}

void cGame::paintItemExchange(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    if (g == nullptr) return;
    const int32_t W = s.screenWidth, H = s.screenHeight, C = s.screenCentreX;
    ASprite* menu = menuSprite();
    const int32_t bh = frameHeight(menu, 39) + 2;
    const bool zones = !s.overlayMenuOpen;
    g->setColor(58, 60, 55);
    g->fillRect(0, 0, W, H);
    g->setColor(255, 255, 255);
    drawText(g, getText(33), C, 20, 0, 0x24);
    ASprite* portraits = Array::elementOr<ASprite>(s.hudSprites, 3);
    paintFrame(portraits, g, 0, 2, 74);
    paintFrame(portraits, g, 1, W - 84, 74);
    const int32_t P = 8 * fontMetric + 84, Y = H - P;
    fillBlackRect(g, 2, 74, W - 4, H - P - 78);
    fillBlackRect(g, 2, Y, W - 4, H - Y - 1);
    // The rows that fit above the description panel, at most six: Y = 500 gives 418 / 70 = 5.
    int32_t v = (Y - 82) / kRowHeight;
    if (v > kMaxVisibleRows) v = kMaxVisibleRows;
    // exchangeState holds a pair of numbers for each purpose: 0 and 1 are the cursor rows in
    // itemOrder, 2 and 3 the first visible list positions, 4 and 5 the visible row counts. The
    // counts are set by this paint, and the input code scrolls with them, so a paint has to come
    // first.
    exchangeState[4] = exchangeState[5] = v;

    for (int32_t c = 0; c < 2; ++c) {
        cGame_Players* p = c == 0 ? player1 : player2;
        if (p == nullptr) continue;
        const bool left = c == 0, focus = exchangeFlags == c;
        const int32_t base = left ? 100 : 200, x0 = left ? 7 : C + 5, iconX = left ? 14 : C + 12;
        const int32_t arrowX = left ? 120 : 360, upZone = left ? 1 : 3;
        int32_t& first = exchangeState[2 + c];
        const int32_t last = p->ownedItemCount - v;
        // first is a reference, so painting itself corrects the stored scroll position after items
        // have changed hands. The upper limit is applied first because it is negative when fewer
        // than v items are owned; the second test then makes it 0.
        if (first > last) first = last;
        if (first < 0) first = 0;
        if (focus) paintFrame(menu, g, touching(upZone) ? 40 : 39, arrowX, bh / 2 + 78);
        if (zones) addTouchZone(arrowX - bh / 2, 78, bh, bh, upZone);
        int32_t y = bh + 82;
        for (int32_t j = 0; j < p->itemCount && y + kRowHeight <= Y - 4; ++j) {
            const int32_t item = rowItem(this, j);
            if (!owns(p, item)) continue;
            const int32_t kind = countKind(this, item);
            if (kind <= 0 || getInventoryPosition(item, c + 1) < first) continue;
            const int32_t w = left ? C - 30 : C - 37;
            paintHighlightBox(g, x0, y + 4, w, 58, j == exchangeState[c] && focus ? 3 : 2);
            if (zones) addTouchZone(x0, y + 4, w, 58, base + j);
            paintInventoryIcon(g, item, iconX, y + 12);
            const int32_t labelY = y + 23 - fontMetric / 2;
            // A count kind from 2 to 6 stands for ammunition slot kind - 1, so kind 3 shows the
            // count in slot 2. Kinds 36 and 37 show a key label instead, and the rest have no
            // label.
            if (kind >= 2 && kind <= 6) {
                const int32_t ammo = ammoOf(p, kind - 1);
                if (ammo >= 0) drawText(g, String::valueOf(ammo), left ? 133 : C + 131, labelY, 0, 0x24);
            } else if (kind == 36 || kind == 37) {
                drawText(g, ObjectRuntime::stringLiteral(kind == 36 ? LiteralId::kStarKeyLabel : LiteralId::kPoundKeyLabel), left ? 133 : C + 138,
                         labelY, 0, 0x24);
            }
            y += kRowHeight;
        }
        if (focus) paintFrame(menu, g, touching(upZone + 1) ? 42 : 41, arrowX, y + bh / 2);
        if (zones) addTouchZone(arrowX - bh / 2, y, bh, bh, upZone + 1);
        if (p->ownedItemCount > 1) {
            // The two sides subtract the same 4 pixels at different points, so their tracks match:
            // five rows give t = 346 on the left and 350 on the right, and both come to an outline
            // of 345 and a thumb travel of 326.
            int32_t t = left ? y - bh - 86 : y - 82 - bh;
            const bool thumb = t >= kMinTrack && H >= 128;
            if (!thumb) t = kMinTrack;
            const int32_t tx = left ? C - 18 : W - 20;
            paintScrollBar(g, {tx, bh + 82, left ? t - 1 : t - 5, left ? t - 2 : t - 6});
            if (thumb) {
                const int32_t item = rowItem(this, exchangeState[c]);
                const int32_t position = owns(p, item) ? getInventoryPosition(item, c + 1) : 0;
                // The original divides by owned - 2 from position - 1: both
                // are kept, with the thumb at the top where they fail.
                const int32_t off = thumbOffset(left ? t - 20 : t - 24, position - 1, p->ownedItemCount - 2);
                paintThumb(g, tx + 2, bh + 84 + off);
            }
        }
    }
    cGame_Players* focused = exchangeFlags == 0 ? player1 : player2;
    const int32_t n = descriptionLines(fontPalette);
    paintDescription(this, g, focused, rowItem(this, exchangeState[exchangeFlags == 0 ? 0 : 1]), Y,
                     Y + 10 + 8 * n);
    s.touchZonesLocked = true;
}

// Hands over what is under the focused side's cursor, from S to T. The result is 1 when an item,
// or one unit of item 6, has changed hands. It is 0 when the move is refused, but also after one
// round of ammunition has moved for an item below 6, so 0 does not mean that nothing changed.
int32_t cGame::updateItemExchange() {
    const int32_t c = exchangeFlags == 0 ? 0 : 1;
    cGame_Players* S = c == 0 ? player1 : player2;
    cGame_Players* T = c == 0 ? player2 : player1;
    if (S == nullptr || T == nullptr) return 0;
    const int32_t id = rowItem(this, exchangeState[c]);
    if (id < 0) return 0;
    const int32_t k = countKind(this, id);
    if (id < 6) {
        // For ids below 6 only ammunition moves, one round a call, and only to a receiver who
        // already owns the item. The conditions are tested before either count is touched, so a
        // refusal leaves both sides as they were.
        if (k < 2 || k > 5 || !owns(T, id) || ammoOf(S, k - 1) < 1) return 0;
        addAmmo(S, k - 1, -1);
        addAmmo(T, k - 1, 1);
        playSoundEffect(SOUND_MENU_SELECT);
        return 0;
    }
    bool removed = false;
    // Item 6 goes one unit at a time: the receiver owns it from the first unit and the giver until
    // the last. With 2 units, the first call leaves both as owners and the second takes it from
    // the giver.
    if (id == 6) {
        if (k < 1 || ammoOf(S, k - 1) < 1) return 0;
        addAmmo(S, k - 1, -1);
        addAmmo(T, k - 1, 1);
        setOwned(T, id, true);
        if (ammoOf(S, k - 1) < 1) {
            S->ammo->data()[k - 1] = 0;
            setOwned(S, id, false);
            removed = true;
        }
    } else {
        if (!owns(S, id)) return 0;
        setOwned(T, id, true);
        setOwned(S, id, false);
        removed = true;
    }
    if (removed) {
        // Back to the previous row the giver owns, wrapping once; row 0
        // when it owns none.
        int32_t row = exchangeState[c];
        bool found = false;
        for (int32_t step = 0; step < S->itemCount && !found; ++step) {
            row = row < 1 ? S->itemCount - 1 : row - 1;
            found = owns(S, rowItem(this, row));
        }
        if (!found) row = 0;
        exchangeState[c] = row;
        const int32_t item = rowItem(this, row);
        const int32_t p = owns(S, item) ? getInventoryPosition(item, c + 1) : 0;
        int32_t& first = exchangeState[2 + c];
        // The same rule as scrollIntoView: with p = 5 and 5 visible rows, a first of 0 gives low 0
        // and high 1, so first becomes 1; with p = 2, a first of 4 becomes 2.
        const int32_t low = first < p ? first : p;
        const int32_t high = p - exchangeState[4 + c] + 1;
        first = low > high ? low : high;
    }
    playSoundEffect(SOUND_MENU_SELECT);
    return 1;
}

// ---- input -----------------------------------------------------------------

namespace {

// These ids must match the ones the paint methods register: 1 and 2 are the arrows of the item
// list and of the left exchange side, 3 and 4 those of the right side.
constexpr int32_t kZoneUp = 1;
constexpr int32_t kZoneDown = 2;
constexpr int32_t kZoneRightUp = 3;
constexpr int32_t kZoneRightDown = 4;
constexpr int32_t kZoneRightSoftKey = 1002;
constexpr int32_t kFirstRow = 100;
constexpr int32_t kRightRows = 200;
constexpr int32_t kLastRow = 299;


// The next position from `from` in direction step whose item p owns,
// wrapping within lowest..count-1; one full pass, and the cursor stays
// when p owns none of them.
int32_t nextOwnedPosition(cGame* game, cGame_Players* p, int32_t from, int32_t step, int32_t lowest) {
    const int32_t count = p != nullptr ? p->itemCount : 0;
    int32_t position = from;
    for (int32_t n = lowest; n < count; ++n) {
        position += step;
        if (position < lowest) position = count - 1;
        if (position >= count) position = lowest;
        if (owns(p, rowItem(game, position))) return position;
    }
    return from;
}

// Scrolls so that list row p lies among the visible rows from first.
void scrollIntoView(int32_t& first, int32_t visible, int32_t p) {
    if (p < first) first = p;
    if (first < p - visible + 1) first = p - visible + 1;
}

bool closePressed(bool rightSoftPressed, cGame* game) {
    return rightSoftPressed || game->testKey(cGame::KEY_SOFT_RIGHT) ||
           isReleasedOn(cGameStatics().touchedZone2, kZoneRightSoftKey);
}

}  // namespace

void cGame::scrollItemDescription() {
    if (testKey(KEY_NUM7)) {
        itemTextScroll = itemTextScroll - 4 > 0 ? itemTextScroll - 4 : 0;
    } else if (testKey(KEY_NUM9)) {
        const int32_t end = itemTextHeight - 3 * (1 + descriptionLines(fontPalette));
        const int32_t limit = end > 0 ? end : 0;
        itemTextScroll = itemTextScroll + 4 < limit ? itemTextScroll + 4 : limit;
    }
}

void cGame::useListItem() {
    cGame_Statics& s = cGameStatics();
    cGame_Players* p = activePlayer;
    // Both flags are cleared before the ownership check, so a press on an item the player lacks is
    // used up too.
    s.longPressed = false;
    s.touchPending = false;
    const int32_t item = rowItem(this, dialogScroll);
    cGame_Item* entry = owns(p, item) ? Array::elementOr<cGame_Item>(p->items, item) : nullptr;
    if (entry == nullptr) return;
    if (entry->category == 4) {
        openMessageBox(1, 2, getText(entry->nameTextId + 2), 0);
    } else {
        p->selectedItem = static_cast<int8_t>(item);
        auto* slots = static_cast<IntArray*>(s.equipmentSlots);
        for (int32_t w = 0; slots != nullptr && w < slots->m_length; ++w) {
            // equipmentSlots maps a weapon number to an item id, so this search turns the chosen
            // item back into its weapon. An item found in no slot still becomes the selected item,
            // but without a selectWeapon call.
            if (slots->data()[w] == item) {
                selectWeapon(w, activeCharacter);
                break;
            }
        }
        toggleWeaponReady(false);
    }
    playSoundEffect(23);
    clearTouchZones();
    clearSoftKeyTouchZones();
}

void cGame::updateItemList(bool confirmPressed, bool rightSoftPressed) {
    cGame_Statics& s = cGameStatics();
    cGame_Players* p = activePlayer;
    if (p == nullptr) return;
    const int32_t id = touchedZoneId(s.touchedZone);
    const bool rowTouched = id >= kFirstRow && id <= kLastRow;
    if (confirmPressed || rowTouched) {
        bool handled = false;
        if (rowTouched) {
            const int32_t row = id - kFirstRow;
            const int32_t item = rowItem(this, row);
            // A touch works in stages. Touching another row only moves the cursor; a release on
            // the cursor's row then sets touchPending if that item is not the selected one. Both
            // set handled, which keeps this call from using the item; a later call can reach
            // useListItem, which also needs longPressed.
            if (row != dialogScroll) {
                dialogScroll = row;
                scrollIntoView(textBoxX, textBoxY, getInventoryPosition(item, activeCharacter));
                clearTouchZones();
                clearSoftKeyTouchZones();
                handled = true;
            } else if (s.touchReleased && !s.touchPending && item != p->selectedItem) {
                s.touchPending = true;
                clearTouchZones();
                handled = true;
            }
        }
        if (!handled) {
            if (s.longPressed) useListItem();
            if (s.touchedZone != nullptr && s.touchReleased) s.longPressArmed = true;
        }
    }
    // The check comes after the row handling, so a change of substate made there also stops the
    // scrolling, closing and cursor moves below.
    if (s.subState != SUBSTATE_ITEM_LIST) return;
    scrollItemDescription();
    if (closePressed(rightSoftPressed, this)) {
        clearTouchZones();
        clearSoftKeyTouchZones();
        toggleWeaponReady(false);
        playSoundEffect(SOUND_MENU_BACK);
        return;
    }
    const bool up = testKey(KEYS_UP) || isReleasedOn(s.touchedZone, kZoneUp);
    const bool down = !up && (testKey(KEYS_DOWN) || isReleasedOn(s.touchedZone, kZoneDown));
    if (!up && !down) return;
    s.touchPending = true;
    clearTouchZones();
    itemTextScroll = 0;
    dialogScroll = nextOwnedPosition(this, p, dialogScroll, up ? -1 : 1, 0);
    scrollIntoView(textBoxX, textBoxY,
                   getInventoryPosition(rowItem(this, dialogScroll), activeCharacter));
    playSoundEffect(SOUND_MENU_MOVE);
}

// Returns false when the caller must stop handling input for this call: after the focus or cursor
// moved, or after updateItemExchange returned 0. A touch on another row only selects it and clears
// touchPending; on the selected row a release first sets touchPending, and a release with it
// already set carries out the transfer.
bool cGame::touchExchangeRow(int32_t side, int32_t row) {
    cGame_Statics& s = cGameStatics();
    int32_t& cursor = exchangeState[side];
    if (row != cursor || exchangeFlags != side) {
        exchangeFlags = static_cast<int16_t>(side);
        cursor = row;
        scrollIntoView(exchangeState[2 + side], exchangeState[4 + side],
                       getInventoryPosition(rowItem(this, row), side + 1));
        s.touchPending = false;
        return false;
    }
    if (!s.touchReleased) return true;
    if (!s.touchPending) {
        s.touchPending = true;
        clearTouchZones();
        return true;
    }
    const int32_t moved = updateItemExchange();
    clearTouchZones();
    clearSoftKeyTouchZones();
    s.touchPending = true;
    if (moved == 0) return false;
    if (side == 1) {
        scrollIntoView(exchangeState[3], exchangeState[5],
                       getInventoryPosition(rowItem(this, exchangeState[1]), 2));
    }
    return true;
}

void cGame::updateExchangeScreen(bool confirmPressed, bool rightSoftPressed) {
    cGame_Statics& s = cGameStatics();
    const int32_t id = touchedZoneId(s.touchedZone);
    // Fire alone touches no row: only a touched row does anything here.
    static_cast<void>(confirmPressed);
    if (id > kFirstRow && id <= kLastRow) {
        const int32_t side = id < kRightRows ? 0 : 1;
        const int32_t row = id - (side == 0 ? kFirstRow : kRightRows);
        // Position 0, the bare hands, is never a row.
        if (row > 0 && !touchExchangeRow(side, row)) return;
    }
    scrollItemDescription();
    if (closePressed(rightSoftPressed, this)) {
        clearTouchZones();
        clearSoftKeyTouchZones();
        bool pair = false;
        for (cGame_Players* p : {player1, player2}) {
            if (p == nullptr) continue;
            // Both players go back to item 0 on leaving, so an item that was given away cannot
            // stay selected.
            p->selectedItem = 0;
            // One player must hold both items 19 and 20 for the event to be queued; one item each
            // does not count.
            pair = pair || (owns(p, 19) && owns(p, 20));
        }
        if (pair) queueWaitScriptEvent(false, 370, 0);
        toggleWeaponReady(false);
        playSoundEffect(SOUND_MENU_BACK);
        return;
    }
    if (testKey(KEYS_LEFT)) {
        exchangeFlags = 0;
        // The cursor and the first visible position restart at 1 because row 0 cannot be picked on
        // this screen.
        exchangeState[0] = exchangeState[2] = 1;
    } else if (testKey(KEYS_RIGHT)) {
        exchangeFlags = 1;
        exchangeState[1] = exchangeState[3] = 1;
    }
    const bool up = testKey(KEYS_UP) || isReleasedOn(s.touchedZone, kZoneUp) ||
                    isReleasedOn(s.touchedZone, kZoneRightUp);
    const bool down = !up && (testKey(KEYS_DOWN) || isReleasedOn(s.touchedZone, kZoneDown) ||
                              isReleasedOn(s.touchedZone, kZoneRightDown));
    if (!up && !down) return;
    itemTextScroll = 0;
    // Only an arrow zone of the active list moves its cursor.
    const int32_t zone = touchedZoneId(s.touchedZone);
    const int32_t side = exchangeFlags == 0 ? 0 : 1;
    const int32_t own = side == 0 ? (up ? kZoneUp : kZoneDown) : (up ? kZoneRightUp : kZoneRightDown);
    if (zone == own && s.touchReleased) {
        // The lowest position of 1 keeps the arrows off row 0 as well: going up from row 1 wraps
        // to the end of the table and searches on from there.
        exchangeState[side] =
            nextOwnedPosition(this, side == 0 ? player1 : player2, exchangeState[side], up ? -1 : 1, 1);
    }
    clearTouchZones();
    clearSoftKeyTouchZones();
    s.touchPending = true;
    playSoundEffect(SOUND_MENU_MOVE);
}
