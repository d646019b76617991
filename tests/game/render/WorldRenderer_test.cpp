#include <gtest/gtest.h>

#include "game/render/QXLibPlayer.h"
#include "tests/game/render/WorldFixture.h"
#include "tests/support/RuntimeChecks.h"

namespace world {
namespace {

using List = std::vector<std::pair<int, int>>;
constexpr int kObject = 0, kUnit = 1, kEffect = 3, kLying = 4;

class WorldRendererTest : public WorldFixture {};

// The zone's floor, cell by cell, against boxes painted from the cell
// geometry; the neighbouring zone stays black.
TEST_F(WorldRendererTest, FloorOnlyZoneMatchesTheCellGeometry) {
    game->cameraX = -20;
    game->cameraY = -30;
    game->paintZone(screen(), game->cameraX, game->cameraY, 480, 800, 0, 0);
    std::vector<uint16_t> want(480 * 800, 0);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            fill(want, boxX(x, y) + kFloor.x, boxY(x, y) + kFloor.y, kFloor.w, kFloor.h,
                 levelColour(kFloorFrame + (x + y) % 3));
    EXPECT_TRUE(screenPixels() == want);
}

TEST_F(WorldRendererTest, UnitStandsOverTheFloorAtItsCellBox) {
    placeUnit(0, 0, 1, 2);
    game->paintZone(screen(), 0, 0, 480, 800, 0, 0);
    game->paintScene(screen());
    std::vector<uint16_t> want(480 * 800, 0);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            fill(want, boxX(x, y) + kFloor.x, boxY(x, y) + kFloor.y, kFloor.w, kFloor.h,
                 levelColour(kFloorFrame + (x + y) % 3));
    fill(want, boxX(1, 2) + kBody.x, boxY(1, 2) + kBody.y, kBody.w, kBody.h,
         framePixel(kUnitBank, 0));
    EXPECT_TRUE(screenPixels() == want);
}

TEST_F(WorldRendererTest, AnEmptyViewDrawsNothing) {
    cGameStatics().touchMoveEnabled = true;
    cGameStatics().touchFeedbackShown = true;
    game->paintZone(screen(), 0, 0, 0, 800, 0, 0);
    game->paintZone(screen(), 0, 0, 480, 0, 0, 0);
    EXPECT_EQ(count(0, 0, 0, 480, 800), 480 * 800);
}

// The followed character walking between cells is drawn part of the way
// along its step; before the entry frame from its cell, after it from the
// next one; any other unit stands at its cell.
TEST_F(WorldRendererTest, FollowedWalkerIsDrawnAlongItsStep) {
    cGame_Unit* hero = placeUnit(0, 0, 1, 1, 1, 1);
    hero->animTime = 0x8000;
    // The walk in the two-facing style: set 1 facing 0 is frames 6 7 8 9.
    cGame::unitAnimRecord(0, 1)->data()[3] = 4;
    struct Case {
        bool followed;
        int frame, dx, dy;
    } cases[] = {{true, 0, 27, 13}, {true, 2, -27, -14}, {false, 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.followed << " frame " << c.frame);
        game->cameraUnit = c.followed ? hero : nullptr;
        hero->frame = static_cast<int8_t>(c.frame);
        clearScreen();
        game->paintScene(screen());
        EXPECT_EQ(count(framePixel(kUnitBank, 6 + c.frame), boxX(1, 1) + kBody.x + c.dx,
                        boxY(1, 1) + kBody.y + c.dy, kBody.w, kBody.h),
                  kBody.w * kBody.h);
    }
}

// The insertion rule, on the list paintScene builds from the world.
TEST_F(WorldRendererTest, DrawOrderFollowsTheBehindTest) {
    setKinds({{30, 30, 0, 0, 1, 1, 0, 0, 0}});
    struct Case {
        const char* name;
        std::function<void()> world;
        List order;
    };
    const std::vector<Case> cases = {
        {"a unit on (0, 0) alone", [&] { placeUnit(2, 5, 0, 0); }, {{kUnit, 2}}},
        {"two units on one cell: the later slot in front",
         [&] {
             placeUnit(3, 5, 1, 1);
             placeUnit(2, 5, 1, 1);
         },
         {{kUnit, 2}, {kUnit, 3}}},
        {"an object on (1, 1) behind a unit on (2, 2)",
         [&] {
             addObject(0, 1, 1);
             setGroups({{}, {}, {}, {0}});
             placeUnit(2, 5, 2, 2);
         },
         {{kObject, 0}, {kUnit, 2}}},
        {"a unit on (1, 0) goes before an object on (1, 1) it is not behind",
         [&] {
             addObject(0, 1, 1);
             setGroups({{}, {}, {}, {0}});
             placeUnit(2, 5, 1, 0);
         },
         {{kUnit, 2}, {kObject, 0}}},
        {"lying units are inserted before standing ones",
         [&] {
             placeUnit(2, 5, 2, 2);
             placeUnit(3, 5, 0, 0, 2, 4);
         },
         {{kLying, 3}, {kUnit, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < cGame::kUnitSlots; ++i) unit(i)->active = false;
        game->gameObjects = nullptr;
        game->gameObjectCount = 0;
        setGroups({});
        c.world();
        game->paintScene(screen());
        EXPECT_EQ(drawList(), c.order);
    }
}

TEST_F(WorldRendererTest, EffectsAtOneScreenYKeepSlotOrderAndAHigherOneGoesByCells) {
    auto put = [&](int slot, int x, int y, int screenY) {
        cGame_Feedback* e = effect(slot);
        e->active = true;
        e->animation = 0;
        e->cellX = static_cast<int8_t>(x);
        e->cellY = static_cast<int8_t>(y);
        e->screenY = static_cast<int16_t>(screenY);
    };
    put(0, 1, 1, 50);
    put(1, 1, 1, 50);
    game->paintScene(screen());
    EXPECT_EQ(drawList(), (List{{kEffect, 0}, {kEffect, 1}}));
    // Slot 1 has the smaller screen y: it follows slot 0 only when slot 0's
    // cell lies behind its own.
    put(1, 1, 1, 40);
    game->paintScene(screen());
    EXPECT_EQ(drawList(), (List{{kEffect, 1}, {kEffect, 0}}));
    put(1, 2, 2, 40);
    game->paintScene(screen());
    EXPECT_EQ(drawList(), (List{{kEffect, 0}, {kEffect, 1}}));
}

// A type-10 body (five cells long) lying along its facing axis is ordered
// from its far end.
TEST_F(WorldRendererTest, LongLyingBodyIsOrderedFromItsFarEnd) {
    struct Case {
        int direction;
        int column, row;
    } cases[] = {{7, 4, 0}, {1, 0, 4}, {3, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        placeUnit(4, 10, 4, 4, c.direction, 4);
        int column, row;
        game->drawListCell(kLying, 4, column, row);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
}

TEST_F(WorldRendererTest, AFullDrawListDropsTheElementAndSaysSo) {
    placeUnit(2, 5, 0, 0);
    game->drawListCount = 0;
    for (int i = 0; i < 150; ++i) game->insertIntoDrawList(kUnit, 2, 1, 1);
    const std::string log = logOf([&] {
        game->insertIntoDrawList(kUnit, 2, 1, 1);
        game->insertIntoDrawList(kUnit, 2, 1, 1);
    });
    EXPECT_EQ(game->drawListCount, 150);
    EXPECT_EQ(occurrences(log, "draw list full"), 1u) << log;
}

// Wall values and the cut-away window, by the pixels of the pieces.
TEST_F(WorldRendererTest, WallPiecesByValueAndTheCutAwayWindow) {
    const uint16_t lower5 = levelColour(kWallFrame + 5);
    struct Value {
        int16_t value;
        bool upper;
        bool lowerDrawn, upperDrawn;
    } values[] = {
        {-1, true, false, false},
        {static_cast<int16_t>(0x05FF), true, false, true},
        {static_cast<int16_t>(0x05FF), false, false, false},
        {static_cast<int16_t>(0x0305), true, true, true},
    };
    for (const Value& v : values) {
        SCOPED_TRACE(v.value);
        clearScreen();
        game->paintWall(screen(), v.value, 1, v.upper, 100, 300);
        // The lower piece alone covers y 300..326, the upper one alone 180..239.
        EXPECT_EQ(count(0, 100, 300, 54, 27) == 0, v.lowerDrawn);
        EXPECT_EQ(count(0, 100, 180, 54, 60) == 0, v.upperDrawn);
    }
    clearScreen();
    game->paintWall(screen(), static_cast<int16_t>(0xFF05), 0, false, 100, 300);
    EXPECT_EQ(count(lower5, 154, 300, 54, 27), 54 * 27) << "the right half starts 54 pixels on";
    EXPECT_EQ(count(lower5, 100, 300, 54, 27), 0);

    // 255 next to -1: both low bytes are 0xFF, so no wall, not even 255's upper byte 0.
    setCell(game->wallLayerA, 2, 2, 255);
    setCell(game->wallLayerB, 2, 2, -1);
    clearScreen();
    game->paintZone(screen(), 0, 0, 480, 800, 0, 0);
    EXPECT_EQ(count(levelColour(kWallFrame), 0, 0, 480, 800), 0);

    setCell(game->wallLayerA, 2, 2, 0x0101);
    struct Window {
        int x, y;
        bool moving;
        bool cut;
    } windows[] = {
        {1, 1, false, true},
        {0, 0, false, false},
        {1, 2, false, false},
        {2, 1, false, false},
        {0, 1, false, false},
        {1, 0, false, false},
        // A walk from (1, 1) to (2, 1): the origin counts.
        {1, 1, true, true},
    };
    const uint16_t wall = levelColour(kWallFrame + 1);
    for (const Window& w : windows) {
        SCOPED_TRACE(testing::Message() << w.x << "," << w.y << (w.moving ? " moving" : ""));
        placeUnit(2, 5, w.x, w.y, 1, w.moving ? 1 : 0);
        clearScreen();
        game->paintZone(screen(), 0, 0, 480, 800, 0, 0);
        EXPECT_EQ(count(wall, 0, 0, 480, 800) == 0, w.cut);
    }
    game->scriptFreeze = true;
    clearScreen();
    game->paintZone(screen(), 0, 0, 480, 800, 0, 0);
    EXPECT_GT(count(wall, 0, 0, 480, 800), 0) << "a frozen walk does not cut away";
}

TEST_F(WorldRendererTest, OpenPassageCellsLieOnTheOpenObjectsLine) {
    setKinds({{30, 30, 0, 0, 1, 2, 1, 0, 0}});
    addObject(0, 3, 2, false, false);
    addObject(0, 1, 3, false, true);
    addObject(0, 4, 4, true, false);
    setGroups({{0}, {}, {}, {}, {1, 2}});
    struct Case {
        int x, y;
        bool open;
    } cases[] = {{3, 2, true}, {2, 2, true},  {4, 2, false}, {3, 1, false}, {1, 3, true},
                 {1, 2, true}, {1, 4, false}, {0, 3, false}, {4, 4, false}, {3, 4, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(game->isOpenPassageCell(c.x, c.y), c.open) << c.x << "," << c.y;
    }
    cGameStatics().subState = cGame::SUBSTATE_AIM;
    EXPECT_FALSE(game->isOpenPassageCell(3, 2)) << "never while aiming";
}

// An open passage on the zone's edge shows the neighbour's floor strip; one
// on column 0 has no back neighbour and shows nothing.
TEST_F(WorldRendererTest, OpeningsShowTheNeighboursFloor) {
    setKinds({{30, 30, 0, 0, 1, 2, 1, 0, 0}});
    addObject(0, 3, 1, false, false);
    addObject(0, 0, 3, false, false);
    setGroups({{}, {}, {}, {}, {0, 1}});
    game->paintZone(screen(), 0, 0, 480, 800, 0, 0);
    for (int y : {1, 2}) {
        EXPECT_EQ(count(levelColour(kFloorFrame + (3 + y) % 3), boxX(3, y) + kFloor.x,
                        boxY(3, y) + kFloor.y, kFloor.w, kFloor.h),
                  kFloor.w * kFloor.h)
            << y;
    }
    EXPECT_EQ(count(0, boxX(0, 3) + kFloor.x, boxY(0, 3) + kFloor.y, kFloor.w, kFloor.h),
              kFloor.w * kFloor.h);
    EXPECT_EQ(count(0, boxX(3, 3) + kFloor.x, boxY(3, 3) + kFloor.y, kFloor.w, kFloor.h),
              kFloor.w * kFloor.h);
}

// Objects without their drawing order (no zone entry yet): the missing
// order is reported once a frame and no object is drawn in its place.
TEST_F(WorldRendererTest, ObjectsWithoutADrawingOrderAreNotDrawn) {
    setKinds({{30, 30, 0, 0, 1, 1, 0, 0, 0}});
    addObject(0, 1, 1);
    setGroups({{}, {}, {}, {0}});
    game->objectDrawOrder = nullptr;
    const std::string log = logOf([&] {
        game->paintZone(screen(), 0, 0, 480, 800, 0, 0);
        game->paintScene(screen());
    });
    EXPECT_EQ(occurrences(log, "NullPointer"), 1u) << log;
    EXPECT_EQ(game->drawListCount, 0);
    EXPECT_EQ(count(levelColour(0), 0, 0, 480, 800), 0);
}

// The destination marker under the pointer: on a free cell of the zone or of
// an open passage, never on a unit, off the map or elsewhere.
TEST_F(WorldRendererTest, TouchMarkerOnlyOnCellsTheCharacterCanWalkTo) {
    cGame_Statics& s = cGameStatics();
    auto* marker = ObjectRuntime::make<QXLibPlayer>();
    marker->initWithSprite(animatedSprite(kEffectBank, 3, {6, 6, -3, -3}), 0, 0);
    s.touchFeedbackPlayer = marker;
    s.touchMoveEnabled = true;
    s.touchFeedbackShown = true;
    setKinds({{30, 30, 0, 0, 1, 1, 1, 0, 0}});
    addObject(0, 3, 1, false);
    struct Case {
        const char* name;
        int x, y;
        bool open, occupied, drawn;
    } cases[] = {
        {"free zone cell", 1, 1, false, false, true}, {"a unit's cell", 1, 1, false, true, false},
        {"another zone", 3, 1, false, false, false},  {"an open passage", 3, 1, true, false, true},
        {"off the map", 5, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setGroups(c.open ? std::vector<std::vector<int>>{{}, {}, {}, {}, {0}}
                         : std::vector<std::vector<int>>{});
        if (c.x < 5) setCell(game->occupancyGrid, c.x, c.y, c.occupied ? 0xF0 : 0);
        // The cell's top corner maps back to the cell.
        s.pointerX = game->isoOriginX + (c.x - c.y) * 54;
        s.pointerY = (c.x + c.y) * 27;
        clearScreen();
        game->paintZone(screen(), 0, 0, 480, 800, 0, 0);
        const int cx = boxX(c.x, c.y) + 54, cy = boxY(c.x, c.y) + 27;
        EXPECT_EQ(count(framePixel(kEffectBank, 2), cx - 3, cy - 3, 6, 6) == 36, c.drawn);
    }
}

}  // namespace
}  // namespace world
