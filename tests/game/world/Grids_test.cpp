// The collision and occupancy grids on a small map built by hand: walls,
// object footprints, units and bodies, the step test and the look-ups by
// cell.
#include <gtest/gtest.h>

#include <vector>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/GameFixture.h"
#include "tests/support/UnitWorld.h"

namespace {

// Places walls, objects and units by hand on a small map and compares the resulting grid bytes
// cell by cell. Data goes one way: buildCollisionGrid() turns wall layers and object footprints
// into the collision grid, updateOccupancyGrid() carries that over and adds units and bodies, and
// canStep() judges a step from the occupancy grid. A changed wall or object therefore shows in a
// step only after both stages, while the unit searches read the units themselves. Substate, script
// and level are shared inputs of the occupancy update.
constexpr int32_t kW = 24;
constexpr int32_t kH = 20;

class Grids : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        unit_world::build(game, kW, kH);
        // Aiming: the controlled character leaves its own cell free.
        cGameStatics().subState = cGame::SUBSTATE_AIM;
    }

    // Grids are arrays of columns, so x picks the array and y the byte. The mask undoes sign
    // extension: a stored 0xF0 reads as 240, not -16.
    static int32_t cell(ObjectArray* grid, int32_t x, int32_t y) {
        return Array::loadByte(static_cast<Array*>(Array::loadReference(grid, x)), y) & 0xFF;
    }
    static void setCell(ObjectArray* grid, int32_t x, int32_t y, int32_t v) {
        Array::storeByte(static_cast<Array*>(Array::loadReference(grid, x)), y, v);
    }
    int32_t occupancy(int32_t x, int32_t y) { return cell(game->occupancyGrid, x, y); }
    int32_t collision(int32_t x, int32_t y) { return cell(game->collisionGrid, x, y); }
    // The occupied cells of the map.
    std::vector<std::pair<int32_t, int32_t>> occupiedCells() {
        // Looks at the occupied bit alone, so a cell that has only wall edges is left out. The
        // list comes out ordered by x, then y, and expected lists have to be written in that
        // order.
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t x = 0; x < kW; ++x) {
            for (int32_t y = 0; y < kH; ++y) {
                if (occupancy(x, y) & cGame::CELL_OCCUPIED) out.emplace_back(x, y);
            }
        }
        return out;
    }

    struct Object {
        int32_t kind, x, y;
        bool on, mirrored;
    };
    // Kinds (extent x, extent y, wall-type, blocks); every object in the
    // order given is in group A to E except those listed after groupEnd.
    void setObjects(const std::vector<std::vector<int16_t>>& kinds,
                    const std::vector<Object>& objects, int32_t groupEnd) {
        game->objectKinds =
            ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(kinds.size()));
        for (size_t k = 0; k < kinds.size(); ++k) {
            ShortArray* r = ObjectRuntime::newShortArray(9);
            // The four values given land at indices 4 to 7 of the nine-short record: extent x,
            // extent y, wall type, blocks.
            for (int i = 0; i < 4; ++i) r->data()[4 + i] = kinds[k][static_cast<size_t>(i)];
            Array::storeReference(game->objectKinds, static_cast<int32_t>(k), r);
        }
        const auto n = static_cast<int32_t>(objects.size());
        game->gameObjectCount = static_cast<int16_t>(n);
        game->gameObjects = ObjectRuntime::newObjectArray(nullptr, n);
        game->objectDrawOrder = ObjectRuntime::newIntArray(n);
        for (int32_t i = 0; i < n; ++i) {
            auto* o = ObjectRuntime::make<cGame_GameObject>(game);
            o->kind = static_cast<int8_t>(objects[static_cast<size_t>(i)].kind);
            o->cellX = static_cast<int8_t>(objects[static_cast<size_t>(i)].x);
            o->cellY = static_cast<int8_t>(objects[static_cast<size_t>(i)].y);
            o->isOn = objects[static_cast<size_t>(i)].on;
            o->mirrored = objects[static_cast<size_t>(i)].mirrored;
            Array::storeReference(game->gameObjects, i, o);
            game->objectDrawOrder->data()[i] = i;
        }
        // An exclusive end: with 7, objects 0 to 6 are taken and object 7 is not.
        cGameStatics().zoneMetrics[6 + 4] = groupEnd;
    }
    cGame_GameObject* object(int32_t i) {
        return static_cast<cGame_GameObject*>(Array::loadReference(game->gameObjects, i));
    }
    static void setWall(ObjectArray* layer, int32_t x, int32_t y) {
        Array::storeShort(static_cast<Array*>(Array::loadReference(layer, x)), y, 0x0102);
    }
    cGame_Unit* unit(int slot) { return unit_world::unitAt(game, slot); }

    cGame* game = nullptr;
};

TEST_F(Grids, TheStepTestByItsTable) {
    struct Case {
        const char* what;
        int32_t x, y, d;
        int32_t here, there;  // the bytes of the cell and of its neighbour in d
        bool allowed;
    };
    // Directions 1, 3, 5 and 7 are +x, -y, -x and +y. Edge bits are 1 for low y, 2 for low x, 4
    // for high y and 8 for high x; the upper bits mark an occupant. A border can be noted on
    // either side, so a step from (5,5) to (6,5) is refused by bit 8 in (5,5) or bit 2 in (6,5).
    // Occupant bits count only in the cell entered, which lets a unit leave its own.
    const Case cases[] = {
        {"free +x", 5, 5, 1, 0, 0, true},
        {"free -y", 5, 5, 3, 0, 0, true},
        {"free -x", 5, 5, 5, 0, 0, true},
        {"free +y", 5, 5, 7, 0, 0, true},
        {"+x at the last column", kW - 1, 5, 1, 0, 0, false},
        {"-y on row 0", 5, 0, 3, 0, 0, false},
        {"-x in column 0", 0, 5, 5, 0, 0, false},
        {"+y on the last row", 5, kH - 1, 7, 0, 0, false},
        {"+x on the first row and column", 0, 0, 1, 0, 0, true},
        {"+x into a unit", 5, 5, 1, 0, 0x10, false},
        {"+x out of a unit's own cell", 5, 5, 1, 0xF0, 0, true},
        {"+x across EDGE_HIGH_X", 5, 5, 1, 8, 0, false},
        {"+x across EDGE_LOW_X beyond", 5, 5, 1, 0, 2, false},
        {"+x with EDGE_LOW_X behind", 5, 5, 1, 2, 0, true},
        {"-y across EDGE_LOW_Y", 5, 5, 3, 1, 0, false},
        {"-y across EDGE_HIGH_Y beyond", 5, 5, 3, 0, 4, false},
        {"-y with EDGE_LOW_Y beyond", 5, 5, 3, 0, 1, true},
        {"-x across EDGE_LOW_X", 5, 5, 5, 2, 0, false},
        {"-x across EDGE_HIGH_X beyond", 5, 5, 5, 0, 8, false},
        {"-x with EDGE_HIGH_X behind", 5, 5, 5, 8, 0, true},
        {"+y across EDGE_HIGH_Y", 5, 5, 7, 4, 0, false},
        {"+y across EDGE_LOW_Y beyond", 5, 5, 7, 0, 1, false},
        {"+y with EDGE_LOW_Y behind", 5, 5, 7, 1, 0, true},
        {"-y into a unit", 5, 5, 3, 0, 0x80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit_world::fillGrids(game, 0);
        setCell(game->occupancyGrid, c.x, c.y, c.here);
        const int32_t tx = cGame::stepCellX(c.x, c.d, 1);
        const int32_t ty = cGame::stepCellY(c.y, c.d, 1);
        if (game->isCellOnMap(tx, ty)) setCell(game->occupancyGrid, tx, ty, c.there);
        EXPECT_EQ(game->canStep(c.x, c.y, c.d, false), c.allowed);
    }
    // The even directions pass without a look, also from off the map.
    unit_world::fillGrids(game, 0xFF);
    for (int32_t d : {0, 2, 4, 6}) {
        EXPECT_TRUE(game->canStep(5, 5, d, false));
        EXPECT_TRUE(game->canStep(-4, 90, d, true));
    }
    // From a cell off the map nothing steps, even onto the map.
    unit_world::fillGrids(game, 0);
    // Both targets, (23,3) and (0,3), are free cells on the map; the start cell is what refuses
    // the step.
    EXPECT_FALSE(game->canStep(kW, 3, 5, false));
    EXPECT_FALSE(game->canStep(-1, 3, 1, false));
    // The zone test looks at the cell stepped into.
    unit_world::setZone(game, 6, 5, 2);
    EXPECT_TRUE(game->canStep(5, 5, 1, false));
    // The fourth argument turns the zone rule on: (6,5) is in zone 2, so it can be entered once
    // the current zone is 2, and stepping back out to (5,5) is then refused.
    EXPECT_FALSE(game->canStep(5, 5, 1, true));
    game->currentZone = 2;
    EXPECT_TRUE(game->canStep(5, 5, 1, true));
    EXPECT_FALSE(game->canStep(6, 5, 5, true));
}

TEST_F(Grids, WallsAndFootprintsOfTheCollisionGrid) {
    // A tile in layer B closes the low y side of its cell, one in layer A the low x side.
    setWall(game->wallLayerB, 5, 6);
    setWall(game->wallLayerA, 9, 3);
    // Kinds: 0 a block of 3 x 1, 1 a wall line of 4, 2 a block that does not block.
    setObjects({{3, 1, 0, 1}, {1, 4, 1, 1}, {2, 2, 0, 0}},
               {
                   {0, 10, 10, false, true},  // 0: mirrored block, switched off
                   {0, 2, 14, true, false},   // 1: block along x
                   {1, 15, 2, true, true},    // 2: mirrored wall line along x on y - 1
                   {1, 18, 0, true, true},    // 3: the same on row 0: nothing
                   {1, 0, 8, true, false},    // 4: wall line in column 0: nothing
                   {1, 20, 12, true, false},  // 5: wall line along y on x - 1
                   {2, 4, 4, true, false},    // 6: does not block
                   {0, 7, 17, true, false},   // 7: in group F: not written
               },
               7);
    game->buildCollisionGrid();
    EXPECT_EQ(collision(5, 6), cGame::EDGE_LOW_Y);
    EXPECT_EQ(collision(9, 3), cGame::EDGE_LOW_X);
    // The walls just built count for canStep() only after this. The single edge bit in (5,6)
    // closes the border to (5,5) from both sides and leaves steps along x open.
    game->updateOccupancyGrid();
    EXPECT_FALSE(game->canStep(5, 6, 3, false));
    EXPECT_FALSE(game->canStep(5, 5, 7, false));
    EXPECT_TRUE(game->canStep(5, 6, 1, false));
    EXPECT_TRUE(game->canStep(5, 6, 5, false));
    EXPECT_TRUE(game->canStep(4, 6, 1, false));

    // Object 1 is what remains: 0 is off, 6 does not block, 7 lies past the group end, and wall
    // lines give edges without occupying cells.
    const std::vector<std::pair<int32_t, int32_t>> blocks = {{2, 14}, {3, 14}, {4, 14}};
    EXPECT_EQ(occupiedCells(), blocks);
    for (int32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(collision(15 + j, 2), cGame::EDGE_LOW_Y) << j;
        EXPECT_EQ(collision(18 + j, 0), 0) << j;
        EXPECT_EQ(collision(0, 8 + j), 0) << j;
        EXPECT_EQ(collision(20, 12 + j), cGame::EDGE_LOW_X) << j;
    }
    EXPECT_EQ(collision(19, 2), 0);

    // A mirrored block of extents (3, 1) covers one cell along x and three
    // along y; switched on, it counts from the next occupancy update that
    // follows the dirty flag.
    object(0)->isOn = true;
    game->updateOccupancyGrid();
    EXPECT_EQ(occupancy(10, 10), 0);
    game->collisionGridDirty = true;
    game->updateOccupancyGrid();
    EXPECT_FALSE(game->collisionGridDirty);
    const std::vector<std::pair<int32_t, int32_t>> more = {{2, 14},  {3, 14},  {4, 14},
                                                           {10, 10}, {10, 11}, {10, 12}};
    EXPECT_EQ(occupiedCells(), more);
}

TEST_F(Grids, AFootprintReachingPastTheMapIsCutAtItsEdge) {
    // Extents far beyond any map: written up to the map's edge only.
    setObjects({{120, 3, 0, 1}, {0, 30000, 1, 1}},
               {{0, 20, 18, true, false}, {1, 3, 15, true, false}}, 2);
    // The 120 x 3 block from (20,18) is cut to x 20 to 23 and y 18 to 19, the 30000-long line from
    // (3,15) to y 15 to 19. The cells looked at past the map exist in the arrays, which are larger
    // than the map, so a write beyond the edge would show up.
    game->buildCollisionGrid();
    EXPECT_EQ(collision(23, 19), cGame::CELL_OCCUPIED);
    EXPECT_EQ(collision(3, 19), cGame::EDGE_LOW_X);
    for (int32_t y = 0; y < 50; ++y) EXPECT_EQ(collision(kW, y), 0) << y;
    EXPECT_EQ(cell(game->collisionGrid, 20, kH), 0);
    EXPECT_EQ(cell(game->collisionGrid, 3, kH), 0);
}

TEST_F(Grids, UnitsAndTheBodiesTheyLeave) {
    struct Case {
        int32_t type;
        std::vector<std::pair<int32_t, int32_t>> blocked;  // by the body at (12, 10)
    };
    // Measured from the body's own cell (x, y), type 7 also covers y - 1, and type 10 covers x - 1
    // and x from y - 4 to y - 1, its own cell and (x + 1, y - 1). Types 2 and 11 leave nothing in
    // the way.
    const Case cases[] = {
        {2, {}},
        {3, {{12, 10}}},
        {7, {{12, 9}, {12, 10}}},
        {9, {{12, 10}}},
        {10,
         {{11, 6},
          {11, 7},
          {11, 8},
          {11, 9},
          {12, 6},
          {12, 7},
          {12, 8},
          {12, 9},
          {12, 10},
          {13, 9}}},
        {11, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        unit_world::build(game, kW, kH);
        cGame_Unit* body = game->spawnUnit(c.type, 12, 10, c.type * 3);
        ASSERT_NE(body, nullptr);
        body->hp = 0;
        for (int32_t action : {3, 4}) {
            body->action = static_cast<int8_t>(action);
            game->updateOccupancyGrid();
            EXPECT_EQ(occupiedCells(), c.blocked);
        }
        // The hit points are still 0, yet the unit takes its single cell again: the action, not
        // hp, selects the body's shape. The former cells are gone too, since an update does not
        // keep what the previous one added for units.
        body->action = 0;
        game->updateOccupancyGrid();
        EXPECT_EQ(occupiedCells(), (std::vector<std::pair<int32_t, int32_t>>{{12, 10}}));
    }

    // The controlled character blocks its own cell only in free play; its
    // partner always does.
    unit_world::build(game, kW, kH);
    game->spawnUnit(0, 3, 3, 1);
    game->spawnUnit(1, 4, 3, 1);
    cGameStatics().subState = cGame::SUBSTATE_AIM;
    game->updateOccupancyGrid();
    EXPECT_EQ(occupiedCells(), (std::vector<std::pair<int32_t, int32_t>>{{4, 3}}));
    cGameStatics().subState = cGame::SUBSTATE_PLAY;
    game->updateOccupancyGrid();
    EXPECT_EQ(occupiedCells(), (std::vector<std::pair<int32_t, int32_t>>{{3, 3}, {4, 3}}));
}

TEST_F(Grids, LevelZeroHoldsItsScriptCells) {
    unit_world::build(game, 60, 30);
    cGame_Statics& s = cGameStatics();
    game->level = 0;
    s.scriptPhase = 3;
    s.scriptId = 50;
    game->updateOccupancyGrid();
    for (auto [x, y] : {std::pair{57, 24}, {57, 25}, {29, 29}, {30, 29}}) {
        EXPECT_EQ(occupancy(x, y), cGame::CELL_OCCUPIED) << x << "," << y;
    }
    // Level 0 alone is not enough: in phase 2 with script 51 the cells held a moment ago are free
    // again.
    s.scriptPhase = 2;
    s.scriptId = 51;
    game->updateOccupancyGrid();
    EXPECT_EQ(occupancy(57, 24), 0);
    EXPECT_EQ(occupancy(29, 29), 0);
    s.scriptPhase = 3;
    game->level = 1;
    game->updateOccupancyGrid();
    EXPECT_EQ(occupancy(57, 24), 0);
}

TEST_F(Grids, BodiesAtTheMapsEdgeWriteNothingOffIt) {
    for (ObjectArray* grid : {game->collisionGrid, game->occupancyGrid}) {
        // Clears the whole 72 x 50 arrays, not just the map, so that a nonzero cell found off the
        // map at the end was written by the updates under test.
        for (int32_t x = 0; x < 72; ++x) {
            for (int32_t y = 0; y < 50; ++y) setCell(grid, x, y, 0);
        }
    }
    cGame_Unit* corner = game->spawnUnit(10, 0, 2, 0);
    cGame_Unit* edge = game->spawnUnit(7, kW - 1, 0, 0);
    ASSERT_NE(corner, nullptr);
    ASSERT_NE(edge, nullptr);
    corner->hp = 0;
    corner->action = 4;
    edge->hp = 0;
    edge->action = 4;
    game->updateOccupancyGrid();
    // From (0,2) the type 10 body loses its column x -1 and its rows -2 and -1; (0,0), (0,1),
    // (0,2) and (1,1) remain. The type 7 body at (23,0) loses its cell in row -1.
    const std::vector<std::pair<int32_t, int32_t>> blocked = {
        {0, 0}, {0, 1}, {0, 2}, {1, 1}, {kW - 1, 0}};
    EXPECT_EQ(occupiedCells(), blocked);
    corner->cellX = kW - 1;
    corner->cellY = kH - 1;
    game->updateOccupancyGrid();
    for (int32_t x = 0; x < 72; ++x) {
        for (int32_t y = 0; y < 50; ++y) {
            if (x >= kW || y >= kH) {
                ASSERT_EQ(occupancy(x, y), 0) << x << "," << y;
            }
        }
    }
}

TEST_F(Grids, UnitsByCell) {
    cGame_Unit* one = game->spawnUnit(0, 4, 4, 1);
    cGame_Unit* two = game->spawnUnit(1, 4, 4, 1);
    cGame_Unit* enemy = game->spawnUnit(2, 4, 4, 1);  // slot 5
    cGame_Unit* other = game->spawnUnit(4, 5, 4, 1);  // slot 6
    ASSERT_NE(other, nullptr);
    // Both characters share the cell: the first is reported as 1 and wins while active, and the
    // second, reported as 2, is found once the first is inactive. No grid is updated in between,
    // so the search goes by the units' own fields.
    EXPECT_EQ(game->findUnitAt(-1, 4, 4, true), 1);
    one->active = false;
    EXPECT_EQ(game->findUnitAt(-1, 4, 4, true), 2);
    two->cellX = 9;
    EXPECT_EQ(game->findUnitAt(-1, 4, 4, true), -1);
    one->active = true;
    // Without charactersOnly: slots 2 to 24 only, standing ones, not except.
    EXPECT_EQ(game->findUnitAt(-1, 4, 4, false), 5);
    // The first argument names a slot to pass over; the enemy in slot 5 was the only match, so
    // nothing is left.
    EXPECT_EQ(game->findUnitAt(5, 4, 4, false), -1);
    enemy->action = 3;
    EXPECT_EQ(game->findUnitAt(-1, 4, 4, false), -1);
    // The look goes one cell on in the given direction: (4,4) with 1, (6,4) with 5, (5,5) with 3
    // and (5,3) with 7 all lead to (5,4), where slot 6 stands.
    EXPECT_EQ(game->findUnitAhead(-1, 4, 4, 1, false), 6);
    EXPECT_EQ(game->findUnitAhead(-1, 6, 4, 5, false), 6);
    EXPECT_EQ(game->findUnitAhead(-1, 5, 5, 3, false), 6);
    EXPECT_EQ(game->findUnitAhead(-1, 5, 3, 7, false), 6);
    EXPECT_EQ(game->findUnitAhead(-1, 4, 3, 0, false), -1);
    EXPECT_EQ(game->findUnitAhead(-1, 3, 4, 1, true), 1);
}

}  // namespace
