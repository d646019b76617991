/*
 * Writes the RIFF header field by field, lowest byte first, and appends the samples unchanged.
 */
#include "tools/builders/WaveFile.h"

namespace WaveFile {

namespace {
void put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void tag(std::vector<uint8_t>& out, const char* name) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(name[i]));
}
}  // namespace

std::vector<uint8_t> build(uint32_t rate, uint16_t channels, uint16_t bits, const std::vector<uint8_t>& pcm,
                           std::optional<uint32_t> declaredData) {
    // Bytes per frame across all channels: 16-bit stereo gives 4.
    const uint32_t block = channels * bits / 8;
    const uint32_t data = static_cast<uint32_t>(pcm.size());
    std::vector<uint8_t> out;
    tag(out, "RIFF");
    // 36 counts the header bytes after this field: 4 for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header. It follows the real size even when declaredData is given.
    put(out, 36 + data, 4);
    tag(out, "WAVE");
    tag(out, "fmt ");
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, channels, 2);
    put(out, rate, 4);
    put(out, rate * block, 4);
    put(out, block, 2);
    put(out, bits, 2);
    tag(out, "data");
    put(out, declaredData.value_or(data), 4);
    out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

}  // namespace WaveFile
