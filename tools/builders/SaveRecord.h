// The game's three save records (options, progress, level state) built and
// parsed byte for byte from their layout tables, independently of the game
// code that writes them. Every record is a 2048-byte image; the bytes a
// layout does not name are taken from the base image given to a builder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SaveRecord {

inline constexpr size_t kRecordSize = 2048;
using Bytes = std::vector<uint8_t>;

inline Bytes zeros() { return Bytes(kRecordSize, 0); }

// ---- options ---------------------------------------------------------------
struct Options {
    bool option0 = false;
    bool savedGameExists = false;
    bool controlScheme = false;
    bool option3 = false;
    bool operator==(const Options&) const = default;
};
Bytes buildOptions(const Options& options, Bytes base = zeros());
// Bytes 0-2 are set only when 1, byte 3 when not 0.
Options parseOptions(const Bytes& record);

// ---- progress ----------------------------------------------------------------
struct Character {
    int8_t type = 0;
    int8_t cellX = 0;
    int8_t cellY = 0;
    int8_t direction = 0;
    int8_t action = 0;
    int8_t queuedAction = 0;
    int8_t hp = 0;
    int8_t selectedItem = 0;
    int8_t ownedItemCount = 0;
    int8_t weapon = 0;
    int8_t level = 0;
    std::vector<bool> owned;  // one per item of the character
    std::array<int8_t, 6> ammo{};
    bool operator==(const Character&) const = default;
};

struct Progress {
    int8_t level = 0;
    bool storyFlag = false;
    std::array<bool, 4> levelVisited{};
    bool progressFlag1 = false;
    bool progressFlag2 = false;
    std::array<int8_t, 3> storyFlags{};
    // Elements 0-5 are flags (1 or 0), the others signed bytes.
    std::array<int8_t, 16> storyState{};
    int8_t activeCharacter = 1;
    std::array<Character, 2> characters;
    int8_t playHours = 0;
    int8_t playMinutes = 0;
    int32_t playMillis = 0;  // saved as whole seconds
    std::array<int32_t, 4> statistics{};
    bool operator==(const Progress&) const = default;
};

// The offsets of the two item-count dependent blocks.
struct ProgressLayout {
    int32_t a;  // 38 + k1: character 1's ammunition
    int32_t b;  // a + 17 + k2: character 2's ammunition
    int32_t end() const { return b + 19; }
};
ProgressLayout progressLayout(int32_t k1, int32_t k2);

// The item counts are those of characters[0].owned and characters[1].owned.
Bytes buildProgress(const Progress& progress, Bytes base = zeros());
// Reads as the game reads back: flags by their own rule, signed and
// unsigned bytes, seconds times 1000. Empty when the record is not 2048
// bytes or the counts do not fit.
std::optional<Progress> parseProgress(const Bytes& record, int32_t k1, int32_t k2);

// ---- level state -------------------------------------------------------------
struct UnitRecord {
    bool inPlay = false;
    int8_t type = 0;
    int8_t cellX = 0;
    int8_t cellY = 0;
    int8_t direction = 0;
    int8_t action = 0;
    int8_t queuedAction = 0;
    int8_t hp = 0;
    bool operator==(const UnitRecord&) const = default;
};

inline constexpr int32_t kStoredUnits = 23;  // unit slots 2 to 24
inline constexpr int32_t kUnitRecordsEnd = 8 * kStoredUnits;

struct LevelState {
    std::array<UnitRecord, kStoredUnits> units{};
    std::vector<bool> objectOn;
    std::vector<std::vector<bool>> doodadVisible;  // per object
    std::vector<bool> eventUsed;
    bool operator==(const LevelState&) const = default;
};

// The counts the parser needs: doodads per object, and the events.
struct LevelShape {
    std::vector<int32_t> doodadsPerObject;
    int32_t events = 0;
    int32_t bytes() const;  // 184 + objects + doodads + events
};
LevelShape shapeOf(const LevelState& state);

Bytes buildLevelState(const LevelState& state, Bytes base = zeros());
// Empty when the record is not 2048 bytes or the shape does not fit.
std::optional<LevelState> parseLevelState(const Bytes& record, const LevelShape& shape);

}  // namespace SaveRecord
