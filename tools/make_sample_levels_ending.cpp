#include "tools/make_sample_levels_ending.h"

#include "tools/builders/LevelBuilder.h"
#include "tools/builders/PackageBuilder.h"

namespace sample {

namespace {

constexpr int kWidth = 72;
constexpr int kHeight = 50;
// Level 3's frame groups: floor tiles from 14, 3 of them.
constexpr int kFloorFrameBase = 14;
constexpr int kFloorFrameCount = 3;

// The demo level's floor tiles and wall pieces.
constexpr int kHallFloor = 1;
constexpr int kRoomFloor = 2;
constexpr int kWallAPiece = 0xFF00;
constexpr int kWallBPiece = 0xFF01;

constexpr int kHall = 0;
constexpr int kSideRoom = 1;
constexpr int kOutside = 2;

// Where each object of 0 to 24 stands, whether it starts on, and its kind.
// The ones no script or world rule names wait, off, in a corner nobody
// reaches.
struct Placed {
    int kind, x, y;
    bool on;
};
Placed placed(int i) {
    switch (i) {
        case 0: return {kRugKind, 1, 11, true};    // the trap, open
        case 6: return {kRugKind, 5, 15, false};   // switched by the arrival and the ending
        case 7: return {kRugKind, 7, 3, true};     // gives way to 19
        case 8: return {kRugKind, 7, 5, true};
        case 9: return {kDoorKind, 6, 9, true};    // the lift's doors
        case 10: return {kDoorKind, 6, 7, true};
        case 11: return {kCrateKind, 8, 12, true}; // the notice's object
        case 19: return {kRugKind, 7, 3, false};
        case 20: return {kRugKind, 2, 1, false};   // the gates, shown by the notice
        case 21: return {kRugKind, 3, 1, false};
        case 22: return {kRugKind, 4, 1, false};
        case 24: return {kRugKind, 1, 11, false};  // the trap, armed
        default: return {kRugKind, 60 + i % 10, 45 + i / 10, false};
    }
}

}  // namespace

Bytes levelThreeFile() {
    LevelBuilder level(kWidth, kHeight);
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) level.zone(x, y, kOutside);
    }
    level.room(0, 0, 9, 19, kHallFloor, kHall);
    level.room(10, 0, 20, 19, kRoomFloor, kSideRoom);
    // The hall's east wall opens into the side room at rows 8 and 9.
    for (int y = 0; y <= 19; ++y) {
        if (y != 8 && y != 9) level.wallA(10, y, kWallAPiece);
        level.wallA(21, y, kWallAPiece);
    }
    for (int x = 0; x <= 20; ++x) level.wallB(x, 20, kWallBPiece);

    for (int i = 0; i <= 24; ++i) {
        const Placed p = placed(i);
        level.addObject({p.kind, p.x, p.y, false, p.on, i == 11, false, {}, {}});
    }
    const int arrival = level.addEvent({kStartScript, 0, false, 720, 0});
    const int notice = level.addEvent({kStartScript, 0, false, 760, 0});
    const int gates = level.addEvent({kStartScript, 0, true, 750, 0});
    level.addPlacement(kBareHands, {{11, gates}});
    level.addZone({{-1, arrival}});
    level.addZone({{-1, notice}});
    level.addZone({});
    return level.build();
}

PackageBuilder levelThreePackage() {
    return levelPackage(levelThreeFile(), kFloorFrameBase, kFloorFrameCount);
}

}  // namespace sample
