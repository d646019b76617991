// The item definitions and the item-order table of the table package.
//
// Each character owns a list of its own, one item per definition. A file
// that is damaged (no item at all, or an end inside a record) installs
// nothing: the lists stay as they were and the caller sees the exception.
#include "game/shell/ByteArrayReader.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"

namespace {

constexpr int32_t kItemFileEntry = 1;
constexpr int32_t kFirstNameText = 367;
constexpr int32_t kNotALevel = -1;

// The table package's entry, read and closed as every world loader does.
ByteArray* readTableEntry(int32_t entry) {
    cGameStatics().packageMode = 1;
    cGame::openPackage(ObjectRuntime::stringLiteral(LiteralId::kTablesPackage), nullptr, 0);
    ByteArray* data = cGame::readPackageEntry(entry);
    cGame::closePackage();
    return data;
}

}  // namespace

bool cGame::loadItemDefinitions() {
    ByteArray* data = readTableEntry(kItemFileEntry);
    if (data == nullptr) {
        refuseLoad(kNotALevel, "the item file (entry %d) is missing", kItemFileEntry);
        return false;
    }
    return readItemDefinitions(data);
}

bool cGame::readItemDefinitions(ByteArray* data) {
    auto* reader = ObjectRuntime::make<ByteArrayReader>(data);
    if (reader == nullptr) return false;
    reader->reportOverrun = false;
    const int32_t count = reader->readByte();
    // Item 0 is the bare hands: a list without it is no list.
    if (count < 1) {
        refuseLoad(kNotALevel, "the item file lists %d items", static_cast<int>(count));
        return false;
    }
    ObjectArray* items1 = ObjectRuntime::newObjectArray(nullptr, count);
    ObjectArray* items2 = ObjectRuntime::newObjectArray(nullptr, count);
    if (items1 == nullptr || items2 == nullptr) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto* item = ObjectRuntime::make<cGame_Item>(this);
        auto* copy = ObjectRuntime::make<cGame_Item>(this);
        if (item == nullptr || copy == nullptr) return false;
        Array::storeReference(items1, i, item);
        Array::storeReference(items2, i, copy);
        // The two texts are skipped by their byte lengths, never decoded.
        reader->position += reader->readUnsignedByte();
        item->nameTextId = kFirstNameText + 3 * i;
        reader->position += reader->readUnsignedByte();
        item->category = static_cast<int8_t>(reader->readByte());
        item->extra1 = static_cast<int8_t>(reader->readByte());
        item->extra2 = static_cast<int16_t>(reader->readShort());
        if (reader->overrun) {
            refuseLoad(kNotALevel, "the item file ends inside item %d (%d bytes)",
                       static_cast<int>(i), static_cast<int>(data->m_length));
            return false;
        }
        copy->owned = item->owned;
        copy->category = item->category;
        copy->nameTextId = item->nameTextId;
        copy->extra1 = item->extra1;
        copy->extra2 = item->extra2;
        copy->eventCount = item->eventCount;
    }
    // Bytes after the last record are not read.
    for (cGame_Players* player : {player1, player2}) {
        if (player == nullptr) continue;
        player->itemCount = static_cast<int8_t>(count);
        player->items = player == player1 ? items1 : items2;
    }
    return true;
}

bool cGame::loadItemOrder(int32_t entry) {
    ByteArray* data = readTableEntry(entry);
    if (data == nullptr) {
        refuseLoad(kNotALevel, "the item-order table (entry %d) is missing",
                   static_cast<int>(entry));
        return false;
    }
    return readItemOrder(data);
}

bool cGame::readItemOrder(ByteArray* data) {
    const int32_t size = data->m_length;
    const int32_t length = size >= 2 ? (data->data()[0] & 0xFF) << 8 | (data->data()[1] & 0xFF) : 0;
    const int32_t count = length / 2;
    if (size < 2 || 2 + 2 * count > size) {
        refuseLoad(kNotALevel, "the item-order table lists %d pairs in %d bytes",
                   static_cast<int>(count), static_cast<int>(size));
        return false;
    }
    // An odd length leaves its last byte unread.
    ByteArray* order = ObjectRuntime::newByteArray(2 * count);
    if (order == nullptr) return false;
    for (int32_t k = 0; k < 2 * count; ++k) order->data()[k] = data->data()[2 + k];
    itemOrder = order;
    return true;
}
