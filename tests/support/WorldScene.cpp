/*
 * Fills a game's fields and the shared cGameStatics() directly, without reading a level file.
 * Sprites go through builder bytes and the game's own loader; maps, slots and tables are made as
 * runtime arrays. Order matters: installSlots comes before placeUnit, which takes its unit from a
 * slot, and installMap before addObject, which needs the map's origin and adds to the list
 * installMap clears. setGroups then refers to objects by their place in that list.
 */
#include "tests/support/WorldScene.h"

#include "game/render/ASprite.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/ScreenSprites.h"
#include "tools/builders/SpriteBuilder.h"

namespace world {

namespace {

ASprite* spriteOf(const SpriteBuilder& b) {
    const std::vector<uint8_t> bytes = b.build();
    ByteArray* data = ObjectRuntime::newByteArray(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) data->data()[i] = static_cast<int8_t>(bytes[i]);
    return cGame::loadSpriteFromBytes(data, false, false);
}

// The frame refers to module f, so boxes must be added to a fresh builder with f = 0, 1, 2 and on;
// otherwise frame and module numbers drift apart.
void addBox(SpriteBuilder& b, int bank, int f, const Box& z) {
    b.addModule({2, screens::frameColour(bank, f), z.w, z.h, {}, {}});
    b.addFrame({{f, z.x, z.y, 0, 0}}, z.x, z.y, z.w, z.h);
}

SpriteBuilder boxBuilder() {
    SpriteBuilder b;
    b.flags = ASprite::kFlagModuleSize16 | ASprite::kFlagOffsets16;
    return b;
}

}  // namespace

ASprite* boxSprite(int bank, const std::vector<Box>& frames) {
    SpriteBuilder b = boxBuilder();
    for (size_t f = 0; f < frames.size(); ++f) addBox(b, bank, static_cast<int>(f), frames[f]);
    return spriteOf(b);
}

ASprite* animatedSprite(int bank, int n, Box box) {
    SpriteBuilder b = boxBuilder();
    for (int f = 0; f < n; ++f) {
        addBox(b, bank, f, box);
        // Animation f holds only frame f, so the colour on screen tells which animation is
        // playing.
        b.addAnim({{f, 100, 0, 0, 0}});
    }
    return spriteOf(b);
}

void installWorldSprites(cGame* game) {
    using screens::spriteBank;
    cGame_Statics& s = cGameStatics();
    // Sixteen frames result: 0..3 stay 30 x 30, 4..7 are overwritten as floors, and eight walls
    // follow as 8..15.
    std::vector<Box> level = same(kWallFrame, {30, 30, 0, 0});
    for (int f = kFloorFrame; f < kWallFrame; ++f) level[f] = kFloor;
    for (int f = 0; f < 8; ++f) level.push_back({108, 87, 0, 0});
    s.levelSprite = boxSprite(kLevelBank, level);
    game->levelParamA = kFloorFrame;
    game->levelParamB = kWallFrame - kFloorFrame;
    ASprite* body = boxSprite(kUnitBank, same(70, kBody));
    s.spriteBankA = spriteBank(std::vector<ASprite*>(12, body));
    s.spriteBankF = spriteBank({boxSprite(kAnimatedBank + 10, same(6, {40, 40, 0, 0})),
                                boxSprite(kAnimatedBank, same(20, kFloor)),
                                boxSprite(screens::kDialBank, same(14, {10, 10, 0, 0})),
                                boxSprite(kAnimatedBank + 20, same(4, {8, 8, 0, 0}))});
    s.spriteBankE =
        spriteBank(std::vector<ASprite*>(5, boxSprite(kEffectBank, same(90, {12, 12, 0, 0}))));
    s.spriteBankC =
        spriteBank(std::vector<ASprite*>(2, boxSprite(kWeaponBank, same(40, {10, 10, 0, 0}))));
    s.spriteBankB =
        spriteBank(std::vector<ASprite*>(11, boxSprite(kOverlayBank, same(20, {8, 8, 0, 0}))));
    installAnimTable();
    ObjectArray* effects = ObjectRuntime::newObjectArray(nullptr, 41);
    for (int a = 0; a < 41; ++a) {
        ByteArray* r = ObjectRuntime::newByteArray(3);
        r->data()[0] = 4;
        r->data()[1] = 1;
        // Entry 5 becomes {4, 1, 5} and entry 39 {4, 1, 62}; the start frames stay below the 90
        // frames of the effect sprite.
        r->data()[2] = static_cast<int8_t>(a == 39 ? 62 : a);
        Array::storeReference(effects, a, r);
    }
    s.effectAnimTable = effects;
}

void installAnimTable() {
    ObjectArray* types = ObjectRuntime::newObjectArray(nullptr, 12);
    for (int t = 0; t < 12; ++t) {
        ObjectArray* actions = ObjectRuntime::newObjectArray(nullptr, 14);
        for (int a = 0; a < 14; ++a) {
            ByteArray* r = ObjectRuntime::newByteArray(6);
            // Action 1 gives {0, 0, 2, 0, 1, 127} and action 2 {0, 0, 0, 0, 1, 127}, the same for
            // all twelve types.
            const int8_t values[6] = {0, 0, static_cast<int8_t>(a == 1 || a == 12 ? 2 : 0),
                                      0, 1, 127};
            for (int i = 0; i < 6; ++i) r->data()[i] = values[i];
            Array::storeReference(actions, a, r);
        }
        Array::storeReference(types, t, actions);
    }
    cGameStatics().unitAnimTable = types;
}

// Each slot gets an object of its own. A second call replaces them all, and units returned earlier
// by placeUnit are then no longer the game's.
void installSlots(cGame* game) {
    game->units = ObjectRuntime::newObjectArray(nullptr, cGame::kUnitSlots);
    for (int i = 0; i < cGame::kUnitSlots; ++i) {
        Array::storeReference(game->units, i, ObjectRuntime::make<cGame_Unit>(game));
    }
    game->effects = ObjectRuntime::newObjectArray(nullptr, cGame::kEffectSlots);
    for (int i = 0; i < cGame::kEffectSlots; ++i) {
        Array::storeReference(game->effects, i, ObjectRuntime::make<cGame_Feedback>(game));
    }
    game->projectiles = ObjectRuntime::newObjectArray(nullptr, cGame::kProjectileSlots);
    for (int i = 0; i < cGame::kProjectileSlots; ++i) {
        Array::storeReference(game->projectiles, i, ObjectRuntime::make<cGame_Projectile>(game));
    }
}

void installMap(cGame* game, int w, int h) {
    game->mapWidth = static_cast<int8_t>(w);
    game->mapHeight = static_cast<int8_t>(h);
    // On a square map this puts the leftmost object, at x = 0 and y = h - 1, on screenX 0: -h * 54
    // + w * 54.
    game->isoOriginX = w * 54;
    // Layers are arrays of columns, indexed by x and then y. A column is stored before its cells
    // are set because setCell finds it through the layer.
    auto layer = [&](bool shorts, auto value) {
        ObjectArray* columns = ObjectRuntime::newObjectArray(nullptr, w);
        for (int x = 0; x < w; ++x) {
            Array* column = shorts ? static_cast<Array*>(ObjectRuntime::newShortArray(h))
                                   : static_cast<Array*>(ObjectRuntime::newByteArray(h));
            Array::storeReference(columns, x, column);
            for (int y = 0; y < h; ++y) setCell(columns, x, y, value(x, y));
        }
        return columns;
    };
    game->floorLayer = layer(false, [](int x, int y) { return (x + y) % 3; });
    game->wallLayerA = layer(true, [](int, int) { return -1; });
    game->wallLayerB = layer(true, [](int, int) { return -1; });
    game->zoneMap = layer(false, [](int x, int y) { return x < 3 && y < 3 ? 1 : 2; });
    game->occupancyGrid = layer(false, [](int, int) { return 0; });
    game->currentZone = 1;
    const int bounds[8] = {0, 0, 0, 0, 0, 0, 2, 2};
    for (int i = 0; i < 8; ++i) game->zoneBounds[i] = bounds[i];
    game->gameObjects = nullptr;
    game->gameObjectCount = 0;
    setGroups(game, {});
}

// The column's class decides the width of the write, so callers treat the short wall layers and
// the byte layers alike.
void setCell(ObjectArray* layer, int x, int y, int value) {
    auto* column = static_cast<Array*>(Array::loadReference(layer, x));
    if (column->m_classId == ClassId::ShortArray) {
        Array::storeShort(column, y, value);
    } else {
        Array::storeByte(column, y, value);
    }
}

// A kind's number is its position in kinds. A row may have at most nine values, the length of the
// array it is copied into.
void setKinds(cGame* game, const std::vector<std::vector<int>>& kinds) {
    game->objectKinds = ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(kinds.size()));
    for (size_t k = 0; k < kinds.size(); ++k) {
        ShortArray* r = ObjectRuntime::newShortArray(9);
        for (size_t i = 0; i < kinds[k].size(); ++i)
            r->data()[i] = static_cast<int16_t>(kinds[k][i]);
        Array::storeReference(game->objectKinds, static_cast<int32_t>(k), r);
    }
}

// The list grows by copying into an array one longer. The new object's index is the old length,
// which is the number to use in setGroups.
cGame_GameObject* addObject(cGame* game, int kind, int x, int y, bool on, bool mirrored) {
    const int n = game->gameObjects != nullptr ? game->gameObjects->m_length : 0;
    ObjectArray* all = ObjectRuntime::newObjectArray(nullptr, n + 1);
    for (int i = 0; i < n; ++i)
        Array::storeReference(all, i, Array::loadReference(game->gameObjects, i));
    cGame_GameObject* o = ObjectRuntime::make<cGame_GameObject>(game);
    o->kind = static_cast<int8_t>(kind);
    o->cellX = static_cast<int8_t>(x);
    o->cellY = static_cast<int8_t>(y);
    o->isOn = on;
    o->mirrored = mirrored;
    // On a map 10 wide, cell (3, 2) gives 0 * 54 + 540 = 540 here and 5 * 27 = 135 below.
    o->screenX = static_cast<int16_t>((x - y - 1) * 54 + game->isoOriginX);
    o->screenY = static_cast<int16_t>((x + y) * 27);
    Array::storeReference(all, n, o);
    game->gameObjects = all;
    game->gameObjectCount = static_cast<int16_t>(n + 1);
    return o;
}

void setGroups(cGame* game, const std::vector<std::vector<int>>& groups) {
    cGame_Statics& s = cGameStatics();
    std::vector<int> order;
    for (int g = 0; g < 6; ++g) {
        // zoneMetrics[g] is where group g starts in the flat list and zoneMetrics[6 + g] where it
        // ends, exclusive. Groups {2, 0} and {1} give the list 2, 0, 1 with starts 0, 2, 3 and
        // ends 2, 3, 3; absent groups are empty ranges.
        s.zoneMetrics[g] = static_cast<int32_t>(order.size());
        if (g < static_cast<int>(groups.size()))
            order.insert(order.end(), groups[g].begin(), groups[g].end());
        s.zoneMetrics[6 + g] = static_cast<int32_t>(order.size());
    }
    // One spare entry keeps the array from having length zero when there are no objects.
    game->objectDrawOrder = ObjectRuntime::newIntArray(static_cast<int32_t>(order.size()) + 1);
    for (size_t i = 0; i < order.size(); ++i) game->objectDrawOrder->data()[i] = order[i];
}

// Reuses the slot's unit rather than making one; fields not set here keep what an earlier use left
// in them.
cGame_Unit* placeUnit(cGame* game, int slot, int type, int x, int y, int direction, int action) {
    auto* u = static_cast<cGame_Unit*>(Array::loadReference(game->units, slot));
    u->active = true;
    u->type = static_cast<int8_t>(type);
    u->cellX = static_cast<int8_t>(x);
    u->cellY = static_cast<int8_t>(y);
    u->direction = static_cast<int8_t>(direction);
    u->action = static_cast<int8_t>(action);
    u->hp = 10;
    u->maxHp = 10;
    u->weaponOverlay = 127;
    return u;
}

}  // namespace world
