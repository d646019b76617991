/*
 * Checks the boxed boolean: the two shared instances that staticInit stores, their text and hash,
 * and equality by class and value.
 */
#include <gtest/gtest.h>

#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"
#include "runtime/lang/java_lang_Boolean.h"
#include "runtime/lang/java_lang_Integer.h"
#include "tests/runtime/util/ClassLibTestSupport.h"

namespace {

using ObjectRuntime::make;

class Boolean : public ClassLibFixture {};

TEST_F(Boolean, StaticInitMakesTrueAndFalse) {
    java_lang_Boolean::staticInit();
    auto* yes = static_cast<java_lang_Boolean*>(java_lang_BooleanStatics().TRUE_);
    auto* no = static_cast<java_lang_Boolean*>(java_lang_BooleanStatics().FALSE_);
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(yes->m_classId, ClassId::java_lang_Boolean);
    EXPECT_EQ(yes->value, 1);
    EXPECT_EQ(no->value, 0);
    // Compared by pointer: the text must be the string literal pool's own entry and not an equal
    // copy.
    EXPECT_EQ(yes->toString(), ObjectRuntime::stringLiteral(210));
    EXPECT_EQ(no->toString(), ObjectRuntime::stringLiteral(211));
    // The hash is the plain value, unlike the 1231 and 1237 of Java's own Boolean.
    EXPECT_EQ(yes->hashCode(), 1);
    EXPECT_EQ(no->hashCode(), 0);
}

TEST_F(Boolean, EqualsComparesValuesOfBooleansOnly) {
    auto* yes = make<java_lang_Boolean>(true);
    EXPECT_TRUE(yes->equals(make<java_lang_Boolean>(true)));
    EXPECT_FALSE(yes->equals(make<java_lang_Boolean>(false)));
    EXPECT_FALSE(yes->equals(nullptr));
    // An Integer of 1 holds the same number as true, so only a check of the class can tell them
    // apart.
    EXPECT_FALSE(yes->equals(make<java_lang_Integer>(1)));
}

}  // namespace
