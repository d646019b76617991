// The module screen's painting on the headless screen, its own font, the
// palette recolouring and the touch areas the painters record.
#include <png.h>
#include <zlib.h>

#include "tests/game/promo/PromoFixture.h"
#include "tests/support/RuntimeChecks.h"

namespace {

using namespace promo;
using Graphics = javax_microedition_lcdui_Graphics;

struct PngSource {
    const Bytes* bytes;
    size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->at + n > source->bytes->size()) png_error(png, "past the end");
    std::copy_n(source->bytes->begin() + static_cast<long>(source->at), n, out);
    source->at += n;
}

// The palette as libpng reads it (it checks the chunk's CRC).
std::vector<uint32_t> paletteOf(const Bytes& file) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint32_t> out;
    PngSource source{&file, 0};
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &source, readFromMemory);
        png_read_info(png, info);
        png_colorp colours = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &colours, &count) != 0) {
            for (int i = 0; i < count; ++i) {
                out.push_back(uint32_t{colours[i].red} << 16 | uint32_t{colours[i].green} << 8 | colours[i].blue);
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

class MarqueePaint : public LoadedPromoFixture {
protected:
    void SetUp() override {
        LoadedPromoFixture::SetUp();
        g = screen();
    }
    int32_t pixelAt(int32_t x, int32_t y) {
        auto* image = static_cast<javax_microedition_lcdui_Image*>(Application::instance()->m_screenImage);
        IntArray* rgb = ObjectRuntime::newIntArray(1);
        image->getRGB(rgb, 0, 1, x, y, 1, 1);
        return rgb->data()[0] & 0xFFFFFF;
    }
    // A colour as the 16-bit screen keeps it.
    int32_t onScreen(int32_t rgb) {
        g->setClip(0, 0, 480, 800);
        g->setColor(rgb);
        g->fillRect(479, 799, 1, 1);
        return pixelAt(479, 799);
    }
    void clear(int32_t rgb = 0) {
        g->setClip(0, 0, 480, 800);
        g->setColor(rgb);
        g->fillRect(0, 0, 480, 800);
    }
    // Sets the clock's milliseconds within the second.
    void atMillisecond(uint32_t ms) {
        const uint32_t now = m_clock->now();
        m_clock->advance((ms + 1000 - now % 1000) % 1000);
    }

    Graphics* g = nullptr;
};

TEST_F(MarqueePaint, ButtonShowsInTheSecondHalfOfEachSecondOrWhilePressed) {
    IMarquee_Statics& s = IMarqueeStatics();
    showSlot(0);
    const int32_t fill = onScreen(0xCF0900);
    struct Case {
        uint32_t ms;
        int pointer;
        bool shown;
    };
    const Case cases[] = {{0, 0, false}, {500, 0, false}, {501, 0, true}, {999, 0, true}, {200, 27, true}};
    for (const Case& c : cases) {
        atMillisecond(c.ms);
        s.pointerAction = c.pointer;
        IMarquee::paint(g);
        const int32_t inside = pixelAt(s.buttonX + 1, s.buttonY + 1);
        EXPECT_EQ(inside != onScreen(0xFFFFFF), c.shown) << c.ms;
        if (c.shown && c.pointer == 0) {
            EXPECT_EQ(inside, fill);
        }
        if (c.pointer == 27) {
            EXPECT_EQ(pixelAt(s.buttonX - 2, s.buttonY), onScreen(0xDE9C00));
        }
    }
    // Never on a page without a link.
    showSlot(s.slotList0);
    atMillisecond(700);
    s.pointerAction = 27;
    IMarquee::paint(g);
    const int32_t shownTime = pixelAt(s.buttonX + 1, s.buttonY + 1);
    atMillisecond(0);
    s.pointerAction = 0;
    IMarquee::paint(g);
    EXPECT_EQ(pixelAt(s.buttonX + 1, s.buttonY + 1), shownTime);
    EXPECT_NE(shownTime, fill);
}

TEST_F(MarqueePaint, PageArrowsBounceAndFlashFiveFrames) {
    IMarquee_Statics& s = IMarqueeStatics();
    showSlot(0);
    // Image 5 is 20 x 30: its right edge stands at 20 + d + 1.
    const uint32_t phase = (m_clock->now() / 80) % 8;
    m_clock->advance((8 - phase) * 80);  // d = 4
    const int32_t arrow = onScreen(0x50);
    IMarquee::paint(g);
    EXPECT_EQ(pixelAt(24, 400), arrow);
    EXPECT_EQ(pixelAt(25, 400), onScreen(0xFFFFFF));
    EXPECT_EQ(pixelAt(480 - 25, 400), onScreen(0x70));  // the right arrow's left edge
    m_clock->advance(4 * 80);  // d = 0
    IMarquee::paint(g);
    EXPECT_EQ(pixelAt(20, 400), arrow);
    EXPECT_EQ(pixelAt(21, 400), onScreen(0xFFFFFF));
    // A page step highlights its arrow (image 4) for five painted frames.
    IMarquee::update(IMarquee::kActionNext);
    ASSERT_TRUE(s.rightArrowPressed);
    for (int frame = 1; frame <= 5; ++frame) {
        IMarquee::paint(g);
        EXPECT_EQ(s.rightArrowPressed, frame < 5) << frame;
    }
    EXPECT_EQ(s.arrowFlashFrames, 0);
    // Fewer than two pages: no arrows.
    s.presentCount = 1;
    clear(0x123456);
    IMarquee::paint(g);
    EXPECT_EQ(pixelAt(12, 400), onScreen(0xFFFFFF));
}

TEST_F(MarqueePaint, LoadingBarGradientAndClip) {
    clear();
    IMarquee::drawProgressBar(g, 100, 200, 0, 9);
    const int32_t red = onScreen(0xFF0000);
    EXPECT_EQ(pixelAt(142, 103), red);
    EXPECT_EQ(pixelAt(143, 103), 0);
    EXPECT_EQ(pixelAt(140, 100), onScreen(0xFFFFFF));
    clear();
    IMarquee::drawProgressBar(g, 100, 200, 9, 9);
    EXPECT_EQ(pixelAt(142 + 196, 103), red);  // width - 3 pixels inside
    EXPECT_EQ(pixelAt(142 + 197, 103), 0);
    // No steps: the outline only.
    clear();
    IMarquee::drawProgressBar(g, 100, 200, 3, 0);
    EXPECT_EQ(pixelAt(142, 103), 0);
    EXPECT_EQ(pixelAt(140, 100), onScreen(0xFFFFFF));

    clear();
    IMarquee::drawGradient(g, 10, 10, 20, 4, 0xFAD12D, 0xF14615, false);
    const int32_t lines[] = {0xFAD12D, 0xF8AF27, 0xF68C21, 0xF4691B};
    std::vector<int32_t> seen;
    for (int k = 0; k < 4; ++k) seen.push_back(pixelAt(15, 10 + k));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(seen[k], onScreen(lines[k])) << k;
    IMarquee::setClipClamped(g, -5, -5, 900, 900);
    EXPECT_EQ(g->getClipX(), 0);
    EXPECT_EQ(g->getClipWidth(), 480);
    EXPECT_EQ(g->getClipHeight(), 800);
}

TEST_F(MarqueePaint, DrawStringMeasuresAndDraws) {
    IMarquee_Statics& s = IMarqueeStatics();
    struct Case {
        std::u16string text;
        std::vector<int> widths;
    };
    std::u16string ten;
    for (int i = 0; i < 9; ++i) ten += u"A\n";
    const Case cases[] = {
        {u"A\\NB", {6, 6}},
        {u"A\\XB", {18}},  // the letter after the backslash is dropped
        {u"A\\", {12}},
        {u"A\x01" u"B", {12}},
        {u"\n A", {0, 10}},
        // The tenth line takes no more breaks: a backslash-N there is a pair.
        {ten + u"A\\NB", {6, 6, 6, 6, 6, 6, 6, 6, 6, 18}},
        {ten + u"A\nB", {6, 6, 6, 6, 6, 6, 6, 6, 6, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        s.measureOnly = true;
        IMarquee::drawString(string(c.text), nullptr, 0, 0, 0, 0);
        EXPECT_FALSE(s.measureOnly);
        const int lines = static_cast<int>(c.widths.size());
        EXPECT_EQ(s.textBlockHeight, lines * 13);
        for (int k = 0; k < lines; ++k) EXPECT_EQ(marquee::intAt(s.lineWidths, k), c.widths[k]) << k;
        clear();
        IMarquee::drawString(string(c.text), g, 0, 100, 100, 20);
        EXPECT_EQ(s.fontColourIndex, 1);
    }
    // Centred: the space that starts the second line is not drawn and the
    // line starts half a space further right.
    clear();
    s.fontColourIndex = 2;
    IMarquee::drawString(string(u"AB\n CD"), g, 0, 240, 100, 17);
    const int32_t red = onScreen(0xFF0000);
    EXPECT_EQ(pixelAt(240 - 8 + 2, 100 + 13), red);
    EXPECT_EQ(pixelAt(240 - 8 + 1, 100 + 13), 0);
    EXPECT_EQ(pixelAt(240 - 6, 100), red);  // "AB" centred, 12 wide
    EXPECT_EQ(s.fontColourIndex, 1);
}

TEST_F(MarqueePaint, PaletteRecolouringRewritesTheChunkAndItsCrc) {
    const Bytes png = fontPng();
    ByteArray* bytes = ObjectRuntime::newByteArray(static_cast<int32_t>(png.size()));
    std::copy(png.begin(), png.end(), reinterpret_cast<uint8_t*>(bytes->data()));
    auto* image = IMarquee::setPngPaletteColor(bytes, 0, bytes->m_length, 1, 0x00B4EF);
    ASSERT_NE(image, nullptr);
    const auto* out = reinterpret_cast<const uint8_t*>(bytes->data());
    // libpng reads the new ink.
    const std::vector<uint32_t> palette = paletteOf(Bytes(out, out + png.size()));
    ASSERT_EQ(palette.size(), 2u);
    EXPECT_EQ(palette[0], 0x000000u);
    EXPECT_EQ(palette[1], 0x00B4EFu);
    // zlib's CRC of the chunk equals the one written.
    const Bytes result(out, out + png.size());
    const auto plte = std::search(result.begin(), result.end(), std::begin("PLTE"), std::end("PLTE") - 1);
    ASSERT_NE(plte, result.end());
    const size_t p = static_cast<size_t>(plte - result.begin());
    const uint32_t length = result[p - 4] << 24 | result[p - 3] << 16 | result[p - 2] << 8 | result[p - 1];
    const uint32_t written = result[p + 4 + length] << 24 | result[p + 5 + length] << 16 |
                             result[p + 6 + length] << 8 | result[p + 7 + length];
    EXPECT_EQ(crc32(0, result.data() + p, length + 4), written);
    // The decoded image has the new ink where the glyphs are.
    IntArray* argb = ObjectRuntime::newIntArray(1);
    image->getRGB(argb, 0, 1, 'A' % 16 * 8, 'A' / 16 * 16, 1, 1);
    EXPECT_EQ(argb->data()[0] & 0xFFFFFF, onScreen(0x00B4EF));
}

TEST_F(MarqueePaint, RecolouringDamagedPicturesLeavesThemAsTheyAre) {
    const Bytes png = fontPng();
    const auto plte = std::search(png.begin(), png.end(), std::begin("PLTE"), std::end("PLTE") - 1);
    const int32_t p = static_cast<int32_t>(plte - png.begin());
    struct Case {
        const char* what;
        int32_t offset, length, index;
    };
    const Case cases[] = {
        {"no palette in the range", p + 4, static_cast<int32_t>(png.size()) - p - 4, 1},
        {"an index past the palette", 0, static_cast<int32_t>(png.size()), 2},
        {"the CRC past the range", 0, p + 4 + 6 + 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        startWith(standardPack().build());
        ByteArray* bytes = ObjectRuntime::newByteArray(static_cast<int32_t>(png.size()));
        std::copy(png.begin(), png.end(), reinterpret_cast<uint8_t*>(bytes->data()));
        const std::string log = logOf([&] { IMarquee::setPngPaletteColor(bytes, c.offset, c.length, c.index, 0xFF0000); });
        EXPECT_NE(log.find("palette"), std::string::npos);
        EXPECT_TRUE(std::equal(png.begin(), png.end(), reinterpret_cast<const uint8_t*>(bytes->data())));
    }
}

TEST_F(MarqueePaint, TouchAreasOfPageButtonArrowsAndSoftKey) {
    IMarquee_Statics& s = IMarqueeStatics();
    showSlot(0);
    IMarquee::paint(g);
    // Images 7 is 20 x 30, 13 is 40 x 24.
    struct Case {
        int x, y, action;
    };
    const Case cases[] = {
        {0, 400, 0},   {20, 0, 0},                                // never on the edges
        {39, 371, 23}, {39, 370, 0},  {40, 400, 0},                // previous page: 2 x its image
        {441, 429, 24}, {440, 400, 0},                              // next page
        {399, 780, 26}, {398, 780, 0}, {477, 752, 26}, {478, 800, 0}, {420, 800, 26}, {420, 751, 0},
        {10, 790, 0},                                               // the left soft key does nothing
        {s.buttonX + 1, s.buttonY + 1, 27}, {s.buttonX, s.buttonY + 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(IMarquee::hitTestTouch(c.x, c.y), c.action) << c.x << "," << c.y;
    // A page without a link keeps the button's area.
    Array::storeReference(static_cast<ObjectArray*>(s.slotLinks), 0, nullptr);
    showSlot(0);
    EXPECT_EQ(IMarquee::hitTestTouch(s.buttonX + 1, s.buttonY + 1), 27);
    // An absent image has no area and draws nothing.
    Array::storeReference(static_cast<ObjectArray*>(s.uiImages), 13, nullptr);
    EXPECT_EQ(IMarquee::hitTestTouch(420, 790), 0);
    // Loading and an exited screen answer nothing.
    s.state = IMarquee::kLoading;
    EXPECT_EQ(IMarquee::hitTestTouch(s.buttonX + 1, s.buttonY + 1), 0);
}

TEST_F(MarqueePaint, ListPageGeometryAndOneTapOnARow) {
    IMarquee_Statics& s = IMarqueeStatics();
    showSlot(s.slotList0);
    IMarquee::paint(g);
    EXPECT_EQ(s.visibleRows, 3);
    EXPECT_EQ(s.rowHeight, 30);  // the row images, taller than two lines
    const int rowY = s.listTop + s.rowHeight + s.rowHeight / 2;
    // The selection frame around row 0.
    EXPECT_EQ(pixelAt(s.listBoxX, s.listTop + 5), onScreen(0xFC7704));
    // Press selects the row, release on it opens it.
    EXPECT_EQ(IMarquee::hitTestTouch(240, rowY), 0);
    EXPECT_EQ(s.touchItem, 1);
    EXPECT_EQ(IMarquee::hitTestTouch(240, rowY), 25);
    // The list is shown whole: its arrows never answer.
    EXPECT_EQ(IMarquee::hitTestTouch(240, s.listTop - 5), 0);
    // Geometry left from a longer list: rows past this list's are none.
    s.visibleRows = 6;
    EXPECT_EQ(IMarquee::hitTestTouch(240, s.listTop + 4 * s.rowHeight + 5), 0);
    EXPECT_EQ(s.touchItem, 1);
}

TEST_F(MarqueePaint, LongListScrollsWithArrows) {
    restart();
    PromoPackBuilder pack = standardPack();
    std::vector<std::string> keys;
    Properties links = standardLinks();
    for (int i = 0; i < 30; ++i) {
        keys.push_back("k" + std::to_string(i));
        links.push_back({"list0-k" + std::to_string(i), "https://example.org/k" + std::to_string(i)});
    }
    pack.list(0, keys);
    std::vector<Bytes> rows(29, PromoPackBuilder::solidPng(30, 30, 0x404040));
    pack.images(6, rows);
    startWith(pack.build(), links);
    initModule();
    enterAndLoad();
    g = screen();
    IMarquee_Statics& s = IMarqueeStatics();
    showSlot(s.slotList0);
    IMarquee::paint(g);
    ASSERT_EQ(s.currentListRows, 30);
    ASSERT_LT(s.visibleRows, 30);
    // The down arrow answers once the row below it is selectable; the up
    // arrow only after a scroll and off the first row.
    EXPECT_EQ(IMarquee::hitTestTouch(240, s.downArrowY + 5), 32);
    for (int i = 0; i < s.visibleRows; ++i) IMarquee::update(IMarquee::kActionDown);
    EXPECT_EQ(s.firstVisibleRow, 1);
    IMarquee::paint(g);
    EXPECT_EQ(IMarquee::hitTestTouch(240, s.upArrowY + 5), 21);
}

}  // namespace
