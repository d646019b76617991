// drawRegion against pixman: the same region drawn with the transform's
// matrix, nearest filter and the clip as the destination's clip region.
#include <gtest/gtest.h>
#include <pixman.h>

#include <random>
#include <vector>

#include "tests/platform/lcdui/PixmanTransform.h"
#include "tests/platform/lcdui/RasterCanvas.h"

namespace {

// The arguments of one drawRegion call: the source rectangle, the transform, and the destination
// point with its anchor bits. The point is relative to the target's translation.
struct Region {
    int xs, ys, w, h, transform, xDest, yDest, anchor;
};

// The unclipped destination rectangle of a region, as the anchor places it.
void destRect(const Region& r, const GraphicsState& s, int& x, int& y, int& W, int& H) {
    // Transforms 4 to 7 swap the axes, so a 2 x 1 region covers 1 x 2 pixels of the target.
    W = r.transform >= 4 ? r.h : r.w;
    H = r.transform >= 4 ? r.w : r.h;
    x = r.xDest + s.translateX;
    y = r.yDest + s.translateY;
    // Bits 1 and 8 move the rectangle left, bits 2 and 32 move it up; with none of them set the
    // point is the top-left corner. Halves round down: a width of 31 at x 100 starts at 100 - 15 =
    // 85.
    if (r.anchor & 1)
        x -= W >> 1;
    else if (r.anchor & 8)
        x -= W;
    if (r.anchor & 2)
        y -= H >> 1;
    else if (r.anchor & 32)
        y -= H;
}

// Draws with pixman: keyed sources go through an ARGB copy whose key pixels
// are transparent, composited OVER; opaque ones are copied with SRC.
void referenceDraw(RasterCanvas& dst, RasterCanvas& src, const Region& r) {
    int x, y, W, H;
    destRect(r, dst.state, x, y, W, H);
    const GraphicsState& s = dst.state;
    // With an empty clip the reference must leave the target untouched, and returning here means
    // no pixman object needs releasing.
    if (s.clipX2 <= s.clipX1 || s.clipY2 <= s.clipY1) return;
    // The image wraps the canvas's own pixels, so pixman writes straight into them and the unref
    // below frees only the wrapper.
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_r5g6b5, dst.width, dst.height,
                                 reinterpret_cast<uint32_t*>(dst.pixels.data()), dst.stride);
    pixman_region32_t clip;
    // The state keeps exclusive right and bottom edges, while pixman wants a width and a height.
    pixman_region32_init_rect(&clip, s.clipX1, s.clipY1, s.clipX2 - s.clipX1, s.clipY2 - s.clipY1);
    pixman_image_set_clip_region32(target, &clip);

    // Declared outside the branch because the pixman source points into this buffer until it is
    // released.
    std::vector<uint32_t> argb;
    pixman_image_t* source;
    const bool keyed = src.pixelType == PixelFormat::kRgb565Keyed;
    if (keyed) {
        argb.resize(static_cast<size_t>(src.width) * src.height);
        for (int yy = 0; yy < src.height; ++yy)
            for (int xx = 0; xx < src.width; ++xx) {
                const uint16_t p = src.at(xx, yy);
                // Channels are widened by shifting alone. Writing back to 5-6-5 drops the same low
                // bits, so the value survives the round trip: blue 0x1F becomes 0xF8 and returns
                // as 0x1F.
                const uint32_t r8 = (p >> 11) << 3, g8 = ((p >> 5) & 63) << 2, b8 = (p & 31) << 3;
                argb[static_cast<size_t>(yy * src.width + xx)] =
                    p == PixelFormat::kColorKey ? 0 : 0xFF000000u | r8 << 16 | g8 << 8 | b8;
            }
        source = pixman_image_create_bits(PIXMAN_a8r8g8b8, src.width, src.height, argb.data(),
                                          src.width * 4);
    } else {
        source =
            pixman_image_create_bits(PIXMAN_r5g6b5, src.width, src.height,
                                     reinterpret_cast<uint32_t*>(src.pixels.data()), src.stride);
    }
    // The region's origin is part of the matrix, which is why the composite below starts at source
    // position 0, 0.
    pixman_transform_t t = pixmanTransformFor(r.transform, r.xs, r.ys, r.w, r.h);
    pixman_image_set_transform(source, &t);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_composite32(keyed ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, source, nullptr, target, 0, 0,
                             0, 0, x, y, W, H);
    pixman_image_unref(source);
    pixman_image_unref(target);
    pixman_region32_fini(&clip);
}

// Draws 400 random regions with the renderer and with pixman, starting from identical targets, and
// compares the whole pixel buffers, so a stray write outside the region is a mismatch too. The
// fixed seed lets a reported case number be reproduced.
void runRandomRegions(int32_t sourceType, unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int anchors[] = {0, 4 | 16, 1 | 2, 8 | 32, 1 | 32, 8 | 2, 4 | 64, 1 | 16};
    int mismatches = 0;
    int drawn = 0;
    int cut = 0;
    for (int n = 0; n < 400; ++n) {
        RasterCanvas src(pick(1, 37), pick(1, 29), 0, sourceType);
        // Every source pixel distinct (and never the key unless placed).
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                // The row step of 41 exceeds the largest width, 37, so no two pixels share a
                // value; the highest is 1 + 36 + 28 * 41 = 1185.
                uint16_t v = static_cast<uint16_t>(1 + x + y * 41);
                if (sourceType == PixelFormat::kRgb565Keyed && pick(0, 6) == 0)
                    v = PixelFormat::kColorKey;
                src.at(x, y) = v;
            }
        // The clip lies inside the target and the region overlaps it, mostly
        // cut by one or more of its edges: every case draws, and the cuts
        // exercise each transform's clipping code.
        RasterCanvas ours(pick(4, 61), pick(4, 53));
        // The background starts at 0x8000, far above the source values, so a copied pixel differs
        // from the one it covers and the drawn count below can rely on that.
        for (size_t i = 0; i < ours.pixels.size(); ++i)
            ours.pixels[i] = static_cast<uint16_t>(0x8000 + i * 3);
        const int tx = pick(-9, 9), ty = pick(-9, 9);
        ours.state.translate(tx, ty);
        // x1 stops one short of the width and x2 is at least x1 + 1, so the clip is never empty.
        const int x1 = pick(0, ours.width - 1), x2 = pick(x1 + 1, ours.width);
        const int y1 = pick(0, ours.height - 1), y2 = pick(y1 + 1, ours.height);
        // setClip takes translated coordinates, so the translation is subtracted to put the clip
        // at x1, y1 of the target.
        ours.state.setClip(x1 - tx, y1 - ty, x2 - x1, y2 - y1, ours.width, ours.height);
        Region r;
        r.xs = pick(0, src.width - 1);
        r.ys = pick(0, src.height - 1);
        r.w = pick(1, src.width - r.xs);
        r.h = pick(1, src.height - r.ys);
        r.transform = pick(0, 7);
        r.anchor = anchors[pick(0, 7)];
        const int W = r.transform >= 4 ? r.h : r.w, H = r.transform >= 4 ? r.w : r.h;
        // At the lowest value only the region's last column is inside the clip, at the highest
        // only its first, so the two overlap. With x1 = 10 and W = 5 the lowest left is 6,
        // covering columns 6 to 10.
        const int left = pick(x1 - W + 1, x2 - 1), top = pick(y1 - H + 1, y2 - 1);
        // The inverse of destRect: what the anchor will subtract is added first, so the region
        // lands at left, top.
        r.xDest = left - tx + ((r.anchor & 1) ? W >> 1 : (r.anchor & 8) ? W : 0);
        r.yDest = top - ty + ((r.anchor & 2) ? H >> 1 : (r.anchor & 32) ? H : 0);
        cut += left < x1 || left + W > x2 || top < y1 || top + H > y2;
        const RasterCanvas before = ours;
        RasterCanvas expected = ours;
        referenceDraw(expected, src, r);
        PixelSurface s = src.surface();
        ours.raster().drawRegion(&s, r.xs, r.ys, r.w, r.h, r.transform, r.xDest, r.yDest, r.anchor);
        drawn += ours.pixels != before.pixels;
        if (ours.pixels != expected.pixels) {
            ++mismatches;
            ADD_FAILURE() << "case " << n << " transform " << r.transform << " region " << r.xs
                          << "," << r.ys << " " << r.w << "x" << r.h << " at " << r.xDest << ","
                          << r.yDest << " anchor " << r.anchor;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // A keyed region may consist of key pixels alone and change nothing, so a few of the 400 cases
    // may leave the target as it was.
    EXPECT_GT(drawn, 400 * 9 / 10);
    EXPECT_GT(cut, 400 / 2);
}

TEST(DrawRegionVsPixman, OpaqueRegionsUnderEveryTransform) {
    runRandomRegions(PixelFormat::kRgb565, 1);
}

TEST(DrawRegionVsPixman, KeyedRegionsUnderEveryTransform) {
    runRandomRegions(PixelFormat::kRgb565Keyed, 2);
}

TEST(DrawRegion, DocumentedPlacements) {
    // HCENTER | VCENTER of a 31 x 21 image at (100, 100): top-left (85, 90).
    RasterCanvas src(31, 21, 0xFFFF);
    RasterCanvas dst(200, 200);
    PixelSurface s = src.surface();
    dst.raster().drawRegion(&s, 0, 0, 31, 21, 0, 100, 100, 1 | 2);
    EXPECT_EQ(dst.at(85, 90), 0xFFFF);
    EXPECT_EQ(dst.at(84, 90), 0);
    EXPECT_EQ(dst.at(85, 89), 0);
    // The last column and row of the image: 85 + 30 = 115 and 90 + 20 = 110.
    EXPECT_EQ(dst.at(115, 110), 0xFFFF);
    EXPECT_EQ(dst.countNot(0), 31 * 21);

    // TRANS_ROT90 of a 2 x 1 region: pixel 0 on top, pixel 1 below it.
    RasterCanvas two(2, 1);
    two.at(0, 0) = 0x1111;
    two.at(1, 0) = 0x2222;
    RasterCanvas out(4, 4);
    PixelSurface t = two.surface();
    out.raster().drawRegion(&t, 0, 0, 2, 1, 5, 1, 1, 0);
    EXPECT_EQ(out.at(1, 1), 0x1111);
    EXPECT_EQ(out.at(1, 2), 0x2222);

    // TRANS_MIRROR clipped on the left shows the source's left columns.
    RasterCanvas strip(4, 1);
    for (int x = 0; x < 4; ++x) strip.at(x, 0) = static_cast<uint16_t>(x + 1);
    RasterCanvas view(4, 1);
    PixelSurface u = strip.surface();
    // Mirrored, the strip reads 4 3 2 1 starting at x = -2. The 4 and 3 fall outside the view, so
    // 2 and 1 land in columns 0 and 1.
    view.raster().drawRegion(&u, 0, 0, 4, 1, 2, -2, 0, 0);
    EXPECT_EQ(view.at(0, 0), 2);
    EXPECT_EQ(view.at(1, 0), 1);
    EXPECT_EQ(view.at(2, 0), 0);

    // Key pixels of a keyed source leave the destination unchanged.
    RasterCanvas keyed(2, 1, 0, PixelFormat::kRgb565Keyed);
    keyed.at(0, 0) = PixelFormat::kColorKey;
    keyed.at(1, 0) = 0x0F0F;
    RasterCanvas under(2, 1, 0x7777);
    PixelSurface k = keyed.surface();
    under.raster().drawRegion(&k, 0, 0, 2, 1, 0, 0, 0, 0);
    EXPECT_EQ(under.at(0, 0), 0x7777);
    EXPECT_EQ(under.at(1, 0), 0x0F0F);
}

TEST(DrawRegion, RefusedRegionsDrawNothing) {
    RasterCanvas src(8, 8, 0xFFFF);
    RasterCanvas indexed(8, 8, 0xFFFF, PixelFormat::kIndexed8);
    PixelSurface s = src.surface();
    PixelSurface i = indexed.surface();
    // The bounds rows miss by one: starting at 5, a width of 4 needs 9 columns of the source's 8.
    // In the huge row start plus size exceeds a 32-bit int, so a check on a wrapped sum would show
    // up here.
    struct Case {
        const char* name;
        const PixelSurface* src;
        int xs, ys, w, h, transform;
    } cases[] = {
        {"null source", nullptr, 0, 0, 4, 4, 0},
        {"x_src negative", &s, -1, 0, 4, 4, 0},
        {"beyond width", &s, 5, 0, 4, 4, 0},
        {"y_src negative", &s, 0, -1, 4, 4, 0},
        {"beyond height", &s, 0, 5, 4, 4, 0},
        {"indexed", &i, 0, 0, 4, 4, 0},
        {"transform 8", &s, 0, 0, 4, 4, 8},
        {"transform -1", &s, 0, 0, 4, 4, -1},
        {"huge", &s, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 3},
    };
    for (const Case& c : cases) {
        RasterCanvas dst(16, 16);
        dst.raster().drawRegion(c.src, c.xs, c.ys, c.w, c.h, c.transform, 0, 0, 0);
        EXPECT_EQ(dst.countNot(0), 0) << c.name;
    }
    // The source checks apply to the narrowed region: cut on the left, 4 + 8
    // columns still pass the source's 8; cut on the right, 6 columns fit.
    RasterCanvas dst(16, 16);
    dst.raster().drawRegion(&s, 0, 0, 12, 4, 0, -4, 0, 0);
    EXPECT_EQ(dst.countNot(0), 0);
    RasterCanvas dst2(6, 16);
    dst2.raster().drawRegion(&s, 0, 0, 12, 4, 0, 0, 0, 0);
    EXPECT_EQ(dst2.countNot(0), 6 * 4);
}

}  // namespace
