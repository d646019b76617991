// The game's arithmetic against independent references: python's math.isqrt
// and OpenJDK's java.util.Random.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "game/shell/cGame.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/GameFixture.h"
#include "tests/support/JavaVectors.h"

namespace {

TEST(GameMath, IntegerSquareRootIsTheFloorOfTheRoot) {
    auto holds = [](int32_t n) {
        // Holds r in 64 bits because the upper test can leave the 32-bit range: for the largest
        // int, r is 46340 and 46341 squared is 2147488281.
        const int64_t r = cGame::integerSquareRoot(n);
        return r >= 0 && r * r <= n && (r + 1) * (r + 1) > n;
    };
    // Tries each value below 2^22, which is 2048 squared. The next loop takes over at that root
    // and tests only around the squares, where a floor that is off by one shows.
    for (int32_t n = 0; n < (1 << 22); ++n) ASSERT_TRUE(holds(n)) << n;
    for (int64_t k = 2048; k <= 46340; ++k) {
        for (int64_t n : {k * k - 1, k * k, k * k + 1}) {
            if (n <= INT32_MAX) {
                ASSERT_TRUE(holds(static_cast<int32_t>(n))) << n;
            }
        }
    }
    EXPECT_EQ(cGame::integerSquareRoot(INT32_MAX), 46340);
    // Negative input gives -1 rather than a root, down to the smallest int.
    EXPECT_EQ(cGame::integerSquareRoot(-5), -1);
    EXPECT_EQ(cGame::integerSquareRoot(INT32_MIN), -1);

    const auto rows = readGameVectors("isqrt.txt");
    ASSERT_GT(rows.size(), 200u);
    for (const auto& row : rows) {
        EXPECT_EQ(cGame::integerSquareRoot(static_cast<int32_t>(row[0])), row[1]) << row[0];
    }
}

TEST(GameMath, RectanglesOverlapOnlyInsideTheHalfOpenBoxes) {
    struct Case {
        int32_t a[4], b[4];
        bool overlap;
    };
    // A box is x, y, width and height, with the far edge left out. A box at 0 with width 10 covers
    // 0 to 9, so one starting at 10 only touches it, while one starting at 9, 9 shares the single
    // point 9, 9.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false},  // touching edge
        {{0, 0, 10, 10}, {9, 9, 10, 10}, true},
        {{10, 0, 10, 10}, {0, 0, 10, 10}, false},  // the other side of the same edge
        {{9, 9, 10, 10}, {0, 0, 10, 10}, true},
        {{0, 0, 10, 10}, {0, 10, 10, 10}, false},
        {{0, 0, 10, 10}, {2, 2, 2, 2}, true},      // inside
        {{0, 0, 0, 0}, {0, 0, 10, 10}, false},     // empty box
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cGame::rectanglesOverlap(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2],
                                           c.b[3]),
                  c.overlap)
            << c.a[0] << "," << c.a[1] << " vs " << c.b[0] << "," << c.b[1];
    }
    EXPECT_FALSE(cGame::pointInRectangle(10, 5, 0, 0, 10, 10));
    EXPECT_TRUE(cGame::pointInRectangle(0, 0, 0, 0, 10, 10));
    EXPECT_TRUE(cGame::pointInRectangle(9, 9, 0, 0, 10, 10));
    EXPECT_FALSE(cGame::pointInRectangle(0, 10, 0, 0, 10, 10));
    EXPECT_FALSE(cGame::pointInRectangle(-1, 0, 0, 0, 10, 10));
}

TEST(GameMath, CellStepsFollowTheEightDirections) {
    // One table for each axis, indexed by direction. Direction 2 is 1 and -1, so two steps from
    // cell 5 lead to x 7 and y 3.
    const int32_t dx[8] = {1, 1, 1, 0, -1, -1, -1, 0};
    const int32_t dy[8] = {1, 0, -1, -1, -1, 0, 1, 1};
    for (int32_t d = 0; d < 8; ++d) {
        EXPECT_EQ(cGame::stepCellX(5, d, 2), 5 + 2 * dx[d]) << d;
        EXPECT_EQ(cGame::stepCellY(5, d, 2), 5 + 2 * dy[d]) << d;
    }
    // A direction outside 0 to 7 leaves the coordinate as it was.
    EXPECT_EQ(cGame::stepCellX(5, 8, 2), 5);
    EXPECT_EQ(cGame::stepCellY(5, -1, 2), 5);
    EXPECT_EQ(cGame::stepCellX(INT32_MAX, 1, 1), INT32_MIN);  // wraps as on the device
}

class GameRandom : public GameFixture {};

TEST_F(GameRandom, RandomBytesMatchJavaUtilRandom) {
    cGame* game = makeDirectGame();
    ASSERT_NE(game, nullptr);
    const auto rows = readGameVectors("random_bytes.txt");
    ASSERT_GE(rows.size(), 10u);
    for (const auto& row : rows) {
        // The first number in a row is the seed and the rest are the bytes expected from it, in
        // drawing order.
        game->random->setSeed(row[0]);
        for (size_t i = 1; i < row.size(); ++i) {
            EXPECT_EQ(game->randomByte(), row[i]) << "seed " << row[0] << " draw " << i;
        }
    }
}

TEST_F(GameRandom, SameTickSameSequenceAndRandomIntFromFourBytes) {
    cGame* a = makeDirectGame();
    ASSERT_NE(a, nullptr);
    cGame* b = ObjectRuntime::make<cGame>(static_cast<TivroKOVA*>(nullptr), nullptr);
    ASSERT_NE(b, nullptr);
    // Both constructed on the same tick of the manual clock.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(a->randomByte(), b->randomByte());

    // Samples of both signs: a negative one is made positive by negation,
    // not by clearing its top bit.
    int negative = 0;
    for (int64_t seed = 0; seed < 32; ++seed) {
        a->random->setSeed(seed);
        // Both generators get the same seed, so b can replay byte by byte what a uses up in one
        // randomInt call.
        b->random->setSeed(seed);
        const int32_t value = a->randomInt();
        uint32_t bits = 0;
        // The first byte drawn ends up at the top. The bytes 0x80, 0, 0, 1 make -2147483647, which
        // negation turns into 2147483647; clearing the top bit would give 1.
        for (int i = 0; i < 4; ++i) bits = bits << 8 | static_cast<uint32_t>(b->randomByte());
        negative += bits >> 31;
        EXPECT_EQ(value, a->abs(static_cast<int32_t>(bits))) << seed;
        EXPECT_GE(value, 0);
    }
    // Makes sure that at least one sample had its top bit set, or the negation would have gone
    // untested.
    EXPECT_GT(negative, 0);

    // The one negative result: the bytes 0x80 0 0 0 give -2^31, kept by abs.
    EXPECT_EQ(a->abs(INT32_MIN), INT32_MIN);
    EXPECT_EQ(a->abs(-7), 7);
    EXPECT_EQ(a->abs(7), 7);
}

}  // namespace
