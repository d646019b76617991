// The stage a level script plays on in the tests: the frame world on a map
// of 72 x 50 cells (the largest a level has) with as many game objects,
// doodads and level events as any script names, all present, on and unused,
// for game level n. Scripts name objects up to 545 and events up to 165.
#pragma once

#include <cstdint>

class cGame;

namespace script_stage {

constexpr int32_t kWidth = 72;
constexpr int32_t kHeight = 50;
constexpr int32_t kObjects = 560;
constexpr int32_t kDoodadsPerObject = 8;
constexpr int32_t kEvents = 170;
// Each character's item list, none owned.
constexpr int32_t kItems = 48;
// The seed the stage's random draws start from.
constexpr int64_t kSeed = 1;
// A character's starting hit points.
constexpr int8_t kCharacterHp = 16;

void build(cGame* game, int32_t level);
// The code a script's lock opens on (the script's own constant); null for
// a script without a lock.
const char16_t* lockCode(int32_t id);

}  // namespace script_stage
