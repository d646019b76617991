#include <gtest/gtest.h>
#include <sys/resource.h>

#include "platform/lcdui/PixelFormat.h"
#include "platform/lcdui/PngDecoder.h"
#include "tests/platform/lcdui/PngFixtures.h"

namespace {

struct Decoded {
    PngInfo info{};
    int32_t stride = 0;
    int32_t pixelType = 0;
    bool ok = false;
    std::vector<uint16_t> pixels;
};

// What an image made from the data does: size from the scan, then decode.
Decoded decode(const PngFixtures::Bytes& png) {
    Decoded d;
    PngScanChunks(png.data(), png.size(), d.info);
    if (d.info.width <= 0 || d.info.height <= 0 || d.info.width > 4096 || d.info.height > 4096)
        return d;
    d.pixelType = d.info.colorType == 6 ? PixelFormat::kArgb4444 : PixelFormat::kRgb565;
    d.stride = (2 * d.info.width + 3) & ~3;
    d.pixels.assign(static_cast<size_t>(d.stride / 2) * static_cast<size_t>(d.info.height), 0);
    d.ok = PngDecode(d.info, d.pixelType, png.data(), png.size(), d.pixels.data(), d.pixels.size(),
                     d.stride);
    return d;
}

TEST(PngScan, ReadsTheChunks) {
    PngInfo info;
    const PngFixtures::Bytes png = PngFixtures::load("palette_trns.png");
    PngScanChunks(png.data(), png.size(), info);
    EXPECT_EQ(info.width, 6);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.bitDepth, 8);
    EXPECT_EQ(info.colorType, 3);
    EXPECT_EQ(info.paletteCount, 5);
    EXPECT_EQ(info.hasTransparency, 1);
}

// Every fixture against the pixels OpenJDK's ImageIO decoded from it.
TEST(PngDecode, MatchesImageIO) {
    struct Fixture {
        const char* name;
        bool transparency;
    } fixtures[] = {{"rgb_key", false},
                    {"rgba", false},
                    {"palette_trns", true},
                    {"palette_1bit", false},
                    {"adam7", false}};
    for (const Fixture& f : fixtures) {
        const PngFixtures::Vector v = PngFixtures::loadVector(f.name);
        const Decoded d = decode(PngFixtures::load(std::string(f.name) + ".png"));
        ASSERT_TRUE(d.ok) << f.name;
        ASSERT_EQ(d.info.width, v.width);
        ASSERT_EQ(d.info.height, v.height);
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x) {
                const uint32_t argb = v.argb[static_cast<size_t>(y * v.width + x)];
                uint16_t want;
                if (f.transparency) {
                    want = (argb >> 24) == 0 ? PixelFormat::kColorKey : PixelFormat::toRgb565(argb);
                } else if (d.pixelType == PixelFormat::kArgb4444) {
                    want = PixelFormat::toArgb4444(argb);
                } else {
                    want = PixelFormat::toRgb565(argb);
                }
                ASSERT_EQ(d.pixels[static_cast<size_t>(y * (d.stride / 2) + x)], want)
                    << f.name << " " << x << "," << y;
            }
        // The padding pixel of odd-width rows stays untouched.
        if (v.width % 2) {
            EXPECT_EQ(d.pixels[static_cast<size_t>(v.width)], 0) << f.name;
        }
    }
    // The documented RGBA pixel.
    const Decoded rgba = decode(PngFixtures::load("rgba.png"));
    EXPECT_EQ(rgba.pixels[0], 0x7135);
}

TEST(PngDecode, RejectsFormsOutsideTheAcceptedOnes) {
    for (const char* name : {"grey8.png", "rgb16.png"}) {
        const Decoded d = decode(PngFixtures::load(name));
        EXPECT_FALSE(d.ok) << name;
        EXPECT_EQ(d.pixels, std::vector<uint16_t>(d.pixels.size(), 0)) << name;
    }
}

// Broken data never decodes past its buffers; what fails leaves the pixels
// blank. The sanitizer build watches every case.
TEST(PngDecode, CorruptCorpus) {
    for (const char* name : {"rgb_key.png", "palette_trns.png", "adam7.png"}) {
        const PngFixtures::Bytes png = PngFixtures::load(name);
        for (const auto& [what, data] : PngFixtures::corruptCorpus(png)) {
            const Decoded d = decode(data);
            if (!d.ok) {
                EXPECT_EQ(d.pixels, std::vector<uint16_t>(d.pixels.size(), 0))
                    << name << ": " << what;
            }
            if (what == "second IHDR" || what.rfind("larger", 0) == 0 || what == "empty" ||
                what == "no IHDR") {
                EXPECT_FALSE(d.ok) << name << ": " << what;
            }
        }
    }
    // Decoding straight into a buffer too small for the scanned size is refused.
    const PngFixtures::Bytes png = PngFixtures::load("rgb_key.png");
    PngInfo info;
    PngScanChunks(png.data(), png.size(), info);
    std::vector<uint16_t> tiny(3);
    EXPECT_FALSE(PngDecode(info, 0, png.data(), png.size(), tiny.data(), tiny.size(), 16));
}

// A transparency chunk keys only the pixels whose alpha is 0; every other
// pixel becomes opaque, whatever its alpha. Expected values by hand.
TEST(PngDecode, TransparencyChunkKeysOnlyFullyTransparentPixels) {
    using PngFixtures::Bytes;
    using PngFixtures::chunk;
    // Palette entries with alphas 0, 1, 0x7F, 0x80, 0xFF and one past the
    // end of the tRNS chunk (opaque).
    const Bytes plte = {0x10, 0x20, 0x30, 0x12, 0x34, 0x56, 0x80, 0x40, 0x20,
                        0x08, 0x04, 0x08, 0xF8, 0xFC, 0xF8, 0x01, 0x02, 0x03};
    const Bytes palette =
        PngFixtures::build(6, 1, 3, {{0, 1, 2, 3, 4, 5}},
                           {chunk("PLTE", plte), chunk("tRNS", {0x00, 0x01, 0x7F, 0x80, 0xFF})});
    // Truecolour whose tRNS names (0x40, 0x80, 0xC0); its neighbour 0xC1 has
    // the same RGB565 value but stays opaque.
    const Bytes truecolour =
        PngFixtures::build(3, 1, 2, {{0x40, 0x80, 0xC0, 0x40, 0x80, 0xC1, 0xFF, 0xFF, 0xFF}},
                           {chunk("tRNS", {0x00, 0x40, 0x00, 0x80, 0x00, 0xC0})});
    struct Case {
        const char* name;
        const Bytes& png;
        std::vector<uint16_t> pixels;
    } cases[] = {
        {"palette", palette, {0xF81F, 0x11AA, 0x8204, 0x0821, 0xFFFF, 0x0000}},
        {"truecolour", truecolour, {0xF81F, 0x4418, 0xFFFF}},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.png);
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.info.hasTransparency, 1) << c.name;
        for (size_t x = 0; x < c.pixels.size(); ++x)
            EXPECT_EQ(d.pixels[x], c.pixels[x]) << c.name << " " << x;
    }
}

// A valid 3 x 1 palette header, then the header of an ancillary chunk that
// claims 0x67000006 bytes and has none. libpng once buffered (and cleared)
// the claimed size before finding the data missing.
TEST(PngDecode, OversizedAncillaryChunksAllocateNothing) {
    using PngFixtures::Bytes;
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Bytes ihdr = PngFixtures::chunk("IHDR", {0, 0, 0, 3, 0, 0, 0, 1, 8, 3, 0, 0, 0});
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (const char* type : {"sPLT", "tEXt", "zTXt", "iTXt", "eXIf"}) {
        Bytes png = signature;
        png.insert(png.end(), ihdr.begin(), ihdr.end());
        png.resize(png.size() + 4);
        PngFixtures::put32(png, png.size() - 4, 0x67000006);
        png.insert(png.end(), type, type + 4);
        ASSERT_EQ(png.size(), 41u);
        const Decoded d = decode(png);
        EXPECT_EQ(d.info.width, 3) << type;
        EXPECT_FALSE(d.ok) << type;
        EXPECT_EQ(d.pixels, std::vector<uint16_t>(d.pixels.size(), 0)) << type;
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // Peak resident size in KiB: far below the 1.7 GB one such chunk took.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024);
}

// The bounds leave real images alone: a wide RGBA picture decodes, and so
// does one carrying large ancillary chunks with their data, which are skipped.
TEST(PngDecode, BoundsLeaveRealImagesAlone) {
    using PngFixtures::Bytes;
    constexpr uint32_t kWidth = 4000;
    Bytes row(4 * kWidth);
    for (uint32_t x = 0; x < kWidth; ++x) {
        row[4 * x] = static_cast<uint8_t>(x);
        row[4 * x + 1] = static_cast<uint8_t>(x >> 4);
        row[4 * x + 2] = 0x56;
        row[4 * x + 3] = 0xF0;
    }
    const Bytes text(300000, 'a');
    Bytes profile = {'p', 0, 0};
    profile.resize(200000, 0x11);
    const Bytes wide =
        PngFixtures::build(kWidth, 2, 6, {row, row},
                           {PngFixtures::chunk("tEXt", text), PngFixtures::chunk("iCCP", profile),
                            PngFixtures::chunk("zTXt", text)});
    for (const Bytes& png : {wide, PngFixtures::build(kWidth, 2, 6, {row, row})}) {
        const Decoded d = decode(png);
        ASSERT_TRUE(d.ok) << png.size();
        for (uint32_t x : {0u, 1u, 255u, 3999u})
            EXPECT_EQ(d.pixels[d.stride / 2 + x],
                      PixelFormat::toArgb4444(0xF0000000u | (x & 255) << 16 |
                                              ((x >> 4) & 255) << 8 | 0x56))
                << x;
    }
}

}  // namespace
