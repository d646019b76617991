// The characters' inventories: taking an item and its place in the list.
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "runtime/Array.h"

namespace {
constexpr int32_t kNoPosition = 256;  // outside every signed byte
}  // namespace

void cGame::addInventoryItem(int32_t item, int32_t character) {
    cGame_Players* player = character == 1 ? player1 : player2;
    if (player == nullptr) return;
    if (item == 6 && player->ammo != nullptr) {
        Array::storeByte(player->ammo, 5, Array::loadByte(player->ammo, 5) + 1);
    }
    cGame_Item* entry = Array::elementOr<cGame_Item>(player->items, item);
    if (entry == nullptr || entry->owned) return;
    entry->owned = true;
    player->ownedItemCount = static_cast<int8_t>(player->ownedItemCount + 1);
}

int32_t cGame::getInventoryPosition(int32_t item, int32_t character) {
    cGame_Players* player = character == 1 ? player1 : player2;
    if (player == nullptr || itemOrder == nullptr) return 0;
    // An order table may list fewer items than there are: an item without
    // its pair has no position and is counted before no other.
    auto key = [this](int32_t k) {
        const int32_t at = 2 * k + 1;
        return at >= 0 && at < itemOrder->m_length ? itemOrder->data()[at] : kNoPosition;
    };
    const int32_t own = key(item);
    if (own == kNoPosition) return 0;
    int32_t position = 0;
    for (int32_t k = 0; k < player->itemCount; ++k) {
        cGame_Item* entry = Array::elementOr<cGame_Item>(player->items, k);
        const int32_t other = key(k);
        if (entry != nullptr && entry->owned && other != kNoPosition && other < own) ++position;
    }
    return position;
}

bool cGame::useItemOnObject(int32_t, int32_t, int32_t) {
    UNBUILT("cGame::useItemOnObject");
    return false;
}
void cGame::removeInventoryItem(int32_t, int32_t) {
    UNBUILT("cGame::removeInventoryItem");
}
void cGame::addAmmunition(int32_t) {
    UNBUILT("cGame::addAmmunition");
}
bool cGame::interactInDirection(int32_t) {
    UNBUILT("cGame::interactInDirection");
    return false;
}
