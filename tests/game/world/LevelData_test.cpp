// The level file, the object-kind table and the item definitions: loaded
// from packages in an archive of the test's own, read as the format tables
// say, and refused whole when they would make the game read outside its
// tables.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/shell/GameLayer.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_ObjectEvent.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Zone.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "tools/builders/ArchiveBuilder.h"
#include "tests/support/GameFixture.h"
#include "tools/builders/ItemBuilder.h"
#include "tools/builders/LevelBuilder.h"
#include "tools/builders/PackageBuilder.h"
#include "tests/support/RuntimeChecks.h"
#include "tools/builders/SpriteBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Kind = ObjectKindWriter::Kind;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// result, which then fails the comparison or the read that uses it.
Bytes fixture(const char* name) {
    std::ifstream in(std::string(IRONFALL_TEST_DATA) + "/game/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A single 4 x 4 module in a single frame. Each level package carries it so that loadLevelData has
// a sprite to put into levelSprite.
Bytes oneFrameSprite() {
    SpriteBuilder s;
    s.flags = 0x10 | 0x400;
    s.addFrame({{s.addModule({2, 0xFF808080, 4, 4, {}, {}}), 0, 0}}, 0, 0, 4, 4);
    return s.build();
}

// Kinds 0..n-1, each one blocking cell.
Bytes kinds(int n) {
    ObjectKindWriter k;
    for (int i = 0; i < n; ++i) k.add({10, 10, 0, 0, 1, 1, 0, 1, 0});
    return k.build();
}

Bytes items(int n) {
    ItemBuilder b;
    // The numbers differ from item to item, so a record read at the wrong offset shows. Item 3,
    // for example, has category 4, extra1 23 and extra2 300.
    for (int i = 0; i < n; ++i) b.add({"name", "about", i == 3 ? 4 : 1, 20 + i, 100 * i});
    return b.build();
}

// A level of every section: 6 x 4 cells, 3 objects (the first with two
// doodads), placements for items 1 and 2, two zones, three events, a tail.
LevelBuilder richLevel() {
    // The damage cases below count on the sizes here: width 6, height 4, kinds up to 2, events 0
    // to 2. Adding an event or an object of a higher kind moves the limits that those cases step
    // over by one.
    LevelBuilder l(6, 4);
    // The floor value spells out its own cell, 53 for (5, 3), so swapped axes cannot go unseen.
    // Columns 0 to 2 are zone 0 and columns 3 to 5 zone 1.
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 4; ++y)
            l.floor(x, y, 10 * x + y).wallB(x, y, x == 2 ? 0x0102 : -1).zone(x, y, x < 3 ? 0 : 1);
    }
    // The far corner is the last element of its layer.
    l.wallA(5, 3, 0x7F01);
    l.addObject(
        {2, 1, 2, true, true, false, true, {{4, -3, 9, true, false}, {5, 6, -7, false, true}}, {}});
    l.addObject({0, 5, 3, false, false, true, false, {}, {}});
    l.addObject({1, 0, 0, false, true, true, false, {}, {}});
    // Each pair is a key and the index of an event, so the second number has to stay below the
    // three events added further down.
    l.addPlacement(1, {{0, 2}, {2, 1}});
    l.addPlacement(2, {{1, 0}});
    // Each entry is a prerequisite and an event index. -1 is the lowest prerequisite that is
    // accepted; the second zone is empty on purpose.
    l.addZone({{-1, 0}, {0, 1}});
    l.addZone({});
    l.addEvent({0, 2, false, 5, 6});
    l.addEvent({4, 0, true, 1, -1});
    l.addEvent({8, 1, false, 40, 0});
    l.tail({9, 0xF7});
    return l;
}

// SetUp packs the archive, starts the runtime on it and loads the item definitions, so a test
// begins with both characters' item lists in place but with no level read. The two virtual
// functions let a derived fixture change the archive before it is built.
class LevelData : public GameFixture {
protected:
    // Has to match the five entries of the item order in SetUp and the case that refuses a
    // placement for item 5 of 5.
    static constexpr int kItems = 5;

    // The package of level 0: the rich level with objects up to 539.
    virtual LevelBuilder levelZero() {
        LevelBuilder l = richLevel();
        // addObject returns the index of the new object. The rich level holds 0 to 2, so the loop
        // adds 3 to 539, which gives object 538 a neighbour on both sides. The added objects are
        // switched on.
        while (l.addObject({0, 0, 0, false, true, false, false, {}, {}}) < 539) {
        }
        return l;
    }
    virtual bool hasLevelThree() { return true; }

    void SetUp() override {
        registerGameLayer();
        LiteralPoolBuilder pool = gamePool();
        // The game finds a package by the name in its literal pool. The names of levels 0 to 2 sit
        // at 106 to 108, that of level 3 at 116.
        const char16_t* names[4] = {u"lvl0", u"lvl1", u"lvl2", u"lvl3"};
        pool.set(106, names[0])
            .set(107, names[1])
            .set(108, names[2])
            .set(116, names[3])
            .set(120, u"tables");
        ArchiveBuilder archive;
        archive.add(u"constants.bin", pool.build());
        PackageBuilder tables;
        // The position in the package matters: the item definitions are entry 1 and their order is
        // entry 3, with empty entries filling 0 and 2.
        tables.addEmpty()
            .add(0, items(kItems))
            .addEmpty()
            .add(0, ItemBuilder::orderOf({0, 2, 1, 4, 3}));
        tables.addTo(archive, u"tables", u"_");
        for (int i = 0; i < (hasLevelThree() ? 4 : 3); ++i) {
            // Levels 1 to 3 are 2, 3 and 4 cells wide and level 0 is 6, so the map width alone
            // tells which package was read.
            LevelBuilder level = i == 0 ? levelZero() : LevelBuilder(1 + i, 2);
            LevelBuilder::package(level.build(), kinds(3), oneFrameSprite())
                .addTo(archive, names[i], u"_");
        }
        start(archive);
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        // This has to come before a level is read, because placements are written into the
        // characters' item lists and checked against the number of items. A failed assertion here
        // keeps the test body from running.
        ASSERT_TRUE(game->loadItemDefinitions());
    }

    static ByteArray* bytes(const Bytes& b) {
        ByteArray* a = ObjectRuntime::newByteArray(static_cast<int32_t>(b.size()));
        // The cast keeps the bit pattern, so 0xFF in a file arrives as -1 in the runtime's signed
        // byte array.
        for (size_t i = 0; i < b.size(); ++i) a->data()[i] = static_cast<int8_t>(b[i]);
        return a;
    }
    bool readLevel(const Bytes& level, const Bytes& kindTable = kinds(3)) {
        // The kinds go first, since the level reader checks the kind of each object against the
        // installed table. The default table of three covers the kinds 0 to 2 that the rich level
        // uses.
        if (!game->readObjectKinds(bytes(kindTable))) return false;
        return game->readLevelFile(bytes(level));
    }
    // What a refused read leaves: one log line, an IOException pending
    // (cleared here), and the level installed before it still in place.
    void expectRefused(const std::function<bool()>& read, const std::string& what) {
        // The pointers are compared, not the contents. A reader that installs some arrays and then
        // fails on a later section would be caught here even if the new arrays held equal values.
        ObjectArray* objects = game->gameObjects;
        ObjectArray* floor = game->floorLayer;
        ObjectArray* zones = game->zones;
        bool result = true;
        const std::string log = logOf([&] { result = read(); });
        EXPECT_FALSE(result) << what;
        // One newline in the captured output stands for one log line.
        EXPECT_EQ(occurrences(log, "\n"), 1u) << what << ":\n" << log;
        java_lang_Throwable* pending = ObjectRuntime::pendingException();
        EXPECT_TRUE(pending != nullptr &&
                    ObjectRuntime::instanceOf(pending, ClassId::java_io_IOException))
            << what;
        // The exception has to go before the next read: the tests call this in long loops, and one
        // left pending would make the next check pass on the exception of the case before.
        ObjectRuntime::clearPendingException();
        EXPECT_EQ(game->gameObjects, objects) << what;
        EXPECT_EQ(game->floorLayer, floor) << what;
        EXPECT_EQ(game->zones, zones) << what;
    }

    template <class T>
    static T* at(ObjectArray* a, int i) {
        // The cast is unchecked, so the caller has to name the type the array really holds.
        return static_cast<T*>(Array::loadReference(a, i));
    }
    static int cell(ObjectArray* layer, int x, int y) {
        // Layers are lists of columns, with x choosing the column and y the cell. Some columns
        // hold bytes and some shorts, so the element size picks the reader; both give signed
        // values.
        auto* column = at<Array>(layer, x);
        return column->elementSize() == 1 ? Array::loadByte(column, y)
                                          : Array::loadShort(column, y);
    }
    cGame_Item* item(cGame_Players* p, int i) { return at<cGame_Item>(p->items, i); }

    cGame* game = nullptr;
};

// The builders are held against files stored on disk. The next test gives the same files to the
// game, so builder and reader are tied to the same bytes and cannot drift together into a shared
// mistake.
TEST_F(LevelData, BuildersWriteWhatTheFormatTablesSay) {
    LevelBuilder l(3, 2);
    const int floor[6] = {0, 1, 10, 11, 20, 21}, wallB[6] = {-1, 0x0102, -1, -1, 0x7F00, -1};
    const int wallA[6] = {-1, -1, 0x0203, -1, -1, -0x8000}, zone[6] = {0, 0, 1, 1, 1, 0};
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 2; ++y) {
            // The value tables are in file order, column by column: cell (2, 1) is element 2 * 2 +
            // 1 = 5, with floor 21 and wall A -0x8000. A map that is not square shows a mix-up of
            // width and height.
            const int i = x * 2 + y;
            l.floor(x, y, floor[i]).wallB(x, y, wallB[i]).wallA(x, y, wallA[i]).zone(x, y, zone[i]);
        }
    }
    l.addObject({1,
                 2,
                 1,
                 true,
                 true,
                 false,
                 true,
                 {{7, -5, 12, true, false}, {3, 4, -6, false, true}},
                 {}});
    l.addObject({0, 0, 0, false, false, true, false, {}, {}});
    l.addPlacement(2, {{0, 1}, {1, 0}});
    l.addZone({{-1, 0}});
    l.addZone({});
    l.addEvent({3, 1, false, 300, -2});
    // The two parameters are the ends of the signed 16-bit range.
    l.addEvent({9, -1, true, -32768, 32767});
    l.tail({5, 0xFA, 7});
    EXPECT_EQ(l.build(), fixture("level_small.bin"));
    ObjectKindWriter k;
    // A record takes 13 bytes, four 16-bit values and five single bytes. Two of them and the extra
    // byte make 27, and the reader takes 27 / 13 = 2 records.
    k.add({21, 22, 0xFFF6, 40, 2, 1, 1, 1, 0})
        .add({65535, 0, 0x8000, 0, -1, 3, 0, 0, 1})
        .extra({0xEE});
    EXPECT_EQ(k.build(), fixture("kinds_small.bin"));
    std::string long200(200, ' ');
    // The length 200 would be -56 as a signed byte, and the text runs through the bytes 0 to 199,
    // zero included. It can be skipped only by its unsigned length, not by looking for an end
    // mark.
    for (int i = 0; i < 200; ++i) long200[i] = static_cast<char>(i);
    ItemBuilder it;
    it.add({"", "", 0, 5, 0}).add({"knife", long200, 4, -1, -300}).add({"\xe9", "", 2, 12, 1000});
    EXPECT_EQ(it.build(), fixture("items_small.bin"));
    EXPECT_EQ(ItemBuilder::rawOrder(7, {2, 1, 0, 2, 1, 0, 0x99}), fixture("item_order_small.bin"));
}

// The fixture files read: 5.110's and 5.111's edge cases in one pass.
TEST_F(LevelData, TheFixtureFilesReadAsTheTablesSay) {
    // The items are read before the level because the level's placement for item 2 is written into
    // the lists made here.
    ASSERT_TRUE(game->readItemDefinitions(bytes(fixture("items_small.bin"))));
    ASSERT_TRUE(game->readObjectKinds(bytes(fixture("kinds_small.bin"))));
    ASSERT_TRUE(game->readLevelFile(bytes(fixture("level_small.bin"))));
    ASSERT_TRUE(game->readItemOrder(bytes(fixture("item_order_small.bin"))));

    // Kinds: L = 27 gives two; 21 -> 31, 22 -> 33, 65535 -> 32766 as s16,
    // 0xFFF6 and 0x8000 unchanged into a short, 0xFF -> -1.
    ASSERT_EQ(game->objectKinds->m_length, 2);
    // The first two values come out as one and a half times the stored ones, rounded down: 21 * 3
    // / 2 = 31 and 22 * 3 / 2 = 33. 65535 * 3 / 2 = 98302 no longer fits a short, and 98302 -
    // 65536 = 32766 is what remains.
    const std::vector<std::vector<int>> kindValues = {{31, 33, -10, 40, 2, 1, 1, 1, 0},
                                                      {32766, 0, -32768, 0, -1, 3, 0, 0, 1}};
    for (int k = 0; k < 2; ++k) {
        auto* record = at<ShortArray>(game->objectKinds, k);
        // Stops the test on a shorter record, since the next check reads nine values straight from
        // the data.
        ASSERT_EQ(record->m_length, 9);
        EXPECT_EQ(std::vector<int>(record->data(), record->data() + 9), kindValues[k])
            << "kind " << k;
    }

    // Layers: W != H, cell (x, y) is element x * H + y of the file.
    EXPECT_EQ(game->mapWidth, 3);
    EXPECT_EQ(game->mapHeight, 2);
    EXPECT_EQ(game->isoOriginX, 162);
    EXPECT_EQ(cell(game->floorLayer, 1, 0), 10);
    EXPECT_EQ(cell(game->floorLayer, 2, 1), 21);
    EXPECT_EQ(cell(game->wallLayerB, 0, 1), 0x0102);
    EXPECT_EQ(cell(game->wallLayerB, 2, 0), 0x7F00);
    EXPECT_EQ(cell(game->wallLayerA, 1, 0), 0x0203);
    EXPECT_EQ(cell(game->wallLayerA, 2, 1), -0x8000);
    EXPECT_EQ(cell(game->zoneMap, 1, 1), 1);
    EXPECT_EQ(cell(game->zoneMap, 2, 1), 0);

    // Objects in field order, their map position, their doodads.
    ASSERT_EQ(game->gameObjectCount, 2);
    auto* o = at<cGame_GameObject>(game->gameObjects, 0);
    EXPECT_EQ((std::vector<int>{o->kind, o->cellX, o->cellY, o->wallGroup, o->isOn, o->usable,
                                o->mirrored, o->doodadCount, o->screenX, o->screenY}),
              (std::vector<int>{1, 2, 1, 1, 1, 0, 1, 2, 162, 81}));
    auto* d = at<cGame_Doodad>(o->doodads, 1);
    EXPECT_EQ((std::vector<int>{d->frame, d->offsetX, d->offsetY, d->visible, d->mirrored}),
              (std::vector<int>{3, 4, -6, 0, 1}));
    // An object without doodads has an empty list and not a null one, so code may ask for its
    // length.
    EXPECT_EQ(at<cGame_GameObject>(game->gameObjects, 1)->doodads->m_length, 0);

    // Item 2's pairs, each character with its own copy of the same events.
    cGame_Item* mine = item(game->player1, 2);
    cGame_Item* theirs = item(game->player2, 2);
    ASSERT_EQ(mine->eventCount, 2);
    ASSERT_EQ(theirs->eventCount, 2);
    EXPECT_NE(mine->events, theirs->events);
    auto* pair = at<cGame_ObjectEvent>(theirs->events, 1);
    EXPECT_EQ(pair->key, 1);
    EXPECT_EQ(pair->eventIndex, 0);
    EXPECT_NE(at<cGame_ObjectEvent>(mine->events, 1), pair);
    EXPECT_EQ(item(game->player1, 1)->events, nullptr) << "unlisted items keep their lists";

    // Zones, events, tail.
    ASSERT_EQ(game->zoneCount, 2);
    auto* zone = at<cGame_Zone>(game->zones, 0);
    EXPECT_EQ(zone->entryCount, 1);
    EXPECT_EQ(at<cGame_ObjectEvent>(zone->entries, 0)->key, -1);
    EXPECT_EQ(at<cGame_Zone>(game->zones, 1)->entries->m_length, 0);
    ASSERT_EQ(game->eventCount, 2);
    auto* e = at<cGame_Event>(game->events, 1);
    // The file gives five values for an event. The used flag is not among them and starts as
    // false.
    EXPECT_EQ((std::vector<int>{e->kind, e->subject, e->repeatable, e->used, e->param1, e->param2}),
              (std::vector<int>{9, -1, 1, 0, -32768, 32767}));
    EXPECT_EQ(game->levelTailCount, 3);
    // The byte 0xFA in the file reads as 250 - 256 = -6.
    EXPECT_EQ(Array::loadByte(static_cast<Array*>(game->levelTailBytes), 1), -6);

    // Items: texts skipped by their unsigned lengths (200 included), names
    // 367 + 3i, the icon in extra1; nothing owned, no events; two lists.
    ASSERT_EQ(game->player1->itemCount, 3);
    const std::vector<std::vector<int>> itemValues = {
        {0, 0, 367, 5, 0}, {0, 4, 370, -1, -300}, {0, 2, 373, 12, 1000}};
    for (int i = 0; i < 3; ++i) {
        for (cGame_Players* p : {game->player1, game->player2}) {
            cGame_Item* it = item(p, i);
            EXPECT_EQ(
                (std::vector<int>{it->owned, it->category, it->nameTextId, it->extra1, it->extra2}),
                itemValues[i]);
        }
        EXPECT_NE(item(game->player1, i), item(game->player2, i));
    }
    // The order table: L = 7 copies three pairs; the odd byte stays unread.
    ASSERT_EQ(game->itemOrder->m_length, 6);
    // The pairs are (2, 1), (0, 2) and (1, 0), so element 4 is the first half of the third pair.
    EXPECT_EQ(game->itemOrder->data()[4], 1);
}

TEST_F(LevelData, EmptySectionsGiveEmptyArrays) {
    ASSERT_TRUE(readLevel(LevelBuilder(1, 1).build()));
    for (Array* a : std::initializer_list<Array*>{game->gameObjects, game->zones, game->events,
                                                  static_cast<Array*>(game->levelTailBytes)}) {
        // The pointer is checked first, as an empty section has to leave an array of length 0 that
        // can be asked for its length.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->m_length, 0);
    }
    // Cells that the test did not set: the builder fills the floor with 127 and the walls with -1.
    EXPECT_EQ(cell(game->floorLayer, 0, 0), 127);
    EXPECT_EQ(cell(game->wallLayerA, 0, 0), -1);
}

TEST_F(LevelData, EachLevelLoadsFromItsPackageWithItsFrameGroups) {
    const int params[4][2] = {{72, 13}, {57, 19}, {34, 20}, {14, 3}};
    for (int level = 0; level < 4; ++level) {
        game->level = static_cast<int8_t>(level);
        // Both fields are set to something other than what a load leaves, so the checks for -1 and
        // true below show that the load resets them.
        game->scriptedObject = 5;
        game->areaMode = false;
        std::string log = logOf([&] { EXPECT_TRUE(game->loadLevelData()) << level; });
        EXPECT_EQ(log, "") << level;
        EXPECT_EQ(game->levelParamA, params[level][0]);
        EXPECT_EQ(game->levelParamB, params[level][1]);
        EXPECT_EQ(game->mapWidth, level == 0 ? 6 : 1 + level);
        EXPECT_EQ(game->objectKinds->m_length, 3);
        // Two bytes for each of the five items.
        EXPECT_EQ(game->itemOrder->m_length, 10);
        EXPECT_NE(cGameStatics().levelSprite, nullptr);
        EXPECT_EQ(game->scriptedObject, -1);
        EXPECT_TRUE(game->areaMode);
        EXPECT_EQ(cGameStatics().packageStream, nullptr) << "the package is closed";
    }
}

TEST_F(LevelData, ALoadGivesFreshObjectsAndTheLastRecordOfAnItemWins) {
    game->level = 0;
    ASSERT_TRUE(game->loadLevelData());
    auto* first = at<cGame_GameObject>(game->gameObjects, 0);
    // The object and the event are changed as play would change them. The second load has to bring
    // back the file's values in new objects, or a level entered again would keep its old state.
    first->isOn = false;
    at<cGame_Event>(game->events, 0)->used = true;
    ASSERT_TRUE(game->loadLevelData());
    auto* again = at<cGame_GameObject>(game->gameObjects, 0);
    EXPECT_NE(again, first);
    EXPECT_TRUE(again->isOn);
    EXPECT_FALSE(at<cGame_Event>(game->events, 0)->used);

    LevelBuilder twice = richLevel();
    // Item 1 already has a record with two pairs. Its count ends at 1 and not at 3, because a
    // later record replaces the list and does not add to it.
    twice.addPlacement(1, {{2, 2}});
    ASSERT_TRUE(readLevel(twice.build()));
    for (cGame_Players* p : {game->player1, game->player2}) {
        ASSERT_EQ(item(p, 1)->eventCount, 1);
        EXPECT_EQ(at<cGame_ObjectEvent>(item(p, 1)->events, 0)->key, 2);
    }
}

TEST_F(LevelData, Object538IsSwitchedOffOnLevelZeroOnceTheStoryPassedIt) {
    game->level = 0;
    ASSERT_TRUE(game->loadLevelData());
    EXPECT_TRUE(at<cGame_GameObject>(game->gameObjects, 538)->isOn);
    // The story state is looked at during a load, so the level is read again before the object is
    // checked.
    game->storyState[2] = 1;
    ASSERT_TRUE(game->loadLevelData());
    EXPECT_FALSE(at<cGame_GameObject>(game->gameObjects, 538)->isOn);
    // The neighbours on both sides stay on, which shows that the index is exactly 538.
    EXPECT_TRUE(at<cGame_GameObject>(game->gameObjects, 537)->isOn);
    EXPECT_TRUE(at<cGame_GameObject>(game->gameObjects, 539)->isOn);
}

// A level 0 of three objects, and no package for level 3.
class SmallLevelData : public LevelData {
protected:
    LevelBuilder levelZero() override { return richLevel(); }
    // The name of level 3 is still in the literal pool, but no package in the archive answers to
    // it.
    bool hasLevelThree() override { return false; }
};

TEST_F(SmallLevelData, Object538OfALevelWithFewerObjectsIsNothing) {
    game->level = 0;
    // The condition for switching off object 538 is met, but this level has objects 0 to 2. The
    // load has to skip the step and still succeed without a log line.
    game->storyState[2] = 1;
    std::string log = logOf([&] { EXPECT_TRUE(game->loadLevelData()); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(game->gameObjectCount, 3);
}

TEST_F(SmallLevelData, ALevelWithoutItsPackageIsRefusedWithTheException) {
    game->level = 0;
    ASSERT_TRUE(game->loadLevelData());
    ObjectArray* objects = game->gameObjects;
    // 3 has a name but no package; 4 and -1 lie outside the four levels. All three end the same
    // way, with one log line, a pending IOException and the objects of level 0 still installed.
    for (int level : {3, 4, -1}) {
        game->level = static_cast<int8_t>(level);
        bool loaded = true;
        const std::string log = logOf([&] { loaded = game->loadLevelData(); });
        EXPECT_FALSE(loaded) << level;
        EXPECT_EQ(occurrences(log, "refused"), 1u) << log;
        java_lang_Throwable* pending = ObjectRuntime::pendingException();
        EXPECT_TRUE(pending != nullptr &&
                    ObjectRuntime::instanceOf(pending, ClassId::java_io_IOException));
        ObjectRuntime::clearPendingException();
        EXPECT_EQ(game->gameObjects, objects);
    }
}

// What the game never reads outside a table loads as it is.
TEST_F(LevelData, ValuesTheGameChecksWhereItReadsThemLoad) {
    struct Case {
        const char* what;
        LevelBuilder level;
        Bytes kinds;
    };
    LevelBuilder zoneValues = richLevel();
    // The level has the zones 0 and 1, so 7 and -1 name none.
    zoneValues.zone(0, 0, 7).zone(0, 1, -1);
    // 127 is the highest kind a signed byte can hold, and it needs a table of 128 records.
    LevelBuilder highKinds(4, 4);
    highKinds.addObject({100, 0, 0, false, true, false, false, {}, {}});
    highKinds.addObject({127, 3, 3, false, true, false, false, {}, {}});
    // 72 x 50 is the largest map accepted, as 73 and 51 are refused further down. A 3 x 3
    // footprint at (71, 49) reaches past both edges.
    LevelBuilder footprint(72, 50);
    footprint.addObject({1, 71, 49, false, true, false, false, {}, {}});
    LevelBuilder trailing = richLevel();
    trailing.patch(trailing.layout().end, {1, 2, 3});
    const Case cases[] = {
        {"zone ids outside the zone list", zoneValues, kinds(3)},
        {"a 3 x 3 footprint at the map's far corner", footprint,
         ObjectKindWriter().add({}).add({10, 10, 0, 0, 3, 3, 0, 1, 0}).build()},
        {"kinds 100 and 127 of a table of 128", highKinds, kinds(128)},
        {"bytes after the trailing table", trailing, kinds(3)},
    };
    for (const Case& c : cases) {
        std::string log =
            logOf([&] { EXPECT_TRUE(readLevel(c.level.build(), c.kinds)) << c.what; });
        EXPECT_EQ(log, "") << c.what;
    }
    // Cells whose value is no zone read as no zone, as off the map.
    ASSERT_TRUE(readLevel(zoneValues.build()));
    EXPECT_EQ(game->cellZone(0, 0), -1);
    EXPECT_EQ(game->cellZone(0, 1), -1);
    // Column 4 belongs to zone 1. The two checks after it ask for x = 6 on a map 6 wide and for y
    // = -1, both off the map.
    EXPECT_EQ(game->cellZone(4, 0), 1);
    EXPECT_EQ(game->cellZone(6, 0), -1);
    EXPECT_EQ(game->cellZone(0, -1), -1);

    // A negative placement count reads no placement: the zones follow at once.
    LevelBuilder none = richLevel();
    Bytes file = none.build();
    const size_t p = none.layout().placements;
    const size_t z = none.layout().zones;
    // The whole placement section goes, its count included, and the single byte 0xFD takes its
    // place, a count of -3. The byte after it is now the zone count.
    file.erase(file.begin() + static_cast<ptrdiff_t>(p), file.begin() + static_cast<ptrdiff_t>(z));
    file.insert(file.begin() + static_cast<ptrdiff_t>(p), 0xFD);
    // As the level release leaves the items.
    item(game->player1, 2)->events = nullptr;
    // A level without placements leaves the item lists alone, so the list from the read above is
    // cleared by hand; otherwise its two pairs would still be counted.
    item(game->player1, 2)->eventCount = 0;
    ASSERT_TRUE(readLevel(file));
    // Two zones mean that the reader stood at the right byte after the negative count.
    EXPECT_EQ(game->zoneCount, 2);
    EXPECT_EQ(item(game->player1, 2)->eventCount, 0);
}

TEST_F(LevelData, DamagedLevelsAreRefusedWhole) {
    // A good level goes in first, so that each refused read has something installed that it must
    // leave in place.
    ASSERT_TRUE(readLevel(richLevel().build()));
    const LevelBuilder::Layout at = richLevel().layout();
    struct Case {
        const char* what;
        LevelBuilder level;
    };
    // Applies one change to a fresh copy of the rich level, so each case has a single fault and
    // its refusal can be put down to that.
    const auto with = [](auto change) {
        LevelBuilder l = richLevel();
        change(l);
        return l;
    };
    // The object count takes two bytes and the first record follows it. Within the record, byte 0
    // is the kind, 1 and 2 are the cell, 3 to 6 the flags and 7 the doodad count, which is how the
    // patches below find their targets.
    const size_t object0 = at.objects + 2;
    const Case cases[] = {
        {"width 0", with([](LevelBuilder& l) { l.setSize(0, 4); })},
        {"width 73", with([](LevelBuilder& l) { l.setSize(73, 4); })},
        {"height 0", with([](LevelBuilder& l) { l.setSize(6, 0); })},
        {"height 51", with([](LevelBuilder& l) { l.setSize(6, 51); })},
        {"negative width", with([](LevelBuilder& l) { l.setSize(-6, 4); })},
        {"object count -1", with([](LevelBuilder& l) { l.setObjectCount(-1); })},
        {"object count past the file", with([](LevelBuilder& l) { l.setObjectCount(32767); })},
        {"doodad count -1", with([&](LevelBuilder& l) { l.patch(object0 + 7, {0xFF}); })},
        {"kind -1", with([&](LevelBuilder& l) { l.patch(object0, {0xFF}); })},
        {"kind 3 of 3", with([&](LevelBuilder& l) { l.patch(object0, {3}); })},
        {"cell x = W", with([&](LevelBuilder& l) { l.patch(object0 + 1, {6}); })},
        {"cell y = -1", with([&](LevelBuilder& l) { l.patch(object0 + 2, {0xFF}); })},
        {"placement for item 5 of 5", with([](LevelBuilder& l) { l.addPlacement(5, {}); })},
        {"placement for item -1", with([](LevelBuilder& l) { l.addPlacement(-1, {}); })},
        {"placement pair count -1", with([](LevelBuilder& l) { l.setPlacementPairCount(0, -1); })},
        {"placement naming event 3 of 3", with([](LevelBuilder& l) {
             // Item 3 is within the list, so only the event index is out of range: the level has
             // events 0 to 2.
             l.addPlacement(3, {{0, 3}});
         })},
        {"placement naming event -1", with([](LevelBuilder& l) {
             // An event index has no value for none, so -1 is refused here although a zone
             // prerequisite may be -1.
             l.addPlacement(3, {{0, -1}});
         })},
        {"zone count -1", with([](LevelBuilder& l) { l.setZoneCount(-1); })},
        {"zone entry count -1", with([](LevelBuilder& l) { l.setZoneEntryCount(1, -1); })},
        {"zone naming event 3 of 3", with([](LevelBuilder& l) {
             l.addZone({{-1, 3}});
         })},
        {"zone prerequisite 3 of 3", with([](LevelBuilder& l) {
             // The event index 0 is valid, which leaves the prerequisite as the reason for the
             // refusal.
             l.addZone({{3, 0}});
         })},
        {"zone prerequisite -2", with([](LevelBuilder& l) {
             l.addZone({{-2, 0}});
         })},
        {"event count -1", with([](LevelBuilder& l) { l.setEventCount(-1); })},
        {"event count past the file", with([](LevelBuilder& l) { l.setEventCount(4); })},
        {"tail count -1", with([](LevelBuilder& l) { l.setTailCount(-1); })},
        {"tail count past the file", with([](LevelBuilder& l) { l.setTailCount(3); })},
    };
    for (const Case& c : cases) expectRefused([&] { return readLevel(c.level.build()); }, c.what);

    // The damaged-level corpus: the file cut at every offset.
    const Bytes whole = richLevel().build();
    // Starts at the empty file and ends one byte short of the whole one. Even a missing last byte
    // has to be refused, because the tail count promises it.
    for (size_t n = 0; n < whole.size(); ++n) {
        expectRefused(
            [&] {
                return readLevel(Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n)));
            },
            "cut at " + std::to_string(n));
    }
    // A kind table longer than its entry, or missing its length.
    for (const Bytes& table : {ObjectKindWriter().setLength(13).build(), Bytes{0}, Bytes{}}) {
        // The first table promises 13 bytes, one record, and holds none. Bytes{0} is a single zero
        // byte, not a size of zero, so it has too few bytes for the length; the last table is
        // empty.
        expectRefused([&] { return game->readObjectKinds(bytes(table)); },
                      "kinds of " + std::to_string(table.size()));
    }
}

TEST_F(LevelData, ItemFilesReadTheirTextsByLength) {
    ItemBuilder b;
    // 255 is the longest text a one-byte length can give. The checks on extra1 and extra2 pass
    // only if both texts were skipped to the exact byte, and the four bytes after the last item
    // are ignored.
    b.add({"\x80\xFF\xC3", std::string(255, '\xE9'), 1, 7, -1}).trailing({1, 2, 3, 4});
    ASSERT_TRUE(game->readItemDefinitions(bytes(b.build())));
    EXPECT_EQ(item(game->player2, 0)->extra1, 7);
    EXPECT_EQ(item(game->player2, 0)->extra2, -1);
    // An order table of fewer pairs than items, with and without its odd
    // byte.
    for (const Bytes& order : {ItemBuilder::order({{0, 0}}), ItemBuilder::rawOrder(3, {0, 0, 9})}) {
        ASSERT_TRUE(game->readItemOrder(bytes(order)));
        // One pair in both cases: a length of 3 is rounded down to 2.
        EXPECT_EQ(game->itemOrder->m_length, 2);
    }
    ASSERT_TRUE(game->readItemDefinitions(bytes(items(11))));
    // Item 10 has the name text 367 + 3 * 10 = 397.
    EXPECT_EQ(item(game->player2, 10)->nameTextId, 397);
    // Read where it is used: items past the table have no position.
    ASSERT_TRUE(game->readItemDefinitions(bytes(items(4))));
    // The order table still has its single pair from above, so there are now four owned items and
    // a place for just one of them.
    for (int i = 0; i < 4; ++i) game->addInventoryItem(i, 1);
    const std::string log = logOf([&] {
        EXPECT_EQ(game->getInventoryPosition(0, 1), 0);
        // Item 3 has no pair in the table. The answer is 0 and nothing is logged, so the lookup
        // has to stop at the table's length.
        EXPECT_EQ(game->getInventoryPosition(3, 1), 0);
    });
    EXPECT_EQ(log, "");
}

TEST_F(LevelData, DamagedItemFilesAreRefusedAndTheListsStay) {
    ObjectArray* before = game->player1->items;
    const auto expectItemsRefused = [&](const Bytes& file, const std::string& what) {
        expectRefused([&] { return game->readItemDefinitions(bytes(file)); }, what);
        EXPECT_EQ(game->player1->items, before) << what;
        // List and count have to stay together: a count from the refused file beside the old list
        // would let a loop run past its end or stop short.
        EXPECT_EQ(game->player1->itemCount, kItems) << what;
    };
    expectItemsRefused(ItemBuilder().build(), "no item");
    expectItemsRefused(ItemBuilder().setCount(-2).build(), "count -2");
    // The file says two items and holds one, so the reader runs out of bytes in the second record.
    expectItemsRefused(ItemBuilder().add({}).setCount(2).build(), "count past the file");
    const Bytes whole = items(3);
    for (size_t n = 0; n < whole.size(); ++n) {
        expectItemsRefused(Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n)),
                           "cut at " + std::to_string(n));
    }
    ByteArray* order = game->itemOrder;
    // The first table gives a length of 4 with 2 bytes behind it, the second is one byte long and
    // too short for a length.
    for (const Bytes& table : {ItemBuilder::rawOrder(4, {1, 2}), Bytes{0}}) {
        expectRefused([&] { return game->readItemOrder(bytes(table)); },
                      "order of " + std::to_string(table.size()));
        EXPECT_EQ(game->itemOrder, order);
    }
}

}  // namespace
