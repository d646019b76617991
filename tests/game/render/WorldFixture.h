// A small world on the screen fixture: a map with floor, walls and zones,
// object kinds, units, effects and projectiles, all drawn from sprites whose
// frames are solid rectangles of their own colour at a known offset.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "game/render/IDefines.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Projectile.h"
#include "tests/game/render/ScreenFixture.h"
#include "tools/builders/SpriteBuilder.h"

namespace world {

using namespace screens;

// A frame: w x h at (x, y) from the anchor.
struct Box {
    int w, h, x, y;
};

enum WorldBank { kLevelBank = 20, kUnitBank, kAnimatedBank, kEffectBank, kWeaponBank, kOverlayBank, kGaugeBank };

inline ASprite* boxSprite(int bank, const std::vector<Box>& frames) {
    SpriteBuilder b;
    b.flags = ASprite::kFlagModuleSize16 | ASprite::kFlagOffsets16;
    for (size_t f = 0; f < frames.size(); ++f) {
        const Box& z = frames[f];
        b.addModule({2, frameColour(bank, static_cast<int>(f)), z.w, z.h, {}, {}});
        b.addFrame({{static_cast<int>(f), z.x, z.y, 0, 0}}, z.x, z.y, z.w, z.h);
    }
    const std::vector<uint8_t> bytes = b.build();
    ByteArray* data = ObjectRuntime::newByteArray(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) data->data()[i] = static_cast<int8_t>(bytes[i]);
    return cGame::loadSpriteFromBytes(data, false, false);
}

// A player's sprite: n frames and animations a of one long AFrame each.
inline ASprite* animatedSprite(int bank, int n, Box box) {
    SpriteBuilder b;
    b.flags = ASprite::kFlagModuleSize16 | ASprite::kFlagOffsets16;
    for (int f = 0; f < n; ++f) {
        b.addModule({2, frameColour(bank, f), box.w, box.h, {}, {}});
        b.addFrame({{f, box.x, box.y, 0, 0}}, box.x, box.y, box.w, box.h);
        b.addAnim({{f, 100, 0, 0, 0}});
    }
    const std::vector<uint8_t> bytes = b.build();
    ByteArray* data = ObjectRuntime::newByteArray(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) data->data()[i] = static_cast<int8_t>(bytes[i]);
    return cGame::loadSpriteFromBytes(data, false, false);
}

inline std::vector<Box> same(int n, Box b) { return std::vector<Box>(static_cast<size_t>(n), b); }

class WorldFixture : public ScreenFixture {
protected:
    // Level sprite: frames 0..3 objects (30 x 30), floors from kFloorFrame
    // (20 x 10 in the middle of the cell box), walls from kWallFrame (108 x 87:
    // each half of the cell shows its half).
    static constexpr int kFloorFrame = 4;
    static constexpr int kWallFrame = 8;
    static constexpr Box kFloor{20, 10, 44, 22};
    static constexpr Box kBody{30, 60, 39, -20};

    void SetUp() override {
        ScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        cGame_Statics& s = cGameStatics();
        std::vector<Box> level = same(kWallFrame, {30, 30, 0, 0});
        for (int f = kFloorFrame; f < kWallFrame; ++f) level[f] = kFloor;
        for (int f = 0; f < 8; ++f) level.push_back({108, 87, 0, 0});
        s.levelSprite = boxSprite(kLevelBank, level);
        game->levelParamA = kFloorFrame;
        game->levelParamB = kWallFrame - kFloorFrame;
        ASprite* body = boxSprite(kUnitBank, same(70, kBody));
        s.spriteBankA = spriteBank({body, body, body, body, body, body, body, body, body, body, body, body});
        ASprite* animated = boxSprite(kAnimatedBank, same(20, kFloor));
        s.spriteBankF = spriteBank({boxSprite(kAnimatedBank + 10, same(6, {40, 40, 0, 0})), animated,
                                    boxSprite(kDialBank, same(14, {10, 10, 0, 0})),
                                    boxSprite(kAnimatedBank + 20, same(4, {8, 8, 0, 0}))});
        ASprite* effect = boxSprite(kEffectBank, same(90, {12, 12, 0, 0}));
        s.spriteBankE = spriteBank({effect, effect, effect, effect, effect});
        ASprite* weapon = boxSprite(kWeaponBank, same(40, {10, 10, 0, 0}));
        s.spriteBankC = spriteBank({weapon, weapon});
        ASprite* overlay = boxSprite(kOverlayBank, same(20, {8, 8, 0, 0}));
        s.spriteBankB = spriteBank({overlay, overlay, overlay, overlay, overlay, overlay, overlay, overlay,
                                    overlay, overlay, overlay});
        installAnimTable();
        // Effect animation a starts at frame a, 39 at 62.
        ObjectArray* effects = ObjectRuntime::newObjectArray(nullptr, 41);
        for (int a = 0; a < 41; ++a) {
            ByteArray* r = ObjectRuntime::newByteArray(3);
            r->data()[0] = 4;
            r->data()[1] = 1;
            r->data()[2] = static_cast<int8_t>(a == 39 ? 62 : a);
            Array::storeReference(effects, a, r);
        }
        s.effectAnimTable = effects;
        installMap(5, 5);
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
        installItems(4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        Array::storeReference(game->units, 0, game->player1->unit);
        Array::storeReference(game->units, 1, game->player2->unit);
        game->cameraX = 0;
        game->cameraY = 0;
        clearScreen();
    }

    // Records {0, 0, entry frame, style, body set, overlay set} for every
    // type and action; set 1 of the five-direction table draws frame 0
    // facing direction 2.
    void installAnimTable() {
        ObjectArray* types = ObjectRuntime::newObjectArray(nullptr, 12);
        for (int t = 0; t < 12; ++t) {
            ObjectArray* actions = ObjectRuntime::newObjectArray(nullptr, 14);
            for (int a = 0; a < 14; ++a) {
                ByteArray* r = ObjectRuntime::newByteArray(6);
                const int8_t values[6] = {0, 0, static_cast<int8_t>(a == 1 || a == 12 ? 2 : 0), 0, 1, 127};
                for (int i = 0; i < 6; ++i) r->data()[i] = values[i];
                Array::storeReference(actions, a, r);
            }
            Array::storeReference(types, t, actions);
        }
        cGameStatics().unitAnimTable = types;
    }
    ByteArray* record(int type, int action) { return cGame::unitAnimRecord(type, action); }

    // A w x h map: floor value (x + y) % 3 everywhere, no walls, zone 1 on
    // the cells with x < 3 and y < 3 and zone 2 elsewhere; zone 1 shown.
    void installMap(int w, int h) {
        game->mapWidth = static_cast<int8_t>(w);
        game->mapHeight = static_cast<int8_t>(h);
        game->isoOriginX = w * 54;
        auto layer = [&](bool shorts, auto value) {
            ObjectArray* columns = ObjectRuntime::newObjectArray(nullptr, w);
            for (int x = 0; x < w; ++x) {
                Array* column = shorts ? static_cast<Array*>(ObjectRuntime::newShortArray(h))
                                       : static_cast<Array*>(ObjectRuntime::newByteArray(h));
                for (int y = 0; y < h; ++y) {
                    if (shorts) Array::storeShort(column, y, value(x, y));
                    else Array::storeByte(column, y, value(x, y));
                }
                Array::storeReference(columns, x, column);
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
        setGroups({});
    }
    static void setCell(ObjectArray* layer, int x, int y, int v) {
        Array* column = static_cast<Array*>(Array::loadReference(layer, x));
        if (column->m_classId == ClassId::ShortArray) Array::storeShort(column, y, v);
        else Array::storeByte(column, y, v);
    }

    // Object kinds: {w, h, box x, box y, extent x, extent y, wall-bound, -, flat}.
    void setKinds(const std::vector<std::vector<int>>& kinds) {
        game->objectKinds = ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(kinds.size()));
        for (size_t k = 0; k < kinds.size(); ++k) {
            ShortArray* r = ObjectRuntime::newShortArray(9);
            for (size_t i = 0; i < kinds[k].size(); ++i) r->data()[i] = static_cast<int16_t>(kinds[k][i]);
            Array::storeReference(game->objectKinds, static_cast<int32_t>(k), r);
        }
    }
    cGame_GameObject* addObject(int kind, int x, int y, bool on = true, bool mirrored = false) {
        const int n = game->gameObjects != nullptr ? game->gameObjects->m_length : 0;
        ObjectArray* all = ObjectRuntime::newObjectArray(nullptr, n + 1);
        for (int i = 0; i < n; ++i) Array::storeReference(all, i, Array::loadReference(game->gameObjects, i));
        cGame_GameObject* o = ObjectRuntime::make<cGame_GameObject>(game);
        o->kind = static_cast<int8_t>(kind);
        o->cellX = static_cast<int8_t>(x);
        o->cellY = static_cast<int8_t>(y);
        o->isOn = on;
        o->mirrored = mirrored;
        o->screenX = static_cast<int16_t>((x - y - 1) * 54 + game->isoOriginX);
        o->screenY = static_cast<int16_t>((x + y) * 27);
        Array::storeReference(all, n, o);
        game->gameObjects = all;
        game->gameObjectCount = static_cast<int16_t>(n + 1);
        return o;
    }
    // The six drawing groups as lists of object indices.
    void setGroups(const std::vector<std::vector<int>>& groups) {
        cGame_Statics& s = cGameStatics();
        std::vector<int> order;
        for (int g = 0; g < 6; ++g) {
            s.objectGroupStart[g] = static_cast<int32_t>(order.size());
            if (g < static_cast<int>(groups.size())) order.insert(order.end(), groups[g].begin(), groups[g].end());
            s.objectGroupEnd[g] = static_cast<int32_t>(order.size());
        }
        game->objectDrawOrder = ObjectRuntime::newIntArray(static_cast<int32_t>(order.size()) + 1);
        for (size_t i = 0; i < order.size(); ++i) game->objectDrawOrder->data()[i] = order[i];
    }

    cGame_Unit* unit(int slot) { return static_cast<cGame_Unit*>(Array::loadReference(game->units, slot)); }
    cGame_Unit* placeUnit(int slot, int type, int x, int y, int direction = 2, int action = 0) {
        cGame_Unit* u = unit(slot);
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
    cGame_Feedback* effect(int slot) {
        return static_cast<cGame_Feedback*>(Array::loadReference(game->effects, slot));
    }
    cGame_Projectile* projectile(int slot) {
        return static_cast<cGame_Projectile*>(Array::loadReference(game->projectiles, slot));
    }

    // The box of cell (x, y) on screen.
    int boxX(int x, int y) { return game->isoOriginX + (x - y - 1) * 54 - game->cameraX; }
    int boxY(int x, int y) { return (x + y) * 27 - game->cameraY; }

    // The draw list as (kind, index) pairs.
    std::vector<std::pair<int, int>> drawList() {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < game->drawListCount; ++i) {
            out.emplace_back(game->drawListKind->data()[i], game->drawListIndex->data()[i]);
        }
        return out;
    }

    // The screen as RGB565, and a frame of the same size to paint the
    // expected picture into.
    std::vector<uint16_t> screenPixels() {
        std::vector<uint16_t> out(480 * 800);
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 480; ++x) out[y * 480 + x] = pixel(x, y);
        return out;
    }
    static void fill(std::vector<uint16_t>& frame, int x, int y, int w, int h, uint16_t c) {
        for (int j = std::max(0, y); j < std::min(800, y + h); ++j)
            for (int i = std::max(0, x); i < std::min(480, x + w); ++i) frame[j * 480 + i] = c;
    }
    // Number of pixels of colour c in the rectangle.
    int count(uint16_t c, int x, int y, int w, int h) {
        int n = 0;
        for (int j = std::max(0, y); j < std::min(800, y + h); ++j)
            for (int i = std::max(0, x); i < std::min(480, x + w); ++i) n += pixel(i, j) == c;
        return n;
    }
    uint16_t levelColour(int f) { return framePixel(kLevelBank, f); }
};

}  // namespace world
