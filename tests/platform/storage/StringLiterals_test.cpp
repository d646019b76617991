/*
 * Checks how the string literals are loaded from constants.bin in the archive when the runtime
 * starts, and how they are then fetched by number. The pool is an object array held by
 * StaticClass; a bad number or a missing pool is logged when a literal is asked for.
 */
#include <gtest/gtest.h>

#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/StorageFixture.h"

namespace {

class StringLiterals : public StorageFixture {
protected:
    // Returns what was logged and hands the literal back through the pointer, so one call can
    // check both.
    std::string log(int32_t n, String** result) {
        return logOf([&] { *result = ObjectRuntime::stringLiteral(n); });
    }
};

TEST_F(StringLiterals, ThePoolComesFromTheArchive) {
    const std::u16string nul(1, u'\0');
    start(ArchiveBuilder().add(u"constants.bin", LiteralPoolBuilder()
                                                     .add(u"")
                                                     .add(nul)
                                                     .add(u"\u00e9")
                                                     .add(u"\u20ac")
                                                     .add(u"long literal text here")
                                                     .build()));
    ObjectArray* pool = StaticClass::instance()->m_stringLiterals;
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->m_length, 5);
    EXPECT_EQ(text(ObjectRuntime::stringLiteral(0)), u"");
    EXPECT_EQ(text(ObjectRuntime::stringLiteral(1)), nul);
    EXPECT_EQ(text(ObjectRuntime::stringLiteral(2)), u"\u00e9");
    EXPECT_EQ(text(ObjectRuntime::stringLiteral(3)), u"\u20ac");
    EXPECT_EQ(text(ObjectRuntime::stringLiteral(4)), u"long literal text here");
    // This must hold for the empty and one-character strings too, not just for the long text.
    for (int i = 0; i < pool->m_length; ++i) {
        EXPECT_EQ(static_cast<String*>(pool->data()[i])->m_collectable, 0);
    }
    String* outside = nullptr;
    // With five strings the last valid number is 4, so 5 is the first one outside.
    EXPECT_NE(log(5, &outside).find("outside the pool"), std::string::npos);
    EXPECT_EQ(outside, nullptr);
    EXPECT_NE(log(-1, &outside).find("outside the pool"), std::string::npos);
}

TEST_F(StringLiterals, ADamagedPoolKeepsTheStringsBeforeTheDamage) {
    std::vector<uint8_t> pool = LiteralPoolBuilder().add(u"one").add(u"two").setCount(1000).build();
    // Takes the last letter of "two". Its stated length then runs past the data, so only "one"
    // survives, and the array has length 1 despite the count of 1000.
    pool.pop_back();
    start(ArchiveBuilder().add(u"constants.bin", pool));
    ASSERT_NE(StaticClass::instance()->m_stringLiterals, nullptr);
    EXPECT_EQ(StaticClass::instance()->m_stringLiterals->m_length, 1);
    EXPECT_EQ(text(ObjectRuntime::stringLiteral(0)), u"one");
}

TEST_F(StringLiterals, AMissingPoolIsReportedOnEveryUse) {
    // The archive is sound but has no constants.bin, so the runtime starts without a pool.
    start(ArchiveBuilder().add(u"other.bin", std::string("x")));
    EXPECT_EQ(StaticClass::instance()->m_stringLiterals, nullptr);
    String* result = nullptr;
    EXPECT_NE(log(0, &result).find("NullPointer"), std::string::npos);
    EXPECT_EQ(result, nullptr);
}

}  // namespace
