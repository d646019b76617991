// One path search on a given occupancy grid: the map size, its cells, the
// start, the goal and the java.util.Random seed of the game's generator go
// in; the whole path and the generator after it come out.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class cGame;

namespace path_search {

using Cell = std::pair<int32_t, int32_t>;

struct Run {
    // From the start to the end of the path; the start alone when there is
    // no path.
    std::vector<Cell> cells;
    bool found = false;      // a result was left (the start itself for start = goal)
    uint64_t seedAfter = 0;  // the generator's 48-bit seed after the search
    // The whole 72 x 50 occupancy grid, before and after, [x * 50 + y].
    std::vector<int8_t> gridBefore;
    std::vector<int8_t> gridAfter;
};

// cells holds width x height bytes, [x * height + y]; the grid's bytes off
// the map are set to a fill pattern of their own. The game needs its path
// nodes (unit_world::build makes them).
Run run(cGame* game, const std::vector<uint8_t>& cells, int32_t width, int32_t height, int32_t sx,
        int32_t sy, int32_t gx, int32_t gy, int64_t seed);

// The path as text, "(x,y) (x,y) ...", for dumps and messages.
std::string describe(const std::vector<Cell>& cells);

}  // namespace path_search
