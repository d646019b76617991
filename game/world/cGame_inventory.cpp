// The characters' inventories: taking an item and its place in the list.
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "runtime/Array.h"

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
    auto key = [this](int32_t k) { return Array::loadByte(itemOrder, 2 * k + 1); };
    const int32_t own = key(item);
    int32_t position = 0;
    for (int32_t k = 0; k < player->itemCount; ++k) {
        cGame_Item* entry = Array::elementOr<cGame_Item>(player->items, k);
        if (entry != nullptr && entry->owned && key(k) < own) ++position;
    }
    return position;
}

// The item definitions come with the level files; until then nothing is
// read and the state-2 entry goes on.
bool cGame::loadItemDefinitions() {
    UNBUILT("cGame::loadItemDefinitions");
    return true;
}

bool cGame::useItemOnObject(int32_t, int32_t, int32_t) {
    UNBUILT("cGame::useItemOnObject");
    return false;
}
