#include "wince/Gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 24;

struct TextCase {
    RECT rect;
    UINT format;
};

// A 32-bit section selected into a context with the system font.
struct Target {
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP section = nullptr;

    Target() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        SelectObject(dc, section);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SetTextColor(dc, RGB(0xE0, 0x40, 0x20));
        SetBkColor(dc, RGB(0x00, 0xF8, 0x1F));
    }
    ~Target() {
        DeleteDC(dc);
        DeleteObject(section);
    }
};

// An opaque draw writes background and text in one pass; it must leave the
// same pixels as filling the background first and then drawing the text
// transparently, wherever the text starts against the bitmap's words and
// edges.
class OpaqueText : public ::testing::TestWithParam<TextCase> {};

TEST_P(OpaqueText, MatchesBackgroundThenTransparentText) {
    const TextCase c = GetParam();
    const WCHAR text[] = u"Harbour gate; keys & jewels, quickly!";
    Target opaque, layered;
    ASSERT_NE(opaque.bits, nullptr);
    ASSERT_NE(layered.bits, nullptr);
    RECT rect = c.rect;
    ASSERT_GT(DrawTextW(opaque.dc, text, -1, &rect, c.format), 0);
    ASSERT_GT(DrawTextW(layered.dc, text, 0, &rect, c.format), 0);
    SetBkMode(layered.dc, TRANSPARENT);
    ASSERT_GT(DrawTextW(layered.dc, text, -1, &rect, c.format), 0);
    const auto* a = static_cast<const uint32_t*>(opaque.bits);
    const auto* b = static_cast<const uint32_t*>(layered.bits);
    int inked = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) inked += a[i] != 0 && a[i] != 0x0000F81Fu;
    EXPECT_GT(inked, 0);
    EXPECT_EQ(memcmp(a, b, size_t{kWidth} * kHeight * 4), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, OpaqueText,
    ::testing::Values(TextCase{{0, 0, kWidth, kHeight}, DT_LEFT}, TextCase{{37, 3, 290, 20}, DT_LEFT},
                      TextCase{{-13, 0, 200, kHeight}, DT_LEFT},
                      TextCase{{10, 2, kWidth - 20, kHeight}, DT_CENTER},
                      TextCase{{kWidth - 70, 0, kWidth + 40, kHeight}, DT_LEFT}));

}  // namespace
