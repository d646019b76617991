// Drawing: the pixel-block transform against Graphics and pixman, transforms
// composed down frames, cached against decoded drawing, shapes, markers and
// the measuring paint.
#include <pixman.h>

#include <algorithm>
#include <random>

#include "tests/platform/lcdui/PixmanTransform.h"
#include "tests/support/SpriteFixture.h"

namespace {

using Builder = SpriteBuilder;

// Builds small sprites in memory, loads them, paints them on blank canvases and compares the
// pixels with a picture made another way. That reference comes from direct Graphics calls, from
// pixman, from a second sprite without a cache, or from the sprite's own unflagged picture moved
// by transformedAbout. Marker and measuring tests compare the returned integers instead. The
// transform flags mean the same throughout: 1 mirrors left to right, 2 top to bottom, and 4 then
// makes a quarter turn.
class ASpriteDraw : public SpriteFixture {
protected:
    // Opaque colours that are not the colour key.
    static std::vector<uint32_t> colours(int n, unsigned seed) {
        // The forced 0x000400 keeps green at 1 or more after reduction to RGB565. So no colour
        // becomes 0, which the comparisons take as undrawn, and none becomes magenta, the colour
        // key, whose green is 0.
        std::mt19937 rng(seed);
        std::vector<uint32_t> out;
        for (int i = 0; i < n; ++i) out.push_back(0xFF000000u | (rng() & 0xFFFFFF) | 0x000400);
        return out;
    }
    // The S x S picture of img under the caller flags b about (c, c): the
    // mirrors first, then the quarter turn, a pixel being 1 x 1 about there.
    static std::vector<uint16_t> transformedAbout(Image* img, int c, int S, int b) {
        // Pixels are moved forward from source to target, so skipped ones stay 0 in the result.
        // The centre must be half of S: with c = 20 and S = 40 the offsets run from -20 to 19, and
        // each step below maps that range onto itself, which keeps the index in bounds.
        std::vector<uint16_t> out(static_cast<size_t>(S * S), 0);
        for (int y = 0; y < S; ++y) {
            for (int x = 0; x < S; ++x) {
                const uint16_t p = pixel(img, x, y);
                if (p == 0) continue;
                int rx = x - c, ry = y - c;
                // The extra -1 is there because a pixel covers rx to rx + 1, and its mirror image
                // starts at -rx - 1. With c = 20, column 22 has rx = 2, becomes -3 and lands in
                // column 17.
                if (b & 1) rx = -rx - 1;
                if (b & 2) ry = -ry - 1;
                // Clockwise quarter turn. It must come after the mirrors, since mirroring and
                // turning do not commute; ox keeps the old rx, which is overwritten before ry
                // needs it.
                if (b & 4) {
                    const int ox = rx;
                    rx = -ry - 1;
                    ry = ox;
                }
                out[static_cast<size_t>((ry + c) * S + rx + c)] = p;
            }
        }
        return out;
    }
};

TEST_F(ASpriteDraw, TransformRGBMatchesDrawRegionAndPixman) {
    const int W0 = 7, H0 = 4;
    const std::vector<uint32_t> block = colours(W0 * H0, 11);
    for (int t = 0; t < 8; ++t) {
        SCOPED_TRACE(t);
        // W and H are the size of the result, which is what transformRGB takes: transforms 4 to 7
        // turn the 7 x 4 block into 4 x 7.
        const int W = t >= 4 ? H0 : W0, H = t >= 4 ? W0 : H0;
        IntArray* src = ints(block);
        IntArray* out = ASprite::transformRGB(src, W, H, t);
        ASSERT_NE(out, nullptr);
        Image* a = canvas(W, H);
        a->getGraphics()->drawRGB(out, 0, W, 0, 0, W, H, false);

        Image* img = Image::createRGBImage(ints(block), W0, H0, false);
        Image* b = canvas(W, H);
        // drawRegion takes the untransformed source size and a Graphics transform number, hence
        // W0, H0 and the lookup in kTransformToGraphics.
        b->getGraphics()->drawRegion(img, 0, 0, W0, H0, ASprite::kTransformToGraphics[t], 0, 0, 0);
        EXPECT_EQ(pixels(a), pixels(b));

        std::vector<uint16_t> ref(static_cast<size_t>(W * H), 0);
        // pixman rows are 4-byte aligned: copies with an even stride.
        const int srcStride = (W0 * 2 + 3) & ~3;
        // A row of 7 pixels takes 14 bytes and is rounded up to 16, so it occupies 8 elements, the
        // last one padding. Indexing therefore uses srcStride / 2 and not W0.
        std::vector<uint16_t> srcPx(static_cast<size_t>(srcStride / 2 * H0), 0);
        for (int y = 0; y < H0; ++y)
            for (int x = 0; x < W0; ++x) srcPx[static_cast<size_t>(y * (srcStride / 2) + x)] = pixel(img, x, y);
        pixman_image_t* ps = pixman_image_create_bits(PIXMAN_r5g6b5, W0, H0,
                                                      reinterpret_cast<uint32_t*>(srcPx.data()), srcStride);
        const int stride = (W * 2 + 3) & ~3;
        std::vector<uint16_t> dst(static_cast<size_t>(stride / 2 * H), 0);
        pixman_image_t* pd =
            pixman_image_create_bits(PIXMAN_r5g6b5, W, H, reinterpret_cast<uint32_t*>(dst.data()), stride);
        pixman_transform_t m = pixmanTransformFor(ASprite::kTransformToGraphics[t], 0, 0, W0, H0);
        pixman_image_set_transform(ps, &m);
        // Nearest sampling copies whole pixels without blending, which an exact comparison needs.
        pixman_image_set_filter(ps, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_SRC, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, W, H);
        // The pixels belong to the vectors, not to the pixman images, so dst can still be read
        // after both are released.
        pixman_image_unref(ps);
        pixman_image_unref(pd);
        // Drops the row padding so that ref is packed like the canvas pixels.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) ref[static_cast<size_t>(y * W + x)] = dst[static_cast<size_t>(y * (stride / 2) + x)];
        EXPECT_EQ(pixels(a), ref);
    }
    // Transform 4 of a 3 x 2 block: 2 x 3, top-left from the bottom-left;
    // transform 6 transposes.
    IntArray* src = ints({1, 2, 3, 4, 5, 6});
    // The rows 1 2 3 and 4 5 6 turn clockwise: the left column read upwards, 4 then 1, becomes the
    // first row.
    IntArray* r4 = ASprite::transformRGB(src, 2, 3, 4);
    EXPECT_EQ(r4->data()[0], 4);
    EXPECT_EQ(std::vector<int32_t>(r4->data(), r4->data() + 6), (std::vector<int32_t>{4, 1, 5, 2, 6, 3}));
    // Flag 2 swaps the rows to 4 5 6 and 1 2 3, then the turn reads the left column upwards as 1
    // 4, which is the transpose.
    IntArray* r6 = ASprite::transformRGB(src, 2, 3, 6);
    EXPECT_EQ(std::vector<int32_t>(r6->data(), r6->data() + 6), (std::vector<int32_t>{1, 4, 2, 5, 3, 6}));
    // The scratch buffer's own pixels go to the second buffer.
    IntArray* again = ASprite::transformRGB(r6, 2, 3, 1);
    // The input here is the buffer the previous call returned. Writing the result into it would
    // overwrite pixels not yet read, so a different array must come back.
    EXPECT_NE(again, r6);
    EXPECT_EQ(std::vector<int32_t>(again->data(), again->data() + 6), (std::vector<int32_t>{4, 1, 5, 2, 6, 3}));
    // 60,000 pixels requested from a 4-element array must give null, not a partly filled block.
    logOf([&] { EXPECT_EQ(ASprite::transformRGB(ints(std::vector<uint32_t>(4)), 300, 200, 1), nullptr); });
}

// A sprite whose frame 0 has a module, a frame reference and a second
// module, each with the frame module transform a.
Builder composedSprite(int a) {
    Builder b;
    b.flags = 0x01000000;
    b.addImage(3, 2);
    b.addImage(1, 4);
    b.coloursPerPalette = 16;
    // Entry 0 has alpha 0, so index 0 leaves a hole in the first module. The other entries have at
    // least 0x10 in each channel, so none turns into 0 or the magenta key.
    std::vector<uint32_t> pal = {0x00FF00FF};
    std::mt19937 rng(5);
    for (int i = 1; i < 16; ++i) pal.push_back(0xFF000000u | (rng() & 0xFFFFFF) | 0x101010);
    b.palettes = {pal};
    b.encoding = 0x1600;
    b.moduleBytes = {Builder::encode(0x1600, {1, 2, 3, 4, 0, 5}), Builder::encode(0x1600, {6, 7, 8, 9})};
    // An entry is index, x, y and flags. Bit 0x10 makes the index a frame number, so the middle
    // entry draws frame 1, whose second module has transform 5 of its own. Caller flags, a and 5
    // thus have to compose through two levels. The offsets differ in x and y, so a swapped or
    // wrongly negated one moves the picture.
    b.addFrame({{0, 2, 1, a}, {1, 0, 0, 0x10 | a}, {1, -3, -2, a}});
    b.addFrame({{0, 1, 0, 0}, {1, 0, 3, 5}});
    return b;
}
std::vector<uint8_t> composedFrame(int a) { return composedSprite(a).build(); }

TEST_F(ASpriteDraw, CallerFlagsComposeWithEveryFrameModuleTransform) {
    const int C = 20, S = 40;
    for (bool cached : {false, true}) {
        for (int a = 0; a < 8; ++a) {
            ASprite* s = load(composedFrame(a));
            ASSERT_NE(s, nullptr);
            if (cached) s->buildCacheImages(0, 0, -1, -1);
            Image* plain = canvas(S, S);
            // The reference is the same sprite with the same a and no caller flags, so the
            // comparison isolates what b adds.
            s->paintFrame(plain->getGraphics(), 0, C, C, 0);
            for (int b = 0; b < 8; ++b) {
                SCOPED_TRACE(testing::Message() << "cached " << cached << " a " << a << " b " << b);
                Image* drawn = canvas(S, S);
                s->paintFrame(drawn->getGraphics(), 0, C, C, b);
                ASSERT_EQ(pixels(drawn), transformedAbout(plain, C, S, b));
                if (a == 1 && b == 4) writePng(drawn, "/tmp/sprite_compose_a1_b4.png");
            }
        }
    }
}

TEST_F(ASpriteDraw, AnAFrameUnderCallerFlagsIsItsPictureTransformedAboutThePosition) {
    // An AFrame of frame 0 off the position with its own transform a: the
    // caller's flags compose with a, and the offset turns with them.
    const int C = 20, S = 40;
    for (int a = 0; a < 8; ++a) {
        // The frame's own entries get transform 0, so a comes from the AFrame alone.
        Builder builder = composedSprite(0);
        builder.addAnim({{1, 1, 5, -3, a}});
        ASprite* s = load(builder.build());
        ASSERT_NE(s, nullptr);
        Image* plain = canvas(S, S);
        s->paintAFrame(plain->getGraphics(), 0, 0, C, C, 0);
        // Starts at 1 because b = 0 is the reference picture itself. The offset (5, -3) puts the
        // frame at (25, 17); under flag 1 that point moves to (15, 17), and under flag 4 to (23,
        // 25).
        for (int b = 1; b < 8; ++b) {
            SCOPED_TRACE(testing::Message() << "a " << a << " b " << b);
            Image* drawn = canvas(S, S);
            s->paintAFrame(drawn->getGraphics(), 0, 0, C, C, b);
            ASSERT_EQ(pixels(drawn), transformedAbout(plain, C, S, b));
        }
    }
}

// Under a mirror a module's width is subtracted once, at the module itself. A frame reference only
// negates its offset, because its modules subtract their own widths; taking a width off there as
// well would shift them twice.
TEST_F(ASpriteDraw, MirroringPlacesModulesAtMinusXMinusWidthAndFramesAtMinusX) {
    Builder b = Builder::bitmap(3, 2, {0xFC}, {{0, 0xFFFFFFFF}});
    b.addFrame({{0, 2, 0, 0}});
    b.addFrame({{0, 2, 0, 0x10}});
    ASprite* s = load(b);
    ASSERT_NE(s, nullptr);
    for (int f = 0; f < 2; ++f) {
        Image* img = canvas(20, 4);
        s->paintFrame(img->getGraphics(), f, 10, 0, 1);
        // Module: at 10 - 2 - 3; the frame reference puts frame 0 at 10 - 2,
        // whose module lands at 8 - 2 - 3.
        const int left = f == 0 ? 5 : 3;
        // Columns 5 to 7 for frame 0 and 3 to 5 for frame 1. The blank columns are checked too, so
        // a picture that is too wide fails as well.
        for (int x = 0; x < 20; ++x) EXPECT_EQ(pixel(img, x, 0) != 0, x >= left && x < left + 3) << f << " " << x;
    }
}

TEST_F(ASpriteDraw, CachedAndDecodedDrawingArePixelIdentical) {
    std::mt19937 rng(21);
    Image* probe = nullptr;
    for (int encoding : {0x0200, 0x0400, 0x1600, 0x27F1, 0x56F2, 0x64F0, 0xA256, 0xA562}) {
        // Limits the random indices per encoding: 0 to 1 for 0x0200, 0 to 3 for 0x0400 and 0 to 15
        // for the rest.
        const int maxIndex = encoding == 0x0200 ? 2 : encoding == 0x0400 ? 4 : 16;
        const int w = 9, h = 5;
        // Alpha is only 0 or 0xFF here, values that a four-bit alpha channel keeps exactly, so the
        // two ways of drawing can be required to match pixel for pixel.
        std::vector<uint8_t> px(w * h), alpha(w * h);
        for (int i = 0; i < w * h; ++i) {
            px[i] = static_cast<uint8_t>(rng() % maxIndex);
            // Index 0 is the transparent colour; alpha 0xFF on it would make
            // it opaque magenta, the colour key of cached Images.
            alpha[i] = px[i] == 0 || rng() % 4 == 0 ? 0 : 0xFF;
        }
        Builder b;
        b.flags = 0x01000000;
        b.addImage(w, h);
        b.coloursPerPalette = 16;
        for (unsigned p = 0; p < 2; ++p) {
            // Different seeds give the two palettes different colours, so drawing from the wrong
            // palette's cache shows up.
            std::vector<uint32_t> pal = colours(16, p + 1);
            pal[0] = 0x00FF00FF;  // index 0 transparent
            b.palettes.push_back(pal);
        }
        b.encoding = encoding;
        b.moduleBytes = {Builder::encode(encoding, px, alpha)};
        ASprite* decodedSprite = load(b);
        ASprite* cachedSprite = load(b);
        ASSERT_NE(cachedSprite, nullptr);
        for (int p = 0; p < 2; ++p) cachedSprite->buildCacheImages(p, 0, -1, -1);
        // Must follow the building of both palettes' Images, which needs the data. The other
        // sprite was loaded separately and keeps its own.
        cachedSprite->moduleData = nullptr;  // the cache alone must do
        for (int p = 0; p < 2; ++p) {
            decodedSprite->setCurrentPalette(p);
            cachedSprite->setCurrentPalette(p);
            for (int t = 0; t < 8; ++t) {
                SCOPED_TRACE(testing::Message() << std::hex << encoding << std::dec << " p " << p << " t " << t);
                // The background is not 0, so a transparent pixel painted black by mistake would
                // be seen. At (3, 2) the 9 x 5 module fits in 16 x 16 both upright and turned.
                Image* one = canvas(16, 16, 0x39E7);
                Image* two = canvas(16, 16, 0x39E7);
                decodedSprite->paintModule(one->getGraphics(), 0, 3, 2, t);
                cachedSprite->paintModule(two->getGraphics(), 0, 3, 2, t);
                const std::vector<uint16_t> drawn = pixels(one);
                ASSERT_EQ(drawn, pixels(two));
                // Without this, two canvases on which nothing was drawn would count as a match.
                EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](uint16_t v) { return v != 0x39E7; }), 0);
                probe = one;
            }
        }
    }
    writePng(probe, "/tmp/sprite_cached_vs_decoded.png");
}

TEST_F(ASpriteDraw, PartialAlphaCachedStaysWithinTheCacheImagePrecision) {
    // Cached Images with partial alpha are ARGB4444: they match decoded
    // drawing to the precision of four bits per channel.
    Builder b;
    b.flags = 0x01000000;
    b.addImage(8, 8);
    b.coloursPerPalette = 16;
    b.palettes = {colours(16, 9)};
    b.encoding = 0xA562;
    std::vector<uint8_t> px(64), alpha(64);
    // Indices repeat every 16 pixels while alpha climbs by 4 from 0 to 252, so each colour is
    // blended at four strengths: index 0, for example, at 0, 64, 128 and 192.
    for (int i = 0; i < 64; ++i) px[i] = static_cast<uint8_t>(i % 16), alpha[i] = static_cast<uint8_t>(i * 4);
    b.moduleBytes = {Builder::encode(0xA562, px, alpha)};
    ASprite* decodedSprite = load(b);
    ASprite* cachedSprite = load(b);
    cachedSprite->buildCacheImages(0, 0, -1, -1);
    // A middle grey, 16 of 31 in red and blue and 32 of 63 in green, so lighter and darker colours
    // both shift it visibly.
    Image* one = canvas(8, 8, 0x8410);
    Image* two = canvas(8, 8, 0x8410);
    decodedSprite->paintModule(one->getGraphics(), 0, 0, 0, 0);
    cachedSprite->paintModule(two->getGraphics(), 0, 0, 0, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint16_t p = pixel(one, x, y), q = pixel(two, x, y);
            // One four-bit step is 31 / 15, about 2 units of a five-bit channel, so 3 allows a
            // little over one step. Green has six bits and a step twice as large, hence 6.
            EXPECT_LE(std::abs((p >> 11) - (q >> 11)), 3);
            EXPECT_LE(std::abs(((p >> 5) & 63) - ((q >> 5) & 63)), 6);
            EXPECT_LE(std::abs((p & 31) - (q & 31)), 3);
        }
    }
}

TEST_F(ASpriteDraw, ShapesArcsUnderMirrorAndTrianglesUntransformed) {
    Builder b;
    // Modules are addressed below by the order added here: 0 rectangle outline, 1 filled arc, 2
    // arc outline, 3 filled triangle, 4 triangle outline, 5 marker.
    b.addModule({1, 0xFFFF0000, 6, 4, {}, {}});
    b.addModule({4, 0xFF00FF00, 12, 8, {30, 100}, {}});
    b.addModule({3, 0xFF0000FF, 12, 8, {-20, 200}, {}});
    b.addModule({7, 0xFFFFFF00, 0, 0, {9, 2, 3, 7}, {}});
    b.addModule({6, 0xFF00FFFF, 0, 0, {9, 2, 3, 7}, {}});
    b.addModule({5, 0, 3, 3, {}, {}});
    ASprite* s = load(b);
    ASSERT_NE(s, nullptr);
    // The rectangle outline goes on the Graphics given, w - 1 by h - 1.
    Image* one = canvas(20, 20);
    Image* two = canvas(20, 20);
    s->paintModule(one->getGraphics(), 0, 2, 3, 0);
    Graphics* g2 = two->getGraphics();
    g2->setColor(0xFF0000);
    // drawRect covers one pixel more than the width and height it is given, so a 6 x 4 module is
    // drawn with 5 and 3.
    g2->drawRect(2, 3, 5, 3);
    EXPECT_EQ(pixels(one), pixels(two));
    // A case is the module, the caller flags and the arc arguments expected from them. Module 1
    // starts at 30, so flag 1 gives 90 - 30 = 60 and flag 4 gives 30 - 90 = -60 in an 8 x 12 box.
    // Flags combine in the same order: module 2 starts at -20, flag 1 makes that 110, and then
    // flag 2 gives -110 with the angle -200, or flag 4 gives 20.
    struct Arc {
        int m, flags, start, angle, w, h;
    };
    // Mirror: s = 90 - s; vertical mirror: both negated; turn: s - 90 with
    // the size swapped.
    for (const Arc& arc : {Arc{1, 1, 60, 100, 12, 8}, Arc{1, 2, -30, -100, 12, 8}, Arc{1, 4, -60, 100, 8, 12},
                           Arc{2, 3, -110, -200, 12, 8}, Arc{2, 5, 20, 200, 8, 12}}) {
        SCOPED_TRACE(testing::Message() << arc.m << " " << arc.flags);
        one = canvas(20, 20);
        two = canvas(20, 20);
        s->paintModule(one->getGraphics(), arc.m, 4, 4, arc.flags);
        Graphics* g = two->getGraphics();
        g->setColor(arc.m == 1 ? 0x00FF00 : 0x0000FF);
        if (arc.m == 1) {
            g->fillArc(4, 4, arc.w, arc.h, arc.start, arc.angle);
        } else {
            g->drawArc(4, 4, arc.w, arc.h, arc.start, arc.angle);
        }
        EXPECT_EQ(pixels(one), pixels(two));
    }
    for (int m : {3, 4}) {
        one = canvas(20, 20);
        two = canvas(20, 20);
        s->paintModule(one->getGraphics(), m, 5, 5, 0);
        // Flags 7 ask for both mirrors and the turn, yet the picture must equal the one with flags
        // 0.
        s->paintModule(two->getGraphics(), m, 5, 5, 7);
        EXPECT_EQ(pixels(one), pixels(two));
    }
    // Kind 6 is the lines first to second, second to third and first to
    // third corner; kind 7 one fill of the three.
    one = canvas(20, 20);
    two = canvas(20, 20);
    // The four numbers of a triangle are the second and third corners relative to the first, which
    // is the paint position. At (5, 5), {9, 2, 3, 7} gives (14, 7) and (8, 12).
    s->paintModule(one->getGraphics(), 4, 5, 5, 0);
    Graphics* g = two->getGraphics();
    g->setColor(0x00FFFF);
    g->drawLine(5, 5, 14, 7);
    g->drawLine(14, 7, 8, 12);
    g->drawLine(5, 5, 8, 12);
    EXPECT_EQ(pixels(one), pixels(two));
    one = canvas(20, 20);
    two = canvas(20, 20);
    s->paintModule(one->getGraphics(), 3, 5, 5, 0);
    g = two->getGraphics();
    g->setColor(0xFFFF00);
    g->fillTriangle(5, 5, 14, 7, 8, 12);
    EXPECT_EQ(pixels(one), pixels(two));
    // Markers are never drawn.
    one = canvas(8, 8);
    s->paintModule(one->getGraphics(), 5, 1, 1, 0);
    EXPECT_EQ(pixels(one), pixels(canvas(8, 8)));
}

TEST_F(ASpriteDraw, ClipRejectKeepsAModuleTouchingTheClip) {
    Builder b = Builder::bitmap(4, 4, {0xFF, 0xFF}, {{0xFF000000, 0xFFFFFFFF}});
    ASprite* s = load(b);
    ASSERT_NE(s, nullptr);
    Image* img = canvas(32, 32);
    Graphics* g = img->getGraphics();
    g->setClip(10, 10, 10, 10);
    // This returns the buffer that a later paint decodes into. A mark in its first element
    // therefore tells whether paintModule went as far as decoding; nothing visible could tell, as
    // the module never reaches a pixel inside the clip.
    IntArray* scratch = s->decodeModuleRGB(0);
    // x + w = clip left: not rejected early, so the module is decoded.
    scratch->data()[0] = 0x1234;
    s->paintModule(g, 0, 6, 12, 0);
    EXPECT_NE(scratch->data()[0], 0x1234);
    // One further left: rejected before decoding.
    scratch->data()[0] = 0x1234;
    s->paintModule(g, 0, 5, 12, 0);
    EXPECT_EQ(scratch->data()[0], 0x1234);
    // The right side is stricter: the clip covers 10 to 19, and a module starting at 20 is already
    // rejected, though it touches the edge just as x = 6 did on the left.
    s->paintModule(g, 0, 20, 12, 0);
    EXPECT_EQ(scratch->data()[0], 0x1234);
    EXPECT_EQ(pixels(img), pixels(canvas(32, 32)));
}

TEST_F(ASpriteDraw, PaletteBytesStaySetAndOutOfRangeOnesAreIgnored) {
    Builder b = Builder::bitmap(1, 1, {0x80},
                                {{0xFF000000, 0xFF0000FF}, {0xFF000000, 0xFF00FF00}, {0xFF000000, 0xFFFF0000}});
    b.flags |= 0x4000;
    // The fifth number of an entry is its palette. There are three, blue, green and red in that
    // order, so 7 here and 9 in the next frame select nothing.
    b.addFrame({{0, 0, 0, 0, 2}, {0, 1, 0, 0, 7}, {0, 2, 0, 0, 1}});
    b.addFrame({{0, 0, 0, 0, 9}});
    ASprite* s = load(b);
    ASSERT_NE(s, nullptr);
    Image* img = canvas(4, 1);
    s->paintFrame(img->getGraphics(), 0, 0, 0, 0);
    EXPECT_EQ(pixel(img, 0, 0), 0xF800);  // palette 2
    EXPECT_EQ(pixel(img, 1, 0), 0xF800);  // 7 is no palette: 2 stays
    EXPECT_EQ(pixel(img, 2, 0), 0x07E0);  // palette 1
    EXPECT_EQ(s->currentPalette, 1);
    // The palette is state of the sprite and outlasts a paint: frame 1 asks only for 9, so the 1
    // left by frame 0 stays.
    s->paintFrame(img->getGraphics(), 1, 0, 0, 0);
    EXPECT_EQ(s->currentPalette, 1);
}

TEST_F(ASpriteDraw, FrameMarkersInEachMode) {
    Builder b;
    b.addModule({5, 0, 1, 1, {}, {}});
    b.addModule({2, 0xFF000000, 1, 1, {}, {}});
    b.addModule({5, 0, 1, 1, {}, {}});
    // Modules 0 and 2 are markers and module 1 is not. The last entry refers to frame 1 and is no
    // marker itself, so frame 0 holds two.
    b.addFrame({{0, 3, 4, 0}, {1, 9, 9, 0}, {2, -5, 6, 0}, {1, 7, 8, 0x10}});
    b.addFrame({{1, 0, 0, 0}});
    b.addFrame({{1, 0, 0, 0}, {0, 2, 3, 0}});
    ASprite* s = load(b);
    ASSERT_NE(s, nullptr);
    auto values = [](IntArray* a) { return std::vector<int32_t>(a->data(), a->data() + a->m_length); };
    // The index is the marker's place in its own frame, not in the sprite.
    EXPECT_EQ(values(s->getFrameMarkers(2, nullptr, 1, -1)), (std::vector<int32_t>{2, 3, 0, 1}));
    EXPECT_EQ(s->countFrameMarkers(0, -1), 2);
    // The last argument picks one marker module by number, and -1 takes them all.
    EXPECT_EQ(s->countFrameMarkers(0, 2), 1);
    // Mode 0 gives x and y per marker. Bit 1 of the mode adds the module and the place in the
    // frame, and bit 2 puts the count in front, so mode 3 yields 1 + 2 * 4 = 9 numbers.
    EXPECT_EQ(values(s->getFrameMarkers(0, nullptr, 0, -1)), (std::vector<int32_t>{3, 4, -5, 6}));
    EXPECT_EQ(values(s->getFrameMarkers(0, nullptr, 1, -1)), (std::vector<int32_t>{3, 4, 0, 0, -5, 6, 2, 2}));
    EXPECT_EQ(values(s->getFrameMarkers(0, nullptr, 2, 2)), (std::vector<int32_t>{1, -5, 6}));
    EXPECT_EQ(values(s->getFrameMarkers(0, nullptr, 3, -1)),
              (std::vector<int32_t>{2, 3, 4, 0, 0, -5, 6, 2, 2}));
    // An array passed in is filled and returned, and may be longer than the 9 numbers needed. A
    // frame without markers gives null even when an array is passed.
    IntArray* out = ObjectRuntime::newIntArray(12);
    EXPECT_EQ(s->getFrameMarkers(0, out, 3, -1), out);
    EXPECT_EQ(s->getFrameMarkers(1, out, 0, -1), nullptr);
}

TEST_F(ASpriteDraw, MeasuringPaintGivesTheSmallestBoxAndDrawsNothing) {
    Builder b;
    b.addModule({2, 0xFF00FF00, 4, 3, {}, {}});
    b.addModule({4, 0xFF00FF00, 10, 2, {0, 90}, {}});
    b.addModule({5, 0, 50, 50, {}, {}});
    b.addModule({7, 0xFF00FF00, 0, 0, {40, 40, 0, 40}, {}});
    b.addFrame({{0, -2, 5, 4}, {2, 100, 100, 0}, {3, 0, 0, 0}});  // a turned 4 x 3 at (-2, 5)
    b.addFrame({{0, 0, 0, 0x10}, {1, 6, -7, 0}});
    b.addFrame({});
    ASprite* s = load(b);
    ASSERT_NE(s, nullptr);
    IntArray* r = ObjectRuntime::newIntArray(4);
    s->computeFrameRect(r, 0, 0, 0, 0);
    // Left, top, right and bottom, the last two exclusive. The turned module is 3 x 4 at (-2, 5),
    // giving 1 and 9. The marker at (100, 100) and the triangle, whose size is 0 x 0, do not widen
    // the box.
    EXPECT_EQ(std::vector<int32_t>(r->data(), r->data() + 4), (std::vector<int32_t>{-2, 5, 1, 9}));
    s->computeFrameRect(r, 1, 10, 10, 0);
    // From (10, 10) the referenced frame spans 8 to 11 by 15 to 19 and the 10 x 2 arc 16 to 26 by
    // 3 to 5; the result is their union.
    EXPECT_EQ(std::vector<int32_t>(r->data(), r->data() + 4), (std::vector<int32_t>{8, 3, 26, 19}));
    s->computeFrameRect(r, 2, 3, 4, 0);
    // An empty frame collapses to the position itself, and nothing of the previous result may
    // remain in the reused array.
    EXPECT_EQ(std::vector<int32_t>(r->data(), r->data() + 4), (std::vector<int32_t>{3, 4, 3, 4}));
    // With flag 0x1000 the loader stores them as the frame rectangles.
    b.flags = 0x1000 | 0x400;
    s = load(b);
    ASSERT_NE(s, nullptr);
    // The same box as measured above for frame 1: 26 - 8 = 18 wide and 19 - 3 = 16 high.
    EXPECT_EQ(s->getFrameWidth(1), 18);
    EXPECT_EQ(s->getFrameHeight(1), 16);
}

}  // namespace
