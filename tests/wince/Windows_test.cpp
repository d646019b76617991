/*
 * Checks the window calls against a list of windows kept by wince::Windows: finding by class and
 * title, foreground, showing and hiding. That list is shared state, so the test resets it before
 * and after.
 */
#include "wince/Windows.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows, FindShowAndForeground) {
    wince::Windows::reset();
    HWND game = wince::Windows::create(u"PebblarkClass", u"Pebblark - Dread Harbour(R) Ironfall");
    HWND panel = wince::Windows::create(u"SipWndClass", u"");

    EXPECT_EQ(FindWindowW(u"PebblarkClass", u"Pebblark - Dread Harbour(R) Ironfall"), game);
    // A null class or title matches anything.
    EXPECT_EQ(FindWindowW(u"PebblarkClass", nullptr), game);
    EXPECT_EQ(FindWindowW(u"PebblarkClass", u"other"), nullptr);
    EXPECT_EQ(FindWindowW(nullptr, u""), panel);

    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_TRUE(SetForegroundWindow(game));
    EXPECT_EQ(GetForegroundWindow(), game);

    // Minimizing the foreground window leaves no foreground.
    EXPECT_TRUE(ShowWindow(game, SW_MINIMIZE));
    // Minimized counts as not visible here.
    EXPECT_FALSE(wince::Windows::isVisible(game));
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    // ShowWindow returns whether the window was visible before, not whether the call worked.
    EXPECT_FALSE(ShowWindow(game, SW_HIDE));  // was already hidden

    EXPECT_FALSE(ShowWindow(nullptr, SW_HIDE));
    EXPECT_FALSE(SetForegroundWindow(nullptr));
    wince::Windows::destroy(panel);
    EXPECT_FALSE(wince::Windows::exists(panel));
    wince::Windows::reset();
}

}  // namespace
