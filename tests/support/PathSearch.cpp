/*
 * Runs one path search on a prepared grid and records all that it read or changed. run() fills the
 * occupancy grid, seeds the generator, takes a snapshot, searches, and takes another, so that
 * callers can compare grids, path and seed. describe() turns the path into text.
 */
#include "tests/support/PathSearch.h"

#include <string>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_AStarNode.h"
#include "runtime/Array.h"
#include "runtime/util/java_util_Random.h"

namespace path_search {

namespace {

constexpr int32_t kColumns = 72;
constexpr int32_t kRows = 50;

// Joins the columns in x order, so cell (2, 3) lands at 2 * 50 + 3 = 103.
std::vector<int8_t> snapshot(ObjectArray* grid) {
    std::vector<int8_t> bytes;
    bytes.reserve(kColumns * kRows);
    for (int32_t x = 0; x < kColumns; ++x) {
        auto* c = static_cast<ByteArray*>(Array::loadReference(grid, x));
        bytes.insert(bytes.end(), c->data(), c->data() + kRows);
    }
    return bytes;
}

}  // namespace

Run run(cGame* game, const std::vector<uint8_t>& cells, int32_t width, int32_t height, int32_t sx,
        int32_t sy, int32_t gx, int32_t gy, int64_t seed) {
    game->mapWidth = static_cast<int8_t>(width);
    game->mapHeight = static_cast<int8_t>(height);
    for (int32_t x = 0; x < kColumns; ++x) {
        auto* c = static_cast<ByteArray*>(Array::loadReference(game->occupancyGrid, x));
        for (int32_t y = 0; y < kRows; ++y) {
            const bool onMap = x < width && y < height;
            // The input is packed by the map's own height: with height 10, cell (2, 3) is read
            // from index 23. Off the map, bit 0x40 is set in each byte, so none is zero; cell (1,
            // 2) gets 13 | 0x40 = 77.
            c->data()[y] =
                static_cast<int8_t>(onMap ? cells[x * height + y] : (x * 7 + y * 3) | 0x40);
        }
    }
    game->random->setSeed(seed);

    Run out;
    out.gridBefore = snapshot(game->occupancyGrid);
    game->findPath(sx, sy, gx, gy);
    out.gridAfter = snapshot(game->occupancyGrid);
    out.seedAfter = game->random->seed();
    out.found = game->pathResult != nullptr;
    out.cells.emplace_back(sx, sy);
    // For start = goal the result is the start itself, which is already in the list.
    if (out.found && !(sx == gx && sy == gy)) {
        // The chain cannot be longer than the pool; a longer one is a fault
        // the caller sees as a path that does not end.
        int32_t left = cGame::kPathNodeCount;
        for (cGame_AStarNode* n = game->pathResult; n != nullptr && left-- > 0; n = n->next) {
            out.cells.emplace_back(n->cellX, n->cellY);
        }
    }
    return out;
}

std::string describe(const std::vector<Cell>& cells) {
    std::string text;
    for (const Cell& c : cells) {
        if (!text.empty()) text += ' ';
        text += '(' + std::to_string(c.first) + ',' + std::to_string(c.second) + ')';
    }
    return text;
}

}  // namespace path_search
