// The sample set's level 2: a 72 x 50 sketch without walls that carries the
// objects, zones and start events of the level's scripts and the cells of
// its fixed enemies.
#pragma once

#include <string>

#include "tools/make_sample_levels.h"

class PackageBuilder;

namespace sample {

struct LevelTwo {
    // Zones: the lift hall the lift comes up into, the hall north of it,
    // the west room of the encounter, the workshop east of the lift; the
    // others hold the fixed enemies.
    static constexpr int kLiftHall = 0;
    static constexpr int kUpperHall = 1;
    static constexpr int kWestRoom = 2;
    static constexpr int kWorkshop = 7;
    static constexpr int kOutsideZone = 9;
    // Objects up to the highest the level's scripts name.
    static constexpr int kObjectCount = 228;
    // The objects that start scripts by hand or by item.
    static constexpr int kLiftControl = 0;  // the lift down
    static constexpr int kLock = 1;         // the code lock of door 225
    static constexpr int kPress = 2;        // takes item 41
    static constexpr int kHalves = 3;       // takes items 39 and 40; its notice by hand
    static constexpr int kSupply = 4;       // gives item 41
    static constexpr int kGateCrate = 5;    // the scene that opens the way down
    // The lift's column as the arrival leaves it (the top row its
    // column move is given).
    static constexpr int kLiftRow = 29;
};

// Level 2's file; fault, when given, receives what was claimed twice.
Bytes levelTwoFile(std::string* fault = nullptr);
PackageBuilder levelTwoPackage();

}  // namespace sample
