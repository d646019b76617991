/*
 * Fills a literal pool from number and text pairs and hands it to the running application, so the
 * runtime has to be up first, as SetUp's order ensures.
 */
#include "tests/support/StringLiteralsFixture.h"

#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

void installStringLiterals(std::span<const StandInLiteral> literals, int32_t size) {
    ObjectArray* pool = ObjectRuntime::newObjectArray(nullptr, size);
    ASSERT_NE(pool, nullptr);
    for (const StandInLiteral& literal : literals) {
        ASSERT_GE(literal.number, 0);
        ASSERT_LT(literal.number, size);
        String* s = String::fromCString(literal.text);
        ASSERT_NE(s, nullptr);
        s->m_collectable = 0;
        pool->data()[literal.number] = s;
    }
    // Reached only when every literal passed its checks: a failed assertion returns early and
    // leaves the former pool in place.
    StaticClass::instance()->m_stringLiterals = pool;
}

std::string textOf(String* s) {
    if (s == nullptr) return "<null>";
    std::string out;
    for (int32_t i = 0; i < s->length(); ++i) out += static_cast<char>(s->chars()[i]);
    return out;
}

void StringLiteralsFixture::SetUp() {
    RuntimeFixture::SetUp();
    installStringLiterals(kRuntimeLiterals);
}
