/*
 * Checks that starting the runtime enters the platform's static references into the shared root
 * table at fixed positions, and that the start-up loader has filled them. Both tests call start()
 * first, because they depend on the StaticClass singleton that start-up populates. The second
 * registers the layer once more and expects an empty log.
 */
#include <gtest/gtest.h>

#include "platform/host/PlatformLayer.h"
#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "platform/lcdui/javax_microedition_lcdui_Font.h"
#include "platform/storage/javax_microedition_io_ResourceInputStream.h"
#include "runtime/StaticClass.h"
#include "runtime/lang/java_lang_Boolean.h"
#include "runtime/lang/java_lang_System.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/StorageFixture.h"

namespace {

class PlatformLayer : public StorageFixture {};

TEST_F(PlatformLayer, GroupsTakeTheirPlaceAmongTheRuntimesRoots) {
    start();
    StaticClass* block = StaticClass::instance();
    // The runtime's 22 references and the platform's 7.
    ASSERT_EQ(block->m_staticRootCount, 22 + 7);
    Object** const* roots = block->m_staticRoots;
    // The table holds the address of each static field, not the object in it, so these checks stay
    // valid while a field is null.
    EXPECT_EQ(roots[0], &javax_microedition_midlet_MIDletStatics().instance);
    EXPECT_EQ(roots[2], &javax_microedition_lcdui_FontStatics().defaultFont);
    EXPECT_EQ(roots[3], &javax_microedition_lcdui_FontStatics().fontCache);
    // Thirteen reserved ones after the game's statics.
    EXPECT_EQ(roots[17], &java_lang_SystemStatics().out);
    EXPECT_EQ(roots[24], &java_lang_BooleanStatics().FALSE_);
    auto& index = javax_microedition_io_ResourceInputStreamStatics();
    EXPECT_EQ(roots[25], &index.archiveFile);
    // Slot 28 is the last of the 29.
    EXPECT_EQ(roots[28], &index.entrySizes);
    // The loader ran at start-up: the pool is there and the index was read.
    EXPECT_NE(block->m_stringLiterals, nullptr);
    EXPECT_NE(index.archiveFile, nullptr);
}

TEST_F(PlatformLayer, RegisteringAgainIsHarmless) {
    start();
    EXPECT_EQ(logOf([] { registerPlatformLayer(); }), "");
}

}  // namespace
