// The level scripts that code outside the scripts names by id, and the
// groups of them it tests.
#pragma once

#include <cstdint>

namespace ScriptId {

inline constexpr int32_t SCRIPT_70 = 70;
inline constexpr int32_t SCRIPT_120 = 120;
inline constexpr int32_t SCRIPT_171 = 171;
inline constexpr int32_t SCRIPT_172 = 172;
inline constexpr int32_t SCRIPT_180 = 180;
inline constexpr int32_t SCRIPT_181 = 181;
inline constexpr int32_t SCRIPT_182 = 182;
// Its step 31 ends a skip.
inline constexpr int32_t SCRIPT_540 = 540;
// Started by a cheat; in phase 1 the in-game frame runs it alone.
inline constexpr int32_t SCRIPT_731 = 731;

// Scripts whose end chains into the next one: a skip goes on through them.
constexpr bool chainsOn(int32_t id) {
    return id == SCRIPT_171 || id == SCRIPT_172 || id == SCRIPT_181 || id == SCRIPT_182;
}
// Scripts that hold the screen also while they set up or wait.
constexpr bool holdsScreen(int32_t id) {
    return id == SCRIPT_180 || id == SCRIPT_181 || id == SCRIPT_182;
}
// Scripts in whose last phase the characters cannot be switched.
constexpr bool blocksSwitch(int32_t id) { return id == SCRIPT_70 || id == SCRIPT_120; }

}  // namespace ScriptId
