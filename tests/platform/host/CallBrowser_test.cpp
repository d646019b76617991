/*
 * Checks which links may be handed to the system browser, and what the caller sees when one is
 * refused or the browser does not start. Each link goes through the plain check g_IsBrowserUrl()
 * and through g_CallBrowser(), which must agree. A recording launcher takes the place of real
 * process starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/host/g_CallBrowser.h"
#include "tests/support/RuntimeChecks.h"
#include "wince/Process.h"

namespace {

TEST(CallBrowser, OnlyPlainHttpLinksAreOpened) {
    // The prefix has 13 characters, so this link has exactly 255, the longest one accepted; one
    // more letter makes 256 and is refused.
    const std::u16string longest = u"http://e.com/" + std::u16string(255 - 13, u'a');
    struct Case {
        std::u16string url;
        bool allowed;
    };
    const Case cases[] = {
        {u"http://example.com", true},
        {u"https://example.com/path?q=1&r=%20#frag", true},
        {u"HTTPS://EXAMPLE.COM", true},
        {longest, true},
        {longest + u"a", false},
        {u"http://example.com/" + std::u16string(1000, u'a'), false},
        {u"", false},
        {u"http://", false},
        {u"https://", false},
        {u"ftp://example.com", false},
        {u"file:///etc/passwd", false},
        {u"javascript:alert(1)", false},
        {u"--help", false},
        {u"httpx://example.com", false},
        {u"http:example.com", false},
        {u"http://exa mple.com", false},
        {u"http://example.com/\"x", false},
        {u"http://example.com/'x", false},
        {u"http://example.com\\x", false},
        {u"http://example.com/<x>", false},
        {u"http://example.com/\tx", false},
        {u"http://example.com/\nx", false},
        {u"http://example.com/\x7f", false},
        {u"http://ex\u00e4mple.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url.begin(), c.url.end()));
        EXPECT_EQ(g_IsBrowserUrl(c.url.c_str()), c.allowed);
        // A new launcher for each case starts with an empty record, so the count of launches
        // belongs to this link alone.
        wince::ScopedRecordingLauncher launcher;
        const std::string log = logOf([&] { EXPECT_EQ(g_CallBrowser(c.url.c_str()), c.allowed); });
        if (c.allowed) {
            ASSERT_EQ(launcher->launches().size(), 1u);
            EXPECT_EQ(launcher->launches()[0].program, "xdg-open");
            // The link must arrive as one separate argument, unchanged. Narrowing it character by
            // character loses nothing, as the accepted links are pure ASCII.
            EXPECT_EQ(launcher->launches()[0].arguments,
                      std::vector<std::string>{std::string(c.url.begin(), c.url.end())});
        } else {
            EXPECT_TRUE(launcher->launches().empty());
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
            EXPECT_NE(log.find("refused"), std::string::npos);
        }
    }
    EXPECT_FALSE(g_IsBrowserUrl(nullptr));
}

TEST(CallBrowser, ReportsAFailedStart) {
    // With false the start fails but is still recorded: one launch together with a false result
    // means it was tried, not refused.
    wince::ScopedRecordingLauncher launcher(false);
    EXPECT_FALSE(g_CallBrowser(u"http://example.com"));
    EXPECT_EQ(launcher->launches().size(), 1u);
}

}  // namespace
