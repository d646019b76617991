#include "tools/make_sample_levels.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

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
// the west room hold level 0's fixed enemy cells; the north room with the
// platform, the east room where the chains play, the dark room east of it,
// the passage room and its tunnel to level 1 beyond the lock's wall, the
// gallery the passage sequence climbs to, the way east from the hall with
// the stairs' cell, the alcove of the remains; the last zone is the rest of
// the map, which nobody reaches.
constexpr Room kRooms[] = {
    {24, 42, 35, 49, kStartFloor},   // 0 start
    {14, 20, 35, 41, kHallFloor},    // 1 hall
    {2, 15, 12, 34, kClosedFloor},   // 2 west
    {20, 10, 34, 19, kClosedFloor},  // 3 north
    {38, 17, 57, 30, kClosedFloor},  // 4 east
    {58, 18, 68, 30, kHallFloor},    // 5 dark
    {62, 14, 68, 17, kStartFloor},   // 6 passage
    {69, 14, 71, 17, kClosedFloor},  // 7 tunnel
    {31, 3, 41, 9, kStartFloor},     // 8 gallery
    {35, 14, 37, 18, kHallFloor},    // 9 the way east: the stairs' end
    {51, 27, 56, 30, kStartFloor},   // 10 the remains' alcove, inside the east room
};
constexpr int kStartZone = 0;
constexpr int kHallZone = 1;
constexpr int kNorthZone = 3;
constexpr int kEastZone = 4;
constexpr int kDarkZone = 5;
constexpr int kPassageZone = 6;
constexpr int kTunnelZone = 7;
constexpr int kWayEastZone = 9;
constexpr int kAlcoveZone = 10;
constexpr int kOutsideZone = 11;
// The way east goes on below the stairs' end, beside the hall.
constexpr Room kWayEastLower = {36, 19, 37, 25, kHallFloor};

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

// Objects at fixed numbers: the list is filled up to a number with objects
// that are off and stand nowhere anyone goes.
const LevelBuilder::GameObject kUnusedObject = {kRugKind, 0, 0, false, false, false, false, {}, {}};
int objectAt(LevelBuilder& level, int index, const LevelBuilder::GameObject& object) {
    if (level.objectCount() > index) {
        std::fprintf(stderr, "sample level 0: object %d is taken already\n", index);
        std::abort();
    }
    return level.setObject(index, object, kUnusedObject);
}
int eventAt(LevelBuilder& level, int index, const LevelBuilder::Event& event) {
    if (level.eventCount() > index) {
        std::fprintf(stderr, "sample level 0: event %d is taken already\n", index);
        std::abort();
    }
    while (level.eventCount() < index) level.addEvent({kSay, kActiveCharacter, false, 0, 0});
    return level.addEvent(event);
}

// What the scripts from the passage to the locks name: the east room's
// doors, lights, rubble and lift, the west room's three holders with their
// bars, door and lock, and the events that start the scripts.
void addChainsAndPuzzles(LevelBuilder& level, int bareHandsPlacement) {
    using Object = LevelBuilder::GameObject;
    const auto on = [](int kind, int x, int y) { return Object{kind, x, y, false, true, true, false, {}, {}}; };
    const auto off = [](int kind, int x, int y) { return Object{kind, x, y, false, false, true, false, {}, {}}; };
    // The type-3 unit comes in through the east doors.
    objectAt(level, 163, on(kDoorKind, 64, 24));
    objectAt(level, 164, on(kDoorKind, 64, 26));
    // The lights: 212 and 214 lit, 213 and 215 dark.
    objectAt(level, 212, on(kRugKind, 42, 28));
    objectAt(level, 213, off(kRugKind, 44, 28));
    const int lights = objectAt(level, 214, on(kRugKind, 46, 28));
    objectAt(level, 215, off(kRugKind, 48, 28));
    // Holders 0, 1 and 2 (objects 501, 505, 502) on row 18, a hidden doodad
    // for each of items 23 to 25.
    const int holders[3] = {501, 505, 502};
    const LevelBuilder::Doodad hidden = {0, 0, -20, false, false};
    for (const auto& [number, x] : {std::pair{501, 6}, std::pair{502, 8}, std::pair{505, 10}}) {
        objectAt(level, number, {kCrateKind, x, 18, false, true, true, false, {hidden, hidden, hidden}, {}});
    }
    const int westDoor = objectAt(level, 506, on(kDoorKind, 6, 30));
    objectAt(level, 507, on(kCrateKind, 2, 21));
    objectAt(level, 508, on(kCrateKind, 2, 22));
    objectAt(level, 530, off(kDoorKind, 10, 30));
    const int lock = objectAt(level, 531, off(kCrateKind, 10, 28));
    objectAt(level, 538, on(kCrateKind, 54, 24));
    objectAt(level, 541, off(kRugKind, 58, 20));
    objectAt(level, 542, off(kRugKind, 59, 20));
    // The lock's wall-piece under 545 closes the passage room off the dark
    // room; 543 marks the tunnel beyond.
    objectAt(level, 543, off(kRugKind, 70, 15));
    objectAt(level, 544, on(kCrateKind, 68, 20));
    objectAt(level, 545, off(kRugKind, 67, 18));

    const auto script = [&level](int id, bool repeatable) {
        return level.addEvent({kStartScript, 0, repeatable, id, 0});
    };
    // Taking out and the remark on the lights by hand, the lock too.
    level.addPlacementPairs(bareHandsPlacement, {{holders[0], script(220, true)},
                                                 {holders[1], script(230, true)},
                                                 {holders[2], script(240, true)},
                                                 {lock, script(340, true)},
                                                 {lights, script(820, true)}});
    for (int e = 0; e < 3; ++e) {
        std::vector<LevelBuilder::Pair> pairs;
        for (int g = 0; g < 3; ++g) pairs.push_back({holders[g], script(250 + 30 * e + 10 * g, true)});
        level.addPlacement(23 + e, pairs);
    }
    level.addPlacement(26, {{lights, script(200, false)}});
    level.addPlacement(27, {{lights, script(210, false)}});
    // The dial's start is the event the dial marks used once it has opened.
    level.addPlacement(33, {{westDoor, eventAt(level, 119, {kStartScript, 0, true, 360, 0})}});
    // The east room: the gathering, then the type-3 unit, then the lights.
    const int gather = script(170, false);
    const int arrival = script(180, false);
    level.addZoneEntries(kEastZone, {{-1, gather}, {gather, arrival}, {arrival, script(190, false)}});
}

// What the opening and the rest of level 0's scripts name. The opening
// scene plays from the start room into a strip north of it (x 24..28, y
// 36..41), which belongs to the start room's zone and opens into it, so
// that the whole scene is one zone: script 0 then script 10 start on the
// first entry, before the room's remark. The hall's ambush follows the
// door. Object 2 takes items 31 and 32, object 11 holds an item; the
// platform, the passage's two halves and the switched object stand where
// their scripts put them.
void addOpeningAndFirstLevel(LevelBuilder& level, int bareHandsPlacement, int openDoor) {
    using Object = LevelBuilder::GameObject;
    using Doodad = LevelBuilder::Doodad;
    // Placed after the higher numbers, over their filling (object 2 over
    // the base's crate).
    const auto at = [&level](int index, const Object& object) {
        return level.setObject(index, object, kUnusedObject);
    };
    level.room(24, 36, 28, 41, kStartFloor, kStartZone);
    for (int y = 36; y <= 41; ++y) level.wallA(24, y, kWallAPiece).wallA(29, y, kWallAPiece);
    for (int x = 24; x <= 28; ++x) level.wallB(x, 36, kWallBPiece).wallB(x, 42, -1);

    // Object 2: doodad 7 the empty socket; 0 and 3 item 31, 1 and 4 item
    // 32, 2, 5 and 6 the pair's reward.
    const Doodad shown = {kCrateKind, 0, -20, true, false};
    const Doodad hidden = {kCrateKind, 0, -20, false, false};
    std::vector<Doodad> sockets(8, hidden);
    sockets[7] = shown;
    const int puzzle = at(2, {kCrateKind, 20, 36, false, true, true, false, sockets, {}});
    const int shelf = at(11, {kCrateKind, 16, 38, false, true, true, false, {hidden, shown}, {}});
    at(74, {kRugKind, 27, 14, false, false, false, false, {}, {}});
    at(234, {kDoorKind, 64, 17, true, false, false, false, {}, {}});
    at(235, {kDoorKind, 64, 17, true, true, false, false, {}, {}});
    at(521, {kCrateKind, 60, 20, false, false, true, false, {}, {}});
    at(532, {kRugKind, 29, 12, false, true, false, false, {}, {}});
    // Shown once the platform is down, it is used for the climb.
    at(536, {kRugKind, 29, 14, false, false, true, false, {}, {}});

    const auto script = [&level](int id) { return level.addEvent({kStartScript, 0, false, id, 0}); };
    const int opening = script(0);
    level.prependZoneEntries(kStartZone, {{-1, opening}, {-1, script(10)}});
    level.addZoneEntries(kHallZone, {{openDoor, script(50)}});
    level.addPlacement(31, {{puzzle, script(30)}});
    level.addPlacement(32, {{puzzle, script(60)}});
    level.addPlacementPairs(bareHandsPlacement,
                            {{shelf, level.addEvent({kStartScript, 0, true, 100, 0})}});
}

// The openings between the rooms: the north room and the way east open
// into the hall, the way east into the east room, the east room into the
// dark room and the alcove, the passage room into its tunnel. The lock's
// wall between the dark room and the passage room stays.
void openPassages(LevelBuilder& level) {
    for (int x : {32, 33}) level.wallB(x, kRooms[kHallZone].y0, -1);
    for (int y = 21; y <= 25; ++y) level.wallA(36, y, -1).wallA(38, y, -1);
    for (int x = kWayEastLower.x0; x <= kWayEastLower.x1; ++x) level.wallB(x, kWayEastLower.y0, -1);
    for (int y : {24, 25}) level.wallA(kRooms[kDarkZone].x0, y, -1);
    level.wallB(55, kRooms[kAlcoveZone].y0, -1);
    for (int y : {15, 16}) level.wallA(kRooms[kTunnelZone].x0, y, -1);
}

// The starts of the scripts from the north room to the tunnel: the fight
// at the first entry into the north room; the platform's lever and the
// climb from its lowered end to the gallery, and back from the gallery's
// crate; the dark room's first entry switches object 521 on, the second
// brings the type-5 unit, every entry offers the type-3 unit's passage
// (event 165, which that script spends) and the lock at its wall; back in
// the east room the type-5 unit is taken away; the alcove's entry at
// (55, 27) is the remains' scene; the tunnel moves to level 1, and the
// passage room, where the way back arrives, brings the partner along.
void addFarRooms(LevelBuilder& level, int bareHandsPlacement) {
    using Object = LevelBuilder::GameObject;
    const auto at = [&level](int index, const Object& object) {
        return level.setObject(index, object, kUnusedObject);
    };
    const int lever = at(533, {kCrateKind, 31, 12, false, true, true, false, {}, {}});
    const int galleryCrate = at(537, {kCrateKind, 37, 7, false, true, true, false, {}, {}});
    const auto script = [&level](int id, bool repeatable) {
        return level.addEvent({kStartScript, 0, repeatable, id, 0});
    };
    level.addZoneEntries(kNorthZone, {{-1, script(70, false)}});
    level.addPlacementPairs(bareHandsPlacement, {{lever, script(120, true)},
                                                 {536, script(150, true)},
                                                 {galleryCrate, script(160, true)},
                                                 {544, script(40, true)}});
    const int switchOn = script(80, false);
    const int visit = script(90, false);
    level.addZoneEntries(kDarkZone, {{switchOn, visit},
                                     {-1, switchOn},
                                     {-1, eventAt(level, 165, {kStartScript, 0, true, 130, 0})}});
    level.addZoneEntries(kEastZone, {{visit, script(20, false)}});
    level.addZoneEntries(kAlcoveZone, {{-1, script(110, true)}});
    level.addZoneEntries(kTunnelZone, {{-1, script(380, true)}});
    level.addZoneEntries(kPassageZone, {{-1, script(800, true)}});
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
    const Room& lower = kWayEastLower;
    level.room(lower.x0, lower.y0, lower.x1, lower.y1, lower.floor, kWayEastZone);
    wallIn(level, lower);
    openPassages(level);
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

    const int bareHands =
        level.addPlacement(kBareHands, {{door, openDoor}, {ammo, giveAmmo}, {firstAid, giveFirstAid}});
    level.addZone({{-1, startText}});
    // The hall's text only once the door has been opened.
    level.addZone({{openDoor, hallText}});
    for (int z = 2; z <= kOutsideZone; ++z) level.addZone({});
    // The chains' numbers come in rising order; the opening's objects then
    // take their places among the filling.
    addChainsAndPuzzles(level, bareHands);
    addOpeningAndFirstLevel(level, bareHands, openDoor);
    addFarRooms(level, bareHands);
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

PackageBuilder levelPackage(const Bytes& levelFile, int floorFrameBase, int floorFrameCount) {
    return LevelBuilder::package(levelFile, demoObjectKinds(),
                                 levelSprite(floorFrameBase, floorFrameCount));
}

// Item 0 the bare hands, 1 the knife, 2 to 5 the weapons with ammunition,
// 6 first aid; the rest carry their number as icon. Items 9 and 19 are
// documents (category 4); 29 and 39 are not, for the levels use them on
// objects, which a document cannot be.
Bytes itemFile() {
    ItemBuilder items;
    for (int i = 0; i < kItemCount; ++i) {
        items.add({"item", "text", i == 9 || i == 19 ? 4 : 1, i, 0});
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
