// The path search on small grids built by hand and on a few thousand random
// ones, its draws checked against java.util.Random from the committed
// OpenJDK vectors; and the unit moves built on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <set>
#include <vector>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_AStarNode.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/GameFixture.h"
#include "tests/support/JavaVectors.h"
#include "tests/support/PathSearch.h"
#include "tests/support/UnitWorld.h"

namespace {

using path_search::Cell;

constexpr int32_t kOccupied = cGame::CELL_OCCUPIED;

// The draws of java.util.Random(seed).nextInt(), as committed.
struct JavaDraws {
    int64_t seed;
    std::vector<int32_t> draws;
};

std::vector<JavaDraws> javaDraws() {
    std::vector<JavaDraws> out;
    for (const auto& row : readGameVectors("random_draws.txt")) {
        JavaDraws d{row[0], {}};
        for (size_t i = 1; i < row.size(); ++i) d.draws.push_back(static_cast<int32_t>(row[i]));
        out.push_back(d);
    }
    return out;
}

// How many draws took the generator from seed to seedAfter: the k for which
// draw k (its bits 16-47) is what the seed holds now; -1 when none is.
int32_t drawsMade(const JavaDraws& java, uint64_t seedAfter) {
    java_util_Random fresh(java.seed);
    if (fresh.seed() == seedAfter) return 0;
    for (size_t k = 0; k < java.draws.size(); ++k) {
        if (static_cast<int32_t>(static_cast<uint32_t>(seedAfter >> 16)) == java.draws[k]) {
            return static_cast<int32_t>(k + 1);
        }
    }
    return -1;
}

int32_t manhattan(Cell a, Cell b) {
    return std::abs(a.first - b.first) + std::abs(a.second - b.second);
}

// The step direction from a to its neighbour b; -1 for anything else.
int32_t stepDirection(Cell a, Cell b) {
    const int32_t dx = b.first - a.first;
    const int32_t dy = b.second - a.second;
    if (dx == 1 && dy == 0) return 1;
    if (dx == 0 && dy == -1) return 3;
    if (dx == -1 && dy == 0) return 5;
    if (dx == 0 && dy == 1) return 7;
    return -1;
}

class PathFinding : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        unit_world::build(game, 10, 8);
    }

    // The grid searched: the map's cells with the start's and goal's high
    // nibble cleared, put into the occupancy grid.
    void putSearchedGrid(const std::vector<uint8_t>& cells, int32_t w, int32_t h, Cell s, Cell g) {
        game->mapWidth = static_cast<int8_t>(w);
        game->mapHeight = static_cast<int8_t>(h);
        for (int32_t x = 0; x < w; ++x) {
            for (int32_t y = 0; y < h; ++y) {
                int32_t v = cells[x * h + y];
                if (Cell{x, y} == s || Cell{x, y} == g) v &= 0x0F;
                Array::storeByte(static_cast<Array*>(Array::loadReference(game->occupancyGrid, x)),
                                 y, v);
            }
        }
    }

    // The cells the start reaches by steps that canStep allows.
    std::set<Cell> reachable(Cell s, int32_t w, int32_t h) {
        std::set<Cell> seen{s};
        std::deque<Cell> todo{s};
        while (!todo.empty()) {
            const Cell c = todo.front();
            todo.pop_front();
            const Cell next[] = {{c.first + 1, c.second},
                                 {c.first, c.second - 1},
                                 {c.first - 1, c.second},
                                 {c.first, c.second + 1}};
            for (const Cell& n : next) {
                if (n.first < 0 || n.second < 0 || n.first >= w || n.second >= h) continue;
                if (seen.count(n) || !game->canStep(c.first, c.second, stepDirection(c, n), false))
                    continue;
                seen.insert(n);
                todo.push_back(n);
            }
        }
        return seen;
    }

    cGame_Unit* unit(int slot) { return unit_world::unitAt(game, slot); }

    cGame* game = nullptr;
};

// On an open map each expanded node is the newest of its children toward
// the goal; the steps are tried in the order (0,-1) (-1,0) (0,1) (1,0)
// rotated by the draw, so the draw decides which axis comes first.
std::vector<Cell> openMapPath(Cell s, Cell g, const std::vector<int32_t>& draws) {
    const int32_t steps[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    std::vector<Cell> path{s};
    Cell c = s;
    for (size_t j = 0; c != g; ++j) {
        const int32_t r = draws[j] & 3;
        int32_t chosen = -1;
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t a = (r + i) & 3;
            const Cell n{c.first + steps[a][0], c.second + steps[a][1]};
            if (manhattan(n, g) < manhattan(c, g)) chosen = a;  // the later one wins
        }
        c = {c.first + steps[chosen][0], c.second + steps[chosen][1]};
        path.push_back(c);
    }
    return path;
}

TEST_F(PathFinding, AnOpenMapGivesTheManhattanPathTheDrawsShape) {
    const std::vector<JavaDraws> java = javaDraws();
    ASSERT_EQ(java.size(), 64u);
    const std::vector<uint8_t> open(10 * 8, 0);
    std::set<std::vector<Cell>> shapes;
    for (const JavaDraws& j : java) {
        const path_search::Run run = path_search::run(game, open, 10, 8, 2, 2, 7, 5, j.seed);
        ASSERT_TRUE(run.found);
        EXPECT_EQ(run.cells.size(), 9u);  // eight steps
        EXPECT_EQ(run.cells.back(), Cell(7, 5));
        EXPECT_EQ(run.cells, openMapPath({2, 2}, {7, 5}, j.draws)) << "seed " << j.seed;
        EXPECT_EQ(drawsMade(j, run.seedAfter), 8) << "one draw per node expanded";
        shapes.insert(run.cells);
    }
    EXPECT_GT(shapes.size(), 1u);

    // The same cell: the start node itself, without a draw.
    const path_search::Run same = path_search::run(game, open, 10, 8, 4, 4, 4, 4, java[0].seed);
    EXPECT_TRUE(same.found);
    EXPECT_EQ(game->pathResult, Array::loadReference(game->pathNodes, 0));
    EXPECT_EQ(drawsMade(java[0], same.seedAfter), 0);
}

TEST_F(PathFinding, UnitsOnTheStartAndGoalDoNotBlockAndStayMarked) {
    std::vector<uint8_t> cells(10 * 8, 0);
    cells[1 * 8 + 1] = kOccupied | cGame::EDGE_LOW_X;  // the start
    cells[6 * 8 + 3] = 0x30;                           // the goal
    const path_search::Run run = path_search::run(game, cells, 10, 8, 1, 1, 6, 3, 99);
    ASSERT_TRUE(run.found);
    EXPECT_EQ(run.cells.back(), Cell(6, 3));
    EXPECT_EQ(run.gridAfter, run.gridBefore);
}

TEST_F(PathFinding, AWallAcrossTheMapLeadsToTheNearestReachableCell) {
    // A wall on the x - 1 side of column 5, from top to bottom.
    std::vector<uint8_t> cells(10 * 8, 0);
    for (int32_t y = 0; y < 8; ++y) cells[5 * 8 + y] = cGame::EDGE_LOW_X;
    const JavaDraws j = javaDraws()[3];
    const path_search::Run run = path_search::run(game, cells, 10, 8, 1, 6, 8, 2, j.seed);
    ASSERT_TRUE(run.found);
    EXPECT_EQ(run.cells.back(), Cell(4, 2));
    // The whole left part was taken from the open list: 5 x 8 cells.
    EXPECT_EQ(drawsMade(j, run.seedAfter), 40);
}

TEST_F(PathFinding, ASearchPastThePoolGoesTowardTheBestCellFound) {
    unit_world::build(game, 72, 50);
    const std::vector<uint8_t> open(72 * 50, 0);
    const path_search::Run run = path_search::run(game, open, 72, 50, 0, 0, 70, 48, 5);
    ASSERT_TRUE(run.found);
    ASSERT_GT(run.cells.size(), 1u);
    EXPECT_NE(run.cells.back(), Cell(70, 48));
    // Every step of the best-effort path still goes toward the goal.
    for (size_t i = 1; i < run.cells.size(); ++i) {
        EXPECT_EQ(manhattan(run.cells[i], {70, 48}), manhattan(run.cells[i - 1], {70, 48}) - 1);
    }
    // The pool ran out: its last node is in use.
    auto* last = static_cast<cGame_AStarNode*>(Array::loadReference(game->pathNodes, 149));
    EXPECT_NE(last->parent, nullptr);
}

TEST_F(PathFinding, AStartWithEveryWayBlockedGivesNoPath) {
    std::vector<uint8_t> cells(10 * 8, 0);
    cells[2 * 8 + 3] = kOccupied;
    cells[4 * 8 + 3] = kOccupied;
    cells[3 * 8 + 2] = kOccupied;
    cells[3 * 8 + 4] = kOccupied;
    const path_search::Run run = path_search::run(game, cells, 10, 8, 3, 3, 8, 7, 1);
    EXPECT_FALSE(run.found);
    EXPECT_EQ(run.gridAfter, run.gridBefore);

    // A unit sent there keeps standing, and its target, for the next pass.
    cGame_Unit* u = game->spawnUnit(2, 3, 3, 4);
    ASSERT_NE(u, nullptr);
    game->moveUnitTo(u, 8, 7);
    EXPECT_EQ(u->action, 0);
    EXPECT_EQ(u->direction, 4);
    EXPECT_EQ(u->targetX, 8);
    EXPECT_EQ(u->targetY, 7);
}

TEST_F(PathFinding, AStartOrGoalOffTheMapGivesNoPathAndLeavesTheGrid) {
    const std::vector<uint8_t> open(10 * 8, kOccupied);
    const Cell starts[][2] = {{{-1, 3}, {4, 4}}, {{10, 3}, {4, 4}},  {{3, 8}, {4, 4}},
                              {{3, -2}, {4, 4}}, {{2, 2}, {-3, 0}},  {{2, 2}, {10, 7}},
                              {{2, 2}, {9, 8}},  {{2, 2}, {71, 49}}, {{10, 0}, {10, 0}}};
    for (const auto& c : starts) {
        const Cell s = c[0];
        const Cell g = c[1];
        SCOPED_TRACE(path_search::describe({s, g}));
        game->pathResult = static_cast<cGame_AStarNode*>(Array::loadReference(game->pathNodes, 3));
        const path_search::Run run =
            path_search::run(game, open, 10, 8, s.first, s.second, g.first, g.second, 7);
        EXPECT_FALSE(run.found);
        EXPECT_EQ(game->pathResult, nullptr);
        EXPECT_EQ(run.gridAfter, run.gridBefore);
        EXPECT_EQ(run.seedAfter, java_util_Random(7).seed());
    }
    // A unit sent off the map keeps the target, as any blocked unit.
    unit_world::fillGrids(game, 0);
    cGame_Unit* u = game->spawnUnit(2, 3, 3, 1);
    ASSERT_NE(u, nullptr);
    game->moveUnitTo(u, 12, 3);
    EXPECT_EQ(u->targetX, 12);
    EXPECT_EQ(u->action, 0);
}

TEST_F(PathFinding, SendingAUnitFacesItAlongItsFirstStepAndWalks) {
    cGame_Unit* u = game->spawnUnit(4, 2, 2, 0);
    ASSERT_NE(u, nullptr);
    // To its own cell: nothing, not even the target.
    game->moveUnitTo(u, 2, 2);
    EXPECT_EQ(u->targetX, -1);
    EXPECT_EQ(u->action, 0);

    game->currentTime = game->currentTime + 40;
    game->updateOccupancyGrid();
    game->moveUnitTo(u, 2, 6);  // straight down the y axis
    EXPECT_EQ(u->targetX, 2);
    EXPECT_EQ(u->targetY, 6);
    EXPECT_EQ(u->action, 1);
    EXPECT_EQ(u->direction, 7);
    EXPECT_EQ(u->actionTime, game->currentTime);

    // Walking: no retry. Standing off its target: the move is made again.
    u->direction = 3;
    game->resumeUnitMove(u);
    EXPECT_EQ(u->direction, 3);
    game->setUnitAction(u, 0);
    game->resumeUnitMove(u);
    EXPECT_EQ(u->direction, 7);
    EXPECT_EQ(u->action, 1);

    // The walk-cycle step turns the unit along the path and nothing more.
    u->cellX = 5;
    u->cellY = 6;
    u->action = 13;
    game->stepUnitAlongPath(u);
    EXPECT_EQ(u->direction, 5);
    EXPECT_EQ(u->action, 13);
    u->cellX = 2;
    u->direction = 0;
    game->stepUnitAlongPath(u);  // on its target: untouched
    EXPECT_EQ(u->direction, 0);
}

TEST_F(PathFinding, FacingACellAlongAnAxis) {
    cGame_Unit* u = unit(5);
    u->cellX = 10;
    u->cellY = 10;
    const struct {
        int32_t x, y, direction;
    } cases[] = {{12, 8, 1},  {10, 7, 3},  {10, 13, 7}, {7, 9, 5}, {13, 9, 1},
                 {11, 14, 7}, {10, 10, 1}, {8, 12, 5},  {9, 6, 3}};
    for (const auto& c : cases) {
        u->direction = 0;
        cGame::faceTile4(u, c.x, c.y);
        EXPECT_EQ(u->direction, c.direction) << c.x << "," << c.y;
    }
}

TEST_F(PathFinding, RandomGridsKeepEveryRule) {
    const std::vector<JavaDraws> java = javaDraws();
    ASSERT_EQ(java.size(), 64u);
    std::mt19937 gen(20261227u);
    auto pick = [&gen](int32_t n) {
        return static_cast<int32_t>(gen() % static_cast<uint32_t>(n));
    };
    int32_t reachedGoal = 0, cutOff = 0, pooled = 0, openMaps = 0;
    for (int32_t i = 0; i < 3000; ++i) {
        // Mostly maps small enough that the pool cannot run out, then some
        // large ones; every tenth without obstacles.
        const bool large = i % 5 == 4;
        const int32_t w = large ? 20 + pick(53) : 2 + pick(11);
        const int32_t h = large ? 20 + pick(31) : std::max(1, std::min(2 + pick(11), 149 / w));
        const bool open = i % 10 == 3;
        std::vector<uint8_t> cells(static_cast<size_t>(w * h), 0);
        if (!open) {
            for (uint8_t& c : cells) {
                const int32_t roll = pick(100);
                if (roll < 22) c = static_cast<uint8_t>((1 + pick(15)) << 4);
                if (pick(100) < 12) c |= static_cast<uint8_t>(1 << pick(4));
            }
        }
        const Cell s{pick(w), pick(h)};
        const Cell g{pick(w), pick(h)};
        const JavaDraws& j = java[static_cast<size_t>(i) % java.size()];
        SCOPED_TRACE(testing::Message() << "grid " << i << " " << w << "x" << h << " from "
                                        << path_search::describe({s, g}));

        const path_search::Run run =
            path_search::run(game, cells, w, h, s.first, s.second, g.first, g.second, j.seed);
        ASSERT_EQ(run.gridAfter, run.gridBefore);
        const path_search::Run again =
            path_search::run(game, cells, w, h, s.first, s.second, g.first, g.second, j.seed);
        ASSERT_EQ(again.cells, run.cells);
        ASSERT_EQ(again.seedAfter, run.seedAfter);

        const int32_t draws = drawsMade(j, run.seedAfter);
        ASSERT_GE(draws, 0) << "the generator went another way than java.util.Random";
        ASSERT_LT(draws, cGame::kPathNodeCount);
        ASSERT_GE(draws, static_cast<int32_t>(run.cells.size()) - 1);

        putSearchedGrid(cells, w, h, s, g);
        std::set<Cell> visited{s};
        for (size_t k = 1; k < run.cells.size(); ++k) {
            const Cell from = run.cells[k - 1];
            const Cell to = run.cells[k];
            const int32_t d = stepDirection(from, to);
            ASSERT_NE(d, -1) << path_search::describe(run.cells);
            ASSERT_TRUE(game->canStep(from.first, from.second, d, false))
                << path_search::describe(run.cells);
            ASSERT_TRUE(visited.insert(to).second) << path_search::describe(run.cells);
        }
        if (s == g) {
            ASSERT_TRUE(run.found);
            ASSERT_EQ(draws, 0);
            continue;
        }
        // A result exactly when the search got anywhere.
        ASSERT_EQ(run.found, run.cells.size() > 1);

        const std::set<Cell> reach = reachable(s, w, h);
        if (open && manhattan(s, g) <= 40) {
            ++openMaps;
            ASSERT_EQ(run.cells, openMapPath(s, g, j.draws));
            ASSERT_EQ(draws, manhattan(s, g));
        }
        if (static_cast<int32_t>(reach.size()) < cGame::kPathNodeCount) {
            if (reach.count(g)) {
                ++reachedGoal;
                ASSERT_EQ(run.cells.back(), g);
            } else {
                // Everything reachable was taken from the open list, and the
                // path ends on a cell of the least distance to the goal.
                ++cutOff;
                ASSERT_EQ(draws, static_cast<int32_t>(reach.size()));
                int32_t least = 1000;
                for (const Cell& c : reach) least = std::min(least, manhattan(c, g));
                ASSERT_EQ(manhattan(run.cells.back(), g), least);
            }
        } else {
            ++pooled;
        }
    }
    // The grids cover each kind of outcome.
    EXPECT_GT(reachedGoal, 500);
    EXPECT_GT(cutOff, 200);
    EXPECT_GT(pooled, 100);
    EXPECT_GT(openMaps, 100);
}

TEST_F(PathFinding, AFixedSearchGivesTheSamePathEveryRun) {
    unit_world::build(game, 16, 12);
    std::vector<uint8_t> cells(16 * 12, 0);
    for (int32_t y = 0; y < 9; ++y) cells[6 * 12 + y] = cGame::EDGE_LOW_X;  // a wall with a gap
    for (int32_t x = 9; x < 14; ++x) cells[x * 12 + 5] = kOccupied;
    cells[10 * 12 + 9] = kOccupied | cGame::EDGE_LOW_Y;
    const path_search::Run run = path_search::run(game, cells, 16, 12, 2, 2, 12, 3, 1234567);
    EXPECT_EQ(path_search::describe(run.cells),
              "(2,2) (3,2) (4,2) (5,2) (5,3) (5,4) (5,5) (5,6) (5,7) (5,8) (5,9) (6,9) (6,8) "
              "(7,8) (7,7) (7,6) (7,5) (7,4) (8,4) (8,3) (9,3) (10,3) (11,3) (12,3)");
    EXPECT_EQ(run.seedAfter, 227628741230871u);
}

}  // namespace
