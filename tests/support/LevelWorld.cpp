/*
 * Builds a small archive of four levels, sprites and banks, starts a game from it and reads back
 * what the game did. SetUp needs its order: the literals and packages go into the archive before
 * start, and the save buffer, animation table and player pointers are set before newGame. The
 * tests then paint frames, look at units, objects and map cells, and parse kept level records.
 * shapeOfLevel repeats the object, doodad and event counts of levelZero and levelOne, so a change
 * to either builder has to be made there too.
 */
#include "tests/support/LevelWorld.h"

#include "game/shell/GameLayer.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/SaveRecordWorld.h"
#include "tests/support/WorldData.h"
#include "tools/builders/ArchiveBuilder.h"
#include "tools/builders/PackageBuilder.h"
#include "tools/builders/SpriteBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One frame with a single 4 x 4 module, used for every level package and every bank entry.
Bytes tinySprite() {
    SpriteBuilder s;
    s.flags = 0x10 | 0x400;
    s.addFrame({{s.addModule({2, 0xFF808080, 4, 4, {}, {}}), 0, 0}}, 0, 0, 4, 4);
    return s.build();
}

void addObjects(LevelBuilder& l, int count) {
    // addObject's result is used as the new object's index, so the loop stops once index count - 1
    // exists. It adds before it compares, so count has to be larger than the number of objects
    // already there.
    while (l.addObject({0, 1, 1, false, true, false, false, {}, {}}) < count - 1) {
    }
}

}  // namespace

LevelBuilder LevelWorld::levelZero() {
    LevelBuilder l(cGame::kMapColumns, cGame::kMapRows);
    l.room(0, 0, cGame::kMapColumns - 1, cGame::kMapRows - 1, 1, 0);
    l.room(0, 0, kZoneOneColumns - 1, cGame::kMapRows - 1, 1, 1);
    l.wallB(kWallCellX, kWallCellY, kWallPiece);
    // Object 10 carries two doodads; 545 stands on the wall piece.
    addObjects(l, 10);
    l.addObject(
        {0, 4, 4, false, true, false, false, {{1, 0, 0, true, false}, {2, 0, 0, true, false}}, {}});
    // Fills indices 11 to 544, so that the next object is 545 and the level has 546 in all.
    addObjects(l, 545);
    l.addObject({0, kWallCellX, kWallCellY, false, false, false, false, {}, {}});
    l.addZone({});
    l.addZone({});
    for (int e = 0; e < 3; ++e) l.addEvent({4, 0, false, 1, 0});
    return l;
}

LevelBuilder LevelWorld::levelOne() {
    LevelBuilder l(cGame::kMapColumns, cGame::kMapRows);
    l.room(0, 0, cGame::kMapColumns - 1, cGame::kMapRows - 1, 1, 0);
    l.room(kRoomX0, kRoomY0, kRoomX1, kRoomY1, 2, 1);
    l.floor(31, 23, 5).floor(32, 23, 6).floor(33, 23, 16).floor(34, 23, 10);
    // Inner pieces (both sides in the room) and border pieces.
    l.wallA(35, 27, 0x0203).wallB(33, 24, 0x0304);
    l.wallA(kRoomX0, 25, 0x0405).wallB(33, kRoomY0, 0x0506);
    addObjects(l, 291);
    l.addZone({});
    l.addZone({});
    l.addEvent({4, 0, false, 1, 0});
    l.addEvent({4, 0, false, 2, 0});
    return l;
}

void LevelWorld::SetUp() {
    registerGameLayer();
    LiteralPoolBuilder pool = gamePool();
    SaveRecordWorld::addSaveLiterals(pool);
    WorldData::addLiterals(pool);
    const char16_t* banks[] = {u"bankA", u"bankB", u"bankE", u"bankF"};
    const int bankLiterals[] = {
        LiteralId::kFirstWorldPackage + 1, LiteralId::kFirstWorldPackage + 2,
        LiteralId::kFirstWorldPackage + 5, LiteralId::kFirstWorldPackage + 6};
    // The same array names the bank packages below, so each literal matches the name its package
    // is stored under.
    for (int i = 0; i < 4; ++i) pool.set(bankLiterals[i], banks[i]);
    ArchiveBuilder archive;
    archive.add(u"constants.bin", pool.build());

    WorldData::addTables(archive, kItems);
    const Bytes kinds = ObjectKindWriter().add({}).build();
    const Bytes sprite = tinySprite();
    LevelBuilder small(8, 8);
    small.addObject({0, 1, 1, false, true, false, false, {}, {}});
    small.addZone({});
    // Levels 2 and 3 are the same 8 x 8 level with one object and one zone.
    const LevelBuilder levels[4] = {levelZero(), levelOne(), small, small};
    const char16_t* names[4] = {u"level0", u"level1", u"level2", u"level3"};
    for (int i = 0; i < 4; ++i)
        LevelBuilder::package(levels[i].build(), kinds, sprite).addTo(archive, names[i], u"_");
    for (const char16_t* bank : banks) {
        PackageBuilder p;
        for (int e = 0; e < 11; ++e) p.add(0, sprite);
        p.addTo(archive, bank, u"_");
    }
    start(archive);

    // A failed ASSERT inside the lambda leaves only the lambda, so the state is checked again
    // after it.
    logOf([this] {
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        paintFrame(game);
        game->saveBuffer = ObjectRuntime::newByteArray(cGame::kSaveBufferSize);
        ObjectArray* table = ObjectRuntime::newObjectArray(nullptr, 12);
        cGameStatics().unitAnimTable = table;
        // Each of the 12 types gets a full row of six-byte records, so a lookup by type and action
        // finds a record.
        for (int t = 0; t < 12; ++t) {
            ObjectArray* actions =
                ObjectRuntime::newObjectArray(nullptr, SaveRecordWorld::kActionsPerType);
            Array::storeReference(table, t, actions);
            for (int a = 0; a < SaveRecordWorld::kActionsPerType; ++a) {
                ByteArray* record = ObjectRuntime::newByteArray(6);
                record->data()[0] = 1;
                Array::storeReference(actions, a, record);
            }
        }
        // As the first load leaves them.
        game->activePlayer = game->player1;
        game->partnerPlayer = game->player2;
        game->newGame();
    });
    ASSERT_EQ(ObjectRuntime::pendingException(), nullptr);
    ASSERT_EQ(cGameStatics().currentState, cGame::STATE_GAME);
}

int LevelWorld::framesUntilPlay() {
    // Paints before it looks, so a game already in play gives 1, not 0. Both conditions are
    // needed, since the state can still be the game's while a change is pending. After 20 frames
    // without success the answer is -1.
    for (int frames = 1; frames <= 20; ++frames) {
        logOf([this] { paintFrame(game); });
        if (cGameStatics().currentState == cGame::STATE_GAME &&
            game->pendingState == cGame::NO_PENDING_STATE)
            return frames;
    }
    return -1;
}

cGame_Unit* LevelWorld::unit(int slot) {
    return Array::elementOr<cGame_Unit>(game->units, slot);
}

cGame_GameObject* LevelWorld::object(int i) {
    return Array::elementOr<cGame_GameObject>(game->gameObjects, i);
}

int LevelWorld::activeEnemies() {
    int n = 0;
    // Slots 0 and 1 are left out of the count; the rest must all hold a unit, active or not.
    for (int slot = 2; slot < cGame::kUnitSlots; ++slot) n += unit(slot)->active ? 1 : 0;
    return n;
}

int LevelWorld::cell(ObjectArray* layer, int x, int y) {
    auto* column = Array::elementOr<Array>(layer, x);
    // Layers are indexed by column, then row. Their cells are one byte or a short wide, so the
    // element size picks the load.
    return column->elementSize() == 1 ? Array::loadByte(column, y) : Array::loadShort(column, y);
}

SaveRecord::LevelShape LevelWorld::shapeOfLevel(int level) {
    SaveRecord::LevelShape shape;
    if (level == 0) {
        // These are levelZero's numbers: objects 0 to 545, two doodads on object 10 and three
        // events.
        shape.doodadsPerObject.assign(546, 0);
        shape.doodadsPerObject[10] = 2;
        shape.events = 3;
    } else {
        shape.doodadsPerObject.assign(291, 0);
        shape.events = 2;
    }
    return shape;
}

std::optional<SaveRecord::LevelState> LevelWorld::keptState(int level,
                                                            const SaveRecord::LevelShape& shape) {
    // The record names are consecutive literals, so level 1's is the one after kLevelTempStores.
    ByteArray* record =
        game->readSaveRecord(ObjectRuntime::stringLiteral(LiteralId::kLevelTempStores + level));
    if (record == nullptr) return std::nullopt;
    // Copies the signed bytes out as unsigned ones for the parser; shape has to belong to the same
    // level as the record.
    const Bytes bytes(reinterpret_cast<const uint8_t*>(record->data()),
                      reinterpret_cast<const uint8_t*>(record->data()) + record->m_length);
    return SaveRecord::parseLevelState(bytes, shape);
}
