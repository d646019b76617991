#include <gtest/gtest.h>

#include <set>

#include "runtime/StaticClass.h"
#include "tests/support/RuntimeFixture.h"

namespace {

class StaticClassTest : public RuntimeFixture {};

TEST_F(StaticClassTest, RootsAreTheReferenceStaticsInBlockOrder) {
    StaticClass* block = StaticClass::instance();
    ASSERT_NE(block, nullptr);
    ASSERT_GT(block->m_staticRootCount, 0);
    ASSERT_LE(block->m_staticRootCount, StaticClass::kStaticRootCapacity);
    const auto* start = reinterpret_cast<const char*>(block);
    const auto* end = reinterpret_cast<const char*>(&block->m_staticRoots);
    for (int i = 0; i < block->m_staticRootCount; ++i) {
        const auto* field = reinterpret_cast<const char*>(block->m_staticRoots[i]);
        EXPECT_GE(field, start);
        EXPECT_LT(field, end);
        if (i > 0) {
            EXPECT_LT(block->m_staticRoots[i - 1], block->m_staticRoots[i]) << i;
        }
    }
    // The class initialisers fill their own statics; the reserved ones stay null.
    EXPECT_EQ(block->m_reservedAfterMIDlet, nullptr);
    for (Object* reserved : block->m_reservedAfterGame) EXPECT_EQ(reserved, nullptr);
    EXPECT_EQ(block->m_reservedAfterSystem, nullptr);
    EXPECT_EQ(block->m_reservedAfterRuntime, nullptr);
    std::set<Object**> roots(block->m_staticRoots, block->m_staticRoots + block->m_staticRootCount);
    for (Object** field :
         {&block->javax_microedition_midlet_MIDlet_instance, &block->m_reservedAfterGame[12],
          &block->java_lang_System_out, &block->java_lang_Boolean_FALSE,
          &block->javax_microedition_io_ResourceInputStream_entrySizes}) {
        EXPECT_EQ(roots.count(field), 1u);
    }
}

}  // namespace
