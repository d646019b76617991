#include "wince/Stretch.h"

#include <cstring>

namespace wince {

void stretchNearest(const PixelBlock& from, const PixelBlock& to, int bytesPerPixel) {
    if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return;
    const size_t pixel = static_cast<size_t>(bytesPerPixel);
    for (int y = 0; y < to.height; ++y) {
        const int sy = static_cast<int>(int64_t{y} * from.height / to.height);
        const uint8_t* in = from.bits + sy * from.stride;
        uint8_t* out = to.bits + y * to.stride;
        if (from.width == to.width) {
            memcpy(out, in, static_cast<size_t>(to.width) * pixel);
            continue;
        }
        for (int x = 0; x < to.width; ++x) {
            const int sx = static_cast<int>(int64_t{x} * from.width / to.width);
            memcpy(out + static_cast<size_t>(x) * pixel, in + static_cast<size_t>(sx) * pixel, pixel);
        }
    }
}

}  // namespace wince
