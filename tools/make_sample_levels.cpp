#include "tools/make_sample_levels.h"

#include <iterator>

#include "tools/builders/ItemBuilder.h"
#include "tools/builders/LevelBuilder.h"
#include "tools/builders/PackageBuilder.h"
#include "tools/builders/SpriteBuilder.h"

namespace sample {

namespace {

constexpr int kWidth = 72;
constexpr int kHeight = 50;
// Level 0's frame groups: kinds from frame 0, floor tiles from 72 (13 of
// them), wall pieces after them.
constexpr int kFloorFrameBase = 72;
constexpr int kFloorFrameCount = 13;
constexpr int kWallPieces = 2;

constexpr int kKindCount = 4;

// Floor tiles and wall pieces (a wall cell holds its lower piece in the
// low byte, 0xFF for no upper piece in the high byte).
constexpr int kStartFloor = 0;
constexpr int kHallFloor = 1;
constexpr int kClosedFloor = 2;
constexpr int kWallAPiece = 0xFF00;
constexpr int kWallBPiece = 0xFF01;

constexpr int kObjectOff = 4;
constexpr int kActiveCharacter = 2;
constexpr int kAmmunitionItem = 2;
constexpr int kFirstAidItem = 6;

struct Room {
    int x0, y0, x1, y1;
    int floor;
};
// Zone id = index. The start room holds (29, 47) and (30, 47); the hall and
// the closed rooms hold level 0's fixed enemy cells; the last zone is the
// rest of the map, which nobody reaches.
constexpr Room kRooms[] = {
    {24, 42, 35, 49, kStartFloor},  // 0 start
    {14, 20, 35, 41, kHallFloor},   // 1 hall
    {2, 15, 12, 34, kClosedFloor},  // 2 west
    {20, 5, 34, 18, kClosedFloor},  // 3 north
    {38, 8, 68, 34, kClosedFloor},  // 4 east
};
constexpr int kOutsideZone = 5;

// Walls on the four sides of a room: the west and north sides in the room's
// own cells, the east and south sides in the cells beyond (an edge is kept
// by the cell with the higher coordinate).
void wallIn(LevelBuilder& level, const Room& r) {
    for (int y = r.y0; y <= r.y1; ++y) {
        level.wallA(r.x0, y, kWallAPiece);
        if (r.x1 + 1 < kWidth) level.wallA(r.x1 + 1, y, kWallAPiece);
    }
    for (int x = r.x0; x <= r.x1; ++x) {
        level.wallB(x, r.y0, kWallBPiece);
        if (r.y1 + 1 < kHeight) level.wallB(x, r.y1 + 1, kWallBPiece);
    }
}

}  // namespace

Bytes demoLevelFile() {
    LevelBuilder level(kWidth, kHeight);
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) level.zone(x, y, kOutsideZone);
    }
    for (int z = 0; z < static_cast<int>(std::size(kRooms)); ++z) {
        const Room& r = kRooms[z];
        level.room(r.x0, r.y0, r.x1, r.y1, r.floor, z);
        wallIn(level, r);
    }
    // The start room opens into the hall only through the door, which
    // stands in the gap of the wall between them.
    const int gapY = kRooms[0].y0;
    level.wallB(29, gapY, -1).wallB(30, gapY, -1);

    // The door closes (29, 42) and (30, 42) toward the hall; a wall-group
    // object, so that it also blocks while the hall is the current zone.
    const int door = level.addObject(
        {kDoorKind, 29, 42, true, true, true, true, {{0, 20, -30, true, false}}, {}});
    const int ammo = level.addObject({kCrateKind, 33, 45, false, true, true, false, {}, {}});
    const int firstAid = level.addObject({kCrateKind, 26, 44, false, true, true, false, {}, {}});
    level.addObject({kRugKind, 29, 31, false, true, false, false, {}, {}});
    // A free-standing wall in the hall, west of the rug.
    level.addObject({kWallKind, 20, 29, false, true, false, false, {}, {}});

    const int startText = level.addEvent({kSay, kActiveCharacter, false, 0, 0});
    const int openDoor = level.addEvent({kObjectOff, 0, false, door, 0});
    const int giveAmmo = level.addEvent({kGiveItem, 0, false, kAmmunitionItem, 0});
    const int giveFirstAid = level.addEvent({kGiveItem, 0, false, kFirstAidItem, 0});
    const int hallText = level.addEvent({kSay, kActiveCharacter, false, 5, 5});

    level.addPlacement(kBareHands, {{door, openDoor}, {ammo, giveAmmo}, {firstAid, giveFirstAid}});
    level.addZone({{-1, startText}});
    // The hall's text only once the door has been opened.
    level.addZone({{openDoor, hallText}});
    for (int z = 2; z <= kOutsideZone; ++z) level.addZone({});
    return level.build();
}

Bytes demoObjectKinds() {
    ObjectKindWriter kinds;
    // Sizes in design units (two thirds of a pixel); extents in cells.
    kinds.add({72, 120, 0, 0, 1, 3, 1, 1, 0});   // wall: a line of three cells
    kinds.add({72, 110, 0, 0, 1, 2, 1, 1, 0});   // door: two cells, switched
    kinds.add({60, 60, 16, 10, 1, 1, 0, 1, 0});  // crate: one blocking cell
    kinds.add({108, 54, 0, 0, 2, 2, 0, 0, 1});   // rug: flat, walked over
    return kinds.build();
}

namespace {

int rect(SpriteBuilder& s, int w, int h, uint32_t colour) {
    return s.addModule({2, colour, w, h, {}, {}});
}

// A diamond tile of 108 x 54 from its reference point, in bands.
std::vector<SpriteBuilder::FModule> diamond(SpriteBuilder& s, uint32_t colour) {
    std::vector<SpriteBuilder::FModule> parts;
    constexpr int kBands = 9;
    for (int b = 0; b < kBands; ++b) {
        const int half = b < kBands / 2 ? b : kBands - 1 - b;
        const int w = 12 + half * 24;
        parts.push_back({rect(s, w, 6, colour), 54 - w / 2, b * 6});
    }
    return parts;
}

}  // namespace

Bytes demoLevelSprite() { return levelSprite(kFloorFrameBase, kFloorFrameCount); }

Bytes levelSprite(int floorFrameBase, int floorFrameCount) {
    SpriteBuilder s;
    s.flags = 0x10 | 0x400;
    const uint32_t kindColours[kKindCount] = {0xFF606870, 0xFF8A5A2A, 0xFFB08040, 0xFF802030};
    const int kindSizes[kKindCount][2] = {{48, 80}, {48, 74}, {40, 40}, {72, 36}};
    for (int k = 0; k < kKindCount; ++k) {
        const int w = kindSizes[k][0], h = kindSizes[k][1];
        s.addFrame({{rect(s, w, h, kindColours[k]), 0, 0}}, 0, 0, w, h);
    }
    // Graphics the level does not name: empty frames up to the floor tiles.
    while (static_cast<int>(s.frames.size()) < floorFrameBase) s.addFrame({}, 0, 0, 0, 0);
    for (int f = 0; f < floorFrameCount; ++f) {
        const uint32_t grey = static_cast<uint32_t>(0x50 + 0x12 * (f % 4));
        s.addFrame(diamond(s, 0xFF000000u | grey << 16 | grey << 8 | (grey + 0x10)), 0, 0, 108, 54);
    }
    for (int p = 0; p < kWallPieces; ++p) {
        s.addFrame({{rect(s, 54, 100, p == 0 ? 0xFF404850 : 0xFF505860), 0, -46}}, 0, -46, 54, 100);
    }
    return s.build();
}

PackageBuilder demoLevelPackage() {
    return LevelBuilder::package(demoLevelFile(), demoObjectKinds(), demoLevelSprite());
}

// Item 0 the bare hands, 1 the knife, 2 to 5 the weapons with ammunition,
// 6 first aid; the rest carry their number as icon. Every tenth item from
// 9 is a document (category 4).
Bytes itemFile() {
    ItemBuilder items;
    for (int i = 0; i < kItemCount; ++i) {
        items.add({"item", "text", i % 10 == 9 ? 4 : 1, i, 0});
    }
    return items.build();
}

// The list shows the items in an order of its own, so list rows and item
// ids differ.
Bytes itemOrder() {
    std::vector<int> shown = {0, 2, 1, 6, 3, 7, 4, 8, 5, 9};
    for (int i = static_cast<int>(shown.size()); i < kItemCount; ++i) shown.push_back(i);
    return ItemBuilder::orderOf(shown);
}

}  // namespace sample
