// Fonts and system-font text through the managed classes, mostly with the
// box face whose pixels are exact.
#include <gtest/gtest.h>

#include "platform/lcdui/javax_microedition_lcdui_Font.h"
#include "runtime/ObjectManager.h"
#include "runtime/String.h"
#include "tests/platform/lcdui/LcduiFixture.h"
#include "wince/Gdi.h"

namespace {

using Font = javax_microedition_lcdui_Font;

// Runs each test on a black 480 x 100 image with the box face selected, whose cells are 8 pixels
// wide, so that expected positions can be computed exactly. The face is a process-wide setting, so
// tear-down puts the other one back.
class FontTest : public LcduiFixture {
protected:
    void SetUp() override {
        // Chosen before the base set-up, so that anything created there already sees the box face.
        wince::setSystemFontFace(wince::SystemFontFace::Boxes);
        LcduiFixture::SetUp();
        fresh();
    }
    // A new black target with a white Graphics.
    void fresh() {
        // Cases in a loop call this so that ink from one case cannot count in the next.
        screen = Image::createImage(480, 100);
        g = screen->getGraphics();
        g->setColor(0xFFFFFF);
    }
    void TearDown() override {
        LcduiFixture::TearDown();
        wince::setSystemFontFace(wince::SystemFontFace::DejaVuSans);
        // Read after the base tear-down, so a GDI object still alive at this point fails the test
        // that left it.
        EXPECT_EQ(wince::liveGdiObjects(), 0);
    }
    // Bounding box of the pixels that differ from black.
    void inkBox(int& left, int& top, int& right, int& bottom) {
        // The box starts inside out, so the first ink pixel sets all four edges. On a blank image
        // it stays that way, with left above right.
        left = top = INT32_MAX;
        right = bottom = INT32_MIN;
        for (int y = 0; y < screen->height; ++y)
            for (int x = 0; x < screen->width; ++x)
                if (pixel(screen, x, y) != 0) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
    }
    static String* str(const char* s) { return String::fromCString(s); }

    Image* screen = nullptr;
    Graphics* g = nullptr;
};

constexpr int kInkTop = wince::kBoxAscent - wince::kBoxInk;  // first ink row of a cell

TEST_F(FontTest, DefaultFontHasTheSystemMetrics) {
    Font* font = Font::getDefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Font::getDefaultFont(), font);
    EXPECT_EQ(font->face, 0);
    EXPECT_EQ(font->getSize(), 0);
    EXPECT_EQ(font->getHeight(), wince::kBoxHeight);
    EXPECT_EQ(font->getBaselinePosition(), wince::kBoxAscent);
    String* s = str("abcd");
    EXPECT_EQ(Font::textWidth(font, s, 0, 4), 4 * wince::kBoxAdvance);
    EXPECT_EQ(Font::textWidth(font, s, 1, 1), 3 * wince::kBoxAdvance);  // from `from` to the end
    // A second index below the first gives 0, as does a start beyond the four characters.
    EXPECT_EQ(Font::textWidth(font, s, 2, 1), 0);
    EXPECT_EQ(Font::textWidth(font, s, 9, 12), 0);
    EXPECT_EQ(Font::textWidth(font, nullptr, 0, 1), 0);
}

TEST_F(FontTest, OneFontObjectPerKey) {
    Font* a = Font::getFont(64, 1, 8);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Font::getFont(64, 1, 8), a);
    EXPECT_EQ(a->face, 64);
    EXPECT_EQ(a->style, 1);
    EXPECT_EQ(a->getSize(), 8);
    Font* b = Font::getFont(0, 0, 8);
    EXPECT_NE(b, a);
    // Face and style separate the two cached objects but do not change the metrics.
    EXPECT_EQ(b->getHeight(), a->getHeight());
    EXPECT_EQ(b->getBaselinePosition(), a->getBaselinePosition());
    // The cache outlives collections: it is a static root.
    ObjectManager::instance()->gc(ObjectManager::kCollectNow);
    EXPECT_EQ(Font::getFont(64, 1, 8), a);
    EXPECT_EQ(Font::getFont(0, 0, 8), b);
    // Equal face and size do not make it the default font, which is held in a static of its own,
    // apart from the cache.
    EXPECT_NE(Font::getFont(0, 0, 0), Font::getDefaultFont());
}

TEST_F(FontTest, Anchors) {
    struct Case {
        int anchor, x, y;
        int left, top;  // of the text box
    } cases[] = {
        {0, 10, 20, 10, 20},
        {4 | 16, 10, 20, 10, 20},
        {1 | 16, 240, 20, 240 - 12, 20},                      // width 24: 240 - (24 >> 1)
        {1 | 32, 240, 60, 240 - 12, 60 - wince::kBoxHeight},  // bottom row at y - 1
        {4 | 64, 10, 50, 10, 50 - wince::kBoxAscent},         // top at y - ascent
        {8 | 16, 100, 5, 100 - 24, 5},
    };
    for (const Case& c : cases) {
        fresh();
        g->drawString(str("abc"), c.x, c.y, c.anchor);
        int left, top, right, bottom;
        inkBox(left, top, right, bottom);
        // A cell's ink begins one column in and ends one column before the cell does. For the
        // centred case the cells span 228 to 251, so the ink runs from 229 to 228 + 24 - 2 = 250.
        EXPECT_EQ(left, c.left + 1) << c.anchor;
        EXPECT_EQ(right, c.left + 3 * wince::kBoxAdvance - 2) << c.anchor;
        EXPECT_EQ(top, c.top + kInkTop) << c.anchor;
        // The ink ends on the row just above the baseline.
        EXPECT_EQ(bottom, c.top + wince::kBoxAscent - 1) << c.anchor;
    }
}

TEST_F(FontTest, TranslationAndClipping) {
    g->translate(5, 6);
    g->setClip(0, 0, 13, 100);  // absolute x 5 .. 17
    g->drawString(str("abc"), 0, 0, 0);
    int left, top, right, bottom;
    inkBox(left, top, right, bottom);
    EXPECT_EQ(left, 6);
    // The second cell starts at 13 and its ink would run from 14 to 19; the clip cuts it at 17.
    EXPECT_EQ(right, 17);
    EXPECT_EQ(top, 6 + kInkTop);
    g->setClip(-1000, -1000, 10, 10);
    g->drawString(str("abc"), 470, 90, 0);  // entirely outside: nothing, nothing freed twice
}

TEST_F(FontTest, KeyColourAndAlpha) {
    // Text in the key colour itself can never be drawn.
    g->setColor(0x00F81F);
    g->drawString(str("abc"), 0, 0, 0);
    EXPECT_EQ(countNot(screen, 0), 0);
    // The colour's alpha has no effect on text: a new Graphics draws black
    // text, opaque.
    Graphics* fresh = screen->getGraphics();
    // Both Graphics draw on the same image: this one supplies the white background on which black
    // text can be seen.
    Graphics* white = screen->getGraphics();
    white->setColor(0xFFFFFF);
    white->fillRect(0, 0, 480, 100);
    fresh->drawString(str("a"), 0, 0, 0);
    EXPECT_EQ(pixel(screen, 1, kInkTop), 0x0000);
    EXPECT_EQ(pixel(screen, 0, kInkTop), 0xFFFF);
    // The field is written directly to give the colour an alpha of 1; the text still comes out as
    // full red, 0xF800.
    white->state.color = 0x01FF0000;
    white->drawString(str("a"), 8, 0, 0);
    EXPECT_EQ(pixel(screen, 9, kInkTop), 0xF800);
}

// A range that reaches past the end is not shortened but draws nothing, as with offset 2 and
// length 3 in four characters. The INT32_MAX rows have sums beyond a 32-bit int and must be
// refused as well.
TEST_F(FontTest, SubstringRanges) {
    String* s = str("abcd");
    struct Case {
        int offset, length;
        int inkColumns;  // cells drawn
    } cases[] = {
        {0, 4, 4},         {1, 2, 2},  {2, 3, 0}, {4, 0, 0},
        {-1, 2, 0},        {1, -1, 0}, {3, 1, 1}, {INT32_MAX, INT32_MAX, 0},
        {2, INT32_MAX, 0},
    };
    for (const Case& c : cases) {
        fresh();
        g->drawSubstring(s, c.offset, c.length, 0, 0, 0);
        // Every drawn cell adds the same number of ink pixels, so the total tells how many
        // characters were drawn.
        EXPECT_EQ(countNot(screen, 0), c.inkColumns * (wince::kBoxAdvance - 2) * wince::kBoxInk)
            << c.offset << "," << c.length;
    }
    fresh();
    g->drawString(str(""), 0, 0, 0);
    g->drawString(nullptr, 0, 0, 0);
    EXPECT_EQ(countNot(screen, 0), 0);
}

TEST_F(FontTest, DrawSubstringDrawsThoseCharacters) {
    // Boxes look alike whichever character they stand for, so only real glyphs can show that B and
    // C were picked.
    wince::setSystemFontFace(wince::SystemFontFace::DejaVuSans);
    Image* other = Image::createImage(480, 100);
    Graphics* h = other->getGraphics();
    h->setColor(0xFFFFFF);
    g->drawSubstring(str("ABCD"), 1, 2, 7, 3, 0);
    h->drawString(str("BC"), 7, 3, 0);
    // Two blank images would also compare equal, so some ink is required first.
    EXPECT_GT(countNot(screen, 0), 20);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 480; ++x)
            ASSERT_EQ(pixel(screen, x, y), pixel(other, x, y)) << x << "," << y;
    wince::setSystemFontFace(wince::SystemFontFace::Boxes);
}

TEST_F(FontTest, FailingWindowSystemDrawsNothing) {
    // Creates the default font while GDI still works, so that the failure meets the drawing.
    Font::getDefaultFont();
    wince::setGdiFailure(true);
    g->drawString(str("abc"), 0, 0, 0);
    // Switched off before the check, because the setting is global and would reach tear-down and
    // later tests.
    wince::setGdiFailure(false);
    EXPECT_EQ(countNot(screen, 0), 0);
}

}  // namespace
