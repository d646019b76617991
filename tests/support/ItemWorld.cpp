/*
 * Builds the inventories, list order, texts and item events that item tests start from, and
 * answers questions about them. build replaces both characters' items and the shared text cache,
 * so it has to run before the helpers that index into them. The ownership helpers keep each item's
 * flag and the player's ownedItemCount in step, while the text helpers work on the cache in
 * cGameStatics.
 */
#include "tests/support/ItemWorld.h"

#include <cstdio>
#include <cstring>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_ObjectEvent.h"
#include "game/world/objects/cGame_Players.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"

namespace item_world {

void build(cGame* game, int32_t n) {
    for (cGame_Players* p : {game->player1, game->player2}) {
        p->itemCount = static_cast<int8_t>(n);
        p->items = ObjectRuntime::newObjectArray(nullptr, n);
        p->ownedItemCount = 0;
        p->selectedItem = 0;
        p->ammo = ObjectRuntime::newByteArray(6);
        for (int32_t i = 0; i < n; ++i) {
            auto* entry = ObjectRuntime::make<cGame_Item>(game);
            entry->nameTextId = 367 + 3 * i;
            entry->events = ObjectRuntime::newObjectArray(nullptr, 0);
            Array::storeReference(p->items, i, entry);
        }
    }
    // For n = 4 this gives 0, 3, 2, 1.
    std::vector<int32_t> order{0};
    for (int32_t i = n - 1; i >= 1; --i) order.push_back(i);
    setOrder(game, order);
    ObjectArray* texts = ObjectRuntime::newObjectArray(nullptr, kTexts);
    for (int32_t id = 0; id < kTexts; ++id) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "t%d", id);
        Array::storeReference(texts, id, String::fromCString(buf));
    }
    cGameStatics().textCache = texts;
    game->describedItem = -1;
}

void setOrder(cGame* game, const std::vector<int32_t>& order) {
    const auto n = static_cast<int32_t>(order.size());
    // Each item takes two bytes: byte 2k holds the item shown in row k, and byte 2i + 1 holds the
    // row of item i. With the order 0, 3, 2, 1, item 3 is in row 1, so byte 2 is 3 and byte 7 is
    // 1. The order must name each item from 0 to n - 1 once, as the item number is also used as an
    // index.
    game->itemOrder = ObjectRuntime::newByteArray(2 * n);
    for (int32_t k = 0; k < n; ++k) {
        game->itemOrder->data()[2 * k] = static_cast<int8_t>(order[k]);
        game->itemOrder->data()[2 * order[k] + 1] = static_cast<int8_t>(k);
    }
}

cGame_Item* item(cGame_Players* p, int32_t i) {
    return static_cast<cGame_Item*>(Array::loadReference(p->items, i));
}

void own(cGame_Players* p, const std::vector<int32_t>& items) {
    for (int32_t i : items) {
        // Counts only items that were not owned yet, so naming an item twice does not raise the
        // count twice.
        if (!item(p, i)->owned) ++p->ownedItemCount;
        item(p, i)->owned = true;
    }
}

// An item past the list is not owned.
bool owns(cGame_Players* p, int32_t i) {
    auto* entry = Array::elementOr<cGame_Item>(p->items, i);
    return entry != nullptr && entry->owned;
}

void dropText(int32_t id) { Array::storeReference(cGameStatics().textCache, id, nullptr); }

// Texts are matched by object, not by characters, so an equal string from elsewhere gives -1. The
// null check keeps a missing message from matching an entry that dropText has emptied.
int32_t shownText(cGame* game) {
    auto* texts = cGameStatics().textCache;
    for (int32_t id = 0; id < kTexts; ++id) {
        if (game->messageObject != nullptr && Array::loadReference(texts, id) == game->messageObject)
            return id;
    }
    return -1;
}

int32_t addItemEvent(cGame* game, int32_t itemNumber, int32_t object, int32_t kind) {
    // The old count becomes the new event's index, which the pair stores and the caller gets back.
    const int32_t e = game->eventCount;
    ObjectArray* grown = ObjectRuntime::newObjectArray(nullptr, e + 1);
    for (int32_t i = 0; i < e; ++i) Array::storeReference(grown, i, Array::loadReference(game->events, i));
    auto* ev = ObjectRuntime::make<cGame_Event>(game);
    ev->kind = static_cast<int8_t>(kind);
    Array::storeReference(grown, e, ev);
    game->events = grown;
    game->eventCount = static_cast<int16_t>(e + 1);
    auto* use = ObjectRuntime::make<cGame_ObjectEvent>(game);
    use->key = static_cast<int16_t>(object);
    use->eventIndex = static_cast<int16_t>(e);
    // Only the active player's entry gets the pair; the other character has an entry of its own.
    cGame_Item* entry = item(game->activePlayer, itemNumber);
    ObjectArray* list = ObjectRuntime::newObjectArray(nullptr, entry->eventCount + 1);
    for (int32_t i = 0; i < entry->eventCount; ++i)
        Array::storeReference(list, i, Array::loadReference(entry->events, i));
    Array::storeReference(list, entry->eventCount, use);
    entry->events = list;
    entry->eventCount = static_cast<int16_t>(entry->eventCount + 1);
    return e;
}

}  // namespace item_world
