/*
 * Checks the software renderer at two levels. For whole draws a test sets colour, translation and
 * clip on a RasterCanvas's state, then takes a Raster from it, draws, and reads the pixels back.
 * The blit, fill and blend routines are also called directly on small buffers and compared with
 * values worked out by hand or with a per-pixel reference. Shapes need setColor first, because a
 * freshly reset state draws nothing; images and RGB arrays bring their own colours. Tests with
 * random data use fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "platform/lcdui/BlitLoops.h"
#include "platform/lcdui/PixelFormat.h"
#include "platform/lcdui/PrimitiveLoops.h"
#include "tests/platform/lcdui/RasterCanvas.h"

namespace {

using PixelFormat::toRgb565;

// Eight bits become five, six and five by dropping the low bits. 0xFF080408 has 8 >> 3 = 1, 4 >> 2
// = 1 and 8 >> 3 = 1, which pack to 0x0800 + 0x0020 + 0x0001 = 0x0821. The alpha byte takes no
// part, so the 0x12 in the last case has no effect.
TEST(RgbConversion, TruncatesEveryChannel) {
    EXPECT_EQ(toRgb565(0xFFFFFFFF), 0xFFFF);
    EXPECT_EQ(toRgb565(0x00070307), 0x0000);  // low bits dropped, no rounding
    EXPECT_EQ(toRgb565(0xFF080408), 0x0821);
    EXPECT_EQ(toRgb565(0x12FF00FF), PixelFormat::kColorKey);
}

// reset leaves colour 0, which has alpha 0; both forms of setColor force the alpha byte to 0xFF,
// whatever the caller put there. The clip is stored in absolute, half-open coordinates, while the
// getters give it back relative to the translation.
TEST(GraphicsStateTest, ColourAndClip) {
    GraphicsState s{};
    s.reset(480, 800);
    EXPECT_EQ(s.color, 0u);
    s.setColor(0x123456);
    EXPECT_EQ(s.color, 0xFF123456u);
    s.setColor(0x7F000000);
    EXPECT_EQ(s.color, 0xFF000000u);
    // Every component is masked to its byte: nothing spills into a neighbour.
    s.setColor(1, 0x1FF, -1);
    EXPECT_EQ(s.color, 0xFF01FFFFu);
    s.setColor(0x100, 2, 3);
    EXPECT_EQ(s.color, 0xFF000203u);

    // A rectangle larger than the target is cut to it, so the stored clip never reaches outside
    // the 480 x 800 pixels.
    s.setClip(-10, -10, 1000, 2000, 480, 800);
    EXPECT_EQ(s.getClipX(), 0);
    EXPECT_EQ(s.getClipY(), 0);
    EXPECT_EQ(s.getClipWidth(), 480);
    EXPECT_EQ(s.getClipHeight(), 800);

    s.translate(5, 7);
    s.setClip(0, 0, 10, 10, 480, 800);
    EXPECT_EQ(s.clipX1, 5);
    EXPECT_EQ(s.clipY2, 17);
    EXPECT_EQ(s.getClipX(), 0);
    // clipRect intersects with the current clip, where setClip replaces it. With the translation
    // (5, 7) the argument covers x 8..108 and y -93..12; cut with the old 5..15 and 7..17 this
    // leaves 8..15 and 7..12.
    s.clipRect(3, -100, 100, 105, 480, 800);
    EXPECT_EQ(s.clipX1, 8);
    EXPECT_EQ(s.clipX2, 15);
    EXPECT_EQ(s.clipY1, 7);
    EXPECT_EQ(s.clipY2, 12);
    // Far outside: the clip is empty and stays so.
    s.setClip(2000000000, 0, 2000000000, 10, 480, 800);
    // The right edge would be 5 + 4,000,000,000, more than an int32_t holds, so a wrapped sum must
    // not turn into a usable clip. Zero and negative widths both count as empty.
    EXPECT_LE(s.getClipWidth(), 0);
}

// One primitive to run on a fresh canvas; the name is printed when its check fails.
struct DrawCase {
    const char* name;
    std::function<void(Raster&)> draw;
};

// No case calls setColor, so the colour is still the 0 that reset left, with alpha 0. The
// background 0x1234 is not black, so a primitive that wrote this colour as opaque black would be
// noticed.
TEST(RasterTest, TransparentBlackUntilSetColorDrawsNothing) {
    const DrawCase cases[] = {
        {"fillRect", [](Raster& r) { r.fillRect(1, 1, 10, 10); }},
        {"drawLine", [](Raster& r) { r.drawLine(0, 0, 20, 13); }},
        {"drawRect", [](Raster& r) { r.drawRect(2, 2, 8, 8); }},
        {"drawArc", [](Raster& r) { r.drawArc(0, 0, 20, 20, 0, 360); }},
        {"fillArc", [](Raster& r) { r.fillArc(0, 0, 20, 20, 0, 360); }},
        {"fillTriangle", [](Raster& r) { r.fillTriangle(0, 0, 20, 5, 3, 19); }},
    };
    for (const DrawCase& c : cases) {
        RasterCanvas canvas(24, 24, 0x1234);
        Raster r = canvas.raster();
        c.draw(r);
        EXPECT_EQ(canvas.countNot(0x1234), 0) << c.name;
    }
}

// Outlines reach one pixel further than fills: drawRect(1, 1, 2, 1) touches 3 x 2 pixels, while
// fillRect of the same size touches 2 x 1. Arcs draw whole quadrants, so 89 degrees from 0 gives
// nothing, nor do the 60 degrees from 30 to 90.
TEST(RasterTest, SmallShapes) {
    struct Case {
        const char* name;
        std::function<void(Raster&)> draw;
        std::vector<std::pair<int, int>> pixels;  // exactly these are set
    };
    const Case cases[] = {
        {"drawRect 0x0", [](Raster& r) { r.drawRect(10, 10, 0, 0); }, {{10, 10}}},
        {"drawLine point", [](Raster& r) { r.drawLine(0, 0, 0, 0); }, {{0, 0}}},
        {"drawLine clipped left",
         [](Raster& r) { r.drawLine(-5, 5, 5, 5); },
         {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {"drawLine steep",
         [](Raster& r) { r.drawLine(3, 1, 4, 4); },
         {{3, 1}, {3, 2}, {4, 3}, {4, 4}}},
        {"drawRect 2x1",
         [](Raster& r) { r.drawRect(1, 1, 2, 1); },
         {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}},
        {"fillRect w 0", [](Raster& r) { r.fillRect(1, 1, 0, 5); }, {}},
        {"fillRect h -1", [](Raster& r) { r.fillRect(1, 1, 5, -1); }, {}},
        {"fillRect 2x1", [](Raster& r) { r.fillRect(-1, 0, 3, 1); }, {{0, 0}, {1, 0}}},
        {"fillArc 89 degrees", [](Raster& r) { r.fillArc(0, 0, 10, 10, 0, 89); }, {}},
        {"drawArc 60 from 30", [](Raster& r) { r.drawArc(0, 0, 10, 10, 30, 60); }, {}},
        {"fillTriangle flat",
         [](Raster& r) { r.fillTriangle(0, 2, 4, 2, 2, 2); },
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
    };
    for (const Case& c : cases) {
        RasterCanvas canvas(16, 16);
        canvas.state.setColor(0xFFFFFF);
        Raster r = canvas.raster();
        c.draw(r);
        // The count and the list together prove an exact match: the count rules out extra pixels,
        // the loop below rules out misplaced ones. This needs each listed pixel to be named once.
        EXPECT_EQ(canvas.countNot(0), static_cast<int>(c.pixels.size())) << c.name;
        for (auto [x, y] : c.pixels)
            EXPECT_EQ(canvas.at(x, y), 0xFFFF) << c.name << " " << x << "," << y;
    }
}

TEST(RasterTest, ArcsDrawWholeQuadrants) {
    // A 40 x 40 arc reaches from column 0 to column 40, so it takes 41 pixels each way and its
    // centre falls on the pixel (20, 20).
    RasterCanvas full(41, 41);
    full.state.setColor(0xFFFFFF);
    full.raster().fillArc(0, 0, 40, 40, 0, 360);
    // The filled ellipse is symmetric about its centre (20, 20) and solid there.
    EXPECT_EQ(full.at(20, 20), 0xFFFF);
    EXPECT_EQ(full.at(20, 0), 0xFFFF);
    EXPECT_EQ(full.at(0, 20), 0xFFFF);
    EXPECT_EQ(full.at(40, 20), 0xFFFF);
    EXPECT_EQ(full.at(1, 1), 0);
    // Each pixel is compared with its mirror through the centre, so (0, 20) must equal (40, 20)
    // and a quadrant that is one pixel off shows up.
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            ASSERT_EQ(full.at(x, y), full.at(40 - x, 40 - y)) << x << "," << y;

    // Start 45, arc 180: only the upper-left quadrant.
    RasterCanvas part(41, 41);
    part.state.setColor(0xFFFFFF);
    // The arc runs from 45 to 225 degrees. Only 90..180 lies in it as a whole quadrant; the halves
    // 45..90 and 180..225 are dropped.
    part.raster().fillArc(0, 0, 40, 40, 45, 180);
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) {
            // The centre row and column belong to the quadrant, hence <= 20 and not < 20.
            const bool upperLeft = x <= 20 && y <= 20;
            ASSERT_EQ(part.at(x, y), upperLeft ? full.at(x, y) : 0) << x << "," << y;
        }

    // Angles above 360 are brought back into 1..360: 450 + 270 covers the
    // quadrants of 90 .. 360.
    RasterCanvas wrapped(41, 41);
    wrapped.state.setColor(0xFFFFFF);
    // The start 450 becomes 90 and the end 450 + 270 = 720 becomes 360, not 0, so the range stays
    // 90..360 instead of turning empty.
    wrapped.raster().fillArc(0, 0, 40, 40, 450, 270);
    EXPECT_EQ(wrapped.at(10, 10), 0xFFFF);
    EXPECT_EQ(wrapped.at(30, 30), 0xFFFF);
    EXPECT_EQ(wrapped.at(30, 10), 0);
}

// Small pictures derived by hand from the rules, one per rule that a slip
// would change: Bresenham from the first point with ties stepping the minor
// axis and the error starting at minor2 - major; line clipping against edges
// computed at H and W and stored at H - 1 and W - 1, relative to a clip away
// from the origin; the midpoint ellipse's decision values and quadrant
// points; the triangle's two phases. '#' is drawn, '.' untouched.
struct Picture {
    const char* name;
    // w and h size the canvas and are also the bounds given to setClip; tx and ty are the
    // translation. The rows show absolute canvas positions, so a shape appears shifted by (tx,
    // ty).
    int32_t w, h, tx, ty;
    int32_t clip[4];  // setClip after the translation
    std::function<void(Raster&)> draw;
    std::vector<std::string> rows;
};

// Turns the canvas into the same text form as Picture::rows, one newline after each row. A pixel
// that is neither 0 nor white becomes '?', which no expected picture contains, so a wrong colour
// fails as surely as a wrong position.
std::string rowsOf(RasterCanvas& canvas) {
    std::string out;
    for (int32_t y = 0; y < canvas.height; ++y) {
        for (int32_t x = 0; x < canvas.width; ++x)
            out += canvas.at(x, y) == 0 ? '.' : (canvas.at(x, y) == 0xFFFF ? '#' : '?');
        out += '\n';
    }
    return out;
}

// A clipped line is traced afresh between its clipped ends, so it need not follow the pixels of
// the full line. "out at the bottom" goes from (1, 0) to (5, 9) under a clip 5 high: at y = 5 the
// x is 1 + 4 * 5 / 9 = 3, stored as (3, 4). Tracing (1, 0) to (3, 4) gives x = 1, 2, 2, 3, 3,
// where the full line would give 1, 1, 2, 2, 3. The translation (1, 1) then shifts each pixel in
// the picture.
TEST(RasterRules, PicturesDerivedFromTheRules) {
    // The pictures keep one row a line.
    // clang-format off
    const Picture cases[] = {
        {"line ties along x", 7, 4, 0, 0, {0, 0, 7, 4}, [](Raster& r) { r.drawLine(0, 0, 6, 3); },
         {"#......",
          ".##....",
          "...##..",
          ".....##"}},
        {"line ties walked backwards", 7, 4, 0, 0, {0, 0, 7, 4}, [](Raster& r) { r.drawLine(6, 3, 0, 0); },
         {"##.....",
          "..##...",
          "....##.",
          "......#"}},
        {"line ties along y", 4, 7, 0, 0, {0, 0, 4, 7}, [](Raster& r) { r.drawLine(0, 0, 3, 6); },
         {"#...",
          ".#..",
          ".#..",
          "..#.",
          "..#.",
          "...#",
          "...#"}},
        {"line up and right", 7, 4, 0, 0, {0, 0, 7, 4}, [](Raster& r) { r.drawLine(0, 3, 6, 0); },
         {".....##",
          "...##..",
          ".##....",
          "#......"}},
        {"line starting error", 7, 2, 0, 0, {0, 0, 7, 2}, [](Raster& r) { r.drawLine(0, 0, 6, 1); },
         {"###....",
          "...####"}},
        {"line steep backwards", 6, 8, 0, 0, {0, 0, 6, 8}, [](Raster& r) { r.drawLine(5, 7, 2, 0); },
         {"..#...",
          "..#...",
          "...#..",
          "...#..",
          "....#.",
          "....#.",
          ".....#",
          ".....#"}},
        {"clipped line out at the bottom", 10, 8, 1, 1, {0, 0, 7, 5}, [](Raster& r) { r.drawLine(1, 0, 5, 9); },
         {"..........",
          "..#.......",
          "...#......",
          "...#......",
          "....#.....",
          "....#.....",
          "..........",
          ".........."}},
        {"clipped line in from the bottom", 10, 8, 1, 1, {0, 0, 7, 5}, [](Raster& r) { r.drawLine(6, 8, 2, 0); },
         {"..........",
          "...#......",
          "....#.....",
          "....#.....",
          ".....#....",
          "......#...",
          "..........",
          ".........."}},
        {"clipped line bottom then right", 10, 8, 1, 1, {0, 0, 7, 5}, [](Raster& r) { r.drawLine(1, 1, 9, 7); },
         {"..........",
          "..........",
          "..#.......",
          "...##.....",
          ".....##...",
          ".......#..",
          "..........",
          ".........."}},
        {"clipped line out at the right", 10, 8, 1, 1, {0, 0, 7, 5}, [](Raster& r) { r.drawLine(0, 0, 9, 4); },
         {"..........",
          ".#........",
          "..##......",
          "....##....",
          "......##..",
          "..........",
          "..........",
          ".........."}},
        {"clipped line in from the right", 10, 8, 1, 1, {0, 0, 7, 5}, [](Raster& r) { r.drawLine(10, 3, 0, 0); },
         {"..........",
          ".##.......",
          "...##.....",
          ".....##...",
          ".......#..",
          "..........",
          "..........",
          ".........."}},
        {"clipped line top then right", 10, 8, 1, 1, {0, 0, 7, 5}, [](Raster& r) { r.drawLine(1, 2, 10, -1); },
         {"..........",
          "......##..",
          "....##....",
          "..##......",
          "..........",
          "..........",
          "..........",
          ".........."}},
        {"clipped line in from the left and top", 10, 8, 1, 1, {0, 0, 7, 5}, [](Raster& r) { r.drawLine(-3, 4, 5, -2); },
         {"..........",
          "...#......",
          "..#.......",
          ".#........",
          "..........",
          "..........",
          "..........",
          ".........."}},
        {"outline 10x6", 11, 7, 0, 0, {0, 0, 11, 7}, [](Raster& r) { r.drawArc(0, 0, 10, 6, 0, 360); },
         {"...#####...",
          ".##.....##.",
          "#.........#",
          "#.........#",
          "#.........#",
          ".##.....##.",
          "...#####..."}},
        {"outline 7x9", 8, 10, 0, 0, {0, 0, 8, 10}, [](Raster& r) { r.drawArc(0, 0, 7, 9, 0, 360); },
         {"..###...",
          ".#...#..",
          "#.....#.",
          "#.....#.",
          "#.....#.",
          "#.....#.",
          "#.....#.",
          ".#...#..",
          "..###...",
          "........"}},
        {"outline 16x4", 17, 5, 0, 0, {0, 0, 17, 5}, [](Raster& r) { r.drawArc(0, 0, 16, 4, 0, 360); },
         {"...###########...",
          ".##...........##.",
          "#...............#",
          ".##...........##.",
          "...###########..."}},
        {"outline 4x12", 5, 13, 0, 0, {0, 0, 5, 13}, [](Raster& r) { r.drawArc(0, 0, 4, 12, 0, 360); },
         {"..#..",
          ".#.#.",
          ".#.#.",
          "#...#",
          "#...#",
          "#...#",
          "#...#",
          "#...#",
          "#...#",
          "#...#",
          ".#.#.",
          ".#.#.",
          "..#.."}},
        {"outline 2x3", 3, 4, 0, 0, {0, 0, 3, 4}, [](Raster& r) { r.drawArc(0, 0, 2, 3, 0, 360); },
         {".#.",
          "#.#",
          ".#.",
          "..."}},
        {"outline 1x3", 2, 4, 0, 0, {0, 0, 2, 4}, [](Raster& r) { r.drawArc(0, 0, 1, 3, 0, 360); },
         {"#.",
          ".#",
          "#.",
          ".."}},
        {"outline 6x2", 7, 3, 0, 0, {0, 0, 7, 3}, [](Raster& r) { r.drawArc(0, 0, 6, 2, 0, 360); },
         {".#####.",
          "#.....#",
          ".#####."}},
        {"outline lower half from 180", 13, 9, 0, 0, {0, 0, 13, 9}, [](Raster& r) { r.drawArc(0, 0, 12, 8, 180, 180); },
         {".............",
          ".............",
          ".............",
          ".............",
          "#...........#",
          "#...........#",
          ".#.........#.",
          "..##.....##..",
          "....#####...."}},
        {"filled 9x7", 10, 8, 0, 0, {0, 0, 10, 8}, [](Raster& r) { r.fillArc(0, 0, 9, 7, 0, 360); },
         {"..#####...",
          ".#######..",
          "#########.",
          "#########.",
          "#########.",
          ".#######..",
          "..#####...",
          ".........."}},
        {"filled upper half", 11, 7, 0, 0, {0, 0, 11, 7}, [](Raster& r) { r.fillArc(0, 0, 10, 6, 0, 180); },
         {"...#####...",
          ".#########.",
          "###########",
          "###########",
          "...........",
          "...........",
          "..........."}},
        {"triangle flat top", 10, 10, 0, 0, {0, 0, 10, 10}, [](Raster& r) { r.fillTriangle(0, 0, 8, 0, 4, 8); },
         {"########..",
          "#######...",
          ".######...",
          ".#####....",
          "..####....",
          "..###.....",
          "...##.....",
          "...#......",
          "..........",
          ".........."}},
        {"triangle bend on the left", 10, 10, 0, 0, {0, 0, 10, 10}, [](Raster& r) { r.fillTriangle(5, 0, 0, 4, 8, 9); },
         {"..........",
          "...##.....",
          "..###.....",
          ".####.....",
          "######....",
          ".#####....",
          "...###....",
          "....###...",
          "......#...",
          ".........."}},
        {"triangle bend on the right", 10, 10, 0, 0, {0, 0, 10, 10}, [](Raster& r) { r.fillTriangle(2, 0, 9, 5, 0, 9); },
         {"..........",
          ".##.......",
          ".###......",
          ".#####....",
          ".######...",
          "########..",
          "######....",
          "####......",
          "##........",
          ".........."}},
        {"triangle given upside down", 10, 10, 0, 0, {0, 0, 10, 10}, [](Raster& r) { r.fillTriangle(1, 9, 9, 3, 4, 0); },
         {"..........",
          "...##.....",
          "...####...",
          "...#####..",
          "..#####...",
          "..####....",
          "..##......",
          ".##.......",
          ".#........",
          ".........."}},
        {"triangle slopes truncate toward zero", 10, 10, 0, 0, {0, 0, 10, 10}, [](Raster& r) { r.fillTriangle(0, 0, 7, 3, 2, 9); },
         {"..........",
          "##........",
          "####......",
          "######....",
          "######....",
          ".####.....",
          ".###......",
          ".##.......",
          ".#........",
          ".#........"}},
    };
    // clang-format on
    for (const Picture& c : cases) {
        RasterCanvas canvas(c.w, c.h);
        canvas.state.setColor(0xFFFFFF);
        // The translation has to come before setClip, which takes its rectangle relative to it; in
        // the other order the clip would start at the canvas origin.
        canvas.state.translate(c.tx, c.ty);
        canvas.state.setClip(c.clip[0], c.clip[1], c.clip[2], c.clip[3], c.w, c.h);
        Raster r = canvas.raster();
        c.draw(r);
        std::string want;
        for (const std::string& row : c.rows) want += row + '\n';
        // Comparing the whole picture as one string lets a failure print both drawings.
        EXPECT_EQ(rowsOf(canvas), want) << c.name;
    }
}

// Which quadrants an arc covers, angles above 360 brought back to 1..360
// (negative ones left as they are).
TEST(RasterRules, ArcAnglesChooseWholeQuadrants) {
    // The start and the end, start + arc, are each reduced. For 0 + 1000 the end is 1000 - 720 =
    // 280, which covers quadrants 1 to 3 and not the fourth, ending at 360. For 360 + 360 both
    // become 360 and nothing is left, while 361 + 359 becomes 1..360 and misses quadrant 1 by one
    // degree.
    const struct {
        int32_t start, arc;
        const char* quadrants;
    } cases[] = {
        {0, 360, "1234"}, {0, 90, "1"},     {0, 89, ""},       {90, 90, "2"},
        {1, 359, "234"},  {0, 720, "1234"}, {360, 360, ""},    {361, 359, "234"},
        {630, 90, "4"},   {1170, 90, "2"},  {-90, 450, "234"}, {0, 1000, "123"},
        {45, 180, "2"},   {0, -90, ""},     {270, 90, "4"},    {180, 540, "34"},
    };
    // One point per quadrant, counted anticlockwise from the upper right. Each lies 10 pixels from
    // the centre (20, 20) both ways, well inside the radius of 20 and off the centre row and
    // column, which neighbouring quadrants share.
    const int32_t probes[4][2] = {{30, 10}, {10, 10}, {10, 30}, {30, 30}};
    for (const auto& c : cases) {
        RasterCanvas canvas(41, 41);
        canvas.state.setColor(0xFFFFFF);
        canvas.raster().fillArc(0, 0, 40, 40, c.start, c.arc);
        std::string got;
        // Digits are added in rising order, so the string can be compared directly with the one in
        // the table.
        for (int q = 0; q < 4; ++q)
            if (canvas.at(probes[q][0], probes[q][1]) != 0) got += static_cast<char>('1' + q);
        EXPECT_EQ(got, c.quadrants) << c.start << " + " << c.arc;
    }
}

TEST(RasterTest, HugeGeometryStaysCheapAndSafe) {
    RasterCanvas canvas(32, 32);
    canvas.state.setColor(0xFFFFFF);
    Raster r = canvas.raster();
    // The extent INT32_MAX - INT32_MIN is 4,294,967,295, too large for an int32_t, and walking
    // that many pixels would take far too long. The line has to be clipped first, with wider
    // arithmetic.
    r.drawLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    r.drawLine(INT32_MAX, -7, INT32_MIN, 9);
    // The right and bottom edges are INT32_MIN + INT32_MAX = -1, so this rectangle ends just
    // before the canvas.
    r.fillRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    r.fillTriangle(INT32_MIN, INT32_MIN, INT32_MAX, 0, 0, INT32_MAX);
    // Here x + width no longer fits in an int32_t; a wrapped edge would land on negative
    // coordinates.
    r.drawRect(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    // The box runs from -100000 to 100000, so the ellipse is centred on (0, 0) and the 32 x 32
    // canvas lies close to its centre. This draw alone is enough to turn the canvas white.
    r.fillArc(-100000, -100000, 200000, 200000, 0, 360);
    // The middle of the huge arc covers the canvas.
    EXPECT_EQ(canvas.countNot(0xFFFF), 0);
}

TEST(RasterTest, TriangleSpansLeaveOutTheirRightEnd) {
    RasterCanvas canvas(16, 16);
    canvas.state.setColor(0xFFFFFF);
    // The left edge is the column x = 0 and the right edge the diagonal x = y. Row 0 is therefore
    // the empty span [0, 0), and the bottom row 8 is still drawn, with 8 pixels.
    canvas.raster().fillTriangle(0, 0, 8, 8, 0, 8);
    // Row y spans x in [0, y): the right end pixel is left out.
    for (int y = 0; y <= 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(canvas.at(x, y), x < y ? 0xFFFF : 0) << x << "," << y;
}

TEST(RasterTest, ClipAndTranslationApplyToEveryPrimitive) {
    RasterCanvas canvas(20, 20);
    canvas.state.setColor(0xFFFFFF);
    canvas.state.translate(3, 4);
    canvas.state.setClip(0, 0, 5, 5, 20, 20);  // absolute (3, 4) .. (8, 9)
    Raster r = canvas.raster();
    // Translated, the rectangle covers -97..903 across and -96..904 down, so the clip alone
    // decides what is drawn.
    r.fillRect(-100, -100, 1000, 1000);
    // 25 is the 5 x 5 clip. Its right and bottom edges are exclusive, so (7, 8) is the last pixel
    // inside and (8, 8) is already out.
    EXPECT_EQ(canvas.countNot(0), 25);
    EXPECT_EQ(canvas.at(3, 4), 0xFFFF);
    EXPECT_EQ(canvas.at(7, 8), 0xFFFF);
    EXPECT_EQ(canvas.at(8, 8), 0);
}

// Formula F on hand-computed pixels.
TEST(BlendFormulas, FillBlend) {
    struct Case {
        uint16_t dst;
        uint32_t argb;
        uint16_t expected;
    } cases[] = {
        {0xFFFF, 0x80FF0000, 0xF3EF},  // dst 31/63/31 halved to 15/31/15, red adds 15
        {0x0000, 0x80FFFFFF, 0x7BEF},  // colour part 15/31/15
        {0x1234, 0x00FFFFFF, 0x1234},  // alpha 0
        {0x0000, 0xFFFFFFFF, 0xFFFF},  // A 255: 255 * 255 >> 11 (>> 10) is 31 (63)
    };
    for (const Case& c : cases) {
        uint16_t px = c.dst;
        // The arguments after the pointer are the width and the number of rows in pixels, the row
        // pitch in bytes and the colour, so this is a single pixel.
        FillRectBlend16(&px, 1, 1, 2, c.argb);
        EXPECT_EQ(px, c.expected) << std::hex << c.dst << " " << c.argb;
    }
}

// Formula A (blended lines and ARGB arrays) and B (ARGB4444 images).
TEST(BlendFormulas, LineArrayAnd4444) {
    // Flooring shift: (0 - 31) * 128 >> 8 is -16, not -15.
    EXPECT_EQ(PixelFormat::blendArgb(0x0000, 0x80FFFFFF), 0x7BEF);
    // Red is 31 + ((0 - 31) * 128 >> 8) = 31 - 16 = 15 and green 63 - 32 = 31, the same 15/31/15
    // as white over black at this alpha.
    EXPECT_EQ(PixelFormat::blendArgb(0xFFFF, 0x80000000), 0x7BEF);
    // At alpha 1 the largest step is 63 * 1 >> 8 = 0, so a nearly transparent white leaves black
    // as it was.
    EXPECT_EQ(PixelFormat::blendArgb(0x0000, 0x01FFFFFF), 0x0000);
    // A4 = 15 does not replace the destination exactly.
    EXPECT_EQ(PixelFormat::blend4444(0x0000, 0xFFFF), 0xEF7D);
    // White above reaches 29/59/29, one short of its 30/60/30 in each field, whereas black at the
    // same alpha gets to 0 exactly.
    EXPECT_EQ(PixelFormat::blend4444(0xFFFF, 0xF000), 0x0000);
    EXPECT_EQ(PixelFormat::blend4444(0x1234, 0x0FFF), 0x1234);

    uint16_t line[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    DrawLineBlend16(line, 2, 0, 6, 0x0000, 128);
    // Black at weight 128 over white gives 15/31/15 in each of the three pixels, the value
    // blendArgb gave above.
    for (uint16_t p : line) EXPECT_EQ(p, 0x7BEF);
}

// Checks what must hold for any input, where the tables above fix single values. The seed is
// constant and mt19937 is fully specified by the standard, so each run sees the same pixels.
TEST(BlendFormulas, Properties) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const auto dst = static_cast<uint16_t>(rng());
        const uint32_t rgb = rng() & 0xFFFFFF;
        const uint32_t a = rng() % 256;
        const uint32_t argb = a << 24 | rgb;
        // The source channels are cut to the width of the destination's fields: rgb has 24 bits,
        // so >> 19 leaves the top five of red without a mask.
        const int sr = static_cast<int>(rgb >> 19), sg = static_cast<int>((rgb >> 10) & 63),
                  sb = static_cast<int>((rgb >> 3) & 31);
        const int dr = dst >> 11, dg = (dst >> 5) & 63, db = dst & 31;

        // Formula A: each channel between source and destination.
        const uint16_t a1 = PixelFormat::blendA(dst, sr, sg, sb, static_cast<int32_t>(a));
        // Flooring cannot overshoot: for sr < dr the step is a negative fraction of the distance,
        // and a is at most 255, so (sr - dr) * a >> 8 is never below sr - dr.
        EXPECT_TRUE(std::min(dr, sr) <= (a1 >> 11) && (a1 >> 11) <= std::max(dr, sr));
        EXPECT_TRUE(std::min(dg, sg) <= ((a1 >> 5) & 63) && ((a1 >> 5) & 63) <= std::max(dg, sg));
        EXPECT_TRUE(std::min(db, sb) <= (a1 & 31) && (a1 & 31) <= std::max(db, sb));

        // Formula F: the two parts never carry from one field into the next.
        const uint32_t g = 256 - a;
        uint16_t px = dst;
        FillRectBlend16(&px, 1, 1, 2, argb);
        // Each part is floored on its own and the sum still fits: (31 * (256 - a) + 31.875 * a) /
        // 256 stays below 32 for every a up to 255. Green stays below 64 in the same way. A
        // version that rounded up could carry into the next field.
        EXPECT_EQ(px >> 11, (dr * g >> 8) + (((argb >> 16) & 255) * a >> 11));
        EXPECT_EQ((px >> 5) & 63, (dg * g >> 8) + (((argb >> 8) & 255) * a >> 10));
        EXPECT_EQ(px & 31, (db * g >> 8) + ((argb & 255) * a >> 11));

        // Formula B: between the 4-bit source placed in the field and the destination.
        const auto s4 = static_cast<uint16_t>(rng());
        const uint16_t b1 = PixelFormat::blend4444(dst, s4);
        // Columns are destination, source and result, all left in their place in the word, since
        // shifting them down would not change the order. Four source bits fill the top of each
        // field: red 15 becomes 0xF000, which is 30 of 31, and green 15 becomes 0x0780, 60 of 63.
        const int fields[3][3] = {{dst & 0xF800, ((s4 >> 8) & 15) << 12, b1 & 0xF800},
                                  {dst & 0x07E0, ((s4 >> 4) & 15) << 7, b1 & 0x07E0},
                                  {dst & 0x001F, (s4 & 15) << 1, b1 & 0x001F}};
        const int masks[3] = {0xF800, 0x07E0, 0x001F};
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(fields[k][2], std::min(fields[k][0], fields[k][1]) & masks[k]);
            EXPECT_LE(fields[k][2], std::max(fields[k][0], fields[k][1]));
        }
        // The range check would accept any value between the two colours, so an unchanged pixel at
        // alpha 0 needs a check of its own.
        if ((s4 >> 12) == 0) {
            EXPECT_EQ(b1, dst);
        }
    }
    // Alpha 0 changes nothing in any of them.
    for (uint32_t p = 0; p < 65536; p += 7) {
        const auto dst = static_cast<uint16_t>(p);
        uint16_t px = dst;
        // The mask clears the alpha byte and leaves a colour that varies with p, so a loop that
        // let the source leak in at alpha 0 would be caught.
        FillRectBlend16(&px, 1, 1, 2, 0x00FFFFFF & (p * 2654435761u));
        EXPECT_EQ(px, dst);
        EXPECT_EQ(PixelFormat::blendA(dst, 31, 63, 31, 0), dst);
    }
}

// The vector paths of the loops against the per-pixel formulas, for every
// direction a row can run, rows along a destination column included, and
// sizes around the vector and tile size.
TEST(BlitLoops, AgreeWithThePerPixelFormulas) {
    std::mt19937 rng(11);
    // The source is 19 pixels wide and 17 rows high. The destination is 20 x 20 with a pitch of 40
    // bytes, which leaves room for a row of 19 pixels to run along a row or down a column.
    constexpr int kW = 19, kH = 17, kStride = 2 * 20;
    // Each pair holds the byte distance from one source pixel to the next and from one source row
    // to the next. {2, 40} is a plain copy, {-2, 40} mirrors each row, and the pairs with 40 or
    // -40 first lay a source row along a destination column.
    const std::pair<intptr_t, intptr_t> directions[] = {
        {2, kStride}, {-2, kStride}, {kStride, 2}, {kStride, -2}, {-kStride, 2}, {-kStride, -2}};
    for (int width : {1, 7, 8, 9, 16, 17, 19}) {
        for (const auto& [step, rowStep] : directions) {
            std::vector<uint32_t> src32(kW * kH);
            std::vector<uint16_t> src16(kW * kH);
            // Random words would hit alpha 0 or 255 about once in 256 pixels each. Forcing them,
            // and the key word, often makes vectors with mixed cases common.
            for (auto& v : src32) {
                v = rng();
                if (rng() % 4 == 0) v &= 0x00FFFFFF;
                if (rng() % 4 == 0) v |= 0xFF000000;
                if (rng() % 5 == 0) v = PixelFormat::kTextKeyWord;
            }
            // About a fifth of the pixels carry the colour key, so keyed and plain pixels meet
            // within one vector.
            for (auto& v : src16)
                v = rng() % 5 == 0 ? PixelFormat::kColorKey : static_cast<uint16_t>(rng());
            std::vector<uint16_t> start(20 * 20);
            for (auto& v : start) v = static_cast<uint16_t>(rng());
            const int rows = width % 2 == 0 ? kH : 9;
            // Index of the pixel that receives source (0, 0), placed so that walking backwards
            // ends inside the buffer. Width 19 with step -2 and row step 40 gives 36 / 2 = 18.
            // Step -40, row step -2 and 9 rows give (720 + 16) / 2 = 368, which is row 18, column
            // 8.
            const size_t first =
                static_cast<size_t>(-(std::min<intptr_t>(0, (width - 1) * step) +
                                      std::min<intptr_t>(0, (rows - 1) * rowStep)) /
                                    2);
            const BlitDescriptor d{width, rows, kW * 4, step, rowStep};
            // Differs from d in the source pitch alone: 19 pixels take 38 bytes at 16 bits and 76
            // at 32.
            const BlitDescriptor d16{width, rows, kW * 2, step, rowStep};
            // Runs one loop and its reference from the same random background. expect receives the
            // old destination pixel and the source index r * kW + i, and returns the new pixel, so
            // each loop is described by a single expression below.
            auto check = [&](auto loop, const void* src, const BlitDescriptor& desc, auto expect,
                             const char* name) {
                std::vector<uint16_t> out = start;
                loop(out.data() + first, src, desc);
                std::vector<uint16_t> want = start;
                for (int r = 0; r < rows; ++r)
                    for (int i = 0; i < width; ++i) {
                        // The steps are bytes and the buffer holds 16-bit pixels, hence the
                        // division by 2. With first = 18 and step -2, pixel 18 of row 0 lands at
                        // 18 - 18 = 0.
                        const size_t at = first + (r * rowStep + i * step) / 2;
                        want[at] = expect(want[at], r * kW + i);
                    }
                // The whole 20 x 20 buffer is compared, so a vector store that runs past the end
                // of a row fails as well as a wrong pixel.
                EXPECT_EQ(out, want)
                    << name << " width " << width << " step " << step << " row step " << rowStep;
            };
            check(
                Blit16, src16.data(), d16, [&](uint16_t, int k) { return src16[k]; }, "Blit16");
            // A source pixel equal to the key 0xF81F leaves the destination as it was.
            check(
                Blit16Keyed, src16.data(), d16,
                [&](uint16_t o, int k) { return src16[k] == 0xF81F ? o : src16[k]; },
                "Blit16Keyed");
            check(
                Blit4444Blend16, src16.data(), d16,
                [&](uint16_t o, int k) { return PixelFormat::blend4444(o, src16[k]); },
                "Blit4444Blend16");
            check(
                Blit32To16, src32.data(), d, [&](uint16_t, int k) { return toRgb565(src32[k]); },
                "Blit32To16");
            // The key is the whole 32-bit word 0x0000F81F, compared before conversion. A pixel
            // such as 0xFFFF00FF, which converts to 0xF81F, is not the key and is copied.
            check(
                Blit32To16Keyed, src32.data(), d,
                [&](uint16_t o, int k) { return src32[k] == 0xF81F ? o : toRgb565(src32[k]); },
                "Blit32To16Keyed");
            check(
                Blit32To16Alpha, src32.data(), d,
                [&](uint16_t o, int k) -> uint16_t {
                    const uint32_t a = src32[k] >> 24;
                    // Alpha 255 has to be a copy and not a blend: formula A would take white over
                    // black to 31 * 255 >> 8 = 30 instead of 31.
                    return a == 0     ? o
                           : a == 255 ? toRgb565(src32[k])
                                      : PixelFormat::blendArgb(o, src32[k]);
                },
                "Blit32To16Alpha");
            check(
                Blit32To4444, src32.data(), d,
                [&](uint16_t, int k) { return PixelFormat::toArgb4444(src32[k]); }, "Blit32To4444");
        }
    }
}

TEST(BlitLoops, OpaqueCopyOfWholeRowsAndOverlappingRows) {
    std::vector<uint16_t> src(6 * 40), dst(6 * 40, 0);
    // Starting at 1 keeps 0 out of the source, so a destination pixel that was skipped cannot pass
    // as copied.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint16_t>(i + 1);
    // 40 pixels of 2 bytes fill the pitch of 80 exactly, so source and destination have no gap
    // between rows.
    Blit16(dst.data(), src.data(), BlitDescriptor{40, 6, 80, 2, 80});
    EXPECT_EQ(dst, src);
    // A picture moved within itself keeps its pixels, as memmove would.
    std::vector<uint16_t> self = src, want = src;
    memmove(want.data() + 41, want.data(), sizeof(uint16_t) * (want.size() - 41));
    // An offset of 41 pixels is one row down and one to the right, and 39 x 5 pixels from there
    // still fit in the 40 x 6 buffer. Each destination row overlaps the next source row, so
    // copying from the top down would read pixels already overwritten.
    Blit16(self.data() + 41, self.data(), BlitDescriptor{39, 5, 80, 2, 80});
    for (int r = 0; r < 5; ++r)
        for (int x = 0; x < 39; ++x)
            EXPECT_EQ(self[static_cast<size_t>((r + 1) * 40 + x + 1)],
                      src[static_cast<size_t>(r * 40 + x)]);
}

// A picture drawn onto itself: for every copy loop (opaque, keyed, blended)
// and every transform, each pixel comes from the picture as it was before
// the draw, exactly as drawing from an untouched copy of it.
TEST(BlitLoops, OverlappingSourceAndDestinationGiveThePerPixelResult) {
    // Offsets of -2..2 both ways make source and destination overlap from each side for the larger
    // sizes.
    std::mt19937 rng(5);
    int drawn = 0;
    for (int32_t type : {PixelFormat::kRgb565, PixelFormat::kRgb565Keyed, PixelFormat::kArgb4444}) {
        for (int transform = 0; transform < 8; ++transform) {
            for (auto [w, h] : {std::pair{1, 1}, {9, 1}, {17, 3}, {3, 11}, {12, 12}}) {
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        RasterCanvas canvas(32, 20, 0, type);
                        for (auto& v : canvas.pixels)
                            v = rng() % 5 == 0 ? PixelFormat::kColorKey
                                               : static_cast<uint16_t>(rng());
                        // Copying a RasterCanvas copies its pixel vector too, so copy has memory
                        // of its own. It is taken before any draw and serves both as the separate
                        // source and, further down, as the picture to compare with.
                        RasterCanvas copy = canvas;
                        PixelSurface self = canvas.surface();
                        PixelSurface apart = copy.surface();
                        RasterCanvas expected = canvas;
                        // The reference run: same destination contents and arguments, but the
                        // source lies in other memory, so no write can alter a pixel still to be
                        // read.
                        expected.raster().drawRegion(&apart, 4, 3, w, h, transform, 4 + dx, 3 + dy,
                                                     0);
                        // The run under test reads from and writes to the same pixels.
                        canvas.raster().drawRegion(&self, 4, 3, w, h, transform, 4 + dx, 3 + dy, 0);
                        ASSERT_EQ(canvas.pixels, expected.pixels)
                            << "type " << type << " transform " << transform << " " << w << "x" << h
                            << " moved " << dx << "," << dy;
                        // Counts the draws that changed the picture; a 1 x 1 copy onto itself, for
                        // one, may leave it as it was.
                        drawn += expected.pixels != copy.pixels;
                    }
                }
            }
        }
    }
    // 3 types, 8 transforms, 5 sizes and 25 offsets make 3000 draws, and more than 2700 must have
    // changed something. Without this, a drawRegion that did nothing would pass each comparison
    // above.
    EXPECT_GT(drawn, 3 * 8 * 5 * 25 * 9 / 10);
}

TEST(RasterTest, DrawRGB) {
    RasterCanvas canvas(8, 4, 0x1111);
    const int32_t rgb[] = {0x00FFFFFF, static_cast<int32_t>(0xFF123456),
                           static_cast<int32_t>(0x80FFFFFF), 0x7F000000};
    // After the array come its length, the offset of the first pixel, the scan length, then x, y,
    // width, height and whether alpha is used.
    canvas.raster().drawRGB(rgb, 4, 0, 4, 0, 0, 4, 1, true);
    EXPECT_EQ(canvas.at(0, 0), 0x1111);                // alpha 0 unchanged
    EXPECT_EQ(canvas.at(1, 0), toRgb565(0xFF123456));  // opaque copied exactly
    EXPECT_EQ(canvas.at(2, 0), PixelFormat::blendArgb(0x1111, 0x80FFFFFF));
    canvas.raster().drawRGB(rgb, 4, 0, 4, 0, 1, 4, 1, false);
    EXPECT_EQ(canvas.at(0, 1), 0xFFFF);  // alpha ignored
    EXPECT_EQ(canvas.at(3, 1), 0x0000);

    // Negative scan length walks the rows upwards through the array.
    const int32_t two[] = {static_cast<int32_t>(0xFFFF0000), static_cast<int32_t>(0xFF0000FF)};
    // Row 0 reads index 1, the blue pixel, and row 1 reads 1 + (-1) = 0, the red one, so the array
    // appears upside down.
    canvas.raster().drawRGB(two, 2, 1, -1, 5, 0, 1, 2, false);
    EXPECT_EQ(canvas.at(5, 0), 0x001F);
    EXPECT_EQ(canvas.at(5, 1), 0xF800);

    // ARGB4444 targets convert by truncation whatever processAlpha says.
    RasterCanvas argb(2, 1, 0, PixelFormat::kArgb4444);
    const int32_t px[] = {static_cast<int32_t>(0x77123456), 0};
    // 0x77123456 keeps the high half of each byte, 7, 1, 3 and 5, giving 0x7135. The alpha
    // survives although processAlpha is false, and the second pixel stores 0 in the same way.
    argb.raster().drawRGB(px, 2, 0, 2, 0, 0, 2, 1, false);
    EXPECT_EQ(argb.at(0, 0), 0x7135);
    EXPECT_EQ(argb.at(1, 0), 0x0000);
}

// For each visible pixel, offset + row * scan + column must lie in 0..5. Offset 1 with scan 3 and
// two rows of three ends at 1 + 3 + 2 = 6 and is refused. Rows above the target are left out
// first: with offset -6 and y = -2, the two rows starting at -6 and -3 are clipped away and the
// rest read 0..5. The last two cases need sums wider than 32 bits.
TEST(RasterTest, DrawRGBRefusesRangesOutsideTheArray) {
    // -1 is opaque white, so anything drawn stands out from the zero background.
    const int32_t rgb[6] = {-1, -1, -1, -1, -1, -1};
    struct Case {
        int32_t offset, scan, x, y, w, h;
        bool draws;
    } cases[] = {
        {0, 3, 0, 0, 3, 2, true},
        {1, 3, 0, 0, 3, 2, false},    // last row runs one past the end
        {-1, 3, 0, 0, 3, 1, false},   // negative offset
        {3, -3, 0, 0, 3, 2, true},    // rows upwards from 3: 3..5, 0..2
        {2, -3, 0, 0, 3, 2, false},   // second row starts at -1
        {0, 100, 0, 0, 1, 2, false},  // scan length far past the end
        {0, 100, 0, 0, 1, 1, true},   // only one row read
        {-6, 3, 0, -2, 3, 4, true},   // rows above the target are clipped away, never read
        {0, INT32_MAX, 0, 0, 1, 2, false},
        {INT32_MAX, INT32_MIN, 0, 0, 1, 2, false},
    };
    for (const Case& c : cases) {
        RasterCanvas canvas(3, 2);
        canvas.raster().drawRGB(rgb, 6, c.offset, c.scan, c.x, c.y, c.w, c.h, false);
        // A refused call must draw nothing at all: with offset 1 the first row alone would have
        // been in range, yet no pixel may appear.
        EXPECT_EQ(canvas.countNot(0) > 0, c.draws) << c.offset << " " << c.scan;
    }
}

TEST(PrimitiveLoops, FillRect16RowsAndAlignment) {
    std::vector<uint16_t> buf(40, 0);
    // Unaligned start, odd width, two rows of pitch 20 bytes.
    FillRect16(buf.data() + 1, 9, 2, 20, 0xABCD);
    // A pitch of 20 bytes is 10 pixels, so index 10 is column 0 of the second row and must stay 0.
    // The 20 pixels after the second row show whether the fill runs on too far.
    for (int i = 0; i < 40; ++i) {
        const int row = i / 10, col = i % 10;
        const bool inside = row < 2 && col >= 1 && col < 10;
        EXPECT_EQ(buf[i], inside ? 0xABCD : 0) << i;
    }
    std::vector<uint16_t> none(4, 7);
    // With zero rows nothing may be written; the colour 0 differs from the 7s, so a loop that ran
    // once before testing its count would show.
    FillRect16(none.data(), 4, 0, 8, 0);
    EXPECT_EQ(none, std::vector<uint16_t>(4, 7));
}

}  // namespace
