// A touch zone: a rectangle with the id of what it stands for.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class SensibleRectangle : public Object {
    MANAGED_CLASS(Object, ClassId::SensibleRectangle)

    // Each argument goes into the field of its name: the fields are declared
    // height before width, the callers pass width before height.
    SensibleRectangle(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);

    // Strictly inside: a point on the edge is outside. The width runs along
    // x, the height along y.
    bool contains(int32_t px, int32_t py) const;

    int32_t x;
    int32_t y;
    int32_t height;
    int32_t width;
    int32_t reserved;  // always 0
    int32_t id;
};
