// The world's data that entering the game reads, for tests that enter it:
// the table package (an item file and its order) and four empty levels of
// the grids' size, with their package names in the literal pool.
#pragma once

#include <vector>

#include "game/shell/cGame_Constants.h"

class ArchiveBuilder;
class LiteralPoolBuilder;

namespace WorldData {

// The item file's count: the bare hands, the knife, the weapons and more.
inline constexpr int kItems = 8;

void addLiterals(LiteralPoolBuilder& pool);
// The shape of each level file: its size, one object (kind 0 on cell
// (0, 0), every flag clear) per entry of doodads with that many doodads
// (shown off), and `events` events, as a constructed level holds them.
struct LevelShape {
    int width = cGame_Constants::kMapColumns;
    int height = cGame_Constants::kMapRows;
    std::vector<int> doodads;
    int events = 0;
};

// The table package alone: an item file of `items` definitions and its order.
void addTables(ArchiveBuilder& archive, int items = kItems);
// The item file lists `items` definitions; the four levels have `shape`.
void addPackages(ArchiveBuilder& archive, int items = kItems, const LevelShape& shape = {});

}  // namespace WorldData
