/*
 * Checks java_util_Random draw by draw against recorded OpenJDK sequences, then looks at how it
 * stores its 48-bit seed: the low 32 bits in seedLow and the high 16 in seedHigh.
 */
#include <gtest/gtest.h>

#include "runtime/ObjectRuntime.h"
#include "runtime/util/java_util_Random.h"
#include "tests/runtime/util/ClassLibTestSupport.h"
#include "tests/support/RuntimeFixture.h"

namespace {

class Random : public RuntimeFixture {};

TEST_F(Random, DrawsMatchOpenJdk) {
    int cases = 0;
    for (const std::string& line : classLibVectors("random.txt")) {
        // random SEED int|byte N : draws
        const auto w = words(line);
        const int64_t seed = std::stoll(w[1]);
        const bool bytes = w[2] == "byte";
        const int n = std::stoi(w[3]);
        // Five words come before the draws, the colon being one of them; this check keeps w[5 + i]
        // in range.
        ASSERT_EQ(w.size(), 5u + n) << line;
        auto* random = ObjectRuntime::make<java_util_Random>(seed);
        ASSERT_NE(random, nullptr);
        for (int i = 0; i < n; ++i) {
            const int32_t draw = random->nextInt();
            ASSERT_EQ(bytes ? draw & 0xFF : draw, std::stoll(w[5 + i]))
                << "seed " << seed << " draw " << i;
            // The high word must stay within 16 bits after each draw, or carries beyond bit 47
            // would leak into later ones.
            ASSERT_LE(random->seedHigh, 0xFFFF);
            ASSERT_GE(random->seedHigh, 0);
        }
        ++cases;
    }
    EXPECT_GE(cases, 20);
}

// The seed is XORed with 0x5DEECE66D, so 0 stores the constant itself and -1 its complement within
// 48 bits, whose high word is 0xFFFA.
TEST_F(Random, SeedIsScrambledAndSplitInTwoWords) {
    auto* random = ObjectRuntime::make<java_util_Random>(0);
    EXPECT_EQ(random->seedLow, 0xDEECE66Du);
    EXPECT_EQ(random->seedHigh, 0x5);
    random->setSeed(-1);
    EXPECT_EQ(random->seed(), ~0x5DEECE66Dull & java_util_Random::kMask);
    EXPECT_EQ(random->seedHigh, 0xFFFA);
    // One step as the game writes it: bits 16..23 of the new seed are a byte draw.
    auto* other = ObjectRuntime::make<java_util_Random>(-1);
    EXPECT_EQ(static_cast<int32_t>((random->step() >> 16) & 0xFF), other->nextInt() & 0xFF);
}

}  // namespace
