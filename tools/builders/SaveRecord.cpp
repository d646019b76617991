/*
 * Converts plain structs to 2048-byte record images and back. Each builder takes its base image by
 * value, brings it to full size and overwrites only the bytes it owns. The item, object, doodad
 * and event counts are not stored in a record, yet later offsets depend on them, so a parser must
 * be given the counts the record was built with. Builder and parser walk the bytes in the same
 * order, and a change to one needs the same change in the other.
 */
#include "tools/builders/SaveRecord.h"

#include <stdexcept>

namespace SaveRecord {

namespace {

uint8_t flag(bool value) { return value ? 1 : 0; }
// Negative values wrap to two's complement, so -1 is stored as 255 and signedAt reads it back as
// -1.
uint8_t low8(int32_t value) { return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFF); }
int8_t signedAt(const Bytes& r, int32_t i) { return static_cast<int8_t>(r[i]); }

// A builder that writes past the record is a broken test.
void checkFits(int32_t end) {
    // end is one past the last byte, so exactly 2048 still fits.
    if (end > static_cast<int32_t>(kRecordSize)) throw std::length_error("record past 2048 bytes");
}

// A unit's seven bytes, in the same order in a progress character block and
// a level state's unit record.
template <class Unit>
void putUnitBytes(Bytes& r, int32_t at, const Unit& u) {
    // Character and UnitRecord share these field names but no base type, hence the template. The
    // array order is the byte order and must match getUnitBytes.
    const int8_t values[] = {u.type,   u.cellX,        u.cellY, u.direction,
                             u.action, u.queuedAction, u.hp};
    for (int8_t v : values) r[at++] = low8(v);
}

template <class Unit>
void getUnitBytes(const Bytes& r, int32_t at, Unit& u) {
    int8_t* values[] = {&u.type,   &u.cellX,        &u.cellY, &u.direction,
                        &u.action, &u.queuedAction, &u.hp};
    for (int8_t* v : values) *v = signedAt(r, at++);
}

// The eleven values of bytes 27-37 (or A + 6 ...), then the item flags.
void putCharacter(Bytes& r, int32_t at, const Character& c) {
    putUnitBytes(r, at, c);
    at += 7;
    const int8_t values[] = {c.selectedItem, c.ownedItemCount, c.weapon, c.level};
    for (int8_t v : values) r[at++] = low8(v);
    for (bool owned : c.owned) r[at++] = flag(owned);
}

// items is the number of flags to read, which is separate from the stored ownedItemCount. The
// ammunition lies elsewhere and stays zero here.
Character getCharacter(const Bytes& r, int32_t at, int32_t items) {
    Character c;
    getUnitBytes(r, at, c);
    at += 7;
    int8_t* values[] = {&c.selectedItem, &c.ownedItemCount, &c.weapon, &c.level};
    for (int8_t* v : values) *v = signedAt(r, at++);
    for (int32_t i = 0; i < items; ++i) c.owned.push_back(r[at++] != 0);
    return c;
}

void putAmmo(Bytes& r, int32_t at, const std::array<int8_t, 6>& ammo) {
    for (int8_t a : ammo) r[at++] = low8(a);
}
std::array<int8_t, 6> getAmmo(const Bytes& r, int32_t at) {
    std::array<int8_t, 6> ammo{};
    for (int8_t& a : ammo) a = signedAt(r, at++);
    return ammo;
}

}  // namespace

Bytes buildOptions(const Options& o, Bytes base) {
    // A shorter base is padded with zeros and a longer one is cut.
    base.resize(kRecordSize);
    base[0] = flag(o.option0);
    base[1] = flag(o.savedGameExists);
    base[2] = flag(o.controlScheme);
    base[3] = flag(o.option3);
    return base;
}

// The size is not compared with 2048 here; at() throws std::out_of_range for a record of fewer
// than 4 bytes.
Options parseOptions(const Bytes& r) {
    Options o;
    o.option0 = r.at(0) == 1;
    o.savedGameExists = r.at(1) == 1;
    o.controlScheme = r.at(2) == 1;
    o.option3 = r.at(3) != 0;
    return o;
}

// 38 is the first character's start, 27, plus 11 value bytes; 17 is 6 ammunition bytes plus the
// second character's 11. With k1 = 3 and k2 = 2, a is 41, b is 60 and the end is 79.
ProgressLayout progressLayout(int32_t k1, int32_t k2) {
    const int32_t a = 38 + k1;
    return {a, a + 17 + k2};
}

Bytes buildProgress(const Progress& p, Bytes base) {
    base.resize(kRecordSize);
    Bytes& r = base;
    const auto k1 = static_cast<int32_t>(p.characters[0].owned.size());
    const auto k2 = static_cast<int32_t>(p.characters[1].owned.size());
    const ProgressLayout layout = progressLayout(k1, k2);
    // Has to come before the first write, since the indexing below is unchecked.
    checkFits(layout.end());
    r[0] = low8(p.level);
    r[1] = flag(p.storyFlag);
    for (int i = 0; i < 4; ++i) r[2 + i] = flag(p.levelVisited[i]);
    r[6] = flag(p.progressFlag1);
    r[7] = flag(p.progressFlag2);
    for (int i = 0; i < 3; ++i) r[8 + i] = low8(p.storyFlags[i]);
    for (int i = 0; i < 6; ++i) r[11 + i] = flag(p.storyState[i] != 0);
    // Elements 6-10 go to bytes 17-21 and 12-15 to bytes 22-25. Element 11 is not among them: it
    // is stored at b + 6, after the second character's ammunition.
    for (int i = 6; i <= 10; ++i) r[17 + i - 6] = low8(p.storyState[i]);
    for (int i = 12; i <= 15; ++i) r[22 + i - 12] = low8(p.storyState[i]);
    r[26] = low8(p.activeCharacter);
    putCharacter(r, 27, p.characters[0]);
    putAmmo(r, layout.a, p.characters[0].ammo);
    putCharacter(r, layout.a + 6, p.characters[1]);
    putAmmo(r, layout.b, p.characters[1].ammo);
    const int32_t b = layout.b;
    r[b + 6] = low8(p.storyState[11]);
    r[b + 7] = low8(p.playHours);
    r[b + 8] = low8(p.playMinutes);
    // The fraction of a second is lost: 61500 is stored as 61 and read back as 61000.
    r[b + 9] = low8(p.playMillis / 1000);
    // b + 10 is left as the base holds it.
    for (int i = 0; i < 4; ++i) {
        // High byte first: 1000 is stored as 3, 232. Only the low 16 bits are kept, so values from
        // -32768 to 32767 survive a round trip.
        const auto v = static_cast<uint32_t>(p.statistics[i]);
        r[b + 11 + 2 * i] = static_cast<uint8_t>((v >> 8) & 0xFF);
        r[b + 12 + 2 * i] = static_cast<uint8_t>(v & 0xFF);
    }
    return base;
}

std::optional<Progress> parseProgress(const Bytes& r, int32_t k1, int32_t k2) {
    if (r.size() != kRecordSize || k1 < 0 || k2 < 0) return std::nullopt;
    const ProgressLayout layout = progressLayout(k1, k2);
    if (layout.end() > static_cast<int32_t>(kRecordSize)) return std::nullopt;
    Progress p;
    p.level = signedAt(r, 0);
    p.storyFlag = r[1] != 0;
    for (int i = 0; i < 4; ++i) p.levelVisited[i] = r[2 + i] != 0;
    // Only 1 counts as set here, while storyFlag and levelVisited accept any nonzero byte. A
    // stored 2 is therefore false here and true there.
    p.progressFlag1 = r[6] == 1;
    p.progressFlag2 = r[7] == 1;
    for (int i = 0; i < 3; ++i) p.storyFlags[i] = signedAt(r, 8 + i);
    for (int i = 0; i < 6; ++i) p.storyState[i] = r[11 + i] == 1 ? 1 : 0;
    for (int i = 6; i <= 10; ++i) p.storyState[i] = signedAt(r, 17 + i - 6);
    for (int i = 12; i <= 15; ++i) p.storyState[i] = signedAt(r, 22 + i - 12);
    p.activeCharacter = signedAt(r, 26);
    // getCharacter returns a whole new Character, so the ammunition has to be filled in after this
    // assignment.
    p.characters[0] = getCharacter(r, 27, k1);
    p.characters[0].ammo = getAmmo(r, layout.a);
    p.characters[1] = getCharacter(r, layout.a + 6, k2);
    p.characters[1].ammo = getAmmo(r, layout.b);
    const int32_t b = layout.b;
    p.storyState[11] = signedAt(r, b + 6);
    p.playHours = signedAt(r, b + 7);
    p.playMinutes = signedAt(r, b + 8);
    // Read unsigned, unlike the hours and minutes: a byte of 200 gives 200000.
    p.playMillis = static_cast<int32_t>(r[b + 9]) * 1000;
    for (int i = 0; i < 4; ++i) {
        // The high byte carries the sign and the low byte is unsigned: FF FE gives -1 * 256 + 254
        // = -2.
        p.statistics[i] = signedAt(r, b + 11 + 2 * i) * 256 + r[b + 12 + 2 * i];
    }
    return p;
}

// Each object takes one byte for itself and one per doodad. Two objects with 2 and 0 doodads and 3
// events give 184 + 3 + 3 + 1 = 191.
int32_t LevelShape::bytes() const {
    int32_t n = kUnitRecordsEnd + events;
    for (int32_t d : doodadsPerObject) n += 1 + d;
    return n;
}

// Objects are counted from doodadVisible alone, which is why buildLevelState first checks that
// objectOn has the same length.
LevelShape shapeOf(const LevelState& state) {
    LevelShape shape;
    for (const auto& doodads : state.doodadVisible) {
        shape.doodadsPerObject.push_back(static_cast<int32_t>(doodads.size()));
    }
    shape.events = static_cast<int32_t>(state.eventUsed.size());
    return shape;
}

Bytes buildLevelState(const LevelState& s, Bytes base) {
    base.resize(kRecordSize);
    if (s.objectOn.size() != s.doodadVisible.size()) throw std::invalid_argument("object counts");
    checkFits(shapeOf(s).bytes());
    Bytes& r = base;
    for (int32_t u = 0; u < kStoredUnits; ++u) {
        const UnitRecord& unit = s.units[u];
        // Eight bytes per unit: the inPlay flag, then the seven shared unit bytes.
        const int32_t at = 8 * u;
        r[at] = flag(unit.inPlay);
        putUnitBytes(r, at + 1, unit);
    }
    int32_t at = kUnitRecordsEnd;
    // Each object's flag is followed directly by its own doodads, so one wrong doodad count shifts
    // everything after it.
    for (size_t o = 0; o < s.objectOn.size(); ++o) {
        r[at++] = flag(s.objectOn[o]);
        for (bool visible : s.doodadVisible[o]) r[at++] = flag(visible);
    }
    for (bool used : s.eventUsed) r[at++] = flag(used);
    return base;
}

// Both checks come first because the reads below are unchecked; shape gives the only boundaries
// between objects, doodads and events.
std::optional<LevelState> parseLevelState(const Bytes& r, const LevelShape& shape) {
    if (r.size() != kRecordSize || shape.bytes() > static_cast<int32_t>(kRecordSize)) {
        return std::nullopt;
    }
    LevelState s;
    for (int32_t u = 0; u < kStoredUnits; ++u) {
        UnitRecord& unit = s.units[u];
        const int32_t at = 8 * u;
        unit.inPlay = r[at] != 0;
        getUnitBytes(r, at + 1, unit);
    }
    int32_t at = kUnitRecordsEnd;
    for (int32_t doodads : shape.doodadsPerObject) {
        s.objectOn.push_back(r[at++] != 0);
        std::vector<bool> visible;
        for (int32_t d = 0; d < doodads; ++d) visible.push_back(r[at++] != 0);
        s.doodadVisible.push_back(visible);
    }
    for (int32_t e = 0; e < shape.events; ++e) s.eventUsed.push_back(r[at++] != 0);
    return s;
}

}  // namespace SaveRecord
