// The shared drawing utilities, read back from the pixels they leave.
#include "game/render/ASprite.h"
#include "game/shell/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/Array.h"
#include "runtime/String.h"
#include "tests/support/FontCharMap.h"
#include "tests/support/GameFixture.h"
#include "tests/support/RuntimeChecks.h"
#include "tools/builders/FontBuilder.h"
#include "wince/WinCE.h"

namespace {

// Paints with the shared drawing helpers and compares single pixels of the 480 x 800 screen with
// the colours expected there. Each test starts on a screen filled with one background colour, so a
// pixel that still has it was not drawn on. Expected colours are packed to 5, 6 and 5 bits by
// dropping the low bits of each channel, which makes them comparable with the 16-bit screen.
// Pixels just outside a shape are read as well as those inside, to pin down its edges.
constexpr uint16_t rgb565(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

class ScreenUtils : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        logOf([this] { game = makeDirectGame(); });
        ASSERT_NE(game, nullptr);
        g = screen();
        clear();
    }
    // The clip is opened to the full screen first, since a narrow one left by an earlier drawing
    // would cut the fill short.
    void clear() {
        g->setClip(0, 0, 480, 800);
        g->setColor(0x123456);
        g->fillRect(0, 0, 480, 800);
    }
    // Rows are taken to be 480 pixels long with no padding. The coordinates are not checked, so
    // they must lie on the screen.
    uint16_t at(int x, int y) {
        auto* image = static_cast<javax_microedition_lcdui_Image*>(Application::instance()->m_screenImage);
        return static_cast<uint16_t>(image->getPixelShorts()->data()[y * 480 + x]);
    }
    cGame* game = nullptr;
    javax_microedition_lcdui_Graphics* g = nullptr;
};

TEST_F(ScreenUtils, EachHighlightStyleDrawsItsRectangles) {
    constexpr uint16_t kBack = rgb565(0x12, 0x34, 0x56);
    // Blue is set before the call and used by no style itself, so finding it in the body shows
    // that styles 0 and 1 paint in the caller's colour.
    constexpr uint16_t kCaller = rgb565(0, 0, 255);
    struct Case {
        int style;
        uint16_t body, band, frame;  // frame: the outer ring, kBack when none
    };
    const Case cases[] = {
        {0, kCaller, kCaller, kBack},
        {1, kCaller, kCaller, kBack},
        {2, rgb565(58, 60, 55), rgb565(63, 63, 58), kBack},
        {3, rgb565(144, 149, 139), rgb565(149, 152, 143), rgb565(255, 255, 255)},
        {4, rgb565(144, 149, 139), rgb565(149, 152, 143), kBack},
        {5, rgb565(144, 149, 139), rgb565(149, 152, 143), rgb565(255, 255, 255)},
    };
    // The box covers columns 100 to 159 and rows 200 to 229, and the samples below are taken from
    // these numbers.
    const int x = 100, y = 200, w = 60, h = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        clear();
        g->setColor(0, 0, 255);
        game->paintHighlightBox(g, x, y, w, h, c.style);
        EXPECT_EQ(at(x + 10, y + 10), c.body);
        EXPECT_EQ(at(x + 10, y + h - 3), c.band);
        // The band colour is on rows 223 and 227, while row 224 between them has the body colour
        // again.
        EXPECT_EQ(at(x + 10, y + h - 7), c.band);
        EXPECT_EQ(at(x + 10, y + h - 6), c.body);
        EXPECT_EQ(at(x + 10, y), rgb565(101, 141, 46));
        EXPECT_EQ(at(x + 10, y + h - 1), rgb565(54, 76, 25));
        EXPECT_EQ(at(x, y + 10), rgb565(187, 165, 162));
        EXPECT_EQ(at(x + w - 1, y + 10), rgb565(187, 165, 162));
        // The frame lies outside the box: its outer ring is at column 98 and its inner one at 99.
        // Column 97 stays background in every style.
        EXPECT_EQ(at(x - 2, y + 10), c.frame);
        EXPECT_EQ(at(x - 1, y + 10), c.frame == kBack ? kBack : rgb565(144, 149, 139));
        EXPECT_EQ(at(x - 3, y + 10), kBack);
    }
}

TEST_F(ScreenUtils, TheFlashBorderShowsInTheSecondHalfOfEach600Ms) {
    // The border needs a running alert timer as well as the right moment. The end of the test sets
    // the timer to 0 and finds nothing drawn at a tick that drew before.
    cGameStatics().alertTimer = 500;
    struct Case {
        uint32_t tick;
        bool drawn;
    };
    // What counts is the tick modulo 600, which must be above 300. So 300 is still dark and 301 is
    // lit, 600300 leaves 300 and is dark, and 600 starts again at 0.
    for (const Case& c : {Case{300, false}, Case{301, true}, Case{600u * 1000 + 300, false}, Case{599, true},
                          Case{600, false}}) {
        SCOPED_TRACE(c.tick);
        clear();
        m_clock->set(c.tick);
        game->drawFlashBorder(g);
        EXPECT_EQ(at(0, 400), c.drawn ? rgb565(0xFF, 0, 0) : rgb565(0x12, 0x34, 0x56));
        // The red fades inwards from FF at the edge to 99 two pixels in and 66 three pixels in.
        // The border is four deep, so column 4 is untouched.
        EXPECT_EQ(at(3, 400), c.drawn ? rgb565(0x66, 0, 0) : rgb565(0x12, 0x34, 0x56));
        EXPECT_EQ(at(479 - 2, 400), c.drawn ? rgb565(0x99, 0, 0) : rgb565(0x12, 0x34, 0x56));
        EXPECT_EQ(at(240, 799), c.drawn ? rgb565(0xFF, 0, 0) : rgb565(0x12, 0x34, 0x56));
        EXPECT_EQ(at(4, 400), rgb565(0x12, 0x34, 0x56));
    }
    cGameStatics().alertTimer = 0;
    clear();
    m_clock->set(301);
    game->drawFlashBorder(g);
    EXPECT_EQ(at(0, 400), rgb565(0x12, 0x34, 0x56));
}

TEST_F(ScreenUtils, TheTextBoxWrapsIntoItsClipAndAligns) {
    FontBuilder f;
    f.lineHeight = 8;
    // Each letter advances 6 px but inks only 5, and the space advances 4. Two words make 30 + 4 +
    // 30 = 64 px, and a third would need 98.
    f.glyphs(u"abcdefghij", {6, 5, 8});
    f.glyph(u' ', {4, 0, 0});
    const std::vector<uint8_t> bytes = f.sprite();
    ByteArray* data = ObjectRuntime::newByteArray(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(data->data()));
    ASprite* font = cGame::loadSpriteFromBytes(data, false, false);
    ASSERT_NE(font, nullptr);
    installCharMap(font, f);
    Array::storeReference(static_cast<Array*>(cGameStatics().fonts), 0, font);
    String* text = String::fromCString("abcde abcde abcde");
    struct Case {
        int align;
        int x;
        int left;  // first inked column of the first line
    };
    // Each word is 30 px wide; the 70-px box holds two per line.
    for (const Case& c : {Case{36, 185, 185 - 32}, Case{68, 220, 220 - 64}, Case{20, 150, 150}}) {
        SCOPED_TRACE(c.align);
        clear();
        // A tiny clip far from the box shows two things: the text is drawn in spite of it, and the
        // caller gets it back afterwards.
        g->setClip(1, 2, 3, 4);
        const int h = cGame::drawTextBox(g, text, 99, c.x, 300, 150, 280, 220, 400, 1, c.align);
        // The returned height is 20, for two lines of 8 px with 2 px added to each.
        EXPECT_EQ(h, (8 + 2) * 2);
        EXPECT_EQ(g->getClipX(), 1);
        EXPECT_EQ(g->getClipHeight(), 4);
        int first = -1, last = -1;
        for (int x = 100; x < 300; ++x) {
            // Row 303 runs through the first line, which starts at 300, so only its two words are
            // measured.
            if (at(x, 303) == rgb565(255, 255, 255)) {
                if (first < 0) first = x;
                last = x;
            }
        }
        EXPECT_EQ(first, c.left);
        EXPECT_EQ(last, c.left + 62);  // the last glyph inks 5 of its 6
    }
}

TEST_F(ScreenUtils, BlackRectClipAndOutline) {
    cGame::fillBlackRect(g, 10, 10, 5, 5);
    EXPECT_EQ(at(12, 12), 0);
    // The rectangle covers 10 to 14, so column 15 is the first one outside.
    EXPECT_EQ(at(15, 12), rgb565(0x12, 0x34, 0x56));
    cGame::setClip(g, 5, 6, 7, 8);
    EXPECT_EQ(g->getClipX(), 5);
    EXPECT_EQ(g->getClipWidth(), 7);
    // The clip just tested would cut off the outline.
    g->setClip(0, 0, 480, 800);
    // The outline takes no graphics argument and draws on the static one, which is cleared again
    // at the end.
    cGameStatics().graphics = g;
    g->setColor(0xFFFFFF);
    cGame::drawRectOutline(20, 20, 10, 10);
    EXPECT_EQ(at(20, 25), 0xFFFF);
    // A width of 10 puts the right edge at 20 + 10, so the outline spans 11 columns.
    EXPECT_EQ(at(30, 25), 0xFFFF);
    EXPECT_EQ(at(25, 25), rgb565(0x12, 0x34, 0x56));
    cGameStatics().graphics = nullptr;
}

}  // namespace
