/*
 * Holds a level as grids and lists that chained calls edit, and serialises them in a single pass,
 * body(). Both layout() and build() run that pass, so the reported offsets agree with the bytes;
 * build() then applies the patches and finally the cut. Count overrides change the number written,
 * not the records that follow it. The object-kind table is written by a class of its own, and
 * package() joins both tables with a sprite.
 */
#include "tools/builders/LevelBuilder.h"

#include <algorithm>

#include "tools/builders/PackageBuilder.h"

namespace {

// Keeps the low 8 bits, so -1 is written as FF and a bool as 0 or 1.
void s8(LevelBuilder::Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
}
void s16(LevelBuilder::Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
// Writes four bytes per pair and no count; the caller writes that first, in 16 bits for a
// placement but 8 for a zone.
void pairs(LevelBuilder::Bytes& out, const std::vector<LevelBuilder::Pair>& list) {
    for (const LevelBuilder::Pair& p : list) {
        s16(out, p.key);
        s16(out, p.event);
    }
}

}  // namespace

// The other layers take their size from m_floor, so it must stay declared before them in the
// class. A negative width * height gives empty layers.
LevelBuilder::LevelBuilder(int width, int height)
    : m_width(width),
      m_height(height),
      m_floor(static_cast<size_t>(std::max(width * height, 0)), 127),
      m_wallB(m_floor.size(), -1),
      m_wallA(m_floor.size(), -1),
      m_zone(m_floor.size(), 0) {}

size_t LevelBuilder::cell(int x, int y) const {
    // Cells run down a column before moving to the next x: with height 6, (2, 3) is 2 * 6 + 3 =
    // 15. Keep y below the height, since (0, 6) is the same cell as (1, 0).
    return static_cast<size_t>(x * m_height + y);
}

LevelBuilder& LevelBuilder::floor(int x, int y, int value) {
    // at() throws when the index lies past the end of the layer.
    m_floor.at(cell(x, y)) = value;
    return *this;
}
LevelBuilder& LevelBuilder::wallB(int x, int y, int value) {
    m_wallB.at(cell(x, y)) = value;
    return *this;
}
LevelBuilder& LevelBuilder::wallA(int x, int y, int value) {
    m_wallA.at(cell(x, y)) = value;
    return *this;
}
LevelBuilder& LevelBuilder::zone(int x, int y, int value) {
    m_zone.at(cell(x, y)) = value;
    return *this;
}
LevelBuilder& LevelBuilder::room(int x0, int y0, int x1, int y1, int floorValue, int zoneValue) {
    // Both corners are included, so equal corners set one cell and reversed ones set nothing.
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) floor(x, y, floorValue).zone(x, y, zoneValue);
    }
    return *this;
}

int LevelBuilder::addObject(const GameObject& object) {
    m_objects.push_back(object);
    return static_cast<int>(m_objects.size()) - 1;
}
int LevelBuilder::addPlacement(int item, const std::vector<Pair>& list) {
    // An empty count means that the real number of pairs is written, including those added later.
    m_placements.push_back({item, list, std::nullopt});
    return static_cast<int>(m_placements.size()) - 1;
}
int LevelBuilder::addZone(const std::vector<Pair>& entries) {
    m_zones.push_back({entries, std::nullopt});
    return static_cast<int>(m_zones.size()) - 1;
}
int LevelBuilder::addEvent(const Event& event) {
    m_events.push_back(event);
    return static_cast<int>(m_events.size()) - 1;
}
LevelBuilder& LevelBuilder::addPlacementPairs(int placement, const std::vector<Pair>& pairs) {
    auto& list = m_placements.at(static_cast<size_t>(placement)).pairs;
    list.insert(list.end(), pairs.begin(), pairs.end());
    return *this;
}
LevelBuilder& LevelBuilder::addZoneEntries(int zone, const std::vector<Pair>& entries) {
    auto& list = m_zones.at(static_cast<size_t>(zone)).entries;
    list.insert(list.end(), entries.begin(), entries.end());
    return *this;
}
// With 2 objects, index 4 appends fillers at 2, 3 and 4 and then overwrites the last, leaving 5
// objects. A negative index skips the loop and makes at() throw.
int LevelBuilder::setObject(int index, const GameObject& object, const GameObject& filler) {
    while (objectCount() <= index) m_objects.push_back(filler);
    m_objects.at(static_cast<size_t>(index)) = object;
    return index;
}
LevelBuilder& LevelBuilder::prependZoneEntries(int zone, const std::vector<Pair>& entries) {
    auto& list = m_zones.at(static_cast<size_t>(zone)).entries;
    // A later call lands in front of an earlier one, while each list keeps its own order.
    list.insert(list.begin(), entries.begin(), entries.end());
    return *this;
}
LevelBuilder& LevelBuilder::tail(const Bytes& bytes) {
    m_tail = bytes;
    return *this;
}

LevelBuilder& LevelBuilder::setSize(int width, int height) {
    // Changes just the two size bytes; the layers keep the dimensions given to the constructor.
    m_size = {width, height};
    return *this;
}
LevelBuilder& LevelBuilder::setObjectCount(int n) {
    m_objectCount = n;
    return *this;
}
LevelBuilder& LevelBuilder::setPlacementCount(int n) {
    m_placementCount = n;
    return *this;
}
LevelBuilder& LevelBuilder::setPlacementPairCount(int placement, int n) {
    // This override is stored in the placement itself, so the placement must have been added
    // first; at() throws otherwise.
    m_placements.at(static_cast<size_t>(placement)).count = n;
    return *this;
}
LevelBuilder& LevelBuilder::setZoneCount(int n) {
    m_zoneCount = n;
    return *this;
}
LevelBuilder& LevelBuilder::setZoneEntryCount(int zone, int n) {
    m_zones.at(static_cast<size_t>(zone)).count = n;
    return *this;
}
LevelBuilder& LevelBuilder::setEventCount(int n) {
    m_eventCount = n;
    return *this;
}
LevelBuilder& LevelBuilder::setTailCount(int n) {
    m_tailCount = n;
    return *this;
}
LevelBuilder& LevelBuilder::patch(size_t offset, const Bytes& bytes) {
    m_patches.emplace_back(offset, bytes);
    return *this;
}
LevelBuilder& LevelBuilder::cutAt(size_t n) {
    m_cut = n;
    return *this;
}

LevelBuilder::Bytes LevelBuilder::body(Layout* where) const {
    Bytes out;
    Layout at;
    s8(out, m_size ? m_size->first : m_width);
    s8(out, m_size ? m_size->second : m_height);
    // The layers take 1 + 2 + 2 + 1 bytes per cell, so a 10 by 6 level has its objects at 2 + 60 *
    // 6 = 362.
    for (int v : m_floor) s8(out, v);
    for (int v : m_wallB) s16(out, v);
    for (int v : m_wallA) s16(out, v);
    for (int v : m_zone) s8(out, v);

    // Each section's offset is taken before its count is written, so it points at the count and
    // can be used to patch it.
    at.objects = out.size();
    s16(out, m_objectCount.value_or(static_cast<int>(m_objects.size())));
    for (const GameObject& o : m_objects) {
        s8(out, o.kind);
        s8(out, o.x);
        s8(out, o.y);
        s8(out, o.wallGroup);
        s8(out, o.isOn);
        s8(out, o.usable);
        s8(out, o.mirrored);
        // An object takes 8 bytes and each doodad 5 more, so two doodads make 18.
        s8(out, o.doodadCount.value_or(static_cast<int>(o.doodads.size())));
        for (const Doodad& d : o.doodads) {
            s8(out, d.frame);
            s8(out, d.offsetX);
            s8(out, d.offsetY);
            s8(out, d.visible);
            s8(out, d.mirrored);
        }
    }

    at.placements = out.size();
    s8(out, m_placementCount.value_or(static_cast<int>(m_placements.size())));
    for (const Placement& p : m_placements) {
        s8(out, p.item);
        s16(out, p.count.value_or(static_cast<int>(p.pairs.size())));
        pairs(out, p.pairs);
    }

    at.zones = out.size();
    s8(out, m_zoneCount.value_or(static_cast<int>(m_zones.size())));
    for (const Zone& z : m_zones) {
        s8(out, z.count.value_or(static_cast<int>(z.entries.size())));
        pairs(out, z.entries);
    }

    at.events = out.size();
    s16(out, m_eventCount.value_or(static_cast<int>(m_events.size())));
    // Event records have a fixed size of 7 bytes, so event i starts at at.events + 2 + 7 * i.
    for (const Event& e : m_events) {
        s8(out, e.kind);
        s8(out, e.subject);
        s8(out, e.repeatable);
        s16(out, e.param1);
        s16(out, e.param2);
    }

    at.tail = out.size();
    // The tail count is in bytes, as the tail is kept without any structure.
    s16(out, m_tailCount.value_or(static_cast<int>(m_tail.size())));
    out.insert(out.end(), m_tail.begin(), m_tail.end());
    at.end = out.size();
    if (where != nullptr) *where = at;
    return out;
}

LevelBuilder::Layout LevelBuilder::layout() const {
    Layout at;
    // Serialises the whole level and drops the bytes, keeping just the positions.
    body(&at);
    return at;
}

LevelBuilder::Bytes LevelBuilder::build() const {
    Bytes out = body(nullptr);
    for (const auto& [offset, bytes] : m_patches) {
        // A patch past the end leaves zeros in the gap: 2 bytes at offset 12 of a 10-byte file
        // make it 14 long. Patches run in call order, so the later one wins where two overlap.
        if (out.size() < offset + bytes.size()) out.resize(offset + bytes.size());
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<ptrdiff_t>(offset));
    }
    // The cut comes last, so it also removes patched bytes; it can shorten the file but not extend
    // it.
    if (m_cut && *m_cut < out.size()) out.resize(*m_cut);
    return out;
}

PackageBuilder LevelBuilder::package(const Bytes& level, const Bytes& kinds, const Bytes& sprite) {
    PackageBuilder p;
    // The order of these calls sets the entry numbers, and each entry is stored as given, with
    // type byte 0.
    p.add(0, level).add(0, kinds).add(0, sprite);
    return p;
}

ObjectKindWriter& ObjectKindWriter::add(const Kind& k) {
    // Four 16-bit fields and five single bytes make up the 13-byte record; an offset of -3 is
    // written as FF FD.
    for (int v : {k.width, k.height, k.offsetX, k.offsetY}) {
        m_records.push_back(static_cast<uint8_t>(v >> 8));
        m_records.push_back(static_cast<uint8_t>(v));
    }
    for (int v : {k.extentX, k.extentY, k.wallType, k.blocks, k.flat}) {
        m_records.push_back(static_cast<uint8_t>(v));
    }
    return *this;
}

ObjectKindWriter& ObjectKindWriter::extra(const Bytes& bytes) {
    // These bytes share the buffer with the records, so a kind added afterwards comes behind them.
    m_records.insert(m_records.end(), bytes.begin(), bytes.end());
    return *this;
}

ObjectKindWriter& ObjectKindWriter::setLength(int length) {
    m_length = length;
    return *this;
}

ObjectKindWriter::Bytes ObjectKindWriter::build() const {
    // The length leaves out its own two bytes: two kinds give 26, written 00 1A.
    const int length = m_length.value_or(static_cast<int>(m_records.size()));
    Bytes out{static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    out.insert(out.end(), m_records.begin(), m_records.end());
    return out;
}
