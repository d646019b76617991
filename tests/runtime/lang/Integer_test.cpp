/*
 * Checks the boxed integer: conversion to narrower and wider types, decimal text, hash, and
 * equality by class and value.
 */
#include <gtest/gtest.h>

#include <climits>

#include "runtime/ObjectRuntime.h"
#include "runtime/lang/java_lang_Boolean.h"
#include "runtime/lang/java_lang_Integer.h"
#include "tests/runtime/util/ClassLibTestSupport.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using ObjectRuntime::make;

class Integer : public RuntimeFixture {};

TEST_F(Integer, NarrowingAndWidening) {
    struct Case {
        int32_t value;
        int8_t byteValue;
        int16_t shortValue;
        const char* text;
    };
    // Narrowing keeps the low bits and reads them as signed. 300 is 0x12C, whose low byte 0x2C is
    // 44; 0x18000 leaves 0x8000 as a short, which is -32768, and 0 as a byte.
    const Case cases[] = {
        {300, 44, 300, "300"},
        {-1, -1, -1, "-1"},
        {128, -128, 128, "128"},
        {0x18000, 0, -32768, "98304"},
        {INT32_MIN, 0, 0, "-2147483648"},
        {INT32_MAX, -1, -1, "2147483647"},
    };
    for (const Case& c : cases) {
        auto* i = make<java_lang_Integer>(c.value);
        EXPECT_EQ(i->byteValue(), c.byteValue) << c.value;
        EXPECT_EQ(i->shortValue(), c.shortValue) << c.value;
        EXPECT_EQ(i->intValue(), c.value);
        // Widening must keep the sign, so -1 stays -1 and does not become 0xFFFFFFFF.
        EXPECT_EQ(i->longValue(), int64_t{c.value});
        EXPECT_EQ(i->hashCode(), c.value);
        EXPECT_EQ(textOf(i->toString()), c.text);
        EXPECT_EQ(textOf(java_lang_Integer::toString(c.value)), c.text);
    }
}

TEST_F(Integer, EqualsComparesValuesOfIntegersOnly) {
    auto* five = make<java_lang_Integer>(5);
    EXPECT_TRUE(five->equals(make<java_lang_Integer>(5)));
    EXPECT_FALSE(five->equals(make<java_lang_Integer>(6)));
    EXPECT_FALSE(five->equals(nullptr));
    // Both objects stand for 1, so the class has to decide.
    EXPECT_FALSE(make<java_lang_Integer>(1)->equals(make<java_lang_Boolean>(true)));
}

}  // namespace
