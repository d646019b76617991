// The characters' inventories: giving and taking items and ammunition, an
// item's place in the list, and first aid.
#include <atomic>

#include "game/shell/cGame.h"
#include "game/scripts/ScriptTrace.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_ObjectEvent.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"

namespace {

constexpr int32_t kNoPosition = 256;  // outside every signed byte
constexpr int32_t kFirstAidItem = 6;
// Slot of the ammo array that holds first-aid charges. addAmmunition writes slots 1 to 4 only, so
// the two never share a slot.
constexpr int32_t kFirstAidSlot = 5;
constexpr int32_t kAmmoCap = 100;
constexpr int32_t kItemTakenWithOwnSound = 34;

// Item numbers come from level data, scripts and saves: one outside the
// character's list names nothing.
cGame_Item* checkedItem(cGame_Players* player, int32_t item) {
    cGame_Item* entry = Array::elementOr<cGame_Item>(player->items, item);
    if (entry == nullptr || item >= player->itemCount) {
        static std::atomic<bool> once{false};
        world::logOnce(once, "inventory: item %d outside the item list of %d", item,
                       player->itemCount);
        return nullptr;
    }
    return entry;
}

// Adds in 32 bits and limits before narrowing back to a byte: 90 + 25 gives 115, stored as 100. A
// missing array or a slot outside it is ignored. Only the upper end is limited.
void addCapped(ByteArray* ammo, int32_t slot, int32_t amount) {
    if (ammo == nullptr || slot < 0 || slot >= ammo->m_length) return;
    int32_t n = ammo->data()[slot] + amount;
    if (n > kAmmoCap) n = kAmmoCap;
    ammo->data()[slot] = static_cast<int8_t>(n);
}

}  // namespace

// Characters are numbered 1 and 2; another number gives null, which callers must test for.
cGame_Players* cGame::characterPlayer(int32_t character) {
    return character == 1 ? player1 : character == 2 ? player2 : nullptr;
}

// Sets the item's owned flag and keeps ownedItemCount in step with the flags. Giving an item that
// is already owned leaves both as they are, though a further first-aid item still adds its charge.
void cGame::addInventoryItem(int32_t item, int32_t character) {
    ScriptTrace::Call trace("addInventoryItem", item, character);
    cGame_Players* player = characterPlayer(character);
    if (player == nullptr) return;
    // Charges are counted apart from ownership; the byte would wrap past 127.
    if (item == kFirstAidItem) addCapped(player->ammo, kFirstAidSlot, 1);
    cGame_Item* entry = checkedItem(player, item);
    if (entry == nullptr || entry->owned) return;
    entry->owned = true;
    player->ownedItemCount = static_cast<int8_t>(player->ownedItemCount + 1);
}

// Taking an item the character does not own does nothing and plays no sound. First-aid charges
// stay in the ammo array when item 6 is taken.
void cGame::removeInventoryItem(int32_t item, int32_t character) {
    ScriptTrace::Call trace("removeInventoryItem", item, character);
    cGame_Players* player = characterPlayer(character);
    if (player == nullptr) return;
    cGame_Item* entry = checkedItem(player, item);
    if (entry == nullptr || !entry->owned) return;
    entry->owned = false;
    player->ownedItemCount = static_cast<int8_t>(player->ownedItemCount - 1);
    // Falls back to item 0, the bare hands, so that the selection does not go on naming an item
    // just taken away.
    if (player->selectedItem == item) player->selectedItem = 0;
    playSoundEffect(item == kItemTakenWithOwnSound ? 29 : 18);
}

// Gives the active character a fixed amount by kind: kind 2 adds 25 to slot 1, kind 5 adds 10 to
// slot 4. Other kinds are ignored.
void cGame::addAmmunition(int32_t kind) {
    if (activePlayer == nullptr) return;
    constexpr int32_t amounts[] = {25, 20, 20, 10};
    // Must come before the lookup, since kind - 2 indexes a table of four.
    if (kind < 2 || kind > 5) return;
    addCapped(activePlayer->ammo, kind - 1, amounts[kind - 2]);
}

// Counts the owned items whose order value is lower than this item's, which gives a position from
// 0. With order values 3, 1, 2 for items 0, 1, 2, all owned, item 0 gets 2. The item itself need
// not be owned. A result of 0 also stands for an unknown character, a missing table or an item
// without a pair.
int32_t cGame::getInventoryPosition(int32_t item, int32_t character) {
    cGame_Players* player = characterPlayer(character);
    if (player == nullptr || itemOrder == nullptr) return 0;
    // An order table may list fewer items than there are: an item without
    // its pair has no position and is counted before no other.
    auto key = [this](int32_t k) {
        // The order value is the second byte of the item's pair, so item 5 reads byte 11.
        const int32_t at = 2 * k + 1;
        return at >= 0 && at < itemOrder->m_length ? itemOrder->data()[at] : kNoPosition;
    };
    const int32_t own = key(item);
    if (own == kNoPosition) return 0;
    int32_t position = 0;
    for (int32_t k = 0; k < player->itemCount; ++k) {
        cGame_Item* entry = Array::elementOr<cGame_Item>(player->items, k);
        const int32_t other = key(k);
        // The strict comparison leaves out the item itself and others with an equal order value.
        if (entry != nullptr && entry->owned && other != kNoPosition && other < own) ++position;
    }
    return position;
}

// A charge is spent only when the unit is below full health; at full health a message opens and
// the charge stays. Without a charge nothing happens, not even a message.
void cGame::useFirstAid() {
    if (activePlayer == nullptr || activePlayer->unit == nullptr) return;
    ByteArray* ammo = activePlayer->ammo;
    if (ammo == nullptr || ammo->m_length <= kFirstAidSlot || ammo->data()[kFirstAidSlot] <= 0)
        return;
    cGame_Unit* unit = activePlayer->unit;
    if (unit->hp < unit->maxHp) {
        changeUnitHealth(unit, unit->maxHp, true);
        ammo->data()[kFirstAidSlot] = static_cast<int8_t>(ammo->data()[kFirstAidSlot] - 1);
        playSoundEffect(18);
        openMessageBox(0, 2, getText(activeCharacter == 1 ? 34 : 35), 0);
    } else {
        openMessageBox(0, 2, getText(28), 0);
    }
}

// Tries in turn first aid, an exchange with the partner, the special case of item 13 and the
// object in that direction; the first that applies ends the search. First aid returns false even
// when it was used.
bool cGame::interactInDirection(int32_t d) {
    cGame_Statics& s = cGameStatics();
    cGame_Players* player = activePlayer;
    if (player == nullptr || player->unit == nullptr) return false;
    cGame_Unit* unit = player->unit;
    const int32_t x = unit->cellX, y = unit->cellY;
    // Directions 1, 5, 7 and 3 step to x + 1, x - 1, y + 1 and y - 1; another value targets the
    // unit's own cell. From (4, 6), direction 7 targets (4, 7).
    const int32_t tx = x + (d == 1 ? 1 : d == 5 ? -1 : 0);
    const int32_t ty = y + (d == 7 ? 1 : d == 3 ? -1 : 0);
    if (player->selectedItem == kFirstAidItem) {
        useFirstAid();
        return false;
    }
    cGame_Players* partner = partnerPlayer;
    cGame_Unit* other = partner != nullptr ? partner->unit : nullptr;
    if (!playerDisabled && other != nullptr && other->cellX == tx && other->cellY == ty &&
        partner->level == player->level) {
        // A partner in another zone or behind a wall ends the attempt here; no object on that cell
        // is looked for.
        if (world::cellByte(zoneMap, x, y) != world::cellByte(zoneMap, tx, ty) ||
            isWallBetween(x, y, tx, ty)) {
            return false;
        }
        openExchange();
        return true;
    }
    if (player->selectedItem == 13 && activeCharacter == 2) {
        openMessageBox(0, 1, getText(140), 0);
        return true;
    }
    const int32_t o = findObjectAt(tx, ty, d);
    if (o < 0) return false;
    auto* object = Array::elementOr<cGame_GameObject>(gameObjects, o);
    if (object == nullptr) return false;
    // Objects of the wall group skip the zone test; the others must stand in the current zone.
    if (!object->wallGroup && world::cellByte(zoneMap, object->cellX, object->cellY) != currentZone)
        return false;
    // The call comes first so that it runs whatever the substate is, and so that a dialog it opens
    // is seen by the test below.
    const bool r = useItemOnObject(player->selectedItem, o, true);
    return s.subState == SUBSTATE_DIALOG || r;
}

// Fills exchangeState in pairs, first character then second: order values in 0 and 1, positions in
// 2 and 3, zeros in 4 and 5.
void cGame::openExchange() {
    cGameStatics().subState = SUBSTATE_ITEM_EXCHANGE;
    exchangeFlags = 0;
    for (int32_t side = 0; side < 2; ++side) {
        cGame_Players* p = side == 0 ? player1 : player2;
        const int32_t item = p != nullptr ? p->selectedItem : 0;
        const int32_t at = 2 * item + 1;
        const int32_t position =
            itemOrder != nullptr && at >= 0 && at < itemOrder->m_length ? itemOrder->data()[at] : 0;
        // An order value of 0, also used for a missing table or pair, starts that side at 1 and 1.
        if (position != 0) {
            exchangeState[side] = position;
            exchangeState[2 + side] = getInventoryPosition(item, side + 1);
        } else {
            exchangeState[side] = 1;
            exchangeState[2 + side] = 1;
        }
        exchangeState[4 + side] = 0;
    }
    dialogStartTime = currentTime;
    clearTouchZones();
    clearSoftKeyTouchZones();
}

namespace {

// The first text of bare-hand refusals per level, first and second character.
constexpr int32_t kRefusalBase[4][2] = {{547, 619}, {691, 748}, {805, 839}, {873, 887}};

// The range test precedes getText, so an id such as the -1 from refusalText does not reach it.
bool hasText(int32_t id) {
    const cGame_Statics& s = cGameStatics();
    const int32_t count = s.textCache != nullptr ? s.textCache->m_length : s.textCount;
    return id >= 0 && id < count && cGame::getText(id) != nullptr;
}

}  // namespace

// Adds the object's kind to the base for level and character: level 1, character 2, kind 5 gives
// 748 + 5 = 753. A level or character outside the table gives -1.
int32_t cGame::refusalText(int32_t level, int32_t character, int32_t kind) {
    if (level < 0 || level > 3 || character < 1 || character > 2) return -1;
    return kRefusalBase[level][character - 1] + kind;
}

// Goes through the item's pairs whose key is object o and pushes each event not yet used. With
// apply false it only stores the first match's kind in queriedEventKind and pushes nothing. The
// result says whether a usable event was found, not whether pushEvent accepted it.
bool cGame::useItemOnObject(int32_t item, int32_t o, bool apply) {
    cGame_Statics& s = cGameStatics();
    cGame_Players* player = activePlayer;
    if (player == nullptr) return false;
    cGame_Item* entry = checkedItem(player, item);
    auto* object = Array::elementOr<cGame_GameObject>(gameObjects, o);
    bool found = false;
    bool ranKind2 = false;
    for (int32_t k = 0; entry != nullptr && k < entry->eventCount; ++k) {
        auto* use = Array::elementOr<cGame_ObjectEvent>(entry->events, k);
        if (use == nullptr || use->key != o) continue;
        auto* ev = Array::elementOr<cGame_Event>(events, use->eventIndex);
        // Used events do not count as found, so bare hands on an object with nothing left get the
        // refusal text.
        if (ev == nullptr || ev->used) continue;
        found = true;
        if (!apply) {
            const bool special = (ev->kind == 8 && ev->param1 == 190) || o == 499 || o == 175;
            s.queriedEventKind = special ? 1 : ev->kind;
            return true;
        }
        // An event that pushEvent turns down stays unused and can be tried again.
        if (pushEvent(ev) && !ev->repeatable) ev->used = true;
        if (object != nullptr && object->wallGroup) {
            if (ev->kind == 0) playSoundEffect(16);
            if (ev->kind == 4) playSoundEffect(17);
        }
        if (level == 0 && item == 0 && (o == 147 || o == 497) && (ev->kind == 4 || ev->kind == 5))
            playSoundEffect(19);
        if (item == 0 && o == 522) playSoundEffect(16);
        if (ev->kind == 10) playSoundEffect(19);
        if (ev->kind == 2) ranKind2 = true;
    }
    if (!apply) return found;
    if (found && item == 13) player->selectedItem = 0;
    if (!found && item == 0 && object != nullptr) {
        const int32_t text = refusalText(level, activeCharacter, object->kind);
        if (hasText(text)) openMessageBox(0, 2, getText(text), 0);
    }
    // Done once after the loop, however many events of kind 2 matched; bare hands skip it.
    if (ranKind2 && item != 0) markObjectEventsUsed(o);
    return found;
}

// A wall is stored on the cell with the larger coordinate, so the answer is the same in both
// directions. Between (3, 2) and (4, 2) wallLayerA is read at (4, 2); between (3, 2) and (3, 3)
// wallLayerB is read at (3, 3). A value of -1 means no wall. The same cell given twice yields
// false.
bool cGame::isWallBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const bool second = x2 > x1 || y2 > y1;
    const int32_t xa = second ? x2 : x1, ya = second ? y2 : y1;
    const int32_t xb = second ? x1 : x2, yb = second ? y1 : y2;
    const int32_t dx = xa - xb, dy = ya - yb;
    if (dx > 1 || dy > 1) return false;
    if (dx > 0) {
        if (dy > 0) return false;
        return world::cellShort(wallLayerA, xa, ya) != -1;
    }
    if (dy > 0) return world::cellShort(wallLayerB, xa, ya) != -1;
    return false;
}
