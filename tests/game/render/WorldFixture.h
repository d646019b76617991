// The small world of tests/support/WorldScene on the screen fixture, with
// readers for the draw list and the screen's pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Projectile.h"
#include "tests/game/render/ScreenFixture.h"
#include "tests/support/WorldScene.h"

namespace world {

using namespace screens;

// Gives every test a fresh 5 by 5 map seen from camera (0, 0) on a cleared screen. A test changes
// that world through the helpers, calls one of the game's paint methods and then reads back the
// draw list or the pixels.
class WorldFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // A fatal failure inside the base SetUp ends just that function, so without this return
        // the world would be built on a screen that was never finished.
        if (HasFatalFailure()) return;
        installWorldSprites(game);
        installMap(5, 5);
        installSlots(game);
        installItems(4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        // Slots 0 and 1 share their objects with the two players: a change made through unit(0) is
        // seen through player1->unit too.
        Array::storeReference(game->units, 0, game->player1->unit);
        Array::storeReference(game->units, 1, game->player2->unit);
        game->cameraX = 0;
        game->cameraY = 0;
        clearScreen();
    }

    void installMap(int w, int h) { world::installMap(game, w, h); }
    void setKinds(const std::vector<std::vector<int>>& kinds) { world::setKinds(game, kinds); }
    cGame_GameObject* addObject(int kind, int x, int y, bool on = true, bool mirrored = false) {
        return world::addObject(game, kind, x, y, on, mirrored);
    }
    void setGroups(const std::vector<std::vector<int>>& groups) { world::setGroups(game, groups); }
    cGame_Unit* placeUnit(int slot, int type, int x, int y, int direction = 2, int action = 0) {
        return world::placeUnit(game, slot, type, x, y, direction, action);
    }
    cGame_Unit* unit(int slot) {
        return static_cast<cGame_Unit*>(Array::loadReference(game->units, slot));
    }
    cGame_Feedback* effect(int slot) {
        return static_cast<cGame_Feedback*>(Array::loadReference(game->effects, slot));
    }
    cGame_Projectile* projectile(int slot) {
        return static_cast<cGame_Projectile*>(Array::loadReference(game->projectiles, slot));
    }

    // The box of cell (x, y) on screen.
    int boxX(int x, int y) { return game->isoOriginX + (x - y - 1) * 54 - game->cameraX; }
    // A step in x goes 54 right and 27 down, a step in y 54 left and 27 down. Cell (1, 2) under
    // camera (0, 0) has its box at isoOriginX - 108, 81.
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
    // Clips the rectangle to the frame, so a box partly off screen is legal: x = -20 with w = 30
    // paints columns 0 to 9.
    static void fill(std::vector<uint16_t>& frame, int x, int y, int w, int h, uint16_t c) {
        for (int j = std::max(0, y); j < std::min(800, y + h); ++j)
            for (int i = std::max(0, x); i < std::min(480, x + w); ++i) frame[j * 480 + i] = c;
    }
    // Number of pixels of colour c in the rectangle.
    int count(uint16_t c, int x, int y, int w, int h) {
        // Pixels off screen are not counted, so a result of w * h also proves that the whole
        // rectangle is visible.
        int n = 0;
        for (int j = std::max(0, y); j < std::min(800, y + h); ++j)
            for (int i = std::max(0, x); i < std::min(480, x + w); ++i) n += pixel(i, j) == c;
        return n;
    }
    uint16_t levelColour(int f) { return framePixel(kLevelBank, f); }
};

}  // namespace world
