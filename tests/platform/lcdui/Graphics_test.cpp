// The managed Graphics over images; the drawing itself is covered by the
// renderer's tests.
#include <gtest/gtest.h>

#include "platform/lcdui/PixelFormat.h"
#include "tests/platform/lcdui/LcduiFixture.h"

namespace {

class GraphicsTest : public LcduiFixture {};

TEST_F(GraphicsTest, NewGraphicsCoversItsImage) {
    Image* image = Image::createImage(31, 21);
    Graphics* g = image->getGraphics();
    EXPECT_EQ(g->image, image);
    EXPECT_EQ(g->state.color, 0u);
    EXPECT_EQ(g->getClipX(), 0);
    EXPECT_EQ(g->getClipWidth(), 31);
    EXPECT_EQ(g->getClipHeight(), 21);
    g->translate(4, 5);
    // The request is cut to the image: absolute x would run from -6 to 994, and 0 to 31 remains.
    // The getters answer in translated coordinates, hence a clip x of 0 - 4 = -4 with the full
    // width.
    g->setClip(-10, -10, 1000, 2000);
    EXPECT_EQ(g->getClipX(), -4);
    EXPECT_EQ(g->getClipWidth(), 31);
    EXPECT_EQ(g->getTranslateY(), 5);
    // clipRect narrows the clip in force, whereas setClip above replaced it.
    g->clipRect(0, 0, 3, 3);
    EXPECT_EQ(g->getClipWidth(), 3);
    // Each getGraphics is a new object.
    EXPECT_NE(image->getGraphics(), g);
}

TEST_F(GraphicsTest, DrawImageAnchorsAndNull) {
    Image* src = Image::createImage(31, 21);
    Graphics* sg = src->getGraphics();
    sg->setColor(0xFFFFFF);
    sg->fillRect(0, 0, 31, 21);
    Image* dst = Image::createImage(200, 200);
    Graphics* g = dst->getGraphics();
    g->drawImage(src, 100, 100, 1 | 2);
    // The centring halves round down: 100 - 15 = 85 and 100 - 10 = 90.
    EXPECT_EQ(pixel(dst, 85, 90), 0xFFFF);
    EXPECT_EQ(pixel(dst, 84, 90), 0);
    EXPECT_EQ(countNot(dst, 0), 31 * 21);
    // A null source is reported in the log, and the pixel count after it shows that nothing more
    // was drawn.
    const std::string log = logOf([&] { g->drawImage(nullptr, 0, 0, 0); });
    EXPECT_NE(log.find("drawRegion pSrc"), std::string::npos);
    EXPECT_EQ(countNot(dst, 0), 31 * 21);
}

TEST_F(GraphicsTest, DrawRegionReportsRefusedSources) {
    Image* src = Image::createImage(8, 8);
    Image* indexed = ObjectRuntime::make<Image>(8, 8, PixelFormat::kIndexed8, 0);
    Graphics* g = Image::createImage(16, 16)->getGraphics();
    // Each row pairs a refused argument with the log text that names it. In the second x_src row,
    // columns 6 to 9 are asked of a source that ends at column 7.
    struct Case {
        Image* src;
        int xs, ys, w, h, transform;
        const char* text;
    } cases[] = {
        {nullptr, 0, 0, 4, 4, 0, "drawRegion pSrc"},  {src, -1, 0, 4, 4, 0, "drawRegion x_src"},
        {src, 6, 0, 4, 4, 0, "drawRegion x_src"},     {src, 0, -1, 4, 4, 0, "drawRegion y_src"},
        {src, 0, 5, 4, 4, 0, "drawRegion y_src"},     {indexed, 0, 0, 4, 4, 0, "m_pixelType"},
        {src, 0, 0, 4, 4, 9, "drawRegion transform"},
    };
    for (const Case& c : cases) {
        const std::string log =
            logOf([&] { g->drawRegion(c.src, c.xs, c.ys, c.w, c.h, c.transform, 0, 0, 0); });
        EXPECT_NE(log.find(c.text), std::string::npos) << c.text << ": " << log;
        EXPECT_NE(log.find("stacktrace:"), std::string::npos);
    }
}

TEST_F(GraphicsTest, DrawRGBChecksItsArray) {
    Image* image = Image::createImage(4, 2);
    Graphics* g = image->getGraphics();
    EXPECT_NE(logOf([&] { g->drawRGB(nullptr, 0, 4, 0, 0, 4, 2, false); }).find("drawRGB rgbData"),
              std::string::npos);
    IntArray* rgb = ints({0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    // Two rows of four need 8 entries and the array has 4. The call is refused as a whole: not
    // even the first row, which would fit, is drawn.
    const std::string log = logOf([&] { g->drawRGB(rgb, 0, 4, 0, 0, 4, 2, false); });
    EXPECT_NE(log.find("drawRGB offset, scanLength"), std::string::npos);
    EXPECT_EQ(countNot(image, 0), 0);
    // With a height of 1 the scan length is never stepped over, so a negative one is accepted and
    // entries 0 to 3 are read.
    g->drawRGB(rgb, 0, -4, 0, 0, 4, 1, false);
    EXPECT_EQ(countNot(image, 0), 4);
}

TEST_F(GraphicsTest, SetColorComponentsAreReportedAndMasked) {
    Graphics* g = Image::createImage(1, 1)->getGraphics();
    const std::string log = logOf([&] { g->setColor(256, -1, 300); });
    EXPECT_NE(log.find("setColor r"), std::string::npos);
    EXPECT_NE(log.find("setColor g"), std::string::npos);
    EXPECT_NE(log.find("setColor b"), std::string::npos);
    // Each component keeps its low eight bits: 256 becomes 0x00, -1 becomes 0xFF and 300 becomes
    // 0x2C, under an alpha of 0xFF.
    EXPECT_EQ(g->state.color, 0xFF00FF2Cu);
}

}  // namespace
