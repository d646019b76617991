// The sample set's level 1: a 72 x 50 sketch that carries the objects,
// zones and start events its scripts name. Each stretch of the level's
// scripts adds what it needs through a function of its own on LevelOne;
// an object index, a zone or a cell taken twice is refused, so two
// stretches cannot quietly overwrite each other.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/builders/LevelBuilder.h"
#include "tools/make_sample_levels.h"

class PackageBuilder;

namespace sample {

// A level of 72 x 50 cells without walls, built from rooms, objects at
// fixed numbers, zone lists and item uses, each claimed once.
class SketchLevel {
public:
    static constexpr int kWidth = 72;
    static constexpr int kHeight = 50;

    // objectCount objects; zones 0 to outsideZone, the last for every cell
    // that no room claims.
    SketchLevel(int objectCount, int outsideZone);
    // Object i as the level file holds it; placeholders (off, flat, out of
    // the way) stand for the indices nobody claims.
    void object(int i, const LevelBuilder::GameObject& object);
    // The cells of [x0, x1] x [y0, y1] in zone z, with a floor tile; a
    // later call claims cells over an earlier one (a door in a room).
    void room(int x0, int y0, int x1, int y1, int zone, int floor);
    // Zone z's list: entering it queues these events.
    void zoneEvents(int zone, const std::vector<LevelBuilder::Pair>& entries);
    int event(const LevelBuilder::Event& event);
    // Using item on object runs the event.
    void use(int item, int object, int event);

    // What went wrong while building (a claim made twice); empty when all
    // is well.
    const std::string& fault() const { return m_fault; }
    Bytes build() const;

private:
    LevelBuilder m_level;
    std::vector<LevelBuilder::GameObject> m_objects;
    std::vector<bool> m_claimed;
    std::vector<std::vector<LevelBuilder::Pair>> m_zones;
    std::vector<bool> m_zoneClaimed;
    std::map<int, std::vector<LevelBuilder::Pair>> m_uses;
    std::string m_fault;
    int m_outsideZone;
};

class LevelOne : public SketchLevel {
public:
    static constexpr int kObjectCount = 300;
    // The zone of every cell that no room or door claims.
    static constexpr int kOutsideZone = 31;

    LevelOne() : SketchLevel(kObjectCount, kOutsideZone) {}
};

// The arrivals, switches, crossing, area moves and lift of level 1.
void addLevelOneMoves(LevelOne& level);
// The encounters, item puzzles and notices of level 1.
void addLevelOneEncounters(LevelOne& level);

// Level 1's file with every stretch's part; fault, when given, receives
// what was refused.
Bytes levelOneFile(std::string* fault = nullptr);
PackageBuilder levelOnePackage();

}  // namespace sample
