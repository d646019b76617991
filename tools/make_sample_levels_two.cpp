#include "tools/make_sample_levels_two.h"

#include "tools/builders/PackageBuilder.h"
#include "tools/make_sample_levels_one.h"

namespace sample {

namespace {

// Level 2's frame groups: floor tiles from 34, 20 of them.
constexpr int kFloorFrameBase = 34;
constexpr int kFloorFrameCount = 20;

using Object = LevelBuilder::GameObject;

Object crate(int x, int y) {
    return {kCrateKind, x, y, false, true, true, false, {}, {}};
}
Object rug(int x, int y, bool on) {
    return {kRugKind, x, y, false, on, false, false, {}, {}};
}
Object door(int x, int y, bool on) {
    return {kDoorKind, x, y, false, on, false, false, {}, {}};
}

// The lift's two columns at (35, row) and (38, row), laid as the column
// move lays them: each piece on up to its column's last row, off past it.
// Its doors 191 and 192 ride in the east column.
void liftColumn(SketchLevel& level, int row) {
    constexpr int kWestX = 35, kEastX = 38;
    constexpr int kEastLimit = 46, kWestLimit = 44;
    const auto piece = [&level](int i, int x, int y, int limit) {
        const bool on = y <= limit;
        level.object(i, i == 191 || i == 192 ? door(x, y, on) : rug(x, y, on));
    };
    piece(222, kEastX, row, kEastLimit);
    for (int k = 0; k < 15; ++k) piece(190 + k, kEastX, row + 1 + k, kEastLimit);
    piece(223, kWestX, row - 2, kWestLimit);
    piece(205, kWestX, row - 1, kWestLimit);
    for (int k = 0; k < 14; ++k) piece(206 + k, kWestX, row + k, kWestLimit);
    piece(226, kWestX, row + 16, kEastLimit);
}

int script(SketchLevel& level, int id, bool repeatable) {
    return level.event({kStartScript, 0, repeatable, id, 0});
}

}  // namespace

// Rooms (zone = index): the lift hall with the lift's cells (38, 31) and
// (38, 32), the upper hall north of it where unit 3 comes out and the way
// down is opened, the west room of the encounter, which the character
// enters at (22, 24) from the corridor below it, the workshop of the item
// puzzles; the corridor, the south-west, far-west and north-west rooms and
// the shooter's room hold the fixed enemies.
Bytes levelTwoFile(std::string* fault) {
    using L = LevelTwo;
    SketchLevel level(L::kObjectCount, L::kOutsideZone);
    level.room(30, 25, 44, 46, L::kLiftHall, 0);
    level.room(30, 12, 44, 24, L::kUpperHall, 1);
    level.room(14, 12, 26, 24, L::kWestRoom, 2);
    level.room(14, 25, 29, 30, 3, 3);
    level.room(14, 31, 29, 46, 4, 4);
    level.room(2, 12, 13, 30, 5, 5);
    level.room(2, 2, 29, 11, 6, 6);
    level.room(46, 20, 62, 40, L::kWorkshop, 7);
    level.room(46, 5, 62, 19, 8, 8);

    // The lift: the arrival brings it up to row 29, the lift down takes it
    // from there. 220 and 221 show its doors open; 227 closes its east side
    // until the way down is opened.
    liftColumn(level, L::kLiftRow);
    level.object(220, rug(38, 31, false));
    level.object(221, rug(38, 32, false));
    level.object(227, door(39, 31, true));
    level.object(L::kLiftControl, crate(41, 33));
    level.use(kBareHands, L::kLiftControl, script(level, 710, true));
    // The arrival, then the wait for play behind it.
    const int arrival = script(level, 640, false);
    level.zoneEvents(L::kLiftHall, {{-1, arrival}, {arrival, script(level, 860, false)}});

    // Door 225 to the corridor west of the lift hall, and its lock.
    level.object(225, door(30, 27, true));
    level.object(L::kLock, crate(31, 26));
    level.use(kBareHands, L::kLock, script(level, 650, true));

    // The encounter frees its zone's event when it does not play, so that
    // the next entry tries again. Unit 7 breaks 134, which leaves 180.
    level.zoneEvents(L::kWestRoom, {{-1, script(level, 670, false)}});
    level.object(134, crate(16, 13));
    level.object(180, rug(16, 13, false));

    // The upper hall: unit 3 comes out on the first entry; the crate by
    // (36, 16) starts the scene that needs item 38.
    level.zoneEvents(L::kUpperHall, {{-1, script(level, 840, false)}});
    level.object(L::kGateCrate, crate(34, 14));
    const int gate = script(level, 850, true);
    level.use(kBareHands, L::kGateCrate, gate);
    level.use(38, L::kGateCrate, gate);

    // The workshop: its notice clears the lift's lock on the first entry;
    // item 41 from the supply goes into the press for item 39, items 39 and
    // 40 into the halves for item 38.
    level.zoneEvents(L::kWorkshop, {{-1, script(level, 530, false)}});
    level.object(L::kSupply, crate(48, 36));
    level.use(kBareHands, L::kSupply, level.event({kGiveItem, 0, false, 41, 0}));
    level.object(L::kPress, crate(50, 30));
    level.use(41, L::kPress, script(level, 700, false));
    level.object(L::kHalves, crate(54, 30));
    level.use(39, L::kHalves, script(level, 680, false));
    level.use(40, L::kHalves, script(level, 690, false));
    level.use(kBareHands, L::kHalves, script(level, 870, true));

    // The shooter comes out west of its post.
    level.object(172, crate(52, 10));

    if (fault != nullptr) *fault = level.fault();
    return level.build();
}

PackageBuilder levelTwoPackage() {
    return levelPackage(levelTwoFile(), kFloorFrameBase, kFloorFrameCount);
}

}  // namespace sample
