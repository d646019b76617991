#include "game/shell/SensibleRectangle.h"

SensibleRectangle::SensibleRectangle(int32_t x_, int32_t y_, int32_t width_, int32_t height_,
                                     int32_t id_)
    : x(x_), y(y_), height(height_), width(width_), reserved(0), id(id_) {}

bool SensibleRectangle::contains(int32_t px, int32_t py) const {
    // In 64 bits, so that a zone near the int range does not wrap.
    const int64_t right = static_cast<int64_t>(x) + width;
    const int64_t bottom = static_cast<int64_t>(y) + height;
    return x < px && px < right && y < py && py < bottom;
}
