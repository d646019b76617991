// A running managed world plus helpers for the lcdui tests: arrays, strings,
// captured reports.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/lcdui/PixelArrays.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/PlatformFixture.h"
#include "tests/support/RuntimeChecks.h"

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

class LcduiFixture : public PlatformFixture {
protected:
    // Unsigned values let ARGB literals such as 0xFF102030 stand in a braced list without a
    // narrowing error; the cast keeps their bits.
    static IntArray* ints(const std::vector<uint32_t>& values) {
        IntArray* a = ObjectRuntime::newIntArray(static_cast<int32_t>(values.size()));
        for (size_t i = 0; i < values.size(); ++i) a->data()[i] = static_cast<int32_t>(values[i]);
        return a;
    }
    static ByteArray* bytes(const std::vector<uint8_t>& values) {
        ByteArray* a = ObjectRuntime::newByteArray(static_cast<int32_t>(values.size()));
        for (size_t i = 0; i < values.size(); ++i) a->data()[i] = static_cast<int8_t>(values[i]);
        return a;
    }
    // The stride is in bytes and the elements are 16-bit, hence the halving: at stride 8, pixel
    // (2, 1) is element 1 * 4 + 2 = 6. There is no range check, and the image must have 16-bit
    // pixels. The unsigned result lets 0xF81F compare equal instead of negative.
    static uint16_t pixel(Image* image, int x, int y) {
        auto* array = static_cast<ShortArray*>(image->pixels);
        return static_cast<uint16_t>(array->data()[y * (image->stride / 2) + x]);
    }
    // Indexes like pixel, so x may go past the width to reach a row's padding on purpose.
    static void setPixel(Image* image, int x, int y, uint16_t v) {
        auto* array = static_cast<ShortArray*>(image->pixels);
        array->data()[y * (image->stride / 2) + x] = static_cast<int16_t>(v);
    }
    // Pixels of the image that differ from v.
    static int countNot(Image* image, uint16_t v) {
        // Padding is not counted, and a 0 x 0 image gives 0.
        int n = 0;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) n += pixel(image, x, y) != v;
        return n;
    }
};
