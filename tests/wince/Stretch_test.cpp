#include "wince/Stretch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Sizes {
    int fromWidth, fromHeight, toWidth, toHeight;
};

// Every destination pixel against the nearest-pixel rule, for 16-bit blocks
// whose source rows are exactly as long as their pixels, so that a read past
// a row's end on the last row is a read past the buffer.
class Stretch16 : public ::testing::TestWithParam<Sizes> {};

TEST_P(Stretch16, EveryPixelIsTheNearestSource) {
    const Sizes s = GetParam();
    std::vector<uint16_t> from(static_cast<size_t>(s.fromWidth) * s.fromHeight);
    for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint16_t>(i * 40503u + 7);
    std::vector<uint16_t> to(static_cast<size_t>(s.toWidth) * s.toHeight, 0xDEAD);
    wince::stretchNearest({reinterpret_cast<uint8_t*>(from.data()), s.fromWidth, s.fromHeight,
                           int64_t{s.fromWidth} * 2},
                          {reinterpret_cast<uint8_t*>(to.data()), s.toWidth, s.toHeight,
                           int64_t{s.toWidth} * 2},
                          2);
    int wrong = 0;
    for (int y = 0; y < s.toHeight; ++y) {
        for (int x = 0; x < s.toWidth; ++x) {
            const int64_t sx = int64_t{x} * s.fromWidth / s.toWidth;
            const int64_t sy = int64_t{y} * s.fromHeight / s.toHeight;
            const uint16_t want = from[static_cast<size_t>(sy * s.fromWidth + sx)];
            if (to[static_cast<size_t>(y) * s.toWidth + x] != want && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Stretch16,
                         ::testing::Values(Sizes{480, 800, 240, 400},  // halved
                                           Sizes{480, 800, 800, 1333},  // enlarged
                                           Sizes{37, 5, 61, 3},        // odd, past one step
                                           Sizes{100, 2, 17, 2},       // one step and a rest
                                           Sizes{16, 1, 15, 1},        // below one step
                                           Sizes{3, 3, 48, 3}));       // mostly the last column

}  // namespace
