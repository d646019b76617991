/*
 * Replays recorded OpenJDK results for abs, min and max, choosing the function by the first word
 * of each line. The functions are static, so no runtime fixture is set up.
 */
#include <gtest/gtest.h>

#include "runtime/lang/java_lang_Math.h"
#include "tests/runtime/util/ClassLibTestSupport.h"

namespace {

TEST(Math, MatchesOpenJdkAtTheLimits) {
    int checked = 0;
    for (const std::string& line : classLibVectors("math.txt")) {
        const auto w = words(line);
        SCOPED_TRACE(line);
        if (w[0] == "abs_int") {
            EXPECT_EQ(java_lang_Math::abs(std::stoi(w[1])), std::stoi(w[2]));
        } else if (w[0] == "min_int") {
            EXPECT_EQ(java_lang_Math::min(std::stoi(w[1]), std::stoi(w[2])), std::stoi(w[3]));
        } else if (w[0] == "max_int") {
            EXPECT_EQ(java_lang_Math::max(std::stoi(w[1]), std::stoi(w[2])), std::stoi(w[3]));
        } else if (w[0] == "min_long") {
            // The braces give the arguments exactly the type int64_t, which selects the 64-bit
            // overload even where long long is a different type.
            EXPECT_EQ(java_lang_Math::min(int64_t{std::stoll(w[1])}, int64_t{std::stoll(w[2])}),
                      std::stoll(w[3]));
        } else if (w[0] == "max_long") {
            EXPECT_EQ(java_lang_Math::max(int64_t{std::stoll(w[1])}, int64_t{std::stoll(w[2])}),
                      std::stoll(w[3]));
        } else {
            // A line with an unknown operation fails the test instead of being skipped.
            ADD_FAILURE() << "unknown line";
        }
        ++checked;
    }
    // Catches a vector file that is missing or cut short, which the loop alone would accept.
    EXPECT_GT(checked, 300);
}

}  // namespace
