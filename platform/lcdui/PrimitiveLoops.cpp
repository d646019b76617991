/*
 * Fills rectangles and draws lines in rows of 16-bit pixels, either storing a ready RGB565 value
 * or mixing a colour into what is there. Nothing here clips: the caller passes the address of a
 * pixel inside the surface and an extent that stays inside it. Blended rectangles run through
 * forEachPixel, while both line functions share walkLine, which finds the addresses and leaves the
 * pixel operation to a callable. Opaque rectangles have their own loop of wide aligned stores.
 */
#include "platform/lcdui/PrimitiveLoops.h"

#include <cstdlib>
#include <cstring>

#include "platform/lcdui/PixelFormat.h"
#include "wince/TargetClones.h"
#include "runtime/PendingException.h"

namespace {

using V8u16 = uint16_t __attribute__((vector_size(16)));

// Applies op to every pixel of the rectangle, eight at a time along a row.
template <class Op>
void forEachPixel(uint16_t* first, int32_t w, int32_t h, intptr_t pitch, Op op) {
    auto* base = reinterpret_cast<uint8_t*>(first);
    for (int32_t row = 0; row < h; ++row) {
        uint8_t* p = base + row * pitch;
        int32_t i = 0;
        // The memcpy calls let a row start at an address that is not 16-byte aligned. op gets a
        // vector here and a plain uint16_t in the tail, so it must work for both; 19 pixels make
        // two blocks and three single calls.
        for (; i + 8 <= w; i += 8, p += 16) {
            V8u16 v;
            memcpy(&v, p, sizeof v);
            v = op(v);
            memcpy(p, &v, sizeof v);
        }
        for (; i < w; ++i, p += 2) {
            uint16_t v;
            memcpy(&v, p, 2);
            v = op(v);
            memcpy(p, &v, 2);
        }
    }
}

// Walks the Bresenham line and hands each pixel's address to plot.
template <class Plot>
void walkLine(uint16_t* first, int32_t dx, int32_t dy, intptr_t pitch, Plot plot) {
    const int64_t adx = std::llabs(dx);
    const int64_t ady = std::llabs(dy);
    const bool xMajor = adx >= ady;
    const int64_t major = xMajor ? adx : ady;
    const int64_t minor2 = 2 * (xMajor ? ady : adx);
    const intptr_t xStep = dx < 0 ? -2 : 2;
    const intptr_t yStep = dy < 0 ? -pitch : pitch;
    const intptr_t majorStep = xMajor ? xStep : yStep;
    const intptr_t minorStep = xMajor ? yStep : xStep;
    // For dx 5, dy 2 err starts at 4 - 5 = -1, becomes 3 after the first pixel, and the minor
    // steps follow the second and fourth pixels: (0,0) (1,0) (2,1) (3,1) (4,2) (5,2).
    int64_t err = minor2 - major;
    intptr_t offset = 0;
    auto* base = reinterpret_cast<uint8_t*>(first);
    for (int64_t n = 0;; ++n) {
        plot(base + offset);
        // Leaving before the step draws the end point and, for dx = dy = 0, exactly one pixel.
        if (n == major) break;
        offset += majorStep;
        if (err >= 0) {
            offset += minorStep;
            err -= 2 * major;
        }
        err += minor2;
    }
}

}  // namespace

// Built for AVX2 as well as the baseline, chosen at load time: full-screen
// fills are bound by store width.
IRONFALL_AVX2_CLONES void FillRect16(uint16_t* first, int32_t w,
                                                                  int32_t h, intptr_t pitch,
                                                                  uint16_t value) {
    if (h <= 0) {
        ObjectRuntime::report("FillRect16 h > 0");
        return;
    }
    using V16u16 = uint16_t __attribute__((vector_size(32)));
    const V16u16 fill = V16u16{} + value;
    auto* base = reinterpret_cast<uint8_t*>(first);
    // Whole-width rectangles are one run of pixels.
    if (pitch == intptr_t{w} * 2) {
        // 240 by 320 with a pitch of 480 becomes one row of 76800 pixels, so the alignment and
        // tail loops run once instead of per row.
        w *= h;
        h = 1;
    }
    for (int32_t row = 0; row < h; ++row) {
        uint8_t* p = base + row * pitch;
        uint8_t* const end = p + intptr_t{w} * 2;
        // Pixels up to a 32-byte boundary, then aligned blocks of 128 bytes.
        while (p < end && (reinterpret_cast<uintptr_t>(p) & 31) != 0) {
            memcpy(p, &value, 2);
            p += 2;
        }
        for (; end - p >= 128; p += 128) {
            auto* a = static_cast<uint8_t*>(__builtin_assume_aligned(p, 32));
            memcpy(a, &fill, 32);
            memcpy(a + 32, &fill, 32);
            memcpy(a + 64, &fill, 32);
            memcpy(a + 96, &fill, 32);
        }
        // From an aligned start, 100 pixels are 200 bytes: one 128-byte block, two of 32, then
        // four single pixels.
        for (; end - p >= 32; p += 32) memcpy(__builtin_assume_aligned(p, 32), &fill, 32);
        for (; p < end; p += 2) memcpy(p, &value, 2);
    }
}

void FillRectBlend16(uint16_t* first, int32_t w, int32_t h, intptr_t pitch, uint32_t argb) {
    const uint16_t colourPart = PixelFormat::fillColourPart(argb);
    // The weight of the old pixel: alpha 0 gives 256, which returns each channel exactly after the
    // shift by 8, and alpha 128 gives 128, so a red of 31 becomes 15.
    const uint16_t g = static_cast<uint16_t>(256 - (argb >> 24));
    // The products stay within 16 bits: 63 * 256 < 65536.
    forEachPixel(first, w, h, pitch, [=](auto old) {
        using T = decltype(old);
        const T r = static_cast<T>((((old >> 11) * g) >> 8) << 11);
        const T gr = static_cast<T>(((((old >> 5) & 63) * g) >> 8) << 5);
        const T b = static_cast<T>(((old & 31) * g) >> 8);
        return static_cast<T>((r | gr | b) + colourPart);
    });
}

void DrawLine16(uint16_t* first, int32_t dx, int32_t dy, intptr_t pitch, uint16_t value) {
    walkLine(first, dx, dy, pitch, [value](uint8_t* p) { memcpy(p, &value, 2); });
}

void DrawLineBlend16(uint16_t* first, int32_t dx, int32_t dy, intptr_t pitch, uint16_t value,
                     int32_t alpha) {
    // The colour is split once, before the walk, because blendA takes separate channels for each
    // pixel.
    const int32_t r5 = value >> 11;
    const int32_t g6 = (value >> 5) & 63;
    const int32_t b5 = value & 31;
    walkLine(first, dx, dy, pitch, [=](uint8_t* p) {
        uint16_t old;
        memcpy(&old, p, 2);
        const uint16_t v = PixelFormat::blendA(old, r5, g6, b5, alpha);
        memcpy(p, &v, 2);
    });
}
