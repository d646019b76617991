// cGame's sprite services: sprites from entry bytes, the translucent fill of
// filled rectangles, and text with the body font.
#include "game/shell/cGame.h"
#include "platform/lcdui/PixelFormat.h"
#include "runtime/String.h"
#include "tests/support/FontCharMap.h"
#include "tests/support/SpriteFixture.h"
#include "tools/builders/FontBuilder.h"

namespace {

using Builder = SpriteBuilder;

// Adds nothing to SpriteFixture, whose helpers build byte arrays, load sprites and read back
// canvas pixels; the subclass only gives these tests their suite name.
class cGameSprites : public SpriteFixture {};

TEST_F(cGameSprites, SpritesFromEntryBytes) {
    // The nine pixels are read from the high bit on, 0xAA 0x80 giving 101, 010, 101: a
    // checkerboard whose 1 bits take the opaque second colour and whose 0 bits stay transparent.
    // The two palettes differ only in that second colour, green or red.
    Builder b = Builder::bitmap(3, 3, {0xAA, 0x80}, {{0x00FF00FF, 0xFF00FF00}, {0x00FF00FF, 0xFFFF0000}});
    b.addFrame({{0, 0, 0, 0}});
    ByteArray* data = bytes(b.build());
    ASprite* plain = cGame::loadSpriteFromBytes(data, false, false);
    ASprite* cached = cGame::loadSpriteFromBytes(data, true, true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(cached, nullptr);
    EXPECT_NE(plain->moduleData, nullptr);
    // With both flags set the source data and the palettes are gone, so the paints below can only
    // come from images cached beforehand, one set for each palette.
    EXPECT_EQ(cached->moduleData, nullptr);
    EXPECT_EQ(cached->moduleDataOffsets, nullptr);
    EXPECT_EQ(cached->palettes, nullptr);
    for (int p = 0; p < 2; ++p) {
        Image* one = canvas(4, 4, 0x1111);
        Image* two = canvas(4, 4, 0x1111);
        plain->setCurrentPalette(p);
        cached->setCurrentPalette(p);
        plain->paintFrame(one->getGraphics(), 0, 0, 0, 0);
        cached->paintFrame(two->getGraphics(), 0, 0, 0, 0);
        EXPECT_EQ(pixels(one), pixels(two));
        EXPECT_EQ(pixel(two, 0, 0), p == 0 ? 0x07E0 : 0xF800);
        EXPECT_EQ(pixel(two, 1, 0), 0x1111);
    }
    // Cached without freeing keeps the data.
    EXPECT_NE(cGame::loadSpriteFromBytes(data, true, false)->moduleData, nullptr);
    // No entry, an empty one or a damaged one: no sprite.
    EXPECT_EQ(cGame::loadSpriteFromBytes(nullptr, true, true), nullptr);
    EXPECT_EQ(cGame::loadSpriteFromBytes(bytes({}), true, true), nullptr);
    // Points the frame's module at an id the sprite does not have, which has to fail the whole
    // load and not just one paint.
    b.fmodules[0].id = 5;
    logOf([&] { EXPECT_EQ(cGame::loadSpriteFromBytes(bytes(b.build()), true, true), nullptr); });
}

TEST_F(cGameSprites, FilledRectanglesWithPartialAlphaAreBlended) {
    const uint16_t bg = 0x4208;
    for (uint32_t alpha : {0x00u, 0x80u, 0xFFu}) {
        const uint32_t colour = alpha << 24 | 0x00C08040;
        for (auto [w, h] : {std::pair{10, 20}, std::pair{16, 16}, std::pair{37, 21}}) {
            SCOPED_TRACE(testing::Message() << std::hex << alpha << std::dec << " " << w << "x" << h);
            Builder b;
            b.addModule({2, colour, w, h, {}, {}});
            ASprite* s = load(b);
            ASSERT_NE(s, nullptr);
            Image* img = canvas(64, 64, bg);
            Graphics* g = img->getGraphics();
            // The rectangle starts at (2, 3), outside this clip on the left and the top, and the
            // 37 wide one also runs past its right edge at 34. The fill has to respect the clip
            // and leave it as it was.
            g->setClip(4, 4, 30, 50);
            s->paintModule(g, 0, 2, 3, 0);
            EXPECT_EQ(g->getClipX(), 4);
            EXPECT_EQ(g->getClipWidth(), 30);
            // Alpha 0 is painted solid just like 0xFF; only a partial alpha mixes with the
            // background.
            const uint16_t inside = alpha == 0x80 ? PixelFormat::blendArgb(bg, colour)
                                                  : PixelFormat::toRgb565(colour);
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    // For 10x20 this leaves x 4 to 11 and y 4 to 22.
                    const bool in = x >= 4 && x < 34 && y >= 4 && y < 54 && x >= 2 && x < 2 + w &&
                                    y >= 3 && y < 3 + h;
                    ASSERT_EQ(pixel(img, x, y), in ? inside : bg) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(cGameSprites, DrawTextAlignsWithTheBodyFont) {
    FontBuilder f;
    f.glyphs(u"abcdef", {2, 1, 8});
    ASprite* font = load(f.sprite());
    ASSERT_NE(font, nullptr);
    installCharMap(font, f);
    ObjectArray* fonts = ObjectRuntime::newObjectArray(nullptr, 2);
    fonts->data()[0] = font;
    cGameStatics().fonts = fonts;
    String* text = String::fromCString("abc");
    struct Row {
        int align, left;
    };
    // The three glyphs are 2 wide each, 6 in all: centred on 20 they start at 17, right-aligned at
    // 14. The returned 26 is x plus the width whatever the alignment.
    for (const Row& r : {Row{0x10, 20}, Row{0x20, 17}, Row{0x40, 14}, Row{0x24, 17}, Row{0, 20}}) {
        SCOPED_TRACE(r.align);
        Image* img = canvas(40, 20);
        font->setCurrentPalette(0);
        EXPECT_EQ(cGame::drawText(img->getGraphics(), text, 20, 5, 99, r.align), 26);
        // Stays 99 if nothing was drawn, which fails the check.
        int left = 99;
        for (int x = 0; x < 40; ++x)
            if (pixel(img, x, 5) != 0) left = std::min(left, x);
        EXPECT_EQ(left, r.left);
        EXPECT_EQ(pixel(img, r.left, 4), 0);  // top-aligned
    }
    // The palette escapes of the text are undone.
    Image* img = canvas(40, 20);
    // The escape takes no width, so b starts at x 2, in the palette it selects.
    cGame::drawText(img->getGraphics(), String::fromCString("a\\2b"), 0, 0, 0, 0x10);
    EXPECT_EQ(font->currentPalette, 0);
    EXPECT_EQ(pixel(img, 2, 0), 0x07E0);
}

}  // namespace
