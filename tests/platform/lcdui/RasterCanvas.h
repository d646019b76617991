// A 16-bit drawing target without managed objects, for the renderer tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/lcdui/PixelFormat.h"
#include "platform/lcdui/Raster.h"

struct RasterCanvas {
    // Rows are padded to a multiple of four bytes: w = 41 gives (82 + 3) & ~3 = 84 bytes, so 42
    // pixels a row, the last one padding.
    RasterCanvas(int32_t w, int32_t h, uint16_t fill = 0, int32_t type = PixelFormat::kRgb565)
        : width(w),
          height(h),
          stride((2 * w + 3) & ~3),
          pixels(static_cast<size_t>(stride / 2) * h, fill) {
        pixelType = type;
        state.reset(w, h);
    }

    PixelSurface surface() { return {pixels.data(), width, height, stride, pixelType}; }
    Raster raster() { return Raster(surface(), state); }
    uint16_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * (stride / 2) + x)]; }
    // Pixels that differ from v.
    int countNot(uint16_t v) const {
        // Padding pixels at the row ends are not counted.
        int n = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (pixels[static_cast<size_t>(y * (stride / 2) + x)] != v) ++n;
        return n;
    }

    int32_t width;
    int32_t height;
    // Must stay declared before pixels: members initialise in declaration order, and the
    // constructor sizes that vector from this value.
    int32_t stride;
    int32_t pixelType;
    std::vector<uint16_t> pixels;
    GraphicsState state{};
};
