// The module's texts: wrapping with its line table, break marks, the line
// limit, the width rules of the shown texts and the headline.
#include "tests/game/promo/PromoFixture.h"

namespace {

using namespace promo;

// Glyphs: 6 pixels, the space 4, the break mark 2, no spacing adjustment.
class MarqueeText : public PromoFixture {
protected:
    void SetUp() override {
        PromoFixture::SetUp();
        startWith(standardPack().build());
        initModule();
        IMarquee::enter(string(u""), 0);
        for (int step = -1; step <= 2; ++step) IMarquee::runLoadStep(step);
        ASSERT_EQ(IMarqueeStatics().fontHeight, 13);
    }
    std::u16string wrapped(const std::u16string& t, int width, int lines, bool marks) {
        return text(IMarquee::wrapToWidth(string(t), width, lines, marks));
    }
};

TEST_F(MarqueeText, WrapsToWidthAndLineLimit) {
    struct Case {
        const char16_t* text;
        int width, lines;
        bool marks;
        const char16_t* result;
    };
    const Case cases[] = {
        {u"", 100, 3, false, u""},
        {u"aaa bbb", 100, 3, false, u"aaa bbb"},
        {u"aaa bbb ccc", 40, 3, false, u"aaa bbb\nccc"},
        {u"aaa bbb ccc", 40, 1, false, u"aaa bbb"},
        {u"abcdefghij", 30, 3, false, u"abcdefghij"},  // a wide word stays whole
        {u"ab\n", 100, 3, false, u"ab"},
        {u"ab\ncd", 100, 3, false, u"ab\ncd"},
        // A last one-character word takes the word before it along.
        {u"aaa bbb c", 44, 3, false, u"aaa\nbbb c"},
        {u"aaaaa  bb", 32, 3, false, u"aaaaa\nbb"},  // the next line starts after both spaces
        // Without marks the text after the first one joins the last line.
        {u"ab|cd ef gh", 20, 3, false, u"ab|cd ef gh"},
        // With marks: a fullwidth comma breaks a text without spaces.
        {u"aaaa\uFF0Cbbbb", 40, 3, true, u"aaaa\uFF0C|\nbbbb"},
        {u"ab\ncd", 100, 3, true, u"ab cd"},
        {u"ab\x08" u"cd", 14, 3, true, u"ab|\ncd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapped(c.text, c.width, c.lines, c.marks), c.result)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)).size();
    }
}

TEST_F(MarqueeText, LineTableAndRejoinedLines) {
    const std::u16string t = u"one two three four five six seven";
    ShortArray* table = IMarquee::wrapText(string(t), 50, 0, true);
    const int lines = table->data()[0];
    ASSERT_EQ(lines, 5);
    // The ranges cover the text in order and the widths fit.
    std::u16string rejoined;
    int start = 0;
    for (int k = 0; k < lines; ++k) {
        const int end = table->data()[2 * k + 1];
        EXPECT_LE(table->data()[2 * k + 2], 50);
        rejoined += t.substr(start, end - start);
        start = end;
    }
    EXPECT_EQ(rejoined, t);
    // Thirty words a line each: the table holds 24 lines and the wrap stops.
    std::u16string many;
    for (int i = 0; i < 30; ++i) many += u"ab ";
    table = IMarquee::wrapText(string(many), 12, 0, true);
    EXPECT_EQ(table->data()[0], 24);
    // 23 lines trimmed before their separators, the last one as it is.
    EXPECT_EQ(wrapped(many, 12, 99, false).size(), 24u * 3);
}

TEST_F(MarqueeText, BreakMarksAndTheSplitLanguage) {
    EXPECT_EQ(text(IMarquee::insertLineBreakMarks(string(u"a\uFF01b\x08" u"c\nd"), 0)), u"a\uFF01|b|c d");
    EXPECT_EQ(text(IMarquee::removeLineBreakMarks(string(u"|a|b||"))), u"ab");
    IMarquee_Statics& s = IMarqueeStatics();
    ObjectArray* codes = ObjectRuntime::newObjectArray(nullptr, 1);
    Array::storeReference(codes, 0, string(u"zh"));
    s.languageCodes = codes;
    EXPECT_EQ(text(IMarquee::insertLineBreakMarks(string(u"abcdefg"), 0)), u"abc|defg");
    EXPECT_EQ(text(IMarquee::insertLineBreakMarks(string(u"abcde"), 0)), u"abcde");
    EXPECT_EQ(text(IMarquee::insertLineBreakMarks(string(u"abc defg"), 0)), u"abc defg");
}

TEST_F(MarqueeText, GlyphValuesAndMissingCharacters) {
    IMarquee_Statics& s = IMarqueeStatics();
    EXPECT_EQ(IMarquee::getGlyphValue('A', s.glyphFieldX), 'A' % 16 * 8);
    EXPECT_EQ(IMarquee::getGlyphValue('A', s.glyphFieldY), 'A' / 16 * 16);
    EXPECT_EQ(IMarquee::getGlyphValue('A', s.glyphFieldWidth), 6);
    EXPECT_EQ(IMarquee::getGlyphValue(' ', s.glyphFieldWidth), 4);
    // Past the table and below the listed codes: no size.
    EXPECT_EQ(IMarquee::getGlyphValue(0x4E00, s.glyphFieldWidth), 0);
    EXPECT_EQ(IMarquee::getGlyphValue(5, s.glyphFieldHeight), 0);
    EXPECT_EQ(text(IMarquee::getString(0)), u"t0");
    EXPECT_EQ(text(IMarquee::getString(-1)), u"");
}

TEST_F(MarqueeText, ShownTextsTakeTheirWidthRules) {
    IMarquee_Statics& s = IMarqueeStatics();
    IMarquee::runLoadStep(3);
    for (int step = 4; step <= 8; ++step) IMarquee::runLoadStep(step);
    std::u16string words;
    for (int i = 0; i < 60; ++i) words += u"ab ";
    const int count = marquee::lengthOf(s.strings);
    for (int i = 0; i < count; ++i) Array::storeReference(static_cast<ObjectArray*>(s.strings), i, string(words));
    IMarquee::wrapAllTexts();
    // W 480; image 5 is 20 wide, image 12 40, the first row image of list 0
    // 30 and the link page's image 200.
    const int rowWidth = 480 - 60 - 30 - 8;
    struct Rule {
        std::vector<int> ids;
        int width, lines;
    };
    const Rule rules[] = {
        {{20, 21, 22, 23, 24, s.uiText1}, rowWidth, 3},
        {{s.uiText2, s.uiText4, s.textLinkButton}, 480 - 80 - 8, 2},
        {{s.uiText0 - 1}, 100, 3},
        {{0, 3, 5}, 480, 3},
        {{s.uiText3, s.textConfirm, s.textPleaseWait}, 0, 0},  // not shown: left as they are
    };
    for (const Rule& r : rules) {
        for (int id : r.ids) {
            SCOPED_TRACE(id);
            const std::u16string expected =
                r.lines == 0 ? words : text(IMarquee::removeLineBreakMarks(
                                           IMarquee::wrapToWidth(string(words), r.width, r.lines, true)));
            EXPECT_EQ(text(static_cast<String*>(marquee::elementAt(s.strings, id))), expected);
        }
    }
}

TEST_F(MarqueeText, HeadlineCases) {
    IMarquee_Statics& s = IMarqueeStatics();
    const std::u16string wide = std::u16string(60, u'a') + u" " + std::u16string(30, u'b');
    struct Case {
        std::u16string text;
        const char16_t* result;  // null: dropped
    };
    const Case cases[] = {
        {u"a\\nb", u"A\nB"},
        {u"a\\nb\\Nc", nullptr},
        {u"\\nab", u"AB"},  // a break at the very start is dropped
        {u"a{b", nullptr},
        {u"play more", u"PLAY MORE"},
        {std::u16string(90, u'a'), nullptr},  // one word wider than the screen
        {u"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        s.headline = string(c.text);
        IMarquee::wrapToTwoLines();
        if (c.result == nullptr) {
            EXPECT_EQ(s.headline, nullptr);
        } else {
            EXPECT_EQ(text(static_cast<String*>(s.headline)), c.result);
        }
    }
    // A wrap breaks at the last space; an explicit break after it would
    // start a third line.
    s.headline = string(wide);
    IMarquee::wrapToTwoLines();
    EXPECT_EQ(text(static_cast<String*>(s.headline)), std::u16string(60, u'A') + u"\n" + std::u16string(30, u'B'));
    s.headline = string(std::u16string(70, u'a') + u" " + std::u16string(30, u'b') + u"\\nc");
    IMarquee::wrapToTwoLines();
    EXPECT_EQ(s.headline, nullptr);
}

// Each screen start prepares the headline from the property's text, not
// from what the last start made of it.
TEST_F(MarqueeText, HeadlineIsPreparedAnewAtEachStart) {
    restart();
    Properties links = standardLinks();
    // An explicit break, then a wrap on the second line: three lines that a
    // second preparation of the prepared text would drop.
    links.push_back({"Promo-Headline", "aaa\\n" + std::string(70, 'b') + " " + std::string(20, 'c')});
    startWith(standardPack().build(), links);
    initModule();
    const std::u16string expected = u"AAA\n" + std::u16string(70, u'B') + u"\n" + std::u16string(20, u'C');
    for (int visit = 0; visit < 2; ++visit) {
        enterAndLoad();
        EXPECT_EQ(text(static_cast<String*>(IMarqueeStatics().headline)), expected) << visit;
        IMarquee::update(IMarquee::kActionBack);
        IMarquee::update(0);
    }
}

}  // namespace
