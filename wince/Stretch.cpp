#include "wince/Stretch.h"

#include <cstring>
#include <vector>

namespace wince {

namespace {

// One row of 16-bit pixels through the column table.
void sampleRow16(const uint8_t* in, uint8_t* out, const std::vector<int>& columns) {
    const auto* from = reinterpret_cast<const uint16_t*>(in);
    auto* to = reinterpret_cast<uint16_t*>(out);
    const size_t n = columns.size();
    for (size_t x = 0; x < n; ++x) to[x] = from[columns[x]];
}

}  // namespace

void stretchNearest(const PixelBlock& from, const PixelBlock& to, int bytesPerPixel) {
    if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return;
    const size_t pixel = static_cast<size_t>(bytesPerPixel);
    const int64_t rowBytes64 = int64_t{to.width} * bytesPerPixel;
    if (from.width == to.width && from.height == to.height && from.stride == to.stride &&
        (from.stride == rowBytes64 || from.stride == -rowBytes64)) {
        // Rows that follow each other without a gap on both sides, in the
        // same order: one copy from the lowest row up.
        const int64_t last = from.stride * (to.height - 1);
        const int64_t lowest = last < 0 ? last : 0;
        memcpy(to.bits + lowest, from.bits + lowest, static_cast<size_t>(rowBytes64) * to.height);
        return;
    }
    std::vector<int> columns;
    if (from.width != to.width) {
        columns.resize(static_cast<size_t>(to.width));
        for (int x = 0; x < to.width; ++x)
            columns[static_cast<size_t>(x)] = static_cast<int>(int64_t{x} * from.width / to.width);
    }
    // 16-bit rows are read and written as such when both blocks are aligned.
    const bool aligned16 = pixel == 2 && reinterpret_cast<uintptr_t>(from.bits) % 2 == 0 &&
                           reinterpret_cast<uintptr_t>(to.bits) % 2 == 0 && from.stride % 2 == 0 &&
                           to.stride % 2 == 0;
    int previousSource = -1;
    const uint8_t* previousOut = nullptr;
    for (int y = 0; y < to.height; ++y) {
        const int sy = static_cast<int>(int64_t{y} * from.height / to.height);
        const uint8_t* in = from.bits + sy * from.stride;
        uint8_t* out = to.bits + y * to.stride;
        const size_t rowBytes = static_cast<size_t>(to.width) * pixel;
        if (sy == previousSource) {
            // A source row sampled again: the row just made is the same.
            memcpy(out, previousOut, rowBytes);
        } else if (from.width == to.width) {
            memcpy(out, in, rowBytes);
        } else if (aligned16) {
            sampleRow16(in, out, columns);
        } else {
            for (int x = 0; x < to.width; ++x) {
                memcpy(out + static_cast<size_t>(x) * pixel,
                       in + static_cast<size_t>(columns[static_cast<size_t>(x)]) * pixel, pixel);
            }
        }
        previousSource = sy;
        previousOut = out;
    }
}

}  // namespace wince
