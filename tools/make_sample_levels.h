// The sample set's world data: the demo level 0 (its level file, object
// kinds and level sprite) and the table package's item file and item order.
#pragma once

#include <cstdint>
#include <vector>

class PackageBuilder;

namespace sample {

using Bytes = std::vector<uint8_t>;

// The object kinds of demoObjectKinds, which every sample level uses.
inline constexpr int kWallKind = 0;
inline constexpr int kDoorKind = 1;
inline constexpr int kCrateKind = 2;
inline constexpr int kRugKind = 3;
// Event kinds and the item of the bare hands, as the levels use them.
inline constexpr int kSay = 0;
inline constexpr int kGiveItem = 1;
inline constexpr int kStartScript = 8;
inline constexpr int kBareHands = 0;

// The number of item definitions of the sample item file: up to the
// highest item the level scripts hand out or take.
inline constexpr int kItemCount = 53;

// Level 0 of 72 x 50 cells: a start room round the characters' start
// cells, a door that the bare hands open into a hall; from the hall the
// north room with the platform, and the way east with the stairs' cell
// into the east room, its alcove and the dark room, beyond whose lock the
// passage room and the tunnel to level 1 lie; the gallery above the north
// room, reached by the climb; a closed west room; an ammunition and a
// first-aid crate.
Bytes demoLevelFile();
Bytes demoObjectKinds();
// A sprite with every frame the level names: the kinds, the floor tiles
// and the wall pieces of level 0's frame groups.
Bytes demoLevelSprite();
// The same pictures for a level whose floor tiles start at floorFrameBase.
Bytes levelSprite(int floorFrameBase, int floorFrameCount);
PackageBuilder demoLevelPackage();
// The package of another sample level: its file, the demo kinds and the
// pictures for its floor tiles.
PackageBuilder levelPackage(const Bytes& levelFile, int floorFrameBase, int floorFrameCount);

Bytes itemFile();
Bytes itemOrder();

}  // namespace sample
