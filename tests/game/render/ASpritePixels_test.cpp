// Palette records, the eight pixel encodings, decoder overruns and the
// image cache.
#include <random>

#include "tests/support/SpriteFixture.h"

namespace {

using Builder = SpriteBuilder;

// Builds small sprites in memory, loads them and compares the ARGB values the decoder gives with
// expected ones. Most tests go through the same path: a builder is filled with palettes and
// encoded bytes, the fixture's load turns it into a sprite, and the decoded pixels are copied out
// for comparison. The copy matters because a sprite hands back the same pixel array on the next
// decode. A second 1 x 1 module follows the tested one, so a wrong start offset for later data
// shows up. The last test goes one step further, from decoded pixels to cached images for each
// palette.
class ASpritePixels : public SpriteFixture {
protected:
    // A sprite of one w x h image module with the given bytes.
    static ASprite* module(int encoding, int w, int h, const std::vector<uint8_t>& data,
                           const std::vector<uint32_t>& palette, int colours = 16) {
        Builder b;
        b.flags = 0x01000000 | 0x10 | 0x80;
        b.addImage(w, h);
        b.addImage(1, 1);
        b.encoding = encoding;
        b.coloursPerPalette = colours;
        b.palettes = {palette};
        b.moduleBytes = {data, Builder::encode(encoding, {0}, {0xFF}, colours)};
        return load(b);
    }
    static std::vector<uint32_t> decoded(ASprite* s, int m, int n) {
        IntArray* px = s->decodeModuleRGB(m);
        if (px == nullptr) return {};
        std::vector<uint32_t> out;
        for (int i = 0; i < n; ++i) out.push_back(static_cast<uint32_t>(px->data()[i]));
        return out;
    }
    static std::vector<uint32_t> ramp(int n) {
        std::vector<uint32_t> p;
        for (int i = 0; i < n; ++i) p.push_back(0xFF000000u | static_cast<uint32_t>(i * 0x010203));
        return p;
    }
};

TEST_F(ASpritePixels, ColourRecordsByFormat) {
    // Multi-byte records are stored low byte first: 0x34 0x12 in format 0x4444 is 0x1234, and
    // doubling each digit gives 0x11223344. Five-bit channels are shifted up, so 31 becomes 0xF8
    // and not 0xFF. Full magenta is the colour key and comes back as exactly 0x00FF00FF, even
    // where shifting alone would give 0xF8 for red and blue. In 0x5515 a clear top bit also makes
    // the colour transparent, as 0x7C00 shows.
    struct Row {
        int format;
        std::vector<uint8_t> record;
        uint32_t argb;
        bool transparent;
    };
    const Row rows[] = {
        {0x4444, {0x00, 0x8F}, 0x88FF0000, true},
        {0x4444, {0xF0, 0xF0}, 0xFF00FF00, false},
        {0x4444, {0x34, 0x12}, 0x11223344, true},
        {0x5515, {0xFF, 0xFF}, 0xFFF8F8F8, false},
        {0x5515, {0x1F, 0x7C}, 0x00FF00FF, true},
        {0x5515, {0x00, 0x7C}, 0x00F80000, true},
        {0x6505, {0xFF, 0xFF}, 0xFFF8FCF8, false},
        {0x6505, {0x1F, 0xF8}, 0x00FF00FF, true},
        {0x6505, {0xE0, 0x07}, 0xFF00FC00, false},
        {0x8808, {0x03, 0x02, 0x01}, 0xFF010203, false},
        {0x8808, {0xFF, 0x00, 0xFF}, 0x00FF00FF, true},
        {0x8888, {0x03, 0x02, 0x01, 0xFF}, 0xFF010203, false},
        {0x8888, {0x03, 0x02, 0x01, 0x40}, 0x40010203, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.format << " " << r.argb);
        // Starts false for each row, so a flag set by a transparent record cannot leak into the
        // opaque one after it.
        bool transparent = false;
        EXPECT_EQ(ASprite::colourFromRecord(r.format, r.record.data(), &transparent), r.argb);
        EXPECT_EQ(transparent, r.transparent);
        // The builder writes the record the loader reads back.
        if (r.argb != 0x00F80000 && r.format != 0x4444 && r.format != 0x5515) {
            // Writing is compared for 0x6505, 0x8808 and 0x8888; rows in the other two formats
            // check reading alone.
            EXPECT_EQ(Builder::colourRecord(r.format, r.argb), r.record);
        }
    }
    // Through a file: the palette and the transparency flag.
    Builder b = Builder::bitmap(1, 1, {0x00}, {{0xFFF8FCF8, 0x00FF00FF}});
    b.colourFormat = 0x6505;
    ASprite* s = load(b);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->hasTransparency);
    // Each palette is an IntArray of its own. Entry 1 must arrive as the key colour with alpha 0,
    // not as 0xF800F8, which the 5-6-5 bits would give.
    EXPECT_EQ(static_cast<uint32_t>(static_cast<IntArray*>(s->palettes->data()[0])->data()[1]),
              0x00FF00FFu);
}

TEST_F(ASpritePixels, ByteVectorsOfTheEncodings) {
    const std::vector<uint32_t> pal = ramp(16);
    // 1 bit per pixel: a 3 x 3 module reads two bytes, most significant bit first.
    ASprite* s = module(0x0200, 3, 3, {0xA5, 0x80}, pal);
    ASSERT_NE(s, nullptr);
    // 0xA5 is 10100101 and the ninth pixel is the top bit of 0x80. Rows are not padded to whole
    // bytes: the second row starts at the fourth bit of the first byte.
    EXPECT_EQ(decoded(s, 0, 9), (std::vector<uint32_t>{pal[1], pal[0], pal[1], pal[0], pal[0],
                                                        pal[1], pal[0], pal[1], pal[1]}));
    // 0x1B is 00 01 10 11, highest pair first, and the fifth pixel takes the top pair of 0xC0.
    s = module(0x0400, 5, 1, {0x1B, 0xC0}, pal);
    EXPECT_EQ(decoded(s, 0, 5), (std::vector<uint32_t>{pal[0], pal[1], pal[2], pal[3], pal[3]}));
    // The high half of each byte comes first; the low half of 0xF0 is padding.
    s = module(0x1600, 3, 1, {0x5A, 0xF0}, pal);
    EXPECT_EQ(decoded(s, 0, 3), (std::vector<uint32_t>{pal[5], pal[10], pal[15]}));
    // Run-length: 0x83 0x05 is three pixels of colour 5, 0x02 one of colour 2.
    s = module(0x27F1, 4, 1, {0x83, 0x05, 0x02}, pal);
    EXPECT_EQ(decoded(s, 0, 4), (std::vector<uint32_t>{pal[5], pal[5], pal[5], pal[2]}));
    // Signed runs: k = 2 repeats, k = -126 (two literals), k = -128 still one.
    s = module(0x56F2, 6, 1, {0x02, 0x07, 0x82, 0x01, 0x03, 0x80, 0x04, 0x00, 0x09}, pal);
    // Traced: 02 07 gives two 7s, 82 (-126 + 128 = 2) copies 1 and 3, 80 copies the single 4, and
    // 00 09 gives one 9, so a count of zero still yields a pixel.
    EXPECT_EQ(decoded(s, 0, 6), (std::vector<uint32_t>{pal[7], pal[7], pal[1], pal[3], pal[4], pal[9]}));
    // Packed runs with 16 colours: 0x35 is four pixels of colour 5.
    s = module(0x64F0, 5, 1, {0x35, 0x0E}, pal);
    // The low four bits are the colour and the high four the run length less one: 0x35 is 3 + 1
    // pixels of colour 5, 0x0E one pixel of colour 14.
    EXPECT_EQ(decoded(s, 0, 5), (std::vector<uint32_t>{pal[5], pal[5], pal[5], pal[5], pal[14]}));
    // Alpha runs: colours, then 0xFE 0x03 0x80 gives three pixels alpha 0x80.
    s = module(0xA256, 4, 1, {0x04, 0x06, 0xFE, 0x03, 0x80, 0x10}, pal);
    EXPECT_TRUE(s->hasTransparency);
    const uint32_t c6 = pal[6] & 0xFFFFFF;
    // 0x04 0x06 fills all four colours first; the alpha bytes follow as a separate stream, where
    // 0x10 is a plain value for the last pixel. The stored alpha replaces the palette's 0xFF.
    EXPECT_EQ(decoded(s, 0, 4), (std::vector<uint32_t>{0x80000000 | c6, 0x80000000 | c6,
                                                        0x80000000 | c6, 0x10000000 | c6}));
    // A run of 0 writes nothing; its index byte is still taken.
    s = module(0xA256, 2, 1, {0x00, 0x09, 0x02, 0x05, 0xFF, 0x40}, pal);
    const uint32_t c5 = pal[5] & 0xFFFFFF;
    // In the alpha stream 0xFF is an ordinary value; 0xFE is the byte that opens a run.
    EXPECT_EQ(decoded(s, 0, 2), (std::vector<uint32_t>{0xFF000000 | c5, 0x40000000 | c5}));
    // Here alpha and colour index alternate pixel by pixel, with no runs. The second pixel has
    // alpha 0xFF and therefore equals its opaque palette entry.
    s = module(0xA562, 2, 1, {0x20, 0x03, 0xFF, 0x04}, pal);
    EXPECT_EQ(decoded(s, 0, 2), (std::vector<uint32_t>{0x20000000 | (pal[3] & 0xFFFFFF), pal[4]}));
}

TEST_F(ASpritePixels, EveryEncodingRoundTripsOnOddSizes) {
    // A fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    for (int encoding : {0x0200, 0x0400, 0x1600, 0x27F1, 0x56F2, 0x64F0, 0xA256, 0xA562}) {
        for (int colours : {16, 256}) {
            // The bit width limits the index to 0-1, 0-3 or 0-15 in the first three encodings; the
            // others may use the whole palette.
            const int maxIndex = encoding == 0x0200 ? 2 : encoding == 0x0400 ? 4 : encoding == 0x1600 ? 16 : colours;
            // The pixel counts 1, 35, 39 and 4095 are all odd, so in the encodings with fewer than
            // eight bits per pixel the last byte is only partly used.
            for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{13, 3}, std::pair{63, 65}}) {
                SCOPED_TRACE(testing::Message() << std::hex << encoding << std::dec << " " << colours
                                                << " " << w << "x" << h);
                std::vector<uint8_t> px(static_cast<size_t>(w * h)), alpha(px.size());
                for (size_t i = 0; i < px.size(); ++i) {
                    // Runs and single pixels both.
                    px[i] = i > 0 && rng() % 3 ? px[i - 1] : static_cast<uint8_t>(rng() % maxIndex);
                    // Alpha repeats with a different chance than the index, so the runs of the two
                    // streams end at different pixels.
                    alpha[i] = i > 0 && rng() % 2 ? alpha[i - 1] : static_cast<uint8_t>(rng());
                }
                const std::vector<uint32_t> pal = ramp(colours);
                ASprite* s = module(encoding, w, h, Builder::encode(encoding, px, alpha, colours), pal,
                                    colours);
                ASSERT_NE(s, nullptr);
                const std::vector<uint32_t> got = decoded(s, 0, w * h);
                ASSERT_EQ(got.size(), px.size());
                const bool withAlpha = encoding == 0xA256 || encoding == 0xA562;
                for (size_t i = 0; i < px.size(); ++i) {
                    const uint32_t want = withAlpha ? (pal[px[i]] & 0xFFFFFF) | uint32_t{alpha[i]} << 24 : pal[px[i]];
                    ASSERT_EQ(got[i], want) << i;
                }
                // The next module's bytes are read where they are.
                EXPECT_EQ(decoded(s, 1, 1), (std::vector<uint32_t>{pal[0]}));
            }
        }
    }
}

TEST_F(ASpritePixels, DecodersStopAtTheirPixelsAndTheirBytes) {
    const std::vector<uint32_t> pal = ramp(4);
    // A run longer than the module is cut at its pixel count.
    ASprite* s = module(0x27F1, 3, 3, {0xFF, 0x02}, pal, 4);
    ASSERT_NE(s, nullptr);
    IntArray* px = s->decodeModuleRGB(0);
    ASSERT_NE(px, nullptr);
    // Slot 9 is the first one past the 3 x 3 module. The run asks for 127 pixels, so a decoder
    // that did not stop would overwrite the marker on the second decode.
    px->data()[9] = 0x12345678;
    px = s->decodeModuleRGB(0);
    EXPECT_EQ(static_cast<uint32_t>(px->data()[8]), pal[2]);
    EXPECT_EQ(px->data()[9], 0x12345678);
    // Bytes that end early: the rest is transparent, the next module intact.
    for (int encoding : {0x0200, 0x27F1, 0x56F2, 0x64F0, 0xA256, 0xA562}) {
        SCOPED_TRACE(encoding);
        s = module(encoding, 4, 4, {0x01}, pal, 4);
        ASSERT_NE(s, nullptr);
        const std::vector<uint32_t> got = decoded(s, 0, 16);
        ASSERT_EQ(got.size(), 16u);
        // One byte cannot reach pixel 15 in any of these encodings; the most it yields is eight
        // pixels, in 0x0200.
        EXPECT_EQ(got[15], 0u);
        EXPECT_EQ(decoded(s, 1, 1).size(), 1u);
    }
    // An index past the palette gives 0.
    s = module(0x1600, 2, 1, {0x1F}, pal, 4);
    // 0x1F holds indices 1 and 15, and the palette has four entries.
    EXPECT_EQ(decoded(s, 0, 2), (std::vector<uint32_t>{pal[1], 0u}));
    // A module over 51 200 pixels is not decoded.
    s = module(0x0200, 300, 200, std::vector<uint8_t>(7500, 0xFF), pal, 4);
    // 300 x 200 is 60 000 pixels and 7500 bytes is exactly their size at one bit each, so the data
    // is complete and the size alone is refused. The sprite itself still loads.
    ASSERT_NE(s, nullptr);
    logOf([&] { EXPECT_EQ(s->decodeModuleRGB(0), nullptr); });
    // No palette or no module data: nothing.
    s = module(0x0200, 2, 1, {0xC0}, pal, 4);
    s->palettes->data()[0] = nullptr;
    EXPECT_EQ(s->decodeModuleRGB(0), nullptr);
    s->moduleData = nullptr;
    EXPECT_EQ(s->decodeModuleRGB(0), nullptr);
}

TEST_F(ASpritePixels, CurrentPaletteStaysInsideThePalettes) {
    Builder b = Builder::bitmap(1, 1, {0x00}, {{0xFF000001, 0}, {0xFF000002, 0}, {0xFF000003, 0}});
    ASprite* s = load(b);
    ASSERT_NE(s, nullptr);
    s->setCurrentPalette(2);
    EXPECT_EQ(s->currentPalette, 2);
    // Valid numbers run from 0 to 2; a number outside them leaves the earlier choice in place
    // instead of being clamped.
    s->setCurrentPalette(3);  // the palette count
    EXPECT_EQ(s->currentPalette, 2);
    s->setCurrentPalette(-1);
    EXPECT_EQ(s->currentPalette, 2);
    // The three palettes differ in entry 0, so this shows that decoding uses palette 2.
    EXPECT_EQ(decoded(s, 0, 1), (std::vector<uint32_t>{0xFF000003}));
}

TEST_F(ASpritePixels, CacheHoldsAnImagePerImageModuleAndPalette) {
    Builder b;
    b.flags = 0x01000000;
    b.addImage(3, 2);
    b.addModule({2, 0xFF00FF00, 3, 3, {}, {}});
    b.addImage(0, 4);
    b.addImage(2, 2);
    b.coloursPerPalette = 2;
    b.palettes = {{0x00FF00FF, 0xFF0000FF}, {0x00FF00FF, 0xFFFF0000}};
    b.encoding = 0x0200;
    // One entry per module, in the order they were added, empty for the two without pixels. 0xE0
    // is 111000: module 0's upper row is opaque index 1, its lower row the transparent index 0.
    // 0xF0 gives module 3 four opaque pixels.
    b.moduleBytes = {{0xE0}, {}, {}, {0xF0}};
    ASprite* s = load(b);
    ASSERT_NE(s, nullptr);
    s->currentPalette = 1;
    for (int p = 0; p < s->paletteCount; ++p) s->buildCacheImages(p, 0, -1, -1);
    EXPECT_EQ(s->currentPalette, 1);  // restored
    ASSERT_NE(s->imageCache, nullptr);
    ASSERT_EQ(s->imageCache->m_length, 2);
    for (int p = 0; p < 2; ++p) {
        auto* row = static_cast<ObjectArray*>(s->imageCache->data()[p]);
        ASSERT_NE(row, nullptr);
        // A row is indexed by module number, so modules without an image keep an empty slot
        // instead of moving later ones forward.
        ASSERT_EQ(row->m_length, 4);
        EXPECT_NE(row->data()[0], nullptr);
        EXPECT_EQ(row->data()[1], nullptr);  // a shape
        EXPECT_EQ(row->data()[2], nullptr);  // no pixels
        EXPECT_NE(row->data()[3], nullptr);
    }
    // Module 0's transparent half uses the colour key, module 3 is opaque.
    auto* row0 = static_cast<ObjectArray*>(s->imageCache->data()[0]);
    EXPECT_EQ(static_cast<Image*>(row0->data()[0])->m_pixelType, 1);
    EXPECT_EQ(static_cast<Image*>(row0->data()[3])->m_pixelType, 0);
    // Sharing another palette's Images.
    s->imageCache->data()[1] = nullptr;
    // The last argument names the palette whose images are reused; -1 above builds new ones. The
    // row was emptied first so that it has to be filled again.
    s->buildCacheImages(1, 0, -1, 0);
    auto* row1 = static_cast<ObjectArray*>(s->imageCache->data()[1]);
    // Compares pointers: both rows refer to one Image, not to equal copies.
    EXPECT_EQ(row1->data()[3], row0->data()[3]);
}

}  // namespace
