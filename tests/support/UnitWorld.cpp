/*
 * Sets up the units, path nodes, animation table and map layers of an existing game, then lets
 * tests adjust single parts. build uses the game's two players and its collision and occupancy
 * grids as they are, so these must exist beforehand, with grids at least as large as the map. The
 * animation helpers work on the table in the game's statics, not on a table of their own, so they
 * need build to have run.
 */
#include "tests/support/UnitWorld.h"

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_AStarNode.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"

namespace unit_world {

namespace {

ObjectArray* objects(int32_t n) {
    return ObjectRuntime::newObjectArray(nullptr, n);
}

// The first index is x: each inner array is a column of height cells. The cells are set to -1
// because a new array holds zeros.
ObjectArray* shortLayer(int32_t width, int32_t height) {
    const int32_t counts[] = {width, height};
    auto* layer = static_cast<ObjectArray*>(ObjectRuntime::newMultiArray("[[S", 2, counts));
    for (int32_t x = 0; x < width; ++x) {
        auto* c = static_cast<ShortArray*>(Array::loadReference(layer, x));
        for (int32_t y = 0; y < height; ++y) c->data()[y] = -1;
    }
    return layer;
}

ByteArray* record(int32_t type, int32_t action) {
    auto* rows = static_cast<Array*>(cGameStatics().unitAnimTable);
    auto* row = static_cast<Array*>(Array::loadReference(rows, type));
    return static_cast<ByteArray*>(Array::loadReference(row, action));
}

}  // namespace

void build(cGame* game, int32_t width, int32_t height) {
    game->units = objects(cGame::kUnitSlots);
    // Slots 0 and 1 hold the players' own unit objects, so a change through unitAt(game, 0) is
    // seen through player1 as well.
    Array::storeReference(game->units, 0, game->player1->unit);
    Array::storeReference(game->units, 1, game->player2->unit);
    for (int32_t i = 2; i < cGame::kUnitSlots; ++i) {
        Array::storeReference(game->units, i, ObjectRuntime::make<cGame_Unit>(game));
    }
    game->activePlayer = game->player1;
    game->partnerPlayer = game->player2;
    game->activeCharacter = 1;
    game->pathNodes = objects(cGame::kPathNodeCount);
    for (int32_t i = 0; i < cGame::kPathNodeCount; ++i) {
        Array::storeReference(game->pathNodes, i, ObjectRuntime::make<cGame_AStarNode>(game));
    }

    ObjectArray* table = objects(kTypes);
    // Has to be in the statics before the second loop, since setAnimation finds its records
    // through them.
    cGameStatics().unitAnimTable = table;
    for (int32_t t = 0; t < kTypes; ++t) {
        ObjectArray* row = objects(kActions);
        Array::storeReference(table, t, row);
        for (int32_t a = 0; a < kActions; ++a)
            Array::storeReference(row, a, ObjectRuntime::newByteArray(6));
    }
    for (int32_t t = 0; t < kTypes; ++t) {
        for (int32_t a = 0; a < kActions; ++a) {
            // Walk action 12 gets 4 frames with step frame 2, while action 0 gets 4 frames with
            // step frame 0.
            setAnimation(t, a, 4, a == 1 || a == 12 || a == 13 ? 2 : 0);
        }
    }

    // The sizes are kept as signed bytes, so neither may exceed 127.
    game->mapWidth = static_cast<int8_t>(width);
    game->mapHeight = static_cast<int8_t>(height);
    game->isoOriginX = width * 54;
    const int32_t counts[] = {width, height};
    game->zoneMap = static_cast<ObjectArray*>(ObjectRuntime::newMultiArray("[[B", 2, counts));
    game->wallLayerA = shortLayer(width, height);
    game->wallLayerB = shortLayer(width, height);
    game->currentZone = 0;
    game->zoneCount = 1;
    game->gameObjectCount = 0;
    game->gameObjects = objects(0);
    game->objectDrawOrder = ObjectRuntime::newIntArray(0);
    for (int32_t& m : cGameStatics().zoneMetrics) m = 0;
    // Comes after the map sizes are set, because fillGrids takes its bounds from them.
    fillGrids(game, 0);
}

void setAnimation(int32_t type, int32_t action, int32_t frames, int32_t stepFrame) {
    ByteArray* r = record(type, action);
    // Only bytes 0 and 2 of the six are written; the others keep their values.
    r->data()[0] = static_cast<int8_t>(frames);
    r->data()[2] = static_cast<int8_t>(stepFrame);
}

// The shorter row refers to the same records as the old one, so their settings carry over. n must
// not exceed the row's present length, and actions from n on can't be set afterwards.
void cutRow(int32_t type, int32_t n) {
    auto* rows = static_cast<Array*>(cGameStatics().unitAnimTable);
    auto* row = static_cast<Array*>(Array::loadReference(rows, type));
    ObjectArray* cut = objects(n);
    for (int32_t a = 0; a < n; ++a) Array::storeReference(cut, a, Array::loadReference(row, a));
    Array::storeReference(rows, type, cut);
}

cGame_Unit* unitAt(cGame* game, int32_t slot) {
    return static_cast<cGame_Unit*>(Array::loadReference(game->units, slot));
}

// With a zone count of 1, naming zone 3 raises it to 4; naming zone 0 again later leaves it at 4,
// as the count never shrinks here.
void setZone(cGame* game, int32_t x, int32_t y, int32_t zone) {
    Array::storeByte(static_cast<Array*>(Array::loadReference(game->zoneMap, x)), y, zone);
    // The zone list holds every zone the map names.
    if (zone >= game->zoneCount) game->zoneCount = static_cast<int8_t>(zone + 1);
}

void fillGrids(cGame* game, int32_t value) {
    for (ObjectArray* grid : {game->collisionGrid, game->occupancyGrid}) {
        for (int32_t x = 0; x < game->mapWidth; ++x) {
            auto* c = static_cast<ByteArray*>(Array::loadReference(grid, x));
            for (int32_t y = 0; y < game->mapHeight; ++y) c->data()[y] = static_cast<int8_t>(value);
        }
    }
}

}  // namespace unit_world
