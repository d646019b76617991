// Builds a level package's data byte for byte (big-endian): the level file
// (size, four x-major layers, game objects with doodads, item placements,
// zones, events, the trailing table) and the object-kind table. Counts are
// those of what was added unless an override gives the value to write; raw
// patches and cuts damage the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class PackageBuilder;

class LevelBuilder {
public:
    using Bytes = std::vector<uint8_t>;

    struct Doodad {
        int frame = 0;
        int offsetX = 0;
        int offsetY = 0;
        bool visible = true;
        bool mirrored = false;
    };
    struct GameObject {
        int kind = 0;
        int x = 0;
        int y = 0;
        bool wallGroup = false;
        bool isOn = true;
        bool usable = false;
        bool mirrored = false;
        std::vector<Doodad> doodads;
        // Written as the doodad count instead of doodads.size().
        std::optional<int> doodadCount;
    };
    // A game-object (or prerequisite) index and an event index.
    struct Pair {
        int key = 0;
        int event = 0;
    };
    struct Event {
        int kind = 0;
        int subject = 0;
        bool repeatable = false;
        int param1 = 0;
        int param2 = 0;
    };

    // Every floor cell 127 (no tile), every wall cell -1, every zone cell 0.
    LevelBuilder(int width, int height);

    LevelBuilder& floor(int x, int y, int value);
    LevelBuilder& wallB(int x, int y, int value);
    LevelBuilder& wallA(int x, int y, int value);
    LevelBuilder& zone(int x, int y, int value);
    // The floor value and the zone of every cell of [x0, x1] x [y0, y1].
    LevelBuilder& room(int x0, int y0, int x1, int y1, int floorValue, int zoneValue);

    // Each returns the index the entry has in the file.
    int addObject(const GameObject& object);
    int addPlacement(int item, const std::vector<Pair>& pairs);
    int addZone(const std::vector<Pair>& entries);
    int addEvent(const Event& event);
    // More pairs for a placement or entries for a zone already added.
    LevelBuilder& addPlacementPairs(int placement, const std::vector<Pair>& pairs);
    LevelBuilder& addZoneEntries(int zone, const std::vector<Pair>& entries);
    int objectCount() const { return static_cast<int>(m_objects.size()); }
    int eventCount() const { return static_cast<int>(m_events.size()); }
    // Object index anew: one already added is replaced, a later one is
    // reached through copies of filler.
    int setObject(int index, const GameObject& object, const GameObject& filler);
    // Entries that come before the zone's others.
    LevelBuilder& prependZoneEntries(int zone, const std::vector<Pair>& entries);
    LevelBuilder& tail(const Bytes& bytes);

    // Damage: the values written instead of the real ones.
    LevelBuilder& setSize(int width, int height);
    LevelBuilder& setObjectCount(int n);
    LevelBuilder& setPlacementCount(int n);
    LevelBuilder& setPlacementPairCount(int placement, int n);
    LevelBuilder& setZoneCount(int n);
    LevelBuilder& setZoneEntryCount(int zone, int n);
    LevelBuilder& setEventCount(int n);
    LevelBuilder& setTailCount(int n);
    // Bytes written over the built file at offset (growing it when needed).
    LevelBuilder& patch(size_t offset, const Bytes& bytes);
    // The built file ends after n bytes.
    LevelBuilder& cutAt(size_t n);

    // Where each section starts in the built file (before patches and cuts).
    struct Layout {
        size_t layers = 2;
        size_t objects = 0;
        size_t placements = 0;
        size_t zones = 0;
        size_t events = 0;
        size_t tail = 0;
        size_t end = 0;
    };
    Layout layout() const;

    Bytes build() const;

    int width() const { return m_width; }
    int height() const { return m_height; }

    // A level package: entry 0 the level file, 1 the kinds, 2 the sprite.
    static PackageBuilder package(const Bytes& level, const Bytes& kinds, const Bytes& sprite);

private:
    size_t cell(int x, int y) const;
    Bytes body(Layout* where) const;

    int m_width;
    int m_height;
    std::vector<int> m_floor;
    std::vector<int> m_wallB;
    std::vector<int> m_wallA;
    std::vector<int> m_zone;
    std::vector<GameObject> m_objects;
    struct Placement {
        int item;
        std::vector<Pair> pairs;
        std::optional<int> count;
    };
    std::vector<Placement> m_placements;
    struct Zone {
        std::vector<Pair> entries;
        std::optional<int> count;
    };
    std::vector<Zone> m_zones;
    std::vector<Event> m_events;
    Bytes m_tail;
    std::optional<std::pair<int, int>> m_size;
    std::optional<int> m_objectCount;
    std::optional<int> m_placementCount;
    std::optional<int> m_zoneCount;
    std::optional<int> m_eventCount;
    std::optional<int> m_tailCount;
    std::vector<std::pair<size_t, Bytes>> m_patches;
    std::optional<size_t> m_cut;
};

// The object-kind table: u16 L, then L / 13 records of 13 bytes. The size
// fields are written in design units, as stored in the file.
class ObjectKindWriter {
public:
    using Bytes = std::vector<uint8_t>;

    struct Kind {
        int width = 0;    // u16
        int height = 0;   // u16
        int offsetX = 0;  // u16 (two's complement for a negative offset)
        int offsetY = 0;  // u16
        int extentX = 1;
        int extentY = 1;
        int wallType = 0;
        int blocks = 0;
        int flat = 0;
    };

    ObjectKindWriter& add(const Kind& kind);
    // Bytes after the records (counted in L unless setLength says otherwise).
    ObjectKindWriter& extra(const Bytes& bytes);
    ObjectKindWriter& setLength(int length);
    Bytes build() const;

private:
    Bytes m_records;
    std::optional<int> m_length;
};
