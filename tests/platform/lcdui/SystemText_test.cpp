// System-font text below the managed classes: the GDI stand-in, the text
// bitmap and its keyed copy onto a target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/lcdui/SystemText.h"
#include "tests/platform/lcdui/RasterCanvas.h"
#include "wince/Gdi.h"

namespace {

// Each byte is widened to one UTF-16 unit with no UTF-8 decoding, so the literals passed in have
// to be ASCII: "a b" gives 3 units, the count the tests pass on.
std::u16string u(const char* s) {
    std::u16string out;
    while (*s) out += static_cast<char16_t>(*s++);
    return out;
}

// The pointer borrows the string's own storage, so the string must outlive it. The tests keep it
// in a named local for that reason.
const uint16_t* chars(const std::u16string& s) {
    return reinterpret_cast<const uint16_t*>(s.data());
}

// Box glyphs replace the real font so that the expected pixels can be computed from the kBox
// constants. The face and the failure switch are process-wide settings, so TearDown puts both back
// before the next test, then checks that the test left no GDI object alive, on its failure paths
// too.
class BoxFontText : public ::testing::Test {
protected:
    void SetUp() override { wince::setSystemFontFace(wince::SystemFontFace::Boxes); }
    void TearDown() override {
        wince::setSystemFontFace(wince::SystemFontFace::DejaVuSans);
        wince::setGdiFailure(false);
        EXPECT_EQ(wince::liveGdiObjects(), 0);
    }
};

TEST_F(BoxFontText, MetricsAndWidths) {
    int32_t ascent = 0, height = 0;
    ASSERT_TRUE(SystemText::metrics(ascent, height));
    EXPECT_EQ(ascent, wince::kBoxAscent);
    EXPECT_EQ(height, wince::kBoxHeight);
    const std::u16string s = u("Hi there");
    // The space counts as a full cell, so the 8 characters give 8 advances.
    EXPECT_EQ(SystemText::textWidth(chars(s), static_cast<int32_t>(s.size())),
              8 * wince::kBoxAdvance);
    EXPECT_EQ(SystemText::textWidth(chars(s), 0), 0);
}

TEST_F(BoxFontText, RenderedBoxesOnTheKeyColour) {
    const std::u16string s = u("a b");
    const int w = 3 * wince::kBoxAdvance, h = wince::kBoxHeight;
    // The filler is neither the text colour nor the background, so a pixel the renderer skipped
    // fails the comparison below.
    std::vector<uint32_t> bitmap(static_cast<size_t>(w * h), 0xDEADBEEF);
    int32_t pitch = 0;
    ASSERT_TRUE(RenderSystemText(chars(s), 3, bitmap.data(), w, h, pitch, 0x123456));
    // The pitch is in bytes: four for each 32-bit pixel, with no padding at the end of a row.
    EXPECT_EQ(pitch, w * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Cell 1 is the space and stays blank. In the other cells the box leaves one empty
            // column on each side and fills kBoxInk rows that end just above the baseline row,
            // kBoxAscent.
            const int cell = x / wince::kBoxAdvance, cx = x % wince::kBoxAdvance;
            const bool ink = cell != 1 && cx >= 1 && cx < wince::kBoxAdvance - 1 &&
                             y >= wince::kBoxAscent - wince::kBoxInk && y < wince::kBoxAscent;
            ASSERT_EQ(bitmap[static_cast<size_t>(y * w + x)], ink ? 0x123456u : 0x0000F81Fu)
                << x << "," << y;
        }
}

TEST_F(BoxFontText, CopyNeverLeavesTheCallersBitmap) {
    // The caller measured fewer columns and rows than the text needs: the
    // copy stays inside its buffer, which the sanitizers watch.
    const std::u16string s = u("wide text");
    std::vector<uint32_t> small(5 * 3);
    int32_t pitch = 0;
    ASSERT_TRUE(RenderSystemText(chars(s), 9, small.data(), 5, 3, pitch, 0xFFFFFF));
    // A larger bitmap gets the background beyond the text.
    std::vector<uint32_t> large(100 * 20, 0);
    ASSERT_TRUE(RenderSystemText(chars(s), 1, large.data(), 100, 20, pitch, 0xFFFFFF));
    // Index 99 is the right end of row 0 and 1903 is column 3 of the last row, so both the columns
    // and the rows beyond the text are checked. The buffer began as zeros, so the background must
    // have been written there.
    EXPECT_EQ(large[99], 0x0000F81Fu);
    EXPECT_EQ(large[19 * 100 + 3], 0x0000F81Fu);
}

TEST_F(BoxFontText, FailuresDrawNothing) {
    const std::u16string s = u("x");
    // The filler of sevens is compared as a whole at the end, which shows that none of the three
    // refused calls wrote a pixel.
    std::vector<uint32_t> bitmap(8 * 16, 7);
    int32_t pitch = 0;
    EXPECT_FALSE(RenderSystemText(nullptr, 1, bitmap.data(), 8, 16, pitch, 0));
    EXPECT_FALSE(RenderSystemText(chars(s), 0, bitmap.data(), 8, 16, pitch, 0));
    wince::setGdiFailure(true);
    EXPECT_FALSE(RenderSystemText(chars(s), 1, bitmap.data(), 8, 16, pitch, 0));
    // Both start at 1 so that the zeros expected below must come from the failing call itself.
    int32_t ascent = 1, height = 1;
    EXPECT_FALSE(SystemText::metrics(ascent, height));
    EXPECT_EQ(ascent, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(SystemText::textWidth(chars(s), 1), 0);
    EXPECT_EQ(bitmap, std::vector<uint32_t>(8 * 16, 7));
}

// The text is 31 wide and 20 high with an ascent of 16, anchored at (100, 50). RIGHT | BASELINE
// thus gives left 100 - 31 = 69 and top 50 - 16 = 34. An axis with no valid anchor bit gives 0 and
// not the anchor point, except that anchor 0 as a whole means LEFT | TOP.
TEST(AnchorTextTest, Table) {
    struct Case {
        int anchor;
        int64_t left, top;
    } cases[] = {
        {0, 100, 50},  // LEFT | TOP
        {4 | 16, 100, 50},
        {1 | 16, 100 - 15, 50},       // HCENTER: w >> 1 of 31
        {1 | 32, 100 - 15, 50 - 20},  // BOTTOM: bottom row at y - 1
        {8 | 64, 100 - 31, 50 - 16},  // RIGHT | BASELINE
        {4 | 2, 100, 0},              // VCENTER is no text anchor
        {16, 0, 50},                  // no horizontal position
        {4 | 8 | 1, 100 - 15, 0},     // later tests override earlier ones
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that the zeros in the table are really stored.
        int64_t left = -1, top = -1;
        AnchorText(31, 20, 16, c.anchor, 100, 50, left, top);
        EXPECT_EQ(left, c.left) << c.anchor;
        EXPECT_EQ(top, c.top) << c.anchor;
    }
}

// No face is selected here, so after the box tests this one depends on their TearDown having put
// DejaVuSans back.
TEST(DejaVuText, FitsTheLinePitchAndDrawsInk) {
    int32_t ascent = 0, height = 0;
    ASSERT_TRUE(SystemText::metrics(ascent, height));
    EXPECT_GT(ascent, 10);
    EXPECT_LE(height, 20);
    const std::u16string s = u("Rotate");
    const int32_t w = SystemText::textWidth(chars(s), 6);
    ASSERT_GT(w, 6 * 4);
    std::vector<uint32_t> bitmap(static_cast<size_t>(w * height));
    int32_t pitch = 0;
    ASSERT_TRUE(RenderSystemText(chars(s), 6, bitmap.data(), w, height, pitch, 0xFFFFFF));
    int ink = 0, other = 0;
    for (uint32_t v : bitmap) {
        if (v == 0xFFFFFFu)
            ++ink;
        else if (v != 0x0000F81Fu)
            ++other;
    }
    EXPECT_GT(ink, 30);
    EXPECT_EQ(other, 0);  // monochrome: text colour or key, nothing between
    EXPECT_EQ(wince::liveGdiObjects(), 0);
}

// The 3 by 2 bitmap lands with its corner at (0, 1), and the clip keeps columns 1 and 2. The key
// must be compared as a full 32-bit word before conversion: 0x0000F81F and 0x0000F81E both become
// 0x07C3 in 16 bits, so a later comparison could not tell them apart.
TEST(TextBlit, KeyWordsNeverReachTheTarget) {
    const uint32_t bitmap[6] = {0x0000F81F, 0x00FF0000, 0x0000F81F,
                                0x000000FF, 0x0000F81F, 0x0000F81E};
    RasterCanvas canvas(4, 4, 0x5555);
    canvas.state.setClip(1, 0, 2, 4, 4, 4);
    canvas.raster().blitText(bitmap, 3, 2, 0, 1);
    EXPECT_EQ(canvas.at(0, 1), 0x5555);  // clipped
    EXPECT_EQ(canvas.at(1, 1), 0xF800);
    EXPECT_EQ(canvas.at(2, 1), 0x5555);  // key
    EXPECT_EQ(canvas.at(1, 2), 0x5555);  // key
    EXPECT_EQ(canvas.at(2, 2), 0x07C3);  // 0x0000F81E is not the key word
    // Two pixels change in all, (1, 1) and (2, 2), so nothing is drawn outside the clip either.
    EXPECT_EQ(canvas.countNot(0x5555), 2);
}

}  // namespace
