/*
 * Checks the conversions between native text and managed strings: 16-bit text must come back
 * unchanged, and the byte form used for paths keeps only the low half of each character.
 */
#include <gtest/gtest.h>

#include "platform/storage/ManagedText.h"
#include "runtime/String.h"
#include "tests/support/PlatformFixture.h"

namespace {

class ManagedText : public PlatformFixture {};

TEST_F(ManagedText, StringsKeepEverySixteenBitCharacter) {
    // The single null character is built with a count, because a literal would end at it.
    const std::u16string texts[] = {u"", std::u16string(1, u'\0'), u"caf\u00e9 \u20ac",
                                    std::u16string(300, u'\u20ac')};
    for (const std::u16string& text : texts) {
        String* s = g_NewString(text);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->length(), static_cast<int32_t>(text.size()));
        EXPECT_EQ(g_StringText(s), text);
    }
    EXPECT_EQ(g_StringText(nullptr), u"");
    // Paths reach the file system as the low byte of each character.
    EXPECT_EQ(g_StringBytes(g_NewString(u"\\caf\u00e9\u20ac")), "\\caf\xE9\xAC");
    EXPECT_EQ(g_StringBytes(nullptr), "");
}

}  // namespace
