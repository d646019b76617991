// Canonical PCM WAVE files: the 44-byte RIFF header and the samples after it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace WaveFile {

// pcm holds whole frames of little-endian samples; declaredData, when given,
// is written as the data chunk's size instead of pcm's (for damaged files).
std::vector<uint8_t> build(uint32_t rate, uint16_t channels, uint16_t bits, const std::vector<uint8_t>& pcm,
                           std::optional<uint32_t> declaredData = std::nullopt);

}  // namespace WaveFile
