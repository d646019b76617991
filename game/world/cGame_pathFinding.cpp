// A* over the occupancy grid with the fixed node pool, and the unit moves
// built on it: sending a unit to a cell, retrying a blocked move, facing
// along an axis and the step of every walk cycle.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <initializer_list>

#include "game/shell/cGame.h"
#include "game/scripts/ScriptTrace.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_AStarNode.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/Monitor.h"
#include "runtime/util/java_util_Random.h"

namespace {

// The number of steps between two cells with nothing in the way, so it never overestimates a path
// of single-cell steps. From (2, 3) to (5, 1) it is 3 + 2 = 5.
int32_t manhattan(int32_t x, int32_t y, int32_t gx, int32_t gy) {
    return std::abs(x - gx) + std::abs(y - gy);
}

// The step direction of a walkable cell step.
int32_t directionOf(int32_t dx, int32_t dy) {
    // The opposite steps are 3 and 7 along y, and 5 and 1 along x. Any other step, (0, 0)
    // included, gives -1.
    if (dx == 0 && dy == -1) return 3;
    if (dx == -1 && dy == 0) return 5;
    if (dx == 0 && dy == 1) return 7;
    if (dx == 1 && dy == 0) return 1;
    return -1;
}

}  // namespace

// Gives 0 to 3 from bits 16 and 17 of the generator's step, or 0 without a generator. The lock
// keeps other threads that lock the same generator out of the step.
int32_t cGame::drawPathDirection() {
    if (random == nullptr) return 0;
    Synchronized lock(random);
    return static_cast<int32_t>((random->step() >> 16) & 3);
}

// Leaves its result in pathResult: the first cell to step to, with the rest linked through next,
// or null when no step helps. The nodes come from one shared pool, so the next search overwrites
// this path.
void cGame::findPath(int32_t sx, int32_t sy, int32_t gx, int32_t gy) {
    ScriptTrace::Call trace("findPath", sx, sy, gx, gy);
    // Cleared first, so each early return below reports no path instead of the previous one.
    pathResult = nullptr;
    if (!isCellOnMap(sx, sy) || !isCellOnMap(gx, gy)) {
        static std::atomic<bool> once{false};
        world::logOnce(once,
                       "cGame::findPath: (%d, %d) to (%d, %d) leaves the %d x %d map: no path", sx,
                       sy, gx, gy, mapWidth, mapHeight);
        return;
    }
    // The four walkable steps, in the table's order.
    int32_t steps[4][3];
    for (int32_t i = 0; i < 4; ++i) {
        auto* step = Array::elementOr<IntArray>(
            static_cast<ObjectArray*>(IDefinesStatics().directionSteps), i);
        // A missing or short table row becomes the step (0, 0), which directionOf turns into -1,
        // and the search is given up below.
        const int32_t dx = step != nullptr && step->m_length >= 2 ? step->data()[0] : 0;
        const int32_t dy = step != nullptr && step->m_length >= 2 ? step->data()[1] : 0;
        steps[i][0] = dx;
        steps[i][1] = dy;
        steps[i][2] = directionOf(dx, dy);
        if (steps[i][2] < 0) {
            static std::atomic<bool> once{false};
            world::logOnce(once, "cGame::findPath: direction step %d is missing: no path", i);
            return;
        }
    }
    const int32_t poolSize =
        pathNodes != nullptr ? std::min(kPathNodeCount, pathNodes->m_length) : 0;
    auto node = [this](int32_t i) { return Array::elementOr<cGame_AStarNode>(pathNodes, i); };
    // All nodes are checked before the search starts, so the loop can use them unchecked and needs
    // no exit that would leave the occupancy grid changed.
    for (int32_t i = 0; i < poolSize; ++i) {
        if (node(i) != nullptr) continue;
        static std::atomic<bool> once{false};
        world::logOnce(once, "cGame::findPath: path node %d is missing: no path", i);
        return;
    }
    if (poolSize == 0) {
        static std::atomic<bool> once{false};
        world::logOnce(once, "cGame::findPath: no path nodes: no path");
        return;
    }

    cGame_AStarNode* start = node(0);
    start->cellX = static_cast<int8_t>(sx);
    start->cellY = static_cast<int8_t>(sy);
    start->g = 0;
    start->h = static_cast<int8_t>(manhattan(sx, sy, gx, gy));
    start->next = nullptr;
    start->parent = nullptr;
    // Start and goal are the same, so the result is the start node with no next. Past this point
    // they are two different cells, which the saving and restoring of their grid bytes relies on.
    if (sx == gx && sy == gy) {
        pathResult = start;
        return;
    }

    // The units standing on the start and the goal must not block the search.
    const int32_t keptStart = world::cellByte(occupancyGrid, sx, sy);
    const int32_t keptGoal = world::cellByte(occupancyGrid, gx, gy);
    // Clears the upper four bits and keeps the lower four: 0x35 becomes 0x05. Both bytes are put
    // back once the search ends.
    world::setCellByte(occupancyGrid, sx, sy, keptStart & 0x0F);
    world::setCellByte(occupancyGrid, gx, gy, keptGoal & 0x0F);

    // Both lists are linked through next, so a node can be in only one of them at a time. parent
    // keeps the way back to the start.
    cGame_AStarNode* open = start;
    cGame_AStarNode* closed = nullptr;
    cGame_AStarNode* best = start;
    int32_t used = 1;
    for (;;) {
        // Of equal costs the node nearest the head, the newest, wins.
        cGame_AStarNode* q = open;
        for (cGame_AStarNode* n = open->next; n != nullptr; n = n->next) {
            if (n->g + n->h < q->g + q->h) q = n;
        }
        // The expanded node nearest the goal is remembered, so an unreachable goal still gives a
        // path to the closest cell found. A node with h of 0 is the goal itself.
        if (q->h < best->h) best = q;
        if (best->h == 0) break;

        bool free[4];
        for (int32_t i = 0; i < 4; ++i) free[i] = canStep(q->cellX, q->cellY, steps[i][2], false);
        // A cell is entered at most once per search.
        for (cGame_AStarNode* list : {open, closed}) {
            for (cGame_AStarNode* n = list; n != nullptr; n = n->next) {
                for (int32_t i = 0; i < 4; ++i) {
                    // Covers open and closed cells alike, so a cell's cost and parent are not
                    // changed when a later route reaches it.
                    if (q->cellX + steps[i][0] == n->cellX && q->cellY + steps[i][1] == n->cellY) {
                        free[i] = false;
                    }
                }
            }
        }
        // A random first direction varies the choice between equally good routes. With r = 3 the
        // steps are tried in the order 3, 0, 1, 2.
        const int32_t r = drawPathDirection();
        for (int32_t i = 0; i < 4 && used < poolSize; ++i) {
            const int32_t a = (r + i) & 3;
            if (!free[a]) continue;
            cGame_AStarNode* n = node(used++);
            n->cellX = static_cast<int8_t>(q->cellX + steps[a][0]);
            n->cellY = static_cast<int8_t>(q->cellY + steps[a][1]);
            n->g = q->g + 1;
            n->h = static_cast<int8_t>(manhattan(n->cellX, n->cellY, gx, gy));
            n->parent = q;
            n->next = open;
            open = n;
        }
        // Q moves from the open list to the head of the closed list.
        if (open == q) {
            open = q->next;
        } else {
            // New neighbours were pushed in front, so q may lie deeper in the list and its
            // predecessor has to be found. The unlinking must come before q->next is reused for
            // the closed list.
            cGame_AStarNode* before = open;
            while (before->next != q) before = before->next;
            before->next = q->next;
        }
        q->next = closed;
        closed = q;
        // Stops when the pool is used up or nothing is left to expand; best then gives the path.
        // This also ensures open is not null at the top of the loop.
        if (used >= poolSize || open == nullptr) break;
    }

    // The way from the start to the best cell found, linked through next.
    cGame_AStarNode* after = nullptr;
    // Reuses next, which breaks up the open and closed lists, so it has to wait until the search
    // is over. With B reached through A, the links become start, A, B, null.
    for (cGame_AStarNode* n = best; n != nullptr; n = n->parent) {
        n->next = after;
        after = n;
    }
    world::setCellByte(occupancyGrid, sx, sy, keptStart);
    world::setCellByte(occupancyGrid, gx, gy, keptGoal);
    // The start node itself is left out. This is null when no expanded cell was nearer the goal
    // than the start.
    pathResult = start->next;
}

// Sets the target and starts the walk if a path exists. A unit already on the cell is left alone,
// its old target included.
void cGame::moveUnitTo(cGame_Unit* unit, int32_t x, int32_t y) {
    ScriptTrace::Call trace("moveUnitTo", unit, x, y);
    if (unit == nullptr || (unit->cellX == x && unit->cellY == y)) return;
    unit->targetX = static_cast<int8_t>(x);
    unit->targetY = static_cast<int8_t>(y);
    findPath(unit->cellX, unit->cellY, x, y);
    // Without a path the target stays, and the next pass tries again.
    if (pathResult == nullptr) return;
    // Turns towards the first cell of the path, not the target, which may lie in another
    // direction.
    faceTile4(unit, pathResult->cellX, pathResult->cellY);
    setUnitAction(unit, ACTION_WALK);
}

// A target coordinate of -1 means there is no target. Units already moving or already there are
// skipped, so this can be called repeatedly to retry a blocked move.
void cGame::resumeUnitMove(cGame_Unit* unit) {
    if (unit == nullptr || unit->targetX == -1 || unit->targetY == -1) return;
    if (isMovingAction(unit)) return;
    if (unit->cellX == unit->targetX && unit->cellY == unit->targetY) return;
    moveUnitTo(unit, unit->targetX, unit->targetY);
}

void cGame::faceTile4(cGame_Unit* unit, int32_t x, int32_t y) {
    if (unit == nullptr) return;
    // Measured from the tile to the unit, so a positive dx means the tile is at a lower x, which
    // is direction 5.
    const int32_t dx = unit->cellX - x;
    const int32_t dy = unit->cellY - y;
    // Ties go to the x axis: a unit at (5, 5) facing (6, 4) has dx = -1 and dy = 1 and gets
    // direction 1. Its own cell gives direction 1 as well.
    if (std::abs(dy) > std::abs(dx)) {
        unit->direction = static_cast<int8_t>(dy > 0 ? 3 : 7);
    } else {
        unit->direction = static_cast<int8_t>(dx > 0 ? 5 : 1);
    }
}

// Searches again from the unit's present cell, so cells blocked or freed since the last step are
// taken into account.
void cGame::stepUnitAlongPath(cGame_Unit* unit) {
    if (unit == nullptr || unit->targetX < 0 || unit->targetY < 0) return;
    if (unit->cellX == unit->targetX && unit->cellY == unit->targetY) return;
    findPath(unit->cellX, unit->cellY, unit->targetX, unit->targetY);
    // With no path the unit keeps its direction and its target.
    if (pathResult != nullptr) faceTile4(unit, pathResult->cellX, pathResult->cellY);
}
