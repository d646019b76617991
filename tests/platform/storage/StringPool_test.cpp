/*
 * Tests the parser for the literal pool: a big-endian 32-bit count, then for each string a 16-bit
 * byte length and its text in modified UTF-8. Parsing stops at the first fault, keeps the strings
 * decoded before it and describes the fault in m_problem, which stays empty on success.
 */
#include <gtest/gtest.h>

#include "platform/storage/StringPool.h"
#include "tools/builders/LiteralPoolBuilder.h"

namespace {

StringPool parse(const std::vector<uint8_t>& bytes) {
    return StringPool::parse(bytes.data(), bytes.size());
}

TEST(StringPool, DecodesModifiedUtf8) {
    // The length is given explicitly, since a literal would end at the zero. Modified UTF-8 stores
    // this character as two bytes, 0xC0 0x80.
    const std::u16string nul(1, u'\0');
    const StringPool pool = parse(LiteralPoolBuilder()
                                      .add(u"")
                                      .add(nul)
                                      .add(u"\u00e9")
                                      .add(u"\u20ac")
                                      .add(u"\U0001F600")
                                      .build());
    EXPECT_TRUE(pool.m_problem.empty());
    ASSERT_EQ(pool.m_strings.size(), 5u);
    EXPECT_EQ(pool.m_strings[0], u"");
    EXPECT_EQ(pool.m_strings[1], nul);
    EXPECT_EQ(pool.m_strings[2], u"\u00e9");
    EXPECT_EQ(pool.m_strings[3], u"\u20ac");
    // A character beyond 16 bits is stored as two surrogates of three bytes each, not as one
    // four-byte form.
    EXPECT_EQ(pool.m_strings[4], u"\U0001F600");
    EXPECT_TRUE(parse(LiteralPoolBuilder().build()).m_strings.empty());
}

TEST(StringPool, DamagedPoolsKeepTheStringsBeforeTheDamage) {
    const std::vector<uint8_t> two = LiteralPoolBuilder().add(u"one").add(u"two").build();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t strings;
    };
    // In "cut in the second length" the cut keeps 4 bytes of count, 5 for "one" with its length,
    // and 1 of the next length. The last case is ordinary UTF-8 for a character that the test
    // above stores as surrogates, and is refused here.
    const Case cases[] = {
        {"empty file", {}, 0},
        {"short count", {0, 0, 1}, 0},
        {"negative count", LiteralPoolBuilder().add(u"a").setCount(-5).build(), 0},
        {"huge count", LiteralPoolBuilder().add(u"a").setCount(0x7FFFFFFF).build(), 1},
        {"cut in the second length", std::vector<uint8_t>(two.begin(), two.begin() + 4 + 5 + 1), 1},
        {"cut in the second text", std::vector<uint8_t>(two.begin(), two.end() - 1), 1},
        {"lone continuation byte", {0, 0, 0, 1, 0, 1, 0x80}, 0},
        {"two-byte form cut short", {0, 0, 0, 1, 0, 1, 0xC3}, 0},
        {"three-byte form with a bad second byte", {0, 0, 0, 1, 0, 3, 0xE2, 0x41, 0xAC}, 0},
        {"four-byte lead", {0, 0, 0, 1, 0, 4, 0xF0, 0x9F, 0x98, 0x80}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StringPool pool = parse(c.bytes);
        EXPECT_EQ(pool.m_strings.size(), c.strings);
        EXPECT_FALSE(pool.m_problem.empty());
    }
}

}  // namespace
