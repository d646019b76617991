// Nearest-pixel stretch between two pixel blocks of one pixel size, shared by
// GDI's StretchBlt and DirectDraw's Blt.
#pragma once

#include <cstdint>

namespace wince {

struct PixelBlock {
    uint8_t* bits;  // first pixel of the block
    int width;
    int height;
    int64_t stride;  // bytes from one row to the next (negative: bottom-up)
};

// Destination pixel (x, y) takes source pixel (x * sw / dw, y * sh / dh);
// rows of equal width are copied whole.
void stretchNearest(const PixelBlock& from, const PixelBlock& to, int bytesPerPixel);

}  // namespace wince
