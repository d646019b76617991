// Deterministic sample data for packed entries: noise, text-like, run-heavy
// and sprite-like (indexed pixel rows) bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PackageSamples {
std::vector<uint8_t> random(size_t n, uint32_t seed = 1);
std::vector<uint8_t> textLike(size_t n, uint32_t seed = 2);
std::vector<uint8_t> runHeavy(size_t n, uint32_t seed = 3);
std::vector<uint8_t> spriteLike(size_t n, uint32_t seed = 4);
}  // namespace PackageSamples
