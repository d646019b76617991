// Sprite fonts: the character map, metrics, escapes, measuring, drawing
// with anchors, word wrapping and pages with a character limit.
#include <algorithm>
#include <random>

#include "runtime/String.h"
#include "tests/support/FontCharMap.h"
#include "tests/support/SpriteFixture.h"
#include "tools/builders/FontBuilder.h"

namespace {

class ASpriteFont : public SpriteFixture {
protected:
    // Glyphs a-z and '_' 1 pixel wide (boxes 1 x 8), space 1, digits 3.
    static FontBuilder narrow() {
        FontBuilder f;
        f.glyphs(u"abcdefghijklmnopqrstuvwxyz_", {1, 1, 8});
        f.glyph(u' ', {1, 0, 0});
        f.glyphs(u"0123456789", {3, 2, 8});
        return f;
    }
    static ASprite* font(const FontBuilder& f) {
        ASprite* s = load(f.sprite());
        if (s == nullptr) return nullptr;
        installCharMap(s, f);
        return s;
    }
    static String* str(const std::u16string& s) { return String::fromWideCString(s.c_str()); }
    static ASprite_Statics& st() { return ASpriteStatics(); }
    static std::vector<std::pair<int, int>> entries(ShortArray* lines) {
        std::vector<std::pair<int, int>> out;
        for (int k = 0; k < lines->data()[0]; ++k) out.push_back({lines->data()[1 + 2 * k], lines->data()[2 + 2 * k]});
        return out;
    }
    static int countOf16(const std::vector<uint16_t>& v, uint16_t x) {
        return static_cast<int>(std::count(v.begin(), v.end(), x));
    }
    // Columns of the image that hold any drawn pixel.
    static int inkColumns(Image* img) {
        int n = 0;
        for (int x = 0; x < img->width; ++x) {
            bool ink = false;
            for (int y = 0; y < img->height; ++y) ink |= pixel(img, x, y) != 0;
            n += ink;
        }
        return n;
    }
};

TEST_F(ASpriteFont, CharacterMapAndMetrics) {
    FontBuilder f = narrow();
    f.lineHeight = 9;
    f.lineSpacing = 3;
    f.baseline = -2;
    ASprite* s = font(f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->charMapSize, 7);
    for (char16_t c : std::u16string(u"az_ 09")) EXPECT_EQ(s->getCharFrame(c), f.frameOf(c)) << static_cast<int>(c);
    EXPECT_EQ(s->getCharFrame(u'Q'), 1);  // missing: frame 1
    EXPECT_EQ(s->baselineOffset, 2);
    EXPECT_EQ(s->lineHeight, 9);
    EXPECT_EQ(s->lineSpacing, 3);
    EXPECT_EQ(s->spaceWidth, 1);
    EXPECT_EQ(s->getCharAdvance(f.frameOf(u'5')), 3);
    // No map: frame 0 for everything.
    ASprite* plain = load(f.sprite());
    EXPECT_EQ(plain->getCharFrame(u'a'), 0);
}

TEST_F(ASpriteFont, DamagedCharacterMapsGiveNoMap) {
    ASprite* s = load(narrow().sprite());
    ASSERT_NE(s, nullptr);
    const std::vector<std::vector<int16_t>> tables = {
        {0}, {-3, 1, 2}, {3, 97, 2, 98}, {2, 97, 2, 98, 3, 0, 1, 100}, {2, 97, 2, 98, 3, 1, 5, 100, 4}};
    for (const auto& table : tables) {
        ShortArray* t = ObjectRuntime::newShortArray(static_cast<int32_t>(table.size()));
        std::copy(table.begin(), table.end(), t->data());
        const std::string log = logOf([&] { s->setCharMap(t); });
        EXPECT_EQ(s->charMap, nullptr);
        EXPECT_NE(log.find("no map"), std::string::npos) << log;
        EXPECT_EQ(s->getCharFrame(u'a'), 0);
    }
    logOf([&] { s->setCharMap(nullptr); });
    EXPECT_EQ(s->charMap, nullptr);
}

TEST_F(ASpriteFont, MeasuringWithEscapesAndBold) {
    ASprite* s = font(narrow());
    ASSERT_NE(s, nullptr);
    s->measureString(str(u"hello"), nullptr);
    EXPECT_EQ(st().stringWidth, 5);
    EXPECT_EQ(st().stringHeight, 8);
    s->bold = true;
    s->measureString(str(u"hello"), nullptr);
    EXPECT_EQ(st().stringWidth, 10);  // 5 wider
    s->bold = false;
    // \^ toggles bold locally; \1, \_ and control pairs have no width; 2 f
    // is glyph f.
    s->measureString(str(u"ab\\^cd\\^e \\1\x01\x02x\x02\x10\n5"), nullptr);
    EXPECT_EQ(st().stringWidth, 2 + 4 + 1 + 1 + 1 + 1);
    EXPECT_EQ(st().stringHeight, 8 + 2 + 8);
    EXPECT_FALSE(s->bold);
    // A backslash, 1 or 2 at the end is ignored.
    for (std::u16string t : {u"ab\\", u"ab\x01", u"ab\x02"}) {
        s->measureString(str(t), nullptr);
        EXPECT_EQ(st().stringWidth, 2);
    }
    Image* cut = canvas(20, 10);
    s->drawString(cut->getGraphics(), str(u"ab\\"), 0, 0, 0, false);
    EXPECT_EQ(inkColumns(cut), 2);
    s->measureString(nullptr, nullptr);
    EXPECT_EQ(st().stringWidth, 0);
    CharArray* chars = ObjectRuntime::newCharArray(3);
    chars->data()[0] = u'a', chars->data()[1] = u' ', chars->data()[2] = u'7';
    s->measureString(nullptr, chars);
    EXPECT_EQ(st().stringWidth, 5);
}

TEST_F(ASpriteFont, DrawingEscapesBoldUnderlineAndPalettes) {
    ASprite* s = font(narrow());
    ASSERT_NE(s, nullptr);
    // Bold draws each glyph twice, one pixel apart.
    Image* img = canvas(40, 10);
    s->bold = true;
    s->drawString(img->getGraphics(), str(u"hello"), 0, 0, 0, false);
    EXPECT_EQ(inkColumns(img), 10);
    s->bold = false;
    img = canvas(40, 10);
    s->drawString(img->getGraphics(), str(u"hello"), 0, 0, 0, false);
    EXPECT_EQ(inkColumns(img), 5);
    // \2 switches to palette 2 (the font has three); restorePalette undoes it.
    img = canvas(40, 10);
    s->drawString(img->getGraphics(), str(u"a\\2b"), 0, 0, 0, true);
    EXPECT_EQ(pixel(img, 0, 0), 0xFFFF);
    EXPECT_EQ(pixel(img, 1, 0), 0x07E0);
    EXPECT_EQ(s->currentPalette, 0);
    s->drawString(img->getGraphics(), str(u"\\2"), 0, 0, 0, false);
    EXPECT_EQ(s->currentPalette, 2);
    // 1 then p selects palette p; 1 then 255 restores the saved palette.
    st().savedPalette = 1;
    s->drawString(img->getGraphics(), str(u"\x01\x02"), 0, 0, 0, false);
    EXPECT_EQ(s->currentPalette, 2);
    s->drawString(img->getGraphics(), str(u"\x01\xFF"), 0, 0, 0, false);
    EXPECT_EQ(s->currentPalette, 1);
    s->drawString(img->getGraphics(), str(u"\x01\x07"), 0, 0, 0, false);  // no palette 7
    EXPECT_EQ(s->currentPalette, 1);
    s->currentPalette = 0;
    // Underline: '_' under each glyph and across spaces; the state stays.
    img = canvas(40, 10);
    s->drawString(img->getGraphics(), str(u"\\_a b"), 0, 0, 0, false);
    EXPECT_TRUE(s->underline);
    EXPECT_EQ(inkColumns(img), 3);
    s->underline = false;
    // A missing character draws frame 1 (a 3 x 8 box, advance 4).
    img = canvas(40, 10);
    s->drawString(img->getGraphics(), str(u"Q"), 0, 0, 0, false);
    EXPECT_EQ(inkColumns(img), 3);
    writePng(img, "/tmp/sprite_font_missing.png");
}

TEST_F(ASpriteFont, AnchorsMoveTheWholeBlock) {
    ASprite* s = font(narrow());
    ASSERT_NE(s, nullptr);
    Image* img = canvas(60, 60);
    // Two lines, widths 4 and 2: HCENTER | BOTTOM moves x left by 2 and y up
    // by two line heights and one spacing; both lines start at the same x.
    s->drawString(img->getGraphics(), str(u"abcd\nef"), 30, 40, Anchor::kHCenter | Anchor::kBottom, false);
    int minX = 99, minY = 99, maxY = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (pixel(img, x, y) != 0) minX = std::min(minX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    EXPECT_EQ(minX, 28);
    EXPECT_EQ(minY, 40 - 18);
    EXPECT_EQ(maxY, 39);
    EXPECT_NE(pixel(img, 28, 40 - 8), 0);  // the second line starts at 28 too
    writePng(img, "/tmp/sprite_font_anchor.png");
}

TEST_F(ASpriteFont, WrappingInWordAndCharacterModes) {
    ASprite* s = font(narrow());
    ASSERT_NE(s, nullptr);
    using E = std::vector<std::pair<int, int>>;
    EXPECT_EQ(entries(s->wrapText(str(u"abc def"), 5, false)), (E{{4, 3}, {7, 3}}));
    EXPECT_EQ(entries(s->wrapText(str(u"abc def"), 5, true)), (E{{5, 5}, {7, 2}}));
    // One word wider than the width stays whole in word mode.
    EXPECT_EQ(entries(s->wrapText(str(u"abcdefgh"), 5, false)), (E{{8, 8}}));
    // A final newline gives a final empty line.
    EXPECT_EQ(entries(s->wrapText(str(u"ab\n"), 5, false)), (E{{2, 2}, {3, 0}}));
    // A glyph wider than the width still makes progress in character mode.
    EXPECT_EQ(entries(s->wrapText(str(u"55"), 2, true)), (E{{1, 3}, {2, 3}}));
    // A space of the line before a newline is no break point after it (the
    // break would go back before the newline).
    EXPECT_EQ(entries(s->wrapText(str(u"a b\ncdef"), 3, false)), (E{{3, 3}, {8, 4}}));
    // Over 149 lines: the table grows.
    std::u16string many;
    for (int i = 0; i < 200; ++i) many += u"a\n";
    ShortArray* lines = s->wrapText(str(many), 5, false);
    ASSERT_EQ(lines->data()[0], 201);
    EXPECT_EQ(lines->data()[1 + 2 * 199], 399);
    EXPECT_GE(lines->m_length, 1 + 2 * 201);
    // Spaces at a break go with the line that ends there.
    EXPECT_EQ(entries(s->wrapText(str(u"ab   cd"), 3, false)), (E{{5, 2}, {7, 2}}));
}

TEST_F(ASpriteFont, WrappedLinesRejoinIntoTheText) {
    ASprite* s = font(narrow());
    ASSERT_NE(s, nullptr);
    std::mt19937 rng(17);
    const std::u16string words[] = {u"a", u"bb", u"ccc", u"dddd", u"eeeeeeeeeeeeeee", u"55", u"f5g"};
    for (int round = 0; round < 60; ++round) {
        std::u16string text;
        const int n = 1 + static_cast<int>(rng() % 400);
        for (int i = 0; i < n; ++i) {
            text += words[rng() % 7];
            text += rng() % 9 == 0 ? u"\n" : rng() % 5 == 0 ? u"  " : u" ";
        }
        const int width = 4 + static_cast<int>(rng() % 30);
        for (bool anywhere : {false, true}) {
            SCOPED_TRACE(testing::Message() << round << " " << anywhere << " " << width);
            ShortArray* lines = s->wrapText(str(text), width, anywhere);
            ASSERT_NE(lines, nullptr);
            const auto e = entries(lines);
            std::u16string joined;
            int start = 0;
            for (size_t k = 0; k < e.size(); ++k) {
                ASSERT_GE(e[k].first, start);
                const std::u16string line = text.substr(start, e[k].first - start);
                joined += line;
                if (e[k].first < static_cast<int>(text.size()) && text[e[k].first] == u'\n') {
                    joined += u'\n';
                    start = e[k].first + 1;
                } else {
                    start = e[k].first;
                }
                // Within the width unless the line is one word (or, breaking
                // anywhere, one character).
                const bool oneWord = line.find(u' ') == std::u16string::npos ||
                                     line.find_first_not_of(u' ', line.find(u' ')) == std::u16string::npos;
                if (!oneWord && !anywhere) {
                    EXPECT_LE(e[k].second, width) << k;
                }
                const size_t end = line.find_last_not_of(u' ');
                // Breaking anywhere, spaces are not checked: a line may end
                // in spaces past the width.
                if (anywhere && end != std::u16string::npos && end > 0) {
                    EXPECT_LE(e[k].second - static_cast<int>(line.size() - 1 - end), width) << k;
                }
            }
            EXPECT_EQ(joined, text);
        }
    }
}

TEST_F(ASpriteFont, PagesWithALimitAndALineRange) {
    ASprite* s = font(narrow());
    ASSERT_NE(s, nullptr);
    String* text = str(u"abc def\nghi jkl");
    ShortArray* lines = s->wrapText(text, 5, false);
    ASSERT_EQ(lines->data()[0], 4);
    // Limit 5: five characters counted from the first line's start: "abc d".
    Image* img = canvas(40, 40);
    s->drawTextPage(img->getGraphics(), text, lines, 0, 0, 0, -1, 0, 5);
    EXPECT_EQ(static_cast<int>(pixels(img).size()) - countOf16(pixels(img), 0), 4 * 8);
    EXPECT_EQ(st().charLimit, -1);
    EXPECT_EQ(st().substringStart, -1);
    // From line 1 on, five lines asked but three left; limit 5 from "def"
    // draws "def" and "g".
    img = canvas(40, 40);
    s->drawTextPage(img->getGraphics(), text, lines, 0, 0, 1, 5, 0, 5);
    int rows = 0;
    for (int y = 0; y < 40; ++y) rows += pixel(img, 0, y) != 0;
    EXPECT_EQ(rows, 16);
    // A page to look at.
    FontBuilder big;
    big.glyphs(u"abcdefghijklmnopqrstuvwxyz", {5, 4, 7});
    big.glyph(u' ', {3, 0, 0});
    ASprite* pageFont = font(big);
    String* para = str(u"sprite fonts draw every text of the game \\1in palettes\\0 wrapped at a width");
    img = canvas(120, 80);
    pageFont->drawTextPage(img->getGraphics(), para, pageFont->wrapText(para, 110, false), 4, 4, 0, -1, 0, -1);
    writePng(img, "/tmp/sprite_font_page.png");
    // Palette escapes carry across lines and are undone at the end.
    String* coloured = str(u"a\\1b c");
    lines = s->wrapText(coloured, 2, false);
    img = canvas(40, 40);
    s->drawTextPage(img->getGraphics(), coloured, lines, 0, 0, 0, -1, 0, -1);
    EXPECT_EQ(pixel(img, 0, 10), 0xF800);
    EXPECT_EQ(s->currentPalette, 0);
}

// Line ends past 32767 are read unsigned, so every line of a long text
// draws itself alone; what a 16-bit table cannot hold gets no lines.
TEST_F(ASpriteFont, LongTextsWrapUnsignedAndWhatDoesNotFitIsRefused) {
    ASprite* s = font(narrow());
    ASSERT_NE(s, nullptr);
    std::u16string lines40k;
    for (int i = 0; i < 20000; ++i) lines40k += u"a\n";
    String* text = str(lines40k);
    ShortArray* lines = s->wrapText(text, 5, false);
    ASSERT_EQ(ASprite::wrapValue(lines, 0), 20001);
    EXPECT_EQ(ASprite::wrapValue(lines, 1 + 2 * 19999), 39999);
    Image* img = canvas(40, 10);
    s->drawTextPage(img->getGraphics(), text, lines, 0, 0, 19999, 1, 0, -1);
    EXPECT_EQ(inkColumns(img), 1);

    struct Case {
        const char* what;
        std::u16string text;
        const char* report;
    } cases[] = {
        {"70000 characters", std::u16string(70000, u'a'),
         "a text of 70000 characters is past the 65535"},
        {"a line 90000 pixels wide", std::u16string(30000, u'5'), "a line wider than 65535 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShortArray* refused = nullptr;
        const std::string log = logOf([&] { refused = s->wrapText(str(c.text), 5, false); });
        EXPECT_NE(log.find(c.report), std::string::npos) << log;
        EXPECT_EQ(ASprite::wrapValue(refused, 0), 0);
    }
}

// A first line past the text draws nothing, however far it is.
TEST_F(ASpriteFont, BoldEscapesNewlineLineStartsAndCentredPages) {
    ASprite* s = font(narrow());
    ASSERT_NE(s, nullptr);
    // \^ turns bold on while drawing: b and c twice each, and it stays on.
    Image* img = canvas(40, 10);
    s->drawString(img->getGraphics(), str(u"a\\^bc"), 0, 0, 0, false);
    EXPECT_EQ(inkColumns(img), 5);
    EXPECT_TRUE(s->bold);
    s->bold = false;
    auto inkRows = [](Image* im) {
        int top = -1, bottom = -1;
        for (int y = 0; y < im->height; ++y)
            for (int x = 0; x < im->width; ++x)
                if (pixel(im, x, y) != 0) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        return std::pair{top, bottom};
    };
    // A line that starts at a newline skips it: the second line sits one
    // step (8 + 2) below the first, not two.
    String* text = str(u"ab\ncd");
    ShortArray* lines = s->wrapText(text, 40, false);
    ASSERT_EQ(lines->data()[0], 2);
    img = canvas(20, 40);
    s->drawTextPage(img->getGraphics(), text, lines, 0, 0, 0, -1, 0, -1);
    EXPECT_EQ(inkRows(img), std::pair(0, 17));
    // VCENTER: the block moves up by half of (n - 1) steps and each line by
    // half a line height.
    const struct {
        const char16_t* text;
        int top, bottom;
    } centred[] = {
        {u"ab", 20 - 4, 20 - 4 + 7},
        {u"ab\ncd", 20 - 5 - 4, 20 - 5 - 4 + 17},
    };
    for (const auto& c : centred) {
        String* t = str(c.text);
        img = canvas(20, 40);
        s->drawTextPage(img->getGraphics(), t, s->wrapText(t, 40, false), 0, 20, 0, -1, Anchor::kVCenter, -1);
        EXPECT_EQ(inkRows(img), std::pair(c.top, c.bottom)) << c.top;
    }
}

TEST_F(ASpriteFont, APageFromPastTheTextDrawsNothing) {
    ASprite* s = font(narrow());
    ASSERT_NE(s, nullptr);
    String* text = str(u"abc def\nghi");
    ShortArray* lines = s->wrapText(text, 5, false);
    for (int32_t first : {3, 1000, INT32_MAX - 1, INT32_MAX}) {
        Image* img = canvas(40, 40);
        const std::string log = logOf([&] {
            s->drawTextPage(img->getGraphics(), text, lines, 0, 20, first, -1, 0x20, -1);
            s->drawTextPage(img->getGraphics(), text, lines, 0, 20, first, 2, 0x02, -1);
        });
        EXPECT_EQ(inkColumns(img), 0) << first;
        EXPECT_EQ(log, "") << first;
    }
}

TEST_F(ASpriteFont, RangesAreClampedToTheText) {
    ASprite* s = font(narrow());
    ASSERT_NE(s, nullptr);
    st().substringStart = 2;
    st().substringEnd = 99;
    Image* img = canvas(40, 10);
    s->drawString(img->getGraphics(), str(u"abcd"), 0, 0, 0, false);
    EXPECT_EQ(inkColumns(img), 2);
    st().substringStart = 50;
    s->drawString(img->getGraphics(), str(u"abcd"), 0, 0, 0, false);
    st().substringStart = -1;
    st().substringEnd = -1;
    // A glyph frame id past the font counts as frame 0 (no ink, no advance).
    s->measureString(str(u"\x02\x7F" u"a"), nullptr);
    EXPECT_EQ(st().stringWidth, 1);
}

}  // namespace
