/*
 * Checks how images are created, stored and read back: blank mutable ones, ones decoded from PNG
 * bytes or built from ARGB arrays, and the screen image laid over foreign memory. Results are
 * mostly read straight from the 16-bit element array with pixel and countNot, while getRGB is
 * tested against that same storage. Bad arguments are judged by the text that logOf returns for
 * the call, together with a null result or an untouched output array. Rows of 16-bit images are
 * padded to a multiple of 4 bytes, so several tests use odd widths, where confusing width with
 * stride shows.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/lcdui/PixelFormat.h"
#include "platform/lcdui/ScreenImage.h"
#include "platform/lcdui/ScreenPixelArray.h"
#include "runtime/ObjectManager.h"
#include "tests/platform/lcdui/LcduiFixture.h"
#include "tests/platform/lcdui/PngFixtures.h"

namespace {

class ImageTest : public LcduiFixture {
protected:
    // Copies the whole file into a managed array. A missing fixture loads as no bytes, which gives
    // a blank 0 x 0 image instead of null, so it shows up as a wrong type or size.
    Image* png(const std::string& name) {
        ByteArray* data = bytes(PngFixtures::load(name));
        return Image::createImage(data, 0, data->m_length);
    }
};

TEST_F(ImageTest, MutableImagesHavePaddedRows) {
    Image* image = Image::createImage(3, 2);
    ASSERT_NE(image, nullptr);
    // Three pixels take 6 bytes, rounded up to 8. The array length counts 16-bit elements, so it
    // is 4 per row times 2 rows.
    EXPECT_EQ(image->stride, 8);
    EXPECT_EQ(static_cast<Array*>(image->pixels)->m_length, 8);
    EXPECT_EQ(image->m_pixelType, PixelFormat::kRgb565);
    EXPECT_EQ(image->isMutable, 1);
    Graphics* g = image->getGraphics();
    ASSERT_NE(g, nullptr);
    g->setColor(0xFFFFFF);
    g->fillRect(3, 0, 5, 2);  // x = 3 is outside the clip
    // countNot stops at the image width and cannot see a write into the padding column; the
    // element check at the end of the test covers that.
    EXPECT_EQ(countNot(image, 0), 0);
    g->fillRect(2, 1, 1, 1);
    EXPECT_EQ(pixel(image, 2, 1), 0xFFFF);
    // Element 7 is row 1 x 4 elements + column 3, the padding that the first fill would have
    // reached without the clip.
    EXPECT_EQ(static_cast<ShortArray*>(image->pixels)->data()[7], 0);  // padding
}

TEST_F(ImageTest, CreateImageRefusesBadSizes) {
    // Only the first element names std::pair, which fixes the list's element type for the bare
    // braces after it. The INT32_MIN pair has a product whose low 32 bits are 0, so the sides must
    // be checked before any 32-bit multiplication.
    for (auto [w, h] :
         {std::pair{0, 5}, {5, 0}, {-1, 3}, {INT32_MIN, INT32_MIN}, {100000, 2}, {8192, 8192}}) {
        Image* image = nullptr;
        const std::string log = logOf([&] { image = Image::createImage(w, h); });
        EXPECT_EQ(image, nullptr) << w << "x" << h;
        EXPECT_NE(log.find("createImage width, height"), std::string::npos);
    }
}

TEST_F(ImageTest, ImmutableGetGraphicsIsReportedButWorks) {
    Image* image = png("rgb_key.png");
    Graphics* g = nullptr;
    // Images made from a PNG have isMutable 0, so this call takes the reporting path and still has
    // to return a Graphics.
    const std::string log = logOf([&] { g = image->getGraphics(); });
    EXPECT_NE(g, nullptr);
    EXPECT_NE(log.find("!mutable"), std::string::npos);
}

TEST_F(ImageTest, PngPixelTypes) {
    Image* key = png("rgb_key.png");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_pixelType, PixelFormat::kRgb565Keyed);  // (255, 0, 255) becomes transparent
    EXPECT_EQ(pixel(key, 2, 1), PixelFormat::kColorKey);
    EXPECT_EQ(key->isMutable, 0);

    Image* palette = png("palette_trns.png");
    EXPECT_EQ(palette->m_pixelType, PixelFormat::kRgb565Keyed);
    EXPECT_EQ(pixel(palette, 0, 0), PixelFormat::kColorKey);  // entry 0 is fully transparent
    // The filler is neither 0 nor an expected colour, so an element that getRGB failed to write
    // cannot pass for a transparent pixel.
    IntArray* out = ints(std::vector<uint32_t>(2, 0xDEADBEEF));
    palette->getRGB(out, 0, 2, 0, 0, 2, 1);
    EXPECT_EQ(static_cast<uint32_t>(out->data()[0]), 0u);
    // The colour is the floored expansion of 5, 6 and 5 bit channels: 25 * 255 / 31 = 205 (0xCD),
    // 25 * 255 / 63 = 101 (0x65) and 6 * 255 / 31 = 49 (0x31).
    EXPECT_EQ(static_cast<uint32_t>(out->data()[1]), 0xFFCD6531u);  // half alpha becomes opaque

    Image* rgba = png("rgba.png");
    EXPECT_EQ(rgba->m_pixelType, PixelFormat::kArgb4444);
    // One hex digit per channel in the order alpha, red, green, blue. Reading back repeats each
    // digit, so 7, 1, 3, 5 become 0x77, 0x11, 0x33, 0x55 below.
    EXPECT_EQ(pixel(rgba, 0, 0), 0x7135);
    rgba->getRGB(out, 0, 1, 0, 0, 1, 1);
    EXPECT_EQ(static_cast<uint32_t>(out->data()[0]), 0x77113355u);

    Image* plain = png("palette_1bit.png");
    EXPECT_EQ(plain->m_pixelType, PixelFormat::kRgb565);
    EXPECT_EQ(pixel(plain, 0, 0), 0xF800);
    EXPECT_EQ(png("adam7.png")->m_pixelType, PixelFormat::kRgb565);
}

TEST_F(ImageTest, PngFormsOutsideTheAcceptedOnesStayBlank) {
    for (const char* name : {"grey8.png", "rgb16.png"}) {
        Image* image = png(name);
        ASSERT_NE(image, nullptr) << name;
        // The size still comes from the header although the pixel data is refused, so the image
        // has its real width with all pixels left at 0.
        EXPECT_EQ(image->width, 4);
        EXPECT_EQ(countNot(image, 0), 0) << name;
    }
}

TEST_F(ImageTest, CorruptPngNeverCrashes) {
    const PngFixtures::Bytes good = PngFixtures::load("palette_trns.png");
    // Reports from the many broken inputs are swallowed here. gtest allows one capturer per
    // stream, so both captures must be closed before anything else captures the same stream.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const auto& [what, data] : PngFixtures::corruptCorpus(good)) {
        ByteArray* array = bytes(data);
        Image* image = Image::createImage(array, 0, array->m_length);
        ASSERT_NE(image, nullptr) << what;
        EXPECT_GE(image->width, 0) << what;
        EXPECT_LE(image->width, Image::kMaxDimension) << what;
        // A size is either usable as a whole or dropped as a whole; an image with just one zero
        // side must not come out.
        EXPECT_EQ(image->width == 0, image->height == 0) << what;
        // The added header says 1 x 1 while the data holds the original size. Decoding has to fail
        // on that disagreement and leave the pixels untouched.
        if (what == "second IHDR") {
            EXPECT_EQ(countNot(image, 0), 0) << what;
        }
    }
    // Ranges outside the array are refused before anything is read.
    ByteArray* array = bytes(good);
    // Offset 1 plus the full length ends one byte past the array.
    EXPECT_EQ(Image::createImage(array, 1, array->m_length), nullptr);
    EXPECT_EQ(Image::createImage(array, -1, 5), nullptr);
    EXPECT_EQ(Image::createImage(array, 0, -1), nullptr);
    EXPECT_EQ(Image::createImage(nullptr, 0, 0), nullptr);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    // A PNG at an offset inside a larger array.
    std::vector<uint8_t> padded(5, 0xAA);
    padded.insert(padded.end(), good.begin(), good.end());
    ByteArray* inner = bytes(padded);
    // The five 0xAA bytes in front are no PNG signature, so the green pixel below appears only if
    // the offset is honoured.
    Image* image = Image::createImage(inner, 5, static_cast<int32_t>(good.size()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixel(image, 2, 0), 0x07E0);
}

// No header, or a size no image may have: a blank image rather than null, so
// that a later caller draws nothing and reports nothing.
TEST_F(ImageTest, PngWithoutAUsableSizeGivesABlankImage) {
    const PngFixtures::Bytes good = PngFixtures::load("palette_trns.png");
    std::map<std::string, PngFixtures::Bytes> corpus;
    // Keyed by name so that single cases can be picked out of the list.
    for (auto& [what, data] : PngFixtures::corruptCorpus(good)) corpus[what] = data;
    for (const char* what : {"empty", "no IHDR", "huge (valid CRC)", "wide (valid CRC)",
                             "negative (valid CRC)", "zero (valid CRC)"}) {
        // Indexing the map with an unknown name would insert empty data, and empty data also gives
        // a blank image. Without this check a renamed corpus case would go on passing while
        // testing nothing.
        ASSERT_EQ(corpus.count(what), 1u) << what;
        ByteArray* data = bytes(corpus[what]);
        Image* image = nullptr;
        // The returned text is dropped; only the drawImage call below has to be silent.
        logOf([&] { image = Image::createImage(data, 0, data->m_length); });
        ASSERT_NE(image, nullptr) << what;
        EXPECT_EQ(image->getWidth(), 0) << what;
        EXPECT_EQ(image->getHeight(), 0) << what;
        Image* screen = Image::createImage(4, 4);
        Graphics* g = screen->getGraphics();
        EXPECT_EQ(logOf([&] { g->drawImage(image, 1, 1, 0); }), "") << what;
        EXPECT_EQ(countNot(screen, 0), 0) << what;
    }
}

// The key test looks at every element, the padding pixel of odd-width rows
// included.
TEST_F(ImageTest, ColourKeyDetectionIncludesThePadding) {
    // Built directly, without the mutable flag and with zeroed pixels, so that detectColorKey can
    // be called by hand before and after the key is planted.
    Image* image = ObjectRuntime::make<Image>(3, 2, PixelFormat::kRgb565, 0);
    ASSERT_EQ(static_cast<Array*>(image->pixels)->m_length, 8);
    image->detectColorKey();
    EXPECT_EQ(image->m_pixelType, PixelFormat::kRgb565);
    // Column 3 of a 3-pixel row is element 1 * 4 + 3 = 7, the last of the 8. The visible pixels
    // hold no key, so only a scan of the full array finds it.
    setPixel(image, 3, 1, PixelFormat::kColorKey);  // the last row's padding
    image->detectColorKey();
    EXPECT_EQ(image->m_pixelType, PixelFormat::kRgb565Keyed);
}

TEST_F(ImageTest, CreateRGBImageChoosesThePixelType) {
    // With processAlpha set, full alpha everywhere gives plain RGB565, alphas of only 0 and 0xFF
    // give the keyed type, and a value in between gives ARGB4444 unless blending produces the key.
    // With it clear, alpha is ignored.
    struct Case {
        std::vector<uint32_t> values;
        bool processAlpha;
        int32_t type;
    } cases[] = {
        {{0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}, true, PixelFormat::kRgb565},
        {{0x00102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}, true, PixelFormat::kRgb565Keyed},
        {{0x80102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}, true, PixelFormat::kArgb4444},
        // Partly transparent magenta blends with the magenta fill into the key.
        {{0x80FF00FF, 0xFF405060, 0xFF708090, 0xFFA0B0C0}, true, PixelFormat::kRgb565Keyed},
        {{0x00102030, 0x80405060, 0xFF708090, 0xFFA0B0C0}, false, PixelFormat::kRgb565},
        // Beyond width x height the array still decides the type.
        {{0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0x40000000},
         true,
         PixelFormat::kArgb4444},
    };
    for (const Case& c : cases) {
        Image* image = Image::createRGBImage(ints(c.values), 2, 2, c.processAlpha);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->m_pixelType, c.type) << std::hex << c.values[0];
        EXPECT_EQ(image->isMutable, 0);
    }
    // Rows 1, 2 and 4 of the table are used again by index from here on, so new rows belong at its
    // end.
    Image* keyed = Image::createRGBImage(ints(cases[1].values), 2, 2, true);
    EXPECT_EQ(pixel(keyed, 0, 0), PixelFormat::kColorKey);
    EXPECT_EQ(pixel(keyed, 1, 0), PixelFormat::toRgb565(0xFF405060));
    // In a 2 x 2 image element 2 is pixel (0, 1), the one with alpha 0 that is checked below.
    Image* partly = Image::createRGBImage(ints({0x80FF00FF, 0xFF123456, 0, 0}), 2, 2, true);
    EXPECT_EQ(partly->m_pixelType, PixelFormat::kRgb565Keyed);
    EXPECT_EQ(pixel(partly, 0, 0), PixelFormat::kColorKey);  // magenta over magenta
    EXPECT_EQ(pixel(partly, 0, 1), PixelFormat::kColorKey);  // alpha 0 keeps the fill
    Image* opaque = Image::createRGBImage(ints(cases[4].values), 2, 2, false);
    EXPECT_EQ(pixel(opaque, 0, 0), PixelFormat::toRgb565(0x102030));
    Image* argb = Image::createRGBImage(ints(cases[2].values), 2, 2, true);
    // 0x80102030 keeps the high digit of each byte: 8, 1, 2, 3.
    EXPECT_EQ(pixel(argb, 0, 0), 0x8123);
}

TEST_F(ImageTest, CreateRGBImageRefusals) {
    // Each row breaks one rule and names the report expected for it. 65536 x 65536 is 2^32, which
    // wraps to 0 in 32 bits and would then fit an array of 3, so the size check has to catch it
    // before the length check.
    struct Case {
        IntArray* rgb;
        int w, h;
        const char* text;
    } cases[] = {
        {nullptr, 1, 1, "createRGBImage rgbData"},
        {ints({1, 2, 3, 4}), 0, 4, "createRGBImage width, height"},
        {ints({1, 2, 3, 4}), 2, -1, "createRGBImage width, height"},
        {ints({1, 2, 3}), 2, 2, "createRGBImage length"},
        {ints({1, 2, 3}), 65536, 65536, "createRGBImage width, height"},
    };
    for (const Case& c : cases) {
        // Starts as a non-null marker that is never dereferenced, so a null afterwards proves that
        // the call returned it.
        Image* image = reinterpret_cast<Image*>(1);
        const std::string log =
            logOf([&] { image = Image::createRGBImage(c.rgb, c.w, c.h, true); });
        EXPECT_EQ(image, nullptr) << c.text;
        EXPECT_NE(log.find(c.text), std::string::npos) << log;
    }
}

TEST_F(ImageTest, GetRGBRoundTripsEveryRgb565Value) {
    Image* image = Image::createImage(256, 256);
    // The low byte is the column and the high byte the row, so value v lands at index v of the
    // 256-wide output and all 65536 values fit exactly once.
    for (int v = 0; v < 65536; ++v) setPixel(image, v & 255, v >> 8, static_cast<uint16_t>(v));
    IntArray* out = ObjectRuntime::newIntArray(65536);
    image->getRGB(out, 0, 256, 0, 0, 256, 256);
    for (int v = 0; v < 65536; ++v) {
        const auto argb = static_cast<uint32_t>(out->data()[v]);
        // ASSERT stops at the first wrong value instead of printing up to 65536 failures.
        ASSERT_EQ(argb >> 24, 0xFFu);
        ASSERT_EQ(PixelFormat::toRgb565(argb), v) << v;
    }
    EXPECT_EQ(static_cast<uint32_t>(out->data()[0x0821]), 0xFF080408u);
    // The tables floor: T5[4] = 32 and T6[11] = 44.
    EXPECT_EQ((static_cast<uint32_t>(out->data()[4 << 11]) >> 16) & 255, 32u);
    // 4 * 255 / 31 is 32.9 and 11 * 255 / 63 is 44.5; rounding would give 33 and 45 and fail here.
    EXPECT_EQ((static_cast<uint32_t>(out->data()[11 << 5]) >> 8) & 255, 44u);
}

TEST_F(ImageTest, GetRGBReadsPaddedRowsAndChecksItsArguments) {
    Image* image = Image::createImage(3, 3);
    // Each pixel carries its own number, 0 to 8, in the red channel, so a wrong row or column
    // shows as a wrong red.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) setPixel(image, x, y, static_cast<uint16_t>((y * 3 + x) << 11));
    IntArray* out = ints(std::vector<uint32_t>(4, 0));
    image->getRGB(out, 0, 2, 1, 1, 2, 2);
    // Pixel (1, 1) holds 4. Stepping rows by the width of 3 instead of the 4 stored elements would
    // read pixel (0, 1), which holds 3.
    EXPECT_EQ((static_cast<uint32_t>(out->data()[0]) >> 16) & 255, 4u * 255 / 31);
    EXPECT_EQ((static_cast<uint32_t>(out->data()[3]) >> 16) & 255, 8u * 255 / 31);

    // The length rows fail on the first or last element touched: offset 1, scan 2 and 2 x 2 end at
    // 1 + 2 + 2 = 5 of 4. The INT32_MAX row would pass a plain y + h comparison, because the sum
    // overflows.
    struct Case {
        IntArray* argb;
        int offset, scan, x, y, w, h;
        const char* text;
    } cases[] = {
        {nullptr, 0, 1, 0, 0, 1, 1, "getRGB argb null"},
        {ints({0, 0, 0}), 0, 2, 0, 0, 2, 2, "getRGB length"},
        {ints({0, 0, 0, 0}), 1, 2, 0, 0, 2, 2, "getRGB length"},
        {ints({0, 0, 0, 0, 0, 0}), 0, 5, 0, 0, 2, 2, "getRGB length"},   // scan past the end
        {ints({0, 0, 0, 0, 0, 0}), 0, -2, 0, 0, 2, 2, "getRGB length"},  // rows upwards from 0
        {ints({0, 0, 0, 0}), -2, 2, 0, 0, 1, 1, "getRGB length"},
        {ints({0, 0, 0, 0}), 0, 2, -1, 0, 2, 2, "getRGB x,y outside"},
        {ints({0, 0, 0, 0}), 0, 2, 2, 0, 2, 2, "getRGB width,height outside"},
        {ints({0, 0, 0, 0}), 0, 2, 0, INT32_MAX, 2, 2, "getRGB width,height outside"},
    };
    for (const Case& c : cases) {
        const std::string log =
            logOf([&] { image->getRGB(c.argb, c.offset, c.scan, c.x, c.y, c.w, c.h); });
        EXPECT_NE(log.find(c.text), std::string::npos) << c.text << ": " << log;
        if (c.argb) {
            // A refused call must write nothing at all. A pixel copied from this image would have
            // alpha 0xFF, so even black would differ from 0.
            for (int i = 0; i < c.argb->m_length; ++i) EXPECT_EQ(c.argb->data()[i], 0) << c.text;
        }
    }
    // A negative scan length that stays inside the array is fine.
    IntArray* up = ints({0, 0, 0, 0});
    // Row 0 goes to elements 2 and 3, row 1 to 2 - 2 = 0 and 1. Element 0 therefore holds pixel
    // (0, 1), whose red is 3.
    image->getRGB(up, 2, -2, 0, 0, 2, 2);
    EXPECT_EQ(PixelFormat::toRgb565(static_cast<uint32_t>(up->data()[2])), 0);
    EXPECT_EQ(PixelFormat::toRgb565(static_cast<uint32_t>(up->data()[0])), 3 << 11);

    Image* indexed = ObjectRuntime::make<Image>(4, 4, PixelFormat::kIndexed8, 0);
    IntArray* dst = ints(std::vector<uint32_t>(16, 0));
    EXPECT_NE(logOf([&] { indexed->getRGB(dst, 0, 4, 0, 0, 4, 4); }).find("m_pixelType"),
              std::string::npos);
}

TEST_F(ImageTest, AllocatePixelsByType) {
    Image* indexed = ObjectRuntime::make<Image>(5, 3, PixelFormat::kIndexed8, 7);
    EXPECT_EQ(indexed->pixels->m_classId, ByteArray::kClassId);
    // The last constructor argument is added to the byte count: 7 + 5 * 3 + 1 = 23. Rows of byte
    // pixels are not padded, so the stride equals the width.
    EXPECT_EQ(static_cast<Array*>(indexed->pixels)->m_length, 7 + 15 + 1);
    EXPECT_EQ(indexed->stride, 5);
    Image* nibbles = ObjectRuntime::make<Image>(5, 3, PixelFormat::kIndexed4, 0);
    // Two pixels share a byte and an odd row rounds up: 5 pixels take 3 bytes, and 3 rows plus 1
    // make 10.
    EXPECT_EQ(nibbles->stride, 3);
    EXPECT_EQ(static_cast<Array*>(nibbles->pixels)->m_length, 10);
    // The mutable flag is combined with the pixel type in one argument. The keyed type with that
    // flag is reported, yet the image is still built and marked mutable.
    Image* keyedMutable = nullptr;
    EXPECT_NE(logOf([&] {
                  keyedMutable = ObjectRuntime::make<Image>(
                      2, 2, PixelFormat::kRgb565Keyed | Image::kMutable, 0);
              }).find("imagetype"),
              std::string::npos);
    EXPECT_EQ(keyedMutable->isMutable, 1);
    // Drawing into an image whose pixels are not 16-bit is reported, not done.
    Graphics* g = ObjectRuntime::make<Graphics>(indexed);
    g->setColor(0xFFFFFF);
    EXPECT_NE(logOf([&] { g->fillRect(0, 0, 5, 3); }), "");
    EXPECT_EQ(static_cast<ByteArray*>(indexed->pixels)->data()[0], 0);
}

TEST_F(ImageTest, ScreenImageLiesOverTheBackBuffer) {
    // The filler makes untouched pixels recognisable. The image works directly on this memory, so
    // the vector has to outlive its use.
    std::vector<uint16_t> backBuffer(6 * 4, 0x1234);  // 5 wide, padded to 6
    ScreenImage* screen = ObjectRuntime::make<ScreenImage>();
    ASSERT_NE(screen, nullptr);
    screen->initOverBuffer(5, 4, backBuffer.data());
    EXPECT_EQ(screen->stride, 12);
    EXPECT_EQ(screen->isMutable, 1);
    EXPECT_EQ(static_cast<Array*>(screen->pixels)->m_length, 24);
    Graphics* g = screen->getGraphics();
    g->setColor(0xFFFFFF);
    // Clipping leaves only pixel (4, 3), element 22. Element 23 next to it is padding and must
    // keep the filler.
    g->fillRect(4, 3, 10, 10);
    EXPECT_EQ(backBuffer[3 * 6 + 4], 0xFFFF);
    EXPECT_EQ(backBuffer[3 * 6 + 5], 0x1234);
    // Its finalize leaves the buffer to the display.
    static_cast<ScreenPixelArray*>(screen->pixels)->finalize();
    // Finalizing only drops the pointer. The vector still owns the memory and frees it itself, so
    // a release here would free it twice.
    EXPECT_EQ(static_cast<Array*>(screen->pixels)->m_elements, nullptr);
    EXPECT_EQ(backBuffer[0], 0x1234);
}

}  // namespace
