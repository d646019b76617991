#include "wince/Stretch.h"

#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace wince {

namespace {

#if defined(__x86_64__)
// Sixteen pixels a step through the column table, as 32-bit gathers whose
// low halves are the pixels: every column below gathered must have one more
// pixel after it in the row. Returns how many pixels it wrote.
__attribute__((target("avx2"))) size_t gatherRow16(const uint16_t* from, uint16_t* to,
                                                   const int* columns, size_t n) {
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    size_t x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x));
        const __m256i second =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x + 8));
        const __m256i a = _mm256_and_si256(
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(from), first, 2), low);
        const __m256i b = _mm256_and_si256(
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(from), second, 2), low);
        // The pack interleaves the halves of a and b by 128-bit lane.
        const __m256i pixels = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), pixels);
    }
    return x;
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// One row of 16-bit pixels through the column table; gathered are the
// first `gathered` columns, each with a pixel after it in the source row.
void sampleRow16(const uint8_t* in, uint8_t* out, const std::vector<int>& columns,
                 size_t gathered) {
    const auto* from = reinterpret_cast<const uint16_t*>(in);
    auto* to = reinterpret_cast<uint16_t*>(out);
    const size_t n = columns.size();
    size_t x = 0;
#if defined(__x86_64__)
    if (gathered >= 16 && hasAvx2()) x = gatherRow16(from, to, columns.data(), gathered);
#else
    (void)gathered;
#endif
    for (; x < n; ++x) to[x] = from[columns[x]];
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
    // The leading columns that have a pixel after them (the table ascends).
    size_t gathered = 0;
    if (from.width != to.width) {
        columns.resize(static_cast<size_t>(to.width));
        for (int x = 0; x < to.width; ++x) {
            const int column = static_cast<int>(int64_t{x} * from.width / to.width);
            columns[static_cast<size_t>(x)] = column;
            if (column + 1 < from.width) gathered = static_cast<size_t>(x) + 1;
        }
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
            sampleRow16(in, out, columns, gathered);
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
