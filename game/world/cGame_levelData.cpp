// The level file and the object-kind table of the current level's package.
//
// A level is parsed whole into new objects held here, checked, and only then
// installed: a damaged file leaves the game without a level, never with half
// of one. Refused is only what would make the game read outside its own
// tables (a map larger than the grids, a count below 0, an entry that ends
// early, an object kind or cell outside its table or map, an item or event
// index outside its list); values that are used only by comparison (a zone
// id on a cell, a placement's object) load as they are and are checked
// where they are read.
#include <cstdarg>
#include <cstdio>

#include "game/render/ASprite.h"
#include "game/shell/ByteArrayReader.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_ObjectEvent.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Zone.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/PendingException.h"
#include "runtime/io/java_io_IOException.h"

namespace {

// How each level's sprite groups its frames: the first floor tile's frame
// and the number of floor tiles (the wall pieces follow them).
struct FrameGroups {
    int16_t floorFrameBase;
    int16_t floorFrameCount;
};
// Indexed by level, which loadLevelData has limited to 0 to 3. On level 0 the floor tiles are
// frames 72 to 84, so the wall pieces start at 85.
constexpr FrameGroups kFrameGroups[4] = {{72, 13}, {57, 19}, {34, 20}, {14, 3}};

constexpr int32_t kLevelFileEntry = 0;
constexpr int32_t kObjectKindsEntry = 1;
constexpr int32_t kLevelSpriteEntry = 2;
// An entry of the table package, unlike the three above, which are read from the level's own
// package.
constexpr int32_t kItemOrderEntry = 3;
// Four 16-bit values and five single bytes: 8 + 5.
constexpr int32_t kKindRecordSize = 13;
// Turned off on level 0 once the story has passed it.
constexpr int32_t kStoryObject = 538;

}  // namespace

// Reads from the package that is open at the time, so the caller opens and closes it. The old
// table is dropped first: after a failure objectKinds is null, which readObjects takes as a table
// of no kinds.
bool cGame::loadObjectKinds(int32_t entry) {
    objectKinds = nullptr;
    ByteArray* data = readPackageEntry(entry);
    if (data == nullptr) {
        refuseLoad(level, "the object-kind table (entry %d) is missing", static_cast<int>(entry));
        return false;
    }
    return readObjectKinds(data);
}

// The table is a big-endian 16-bit length in bytes followed by the records. They are built in a
// local array, and objectKinds is set only once all of them are complete.
bool cGame::readObjectKinds(ByteArray* data) {
    const int32_t size = data->m_length;
    if (size < 2) {
        refuseLoad(level, "the object-kind table has %d bytes", static_cast<int>(size));
        return false;
    }
    const int8_t* b = data->data();
    const int32_t length = (b[0] & 0xFF) << 8 | (b[1] & 0xFF);
    // Whole records only: a length of 30 gives 2 kinds, which need 2 + 26 = 28 bytes, and the last
    // 4 bytes of the length are not read.
    const int32_t count = length / kKindRecordSize;
    if (2 + count * kKindRecordSize > size) {
        refuseLoad(level, "the object-kind table lists %d kinds in %d bytes",
                   static_cast<int>(count), static_cast<int>(size));
        return false;
    }
    ObjectArray* kinds = ObjectRuntime::newObjectArray(nullptr, count);
    if (kinds == nullptr) return false;
    for (int32_t i = 0; i < count; ++i) {
        ShortArray* record = ObjectRuntime::newShortArray(9);
        if (record == nullptr) return false;
        const int8_t* r = data->data() + 2 + i * kKindRecordSize;
        const auto u16 = [r](int k) { return (r[k] & 0xFF) << 8 | (r[k + 1] & 0xFF); };
        // Scaled from design units; the result is kept in 16 bits as on the device.
        record->data()[0] = static_cast<int16_t>(u16(0) * 3 / 2);
        // Integer division rounds down: 101 becomes 303 / 2 = 151. A product above 32767 turns
        // negative when narrowed, as 30000 gives 45000 and is stored as -20536.
        record->data()[1] = static_cast<int16_t>(u16(2) * 3 / 2);
        record->data()[2] = static_cast<int16_t>(u16(4));
        record->data()[3] = static_cast<int16_t>(u16(6));
        // Bytes 8 to 12 go to slots 4 to 8 with their sign, so a byte of 0xFF is stored as -1.
        for (int k = 0; k < 5; ++k) record->data()[4 + k] = r[8 + k];
        Array::storeReference(kinds, i, record);
    }
    objectKinds = kinds;
    return true;
}

// Reads a 16-bit count and then that many pairs of 4 bytes into the item. The reader must stand on
// the count itself. A count below 0 gives an empty array but is kept in eventCount. The key is the
// object that useItemOnObject compares with, and eventIndex points into the level's events;
// neither is checked here.
void cGame::readObjectEvents(cGame_Item* item, ByteArrayReader* reader) {
    const int32_t count = reader->readShort();
    item->eventCount = static_cast<int16_t>(count);
    item->events = ObjectRuntime::newObjectArray(nullptr, count < 0 ? 0 : count);
    for (int32_t i = 0; i < count && !reader->overrun && item->events != nullptr; ++i) {
        auto* pair = ObjectRuntime::make<cGame_ObjectEvent>(this);
        if (pair == nullptr) return;
        pair->key = static_cast<int16_t>(reader->readShort());
        pair->eventIndex = static_cast<int16_t>(reader->readShort());
        Array::storeReference(item->events, i, pair);
    }
}

namespace {

// A level as read, before it is installed. Lives on the stack only, where
// the collector finds its references.
struct ParsedLevel {
    // Serves only to name the level in refusals.
    int32_t level;
    int32_t width;
    int32_t height;
    // The four layers are arrays of columns, indexed by x and then y; floor and zoneMap hold
    // bytes, the walls shorts.
    ObjectArray* floor;
    ObjectArray* wallB;
    ObjectArray* wallA;
    ObjectArray* zoneMap;
    int32_t objectCount;
    ObjectArray* objects;
    // Per item of each character the copy of its pairs (a scratch item), or
    // null when the item is not placed.
    ObjectArray* placed1;
    ObjectArray* placed2;
    int32_t zoneCount;
    ObjectArray* zones;
    int32_t eventCount;
    ObjectArray* events;
    // Counts bytes, not records: the trailing table is kept as read.
    int32_t tailCount;
    ByteArray* tail;
};

// Measured from the current position, so a caller that moves the reader back also gets back the
// bytes it had passed.
int32_t remaining(ByteArrayReader* r) {
    return r->data != nullptr ? r->data->m_length - r->position : 0;
}

// False (refused) when count is below 0 or count records of size bytes do not
// fit in what is left of the entry.
bool countFits(int32_t level, ByteArrayReader* r, int32_t count, int32_t size, const char* what) {
    // Tested apart from the size, because a negative count times the size would be less than what
    // is left and would pass.
    if (count < 0) {
        cGame::refuseLoad(level, "%s count %d", what, static_cast<int>(count));
        return false;
    }
    // An earlier overrun refuses whatever the count, since a count read past the end means
    // nothing. The product is formed in 64 bits so it cannot overflow. For records with lists
    // inside, size is the smallest a record can be, and each inner list needs a check of its own.
    if (r->overrun || int64_t{count} * size > remaining(r)) {
        cGame::refuseLoad(level, "the file ends inside the %s (%d of them at byte %d of %d)", what,
                          static_cast<int>(count), static_cast<int>(r->position),
                          static_cast<int>(r->data != nullptr ? r->data->m_length : 0));
        return false;
    }
    return true;
}

// The first dimension is x. The descriptor gives the element type: "[[B" for bytes, "[[S" for
// shorts.
ObjectArray* newLayer(const char* descriptor, int32_t width, int32_t height) {
    const int32_t counts[2] = {width, height};
    return ObjectRuntime::newMultiArray(descriptor, 2, counts);
}

// Reads the two size bytes and then the layers. The size is settled before the layers are
// allocated, and the bytes are known to be there before readMapLayers runs, as that method makes
// no check of its own.
bool readLayers(ByteArrayReader* r, ParsedLevel& l) {
    l.width = r->readByte();
    l.height = r->readByte();
    // With overrun set countFits returns false for certain; it is called for its message.
    if (r->overrun) return countFits(l.level, r, 1, 2, "map size");
    // The collision and occupancy grids are fixed in size.
    if (l.width < 1 || l.width > cGame::kMapColumns || l.height < 1 || l.height > cGame::kMapRows) {
        cGame::refuseLoad(l.level, "a map of %d x %d cells", static_cast<int>(l.width),
                          static_cast<int>(l.height));
        return false;
    }
    // Six bytes per cell: one for the floor, two for each wall layer and one for the zone. A map
    // of 10 x 8 cells needs 480.
    if (!countFits(l.level, r, l.width * l.height, 6, "map layers")) return false;
    l.floor = newLayer("[[B", l.width, l.height);
    l.wallB = newLayer("[[S", l.width, l.height);
    l.wallA = newLayer("[[S", l.width, l.height);
    l.zoneMap = newLayer("[[B", l.width, l.height);
    if (l.floor == nullptr || l.wallB == nullptr || l.wallA == nullptr || l.zoneMap == nullptr)
        return false;
    cGame::readMapLayers(r, l.width, l.height, l.floor, l.wallB, l.wallA, l.zoneMap);
    return true;
}

// Object records are 8 bytes before their doodads, doodads 5.
bool readObjects(cGame* game, ByteArrayReader* r, ParsedLevel& l) {
    // The 8 bytes are kind, x, y, four flags and the doodad count, so the check covers objects
    // without doodads; the doodads are checked per object further down.
    l.objectCount = r->readShort();
    if (!countFits(l.level, r, l.objectCount, 8, "game objects")) return false;
    l.objects = ObjectRuntime::newObjectArray(nullptr, l.objectCount);
    if (l.objects == nullptr) return false;
    // The kind table must be loaded before the level file: with no table the count is 0 and the
    // first object is refused.
    const int32_t kinds = game->objectKinds != nullptr ? game->objectKinds->m_length : 0;
    // Must stay the same formula as isoOriginX in readLevelFile, or objects would be placed
    // against another origin than the map's.
    const int32_t originX = l.width * 108 / 2;
    for (int32_t i = 0; i < l.objectCount; ++i) {
        auto* o = ObjectRuntime::make<cGame_GameObject>(game);
        if (o == nullptr) return false;
        Array::storeReference(l.objects, i, o);
        o->kind = static_cast<int8_t>(r->readByte());
        o->cellX = static_cast<int8_t>(r->readByte());
        o->cellY = static_cast<int8_t>(r->readByte());
        // A step in x moves 54 right and 27 down, a step in y 54 left and 27 down. On a map 20
        // cells wide the origin is 1080, so cell (3, 1) gets x = 1 * 54 + 1080 = 1134 and y = 4 *
        // 27 = 108.
        o->screenX = static_cast<int16_t>((o->cellX - o->cellY - 1) * 54 + originX);
        o->screenY = static_cast<int16_t>((o->cellX + o->cellY) * 27);
        o->wallGroup = r->readBoolean();
        o->isOn = r->readBoolean();
        o->usable = r->readBoolean();
        o->mirrored = r->readBoolean();
        if (o->kind < 0 || o->kind >= kinds) {
            cGame::refuseLoad(l.level, "object %d has kind %d of %d", static_cast<int>(i), o->kind,
                              static_cast<int>(kinds));
            return false;
        }
        // The upper limits are this map's own width and height, not those of the fixed grids.
        if (o->cellX < 0 || o->cellX >= l.width || o->cellY < 0 || o->cellY >= l.height) {
            cGame::refuseLoad(l.level, "object %d stands on (%d, %d), off the map",
                              static_cast<int>(i), o->cellX, o->cellY);
            return false;
        }
        const int32_t d = r->readByte();
        // Also catches an entry that ended earlier in this object's record, because countFits
        // looks at the overrun flag first.
        if (!countFits(l.level, r, d, 5, "doodads")) return false;
        o->doodadCount = static_cast<int8_t>(d);
        o->doodads = ObjectRuntime::newObjectArray(nullptr, d);
        if (o->doodads == nullptr) return false;
        for (int32_t k = 0; k < d; ++k) {
            auto* doodad = ObjectRuntime::make<cGame_Doodad>(game);
            if (doodad == nullptr) return false;
            Array::storeReference(o->doodads, k, doodad);
            doodad->frame = static_cast<int8_t>(r->readByte());
            doodad->offsetX = static_cast<int8_t>(r->readByte());
            doodad->offsetY = static_cast<int8_t>(r->readByte());
            doodad->visible = r->readBoolean();
            doodad->mirrored = r->readBoolean();
        }
    }
    return true;
}

// A missing player or list counts as 0 items, which makes readLevelFile accept no placement.
int32_t itemCountOf(cGame_Players* player) {
    return player != nullptr && player->items != nullptr ? player->items->m_length : 0;
}

// Has no overrun test in its loop: the caller must have checked that count times 4 bytes are left
// and that the array has count places.
bool readPairs(cGame* game, ByteArrayReader* r, int32_t count, ObjectArray* into) {
    for (int32_t j = 0; j < count; ++j) {
        auto* pair = ObjectRuntime::make<cGame_ObjectEvent>(game);
        if (pair == nullptr) return false;
        Array::storeReference(into, j, pair);
        pair->key = static_cast<int16_t>(r->readShort());
        pair->eventIndex = static_cast<int16_t>(r->readShort());
    }
    return true;
}

// A zone is a count byte followed by its pairs, so 1 byte is the least a zone can take. The events
// the pairs name come later in the file, which is why checkEventIndices looks at them at the end.
bool readZones(cGame* game, ByteArrayReader* r, ParsedLevel& l) {
    l.zoneCount = r->readByte();
    if (!countFits(l.level, r, l.zoneCount, 1, "zones")) return false;
    l.zones = ObjectRuntime::newObjectArray(nullptr, l.zoneCount);
    if (l.zones == nullptr) return false;
    for (int32_t i = 0; i < l.zoneCount; ++i) {
        auto* zone = ObjectRuntime::make<cGame_Zone>(game);
        if (zone == nullptr) return false;
        Array::storeReference(l.zones, i, zone);
        const int32_t k = r->readByte();
        if (!countFits(l.level, r, k, 4, "zone entries")) return false;
        zone->entryCount = static_cast<int8_t>(k);
        zone->entries = ObjectRuntime::newObjectArray(nullptr, k);
        if (zone->entries == nullptr || !readPairs(game, r, k, zone->entries)) return false;
    }
    return true;
}

// Each record has 7 bytes: kind, subject and the repeatable flag with one each, and two 16-bit
// parameters.
bool readEvents(cGame* game, ByteArrayReader* r, ParsedLevel& l) {
    l.eventCount = r->readShort();
    if (!countFits(l.level, r, l.eventCount, 7, "events")) return false;
    l.events = ObjectRuntime::newObjectArray(nullptr, l.eventCount);
    if (l.events == nullptr) return false;
    for (int32_t i = 0; i < l.eventCount; ++i) {
        auto* e = ObjectRuntime::make<cGame_Event>(game);
        if (e == nullptr) return false;
        Array::storeReference(l.events, i, e);
        e->kind = static_cast<int8_t>(r->readByte());
        e->subject = static_cast<int8_t>(r->readByte());
        e->repeatable = r->readBoolean();
        // Not part of the record: every event of a freshly read level starts unused, and
        // useItemOnObject sets the flag later.
        e->used = false;
        e->param1 = static_cast<int16_t>(r->readShort());
        e->param2 = static_cast<int16_t>(r->readShort());
    }
    return true;
}

// Only the length is checked; the bytes themselves are kept without being interpreted.
bool readTail(ByteArrayReader* r, ParsedLevel& l) {
    l.tailCount = r->readShort();
    if (!countFits(l.level, r, l.tailCount, 1, "trailing table")) return false;
    l.tail = ObjectRuntime::newByteArray(l.tailCount);
    if (l.tail == nullptr) return false;
    for (int32_t i = 0; i < l.tailCount; ++i)
        l.tail->data()[i] = static_cast<int8_t>(r->readByte());
    return true;
}

// Valid indices run from 0 to eventCount - 1: of 12 events, 11 is the last and 12 is refused.
bool isEvent(int32_t index, const ParsedLevel& l) {
    return index >= 0 && index < l.eventCount;
}

// Item and zone pairs name events, which the file lists after them.
bool checkEventIndices(const ParsedLevel& l) {
    // Looking at the first character's copies is enough, because readItemPlacements makes both
    // from the same bytes.
    for (int32_t i = 0; l.placed1 != nullptr && i < l.placed1->m_length; ++i) {
        auto* copy = Array::elementOr<cGame_Item>(l.placed1, i);
        for (int32_t k = 0; copy != nullptr && k < copy->eventCount; ++k) {
            auto* pair = Array::elementOr<cGame_ObjectEvent>(copy->events, k);
            if (!isEvent(pair->eventIndex, l)) {
                cGame::refuseLoad(l.level, "item %d's pair %d names event %d of %d",
                                  static_cast<int>(i), static_cast<int>(k), pair->eventIndex,
                                  static_cast<int>(l.eventCount));
                return false;
            }
        }
    }
    for (int32_t i = 0; i < l.zoneCount; ++i) {
        auto* zone = Array::elementOr<cGame_Zone>(l.zones, i);
        for (int32_t k = 0; k < zone->entryCount; ++k) {
            auto* pair = Array::elementOr<cGame_ObjectEvent>(zone->entries, k);
            // In a zone pair the key names an event too, and -1 there means none. eventIndex has
            // no such exception.
            if (!isEvent(pair->eventIndex, l) || (pair->key != -1 && !isEvent(pair->key, l))) {
                cGame::refuseLoad(l.level, "zone %d's entry %d names events %d and %d of %d",
                                  static_cast<int>(i), static_cast<int>(k), pair->key,
                                  pair->eventIndex, static_cast<int>(l.eventCount));
                return false;
            }
        }
    }
    return true;
}

// Moves only the pairs into the character's existing items; ownership and the other fields stay.
// Items without a placement are skipped. A null player is not reached, because the placed arrays
// are then empty.
void installPlacements(ObjectArray* placed, cGame_Players* player) {
    for (int32_t i = 0; placed != nullptr && i < placed->m_length; ++i) {
        auto* copy = Array::elementOr<cGame_Item>(placed, i);
        auto* item = copy != nullptr ? Array::elementOr<cGame_Item>(player->items, i) : nullptr;
        if (item == nullptr) continue;
        item->eventCount = copy->eventCount;
        item->events = copy->events;
    }
}

}  // namespace

// The layers follow each other whole, in the order floor, wallB, wallA, zones, and each is stored
// column by column. With a height of 8, cell (2, 3) is element 2 * 8 + 3 = 19 of its layer. The
// reader is left just behind the last layer.
void cGame::readMapLayers(ByteArrayReader* reader, int32_t width, int32_t height,
                          ObjectArray* floor, ObjectArray* wallB, ObjectArray* wallA,
                          ObjectArray* zones) {
    for (ObjectArray* layer : {floor, wallB, wallA, zones}) {
        // The element width is told from which array it is, so the four arguments must be
        // different arrays.
        const bool shorts = layer == wallB || layer == wallA;
        for (int32_t x = 0; x < width; ++x) {
            auto* column = Array::elementOr<Array>(layer, x);
            for (int32_t y = 0; y < height; ++y) {
                if (shorts) {
                    Array::storeShort(column, y, reader->readShort());
                } else {
                    Array::storeByte(column, y, reader->readByte());
                }
            }
        }
    }
}

// Each record is an item byte, a 16-bit pair count and the pairs. Both arrays must have the same
// length, as only the first one's is used as the limit. Results go into scratch items, so the
// characters' own lists are untouched if the level is refused later.
bool cGame::readItemPlacements(ByteArrayReader* reader, ObjectArray* placed1,
                               ObjectArray* placed2) {
    // A count below 0 lists no placement.
    const int32_t count = reader->readByte();
    const int32_t items = placed1->m_length;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t item = reader->readByte();
        // An item number read past the end is not judged; leaving the loop lets the return line
        // report the early end instead.
        if (reader->overrun) break;
        if (item < 0 || item >= items) {
            refuseLoad(level, "placement %d is for item %d of %d", static_cast<int>(i),
                       static_cast<int>(item), static_cast<int>(items));
            return false;
        }
        const int32_t start = reader->position;
        const int32_t pairs = reader->readShort();
        // Back to the count, because readObjectEvents reads it again for each character.
        reader->position = start;
        if (!countFits(level, reader, pairs, 4, "placement pairs")) return false;
        // Each character owns a copy of its own: the same bytes read twice.
        // A later record for the same item replaces the earlier one.
        for (ObjectArray* placed : {placed1, placed2}) {
            reader->position = start;
            auto* copy = ObjectRuntime::make<cGame_Item>(this);
            if (copy == nullptr) return false;
            Array::storeReference(placed, item, copy);
            readObjectEvents(copy, reader);
        }
    }
    // countFits refuses whenever overrun is set, so an end inside any of the records turns into a
    // refusal here.
    return !reader->overrun || countFits(level, reader, 0, 1, "item placements");
}

// Loads in the order the checks depend on: the object kinds must be there before the level file,
// whose objects are tested against them, and both characters' item lists must already exist, since
// placements are tested against those. Returns false at the first part that fails.
bool cGame::loadLevelData() {
    itemOrder = nullptr;
    objectKinds = nullptr;
    // Must precede every use of level as an index, for the package names and for kFrameGroups.
    if (level < 0 || level > 3) {
        refuseLoad(level, "no such level");
        return false;
    }
    if (!loadItemOrder(kItemOrderEntry)) return false;

    cGame_Statics& s = cGameStatics();
    String* name = ObjectRuntime::stringLiteral(LiteralId::kLevelPackages[level]);
    s.packageMode = 1;
    openPackage(name, nullptr, 0);
    // The result is kept instead of returning at once, so that the package is closed on failure as
    // well.
    const bool kinds = loadObjectKinds(kObjectKindsEntry);
    if (kinds) s.levelSprite = loadSprite(kLevelSpriteEntry, true, true);
    levelParamA = kFrameGroups[level].floorFrameBase;
    levelParamB = kFrameGroups[level].floorFrameCount;
    closePackage();
    if (!kinds) return false;

    scriptedObject = -1;
    scriptedObjectDX = 0;
    scriptedObjectDY = 0;

    // The package was closed above, so this call is given its name instead of relying on an open
    // one.
    ByteArray* data = readPackageEntryFrom(name, kLevelFileEntry);
    if (data == nullptr) {
        refuseLoad(level, "the level file (entry %d) is missing", kLevelFileEntry);
        return false;
    }
    if (!readLevelFile(data)) return false;
    areaMode = true;
    // Has to follow readLevelFile, which installs the objects this switches off.
    if (level == 0 && storyState[2] != 0) setGameObjectOff(kStoryObject);
    return true;
}

// Parses into l and touches the game's fields only after the last check has passed. The caller
// must have set level and loaded the object kinds and item lists.
bool cGame::readLevelFile(ByteArray* data) {
    auto* reader = ObjectRuntime::make<ByteArrayReader>(data);
    if (reader == nullptr) return false;
    // The refusal says where the file ended; the reader need not.
    reader->reportOverrun = false;

    ParsedLevel l{};
    l.level = level;
    // The shorter list sets the limit, so a placement's item number is valid for both characters.
    const int32_t items = std::min(itemCountOf(player1), itemCountOf(player2));
    l.placed1 = ObjectRuntime::newObjectArray(nullptr, items);
    l.placed2 = ObjectRuntime::newObjectArray(nullptr, items);
    if (l.placed1 == nullptr || l.placed2 == nullptr) return false;
    // The calls stand in the order of the parts in the file and share one reader, so they cannot
    // be swapped; the first to fail stops the rest. checkEventIndices reads nothing and comes last
    // because it needs the event count.
    if (!readLayers(reader, l) || !readObjects(this, reader, l) ||
        !readItemPlacements(reader, l.placed1, l.placed2) || !readZones(this, reader, l) ||
        !readEvents(this, reader, l) || !readTail(reader, l) || !checkEventIndices(l)) {
        return false;
    }
    // Bytes after the trailing table are not read.

    mapWidth = static_cast<int8_t>(l.width);
    mapHeight = static_cast<int8_t>(l.height);
    isoOriginX = l.width * 108 / 2;
    floorLayer = l.floor;
    wallLayerB = l.wallB;
    wallLayerA = l.wallA;
    zoneMap = l.zoneMap;
    gameObjectCount = static_cast<int16_t>(l.objectCount);
    gameObjects = l.objects;
    installPlacements(l.placed1, player1);
    installPlacements(l.placed2, player2);
    zoneCount = static_cast<int8_t>(l.zoneCount);
    zones = l.zones;
    eventCount = static_cast<int16_t>(l.eventCount);
    events = l.events;
    levelTailCount = static_cast<int16_t>(l.tailCount);
    levelTailBytes = l.tail;
    return true;
}

// Logs the reason and raises an IOException. It does not end the caller, which must still return
// false itself. A level below 0 leaves the level number out of the log line, as for the item
// tables, which belong to no single level.
void cGame::refuseLoad(int32_t level, const char* format, ...) {
    char text[200];
    va_list args;
    va_start(args, format);
    // Limited to the buffer: a longer message is cut after 199 characters and still ends in a
    // null.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (level >= 0) {
        logMessage("level %d refused: %s", static_cast<int>(level), text);
    } else {
        logMessage("%s: refused", text);
    }
    ObjectRuntime::throwNew<java_io_IOException>();
}
