// The one log line for a number outside a sprite's tables.
#pragma once

#include <cstdint>

namespace SpriteReport {

// "ASprite: <what> <n> outside 0..<count - 1>"; the same report for the same
// sprite is not repeated back to back.
void range(const void* sprite, const char* what, int32_t n, int32_t count);

}  // namespace SpriteReport
