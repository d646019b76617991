#include "tools/make_sample_levels_one.h"

#include "tools/builders/PackageBuilder.h"

namespace sample {

namespace {

// Level 1's frame groups: floor tiles from 57, 19 of them.
constexpr int kFloorFrameBase = 57;
constexpr int kFloorFrameCount = 19;

LevelBuilder::GameObject flat(int x, int y, bool on = true) {
    return {kRugKind, x, y, false, on, false, false, {}, {}};
}
LevelBuilder::GameObject usableCrate(int x, int y) {
    return {kCrateKind, x, y, false, true, true, false, {}, {}};
}

}  // namespace

SketchLevel::SketchLevel(int objectCount, int outsideZone)
    : m_level(kWidth, kHeight),
      m_objects(static_cast<size_t>(objectCount), flat(1, 1, false)),
      m_claimed(static_cast<size_t>(objectCount), false),
      m_zones(static_cast<size_t>(outsideZone + 1)),
      m_zoneClaimed(static_cast<size_t>(outsideZone + 1), false),
      m_outsideZone(outsideZone) {
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) m_level.zone(x, y, outsideZone);
    }
}

void SketchLevel::object(int i, const LevelBuilder::GameObject& object) {
    if (i < 0 || i >= static_cast<int>(m_objects.size()) || m_claimed[i]) {
        m_fault += "object " + std::to_string(i) + " claimed twice or out of range; ";
        return;
    }
    m_claimed[i] = true;
    m_objects[i] = object;
}

void SketchLevel::room(int x0, int y0, int x1, int y1, int zone, int floor) {
    if (x0 < 0 || y0 < 0 || x1 >= kWidth || y1 >= kHeight || zone < 0 || zone >= m_outsideZone) {
        m_fault += "room of zone " + std::to_string(zone) + " off the map; ";
        return;
    }
    m_level.room(x0, y0, x1, y1, floor, zone);
}

void SketchLevel::zoneEvents(int zone, const std::vector<LevelBuilder::Pair>& entries) {
    if (zone < 0 || zone >= m_outsideZone || m_zoneClaimed[zone]) {
        m_fault += "zone " + std::to_string(zone) + " listed twice or out of range; ";
        return;
    }
    m_zoneClaimed[zone] = true;
    m_zones[zone] = entries;
}

int SketchLevel::event(const LevelBuilder::Event& event) {
    return m_level.addEvent(event);
}

void SketchLevel::use(int item, int object, int event) {
    m_uses[item].push_back({object, event});
}

Bytes SketchLevel::build() const {
    LevelBuilder level = m_level;
    for (const LevelBuilder::GameObject& o : m_objects) level.addObject(o);
    for (const auto& [item, pairs] : m_uses) level.addPlacement(item, pairs);
    for (const auto& entries : m_zones) level.addZone(entries);
    return level.build();
}

// Rooms (zone = index): the landing where the way from level 0 comes out,
// the gallery with the lift, the hall below the stairs, the west and south
// rooms, the east room and the area passage. The four doors are single
// cells of their own zones: stepping on one starts its arrival, which puts
// the character into the room beyond.
void addLevelOneMoves(LevelOne& level) {
    constexpr int kLanding = 0, kGallery = 1, kHall = 2, kWest = 3, kSouth = 4, kEast = 5,
                  kPassage = 6;
    level.room(2, 2, 27, 17, kLanding, 0);   // (14, 5), (23, 15), switch 157
    level.room(29, 8, 37, 23, kGallery, 1);  // the lift (33, 15-16), the stairs' top (32, 21-22)
    level.room(24, 24, 44, 39, kHall, 2);    // the stairs' foot (35, 27), switch 158, (33, 31-35)
    level.room(5, 18, 22, 39, kWest, 3);
    level.room(10, 40, 40, 47, kSouth, 4);
    level.room(45, 26, 62, 47, kEast, 5);
    level.room(40, 1, 50, 6, kPassage, 6);  // (44, 3), where the area move lands

    struct Door {
        int zone, x, y, script;
    };
    constexpr Door kDoors[] = {
        {7, 23, 41, 400}, {8, 46, 41, 410}, {9, 21, 30, 460}, {10, 41, 34, 470}};
    for (const Door& d : kDoors) {
        level.room(d.x, d.y, d.x, d.y, d.zone, 5);
        const int start = level.event({kStartScript, 0, true, d.script, 0});
        level.zoneEvents(d.zone, {{-1, start}});
    }

    // The passage between the two areas and the object whose zone marks
    // the far side of it.
    level.object(3, {kDoorKind, 44, 2, true, true, false, false, {{0, 20, -30, true, false}}, {}});
    level.object(281, flat(44, 4));
    const int moveAcross = level.event({kStartScript, 0, true, 510, 0});
    const int moveBack = level.event({kStartScript, 0, true, 810, 0});
    level.object(282, usableCrate(46, 3));
    level.use(kBareHands, 282, moveAcross);
    level.object(283, usableCrate(42, 3));
    level.use(kBareHands, 283, moveBack);

    // The switch pair: 157 takes item 34, 158 stands blocked behind its
    // doodad until the second character clears it.
    LevelBuilder::GameObject first = usableCrate(25, 14);
    first.doodads = {{0, 20, -30, true, false}};
    level.object(157, first);
    LevelBuilder::GameObject second = {
        kRugKind, 38, 30, false, true, true, false, {{0, 20, -30, true, false}}, {}};
    level.object(158, second);
    level.use(34, 157, level.event({kStartScript, 0, true, 430, 0}));
    level.use(kBareHands, 158, level.event({kStartScript, 0, true, 440, 0}));

    // The stairs: used at the foot they climb, at the top they go down.
    level.object(296, usableCrate(36, 27));
    level.use(kBareHands, 296, level.event({kStartScript, 0, true, 490, 0}));
    level.object(297, usableCrate(31, 21));
    level.use(kBareHands, 297, level.event({kStartScript, 0, true, 500, 0}));

    // The lift: its platform 291 with the two rows of its cage below, its
    // doors 292 to 295, and the crates with the two items it needs and the
    // switch's item.
    LevelBuilder::GameObject platform = flat(30, 17);
    platform.usable = true;
    level.object(291, platform);
    level.use(kBareHands, 291, level.event({kStartScript, 0, true, 480, 0}));
    const int rowA[] = {8, 292, 293, 12, 9, 10, 11};
    const int rowB[] = {13, 14, 15, 16, 17, 18, 19};
    for (int k = 0; k < 7; ++k) {
        const bool door = rowA[k] == 292 || rowA[k] == 293;
        level.object(rowA[k],
                     {door ? kDoorKind : kRugKind, 33, 16 - k, false, true, false, false, {}, {}});
        level.object(rowB[k], flat(30, 14 - k));
    }
    level.object(294, {kDoorKind, 32, 15, false, false, false, false, {}, {}});
    level.object(295, {kDoorKind, 32, 16, false, false, false, false, {}, {}});
    const int gifts[][3] = {{298, 10, 26}, {299, 11, 28}, {290, 34, 30}};
    for (const auto& g : gifts) {
        level.object(g[0], usableCrate(g[2], 36));
        level.use(kBareHands, g[0], level.event({kGiveItem, 0, false, g[1], 0}));
    }
    // The landing greets the arrival from level 0 once.
    level.zoneEvents(kLanding, {{-1, level.event({kSay, 2, false, 0, 0})}});
}

Bytes levelOneFile(std::string* fault) {
    LevelOne level;
    addLevelOneMoves(level);
    addLevelOneEncounters(level);
    if (fault != nullptr) *fault = level.fault();
    return level.build();
}

PackageBuilder levelOnePackage() {
    return levelPackage(levelOneFile(), kFloorFrameBase, kFloorFrameCount);
}

}  // namespace sample
