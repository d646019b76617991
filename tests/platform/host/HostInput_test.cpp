/*
 * Checks the arithmetic between device input and the game: key codes, volume steps and stylus
 * coordinates. The functions work on global state (the virtual device's volume, the application's
 * copy of it and the stylus factors), so each case sets its own starting values.
 */
#include <gtest/gtest.h>

#include "platform/host/Host.h"
#include "platform/host/HostGlobals.h"
#include "runtime/ApplicationImpl.h"
#include "wince/VirtualDevice.h"

namespace {

TEST(HostInput, VirtualKeysMapToMidpKeyCodes) {
    // Keys without a mapping keep their own value. 0x5F and 0x6A lie just outside the numpad
    // digits 0x60 to 0x69 and guard both ends of that range.
    const std::pair<uint32_t, int32_t> cases[] = {
        {VK_UP, -1},    {VK_DOWN, -2},   {VK_LEFT, -3},    {VK_RIGHT, -4}, {VK_RETURN, -5},
        {VK_F1, -6},    {VK_F2, -7},     {VK_NUMPAD0, '0'}, {VK_NUMPAD9, '9'}, {VK_F8, '*'},
        {VK_F9, '#'},   {'A', 'A'},      {'Z', 'Z'},       {VK_F4, 115},   {VK_F6, 117},
        {0x5F, 0x5F},   {0x6A, 0x6A},
    };
    for (auto [virtualKey, code] : cases) EXPECT_EQ(g_VirtualKeyToKeyCode(virtualKey), code) << virtualKey;
}

TEST(HostInput, VolumeStepsEachChannelWithinItsRange) {
    struct Case {
        uint32_t before;
        bool up;
        uint32_t after;
    };
    // Left channel in the low half, right in the high half.
    auto both = [](uint32_t left, uint32_t right) { return left | right << 16; };
    // A step is 6553 per channel. 58980 rises to 65533, but 58981 goes straight to 65535;
    // downwards 6553 reaches 0 and 6554 leaves 1. A channel already at its limit stays there and
    // must not carry into the other half.
    const Case cases[] = {
        {both(58980, 58981), true, both(65533, 65535)},
        {both(6553, 6554), false, both(0, 1)},
        {both(0, 65535), true, both(6553, 65535)},
        {both(0, 65535), false, both(0, 58982)},
        {both(0x1999, 0xE666), true, both(0x3332, 0xFFFF)},
    };
    ApplicationImpl* impl = ApplicationImpl::instance();
    for (const Case& c : cases) {
        wince::VirtualDevice::instance().setVolume(c.before);
        c.up ? impl->volumeUp() : impl->volumeDown();
        EXPECT_EQ(wince::VirtualDevice::instance().volume(), c.after) << std::hex << c.before;
        EXPECT_EQ(impl->m_volume, c.after);
    }
}

TEST(HostInput, StylusScalingRoundsHalfUp) {
    struct Case {
        float factorX, factorY;
        int32_t x, y, scaledX, scaledY;
    };
    // In the third case 319 * 1.5 = 478.5 becomes 479, so the last stylus column reaches the last
    // of 480.
    const Case cases[] = {
        {2.0f, 2.0f, 10, 20, 20, 40},
        {1.5f, 1.5f, 3, 1, 5, 2},          // 4.5 and 1.5 round up
        {480.0f / 320.0f, 1.0f, 319, 799, 479, 799},
        {480.0f / 240.0f, 800.0f / 320.0f, -3, 0, -6, 0},
        {1.0f, 2.5f, 7, 3, 7, 8},          // 7.5 rounds to 8; x keeps its value
    };
    for (const Case& c : cases) {
        g_stylusScaleX = c.factorX;
        g_stylusScaleY = c.factorY;
        int32_t x = c.x, y = c.y;
        g_ScaleStylusPoint(&x, &y);
        EXPECT_EQ(x, c.scaledX);
        EXPECT_EQ(y, c.scaledY);
    }
    // The factors are globals; without this reset later tests would scale with the last case's
    // values.
    g_ResetHostGlobals();
}

}  // namespace
