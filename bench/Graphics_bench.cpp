// The renderer's hottest operations, each timed beside the equivalent pixman
// operation on the same pixels: "pixman_ns" is pixman's time per operation
// and "speedup" pixman's time over ours (above 1: ours is faster); and
// beside a memcpy of the bytes the operation writes, the memory's limit
// ("x_memcpy", ours over that copy's time).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <string>
#include <vector>

#include "bench/RatioToBaseline.h"
#include "bench/RenderWorld.h"
#include "platform/lcdui/PixelFormat.h"
#include "platform/lcdui/Raster.h"
#include "runtime/String.h"
#include "tests/platform/lcdui/PixmanTransform.h"
#include "wince/SystemFont.h"

namespace {

constexpr int kScreenW = 480;
constexpr int kScreenH = 800;

// A 16-bit picture that owns its pixels and lends them both to Raster and to pixman. Both views
// point into the vector, so the picture must outlive them and the vector must not be resized. Rows
// are padded to a multiple of 4 bytes, which pixman requires: a width of 5 gives 10 bytes of
// pixels and a stride of 12, or 6 pixels.
struct Image16 {
    Image16(int w, int h, int type = PixelFormat::kRgb565)
        : width(w),
          height(h),
          stride((2 * w + 3) & ~3),
          pixelType(type),
          pixels(static_cast<size_t>(stride / 2) * h) {
        // A fixed scrambled pattern, the same in every run; pixel 0 is 0 and pixel 1 is 0x6EF3.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
        state.reset(w, h);
    }
    PixelSurface surface() { return {pixels.data(), width, height, stride, pixelType}; }
    // Makes a new pixman image on each call, which the caller must unref; that leaves the pixels
    // alone. The format is plain r5g6b5 whatever pixelType says, so a colour key means nothing to
    // pixman here.
    pixman_image_t* pixman() {
        return pixman_image_create_bits(PIXMAN_r5g6b5, width, height,
                                        reinterpret_cast<uint32_t*>(pixels.data()), stride);
    }
    // pixels is sized from stride, so stride has to stay declared before it: members are
    // initialised in this order.
    int width, height, stride, pixelType;
    std::vector<uint16_t> pixels;
    GraphicsState state{};
};

// Times ours, pixman and a memcpy of the pixels' 16-bit bytes in turns of
// a few iterations each, as many of each, so that a change in the machine's
// load falls on all three alike; the benchmark's own time is ours alone.
template <class Ours, class Pixman>
void runPair(benchmark::State& state, Ours ours, Pixman pixman, int64_t pixelsPerOp) {
    // Each pass of the loop counts as 16 iterations, so every turn must run its body exactly kTurn
    // times for the times per operation to come out right.
    constexpr int64_t kTurn = 16;
    MemcpyOf copy(static_cast<size_t>(pixelsPerOp) * 2);
    double oursSeconds = 0, pixmanSeconds = 0, copySeconds = 0;
    const auto turn = [](auto& body) {
        return secondsOf([&] {
            for (int64_t i = 0; i < kTurn; ++i) {
                body();
                benchmark::ClobberMemory();
            }
        });
    };
    while (state.KeepRunningBatch(kTurn)) {
        const double oursTurn = turn(ours);
        // The time of the whole batch is handed over at once; the library divides the sum by the
        // iteration count.
        state.SetIterationTime(oursTurn);
        oursSeconds += oursTurn;
        pixmanSeconds += turn(pixman);
        copySeconds += turn(copy);
    }
    const double n = static_cast<double>(state.iterations());
    // Seconds over all iterations to nanoseconds for one: 0.002 s over 1000 iterations gives 2000
    // ns.
    state.counters["pixman_ns"] = pixmanSeconds * 1e9 / n;
    state.counters["speedup"] = pixmanSeconds / oursSeconds;
    state.counters["x_memcpy"] = oursSeconds / copySeconds;
    state.SetItemsProcessed(state.iterations() * pixelsPerOp);
}

// Ours beside pixman compositing source onto target over (x, y, w, h); both
// images are released afterwards.
template <class Ours>
void runBesideComposite(benchmark::State& state, Ours ours, pixman_op_t op, pixman_image_t* source,
                        pixman_image_t* target, int x, int y, int w, int h) {
    runPair(
        state, ours,
        [&] { pixman_image_composite32(op, source, nullptr, target, 0, 0, 0, 0, x, y, w, h); },
        int64_t{w} * h);
    // The caller's references end here, so it must not use or unref either image after this call.
    pixman_image_unref(source);
    pixman_image_unref(target);
}

// Each channel is multiplied by alpha, rounded down, then widened by 257, which takes 255 to
// 65535. For 0x80336699 alpha is 128, so red 51 becomes 25 and then 6425, and the alpha itself
// 32896.
pixman_color_t pixmanColour(uint32_t argb) {
    // pixman colours are premultiplied 16-bit channels.
    const uint32_t a = argb >> 24;
    auto ch = [&](uint32_t c) { return static_cast<uint16_t>(((c & 255) * a / 255) * 257); };
    return {ch(argb >> 16), ch(argb >> 8), ch(argb), static_cast<uint16_t>(a * 257)};
}

void fillBench(benchmark::State& state, uint32_t argb) {
    Image16 screen(kScreenW, kScreenH);
    screen.state.color = argb;
    pixman_image_t* target = screen.pixman();
    const pixman_color_t colour = pixmanColour(argb);
    const pixman_rectangle16_t rect{0, 0, kScreenW, kScreenH};
    // An opaque colour only has to overwrite, so pixman gets the cheaper SRC; any other alpha has
    // to blend with the screen and needs OVER.
    const pixman_op_t op = (argb >> 24) == 0xFF ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    runPair(
        state, [&] { Raster(screen.surface(), screen.state).fillRect(0, 0, kScreenW, kScreenH); },
        [&] { pixman_image_fill_rectangles(op, target, &colour, 1, &rect); }, kScreenW * kScreenH);
    // Unlike runBesideComposite, runPair releases nothing.
    pixman_image_unref(target);
}

void BM_FillRectOpaqueFullScreen(benchmark::State& state) {
    fillBench(state, 0xFF336699);
}
void BM_FillRectAlphaFullScreen(benchmark::State& state) {
    fillBench(state, 0x80336699);
}

// A 64 x 64 keyed sprite; pixman draws the same picture as ARGB with the
// key pixels transparent, OVER.
void BM_DrawRegionKeyed64(benchmark::State& state) {
    const int transform = static_cast<int>(state.range(0));
    Image16 screen(kScreenW, kScreenH);
    Image16 sprite(64, 64, PixelFormat::kRgb565Keyed);
    std::vector<uint32_t> argb(64 * 64);
    for (int i = 0; i < 64 * 64; ++i) {
        // 7 and 5 share no factor, so this holds for every fifth pixel (i = 0, 5, 10 and so on),
        // and no opaque run is longer than four pixels.
        if ((i * 7) % 5 == 0) sprite.pixels[static_cast<size_t>(i)] = PixelFormat::kColorKey;
        const uint16_t p = sprite.pixels[static_cast<size_t>(i)];
        // Each 565 channel moves to the top of its 8-bit one with the low bits left at zero:
        // 0xFFFF becomes 0xFFF8FCF8. A key pixel becomes 0, fully transparent, which OVER leaves
        // undrawn.
        argb[static_cast<size_t>(i)] =
            p == PixelFormat::kColorKey
                ? 0
                : 0xFF000000u | ((p >> 11) << 19) | (((p >> 5) & 63) << 10) | ((p & 31) << 3);
    }
    pixman_image_t* target = screen.pixman();
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, argb.data(), 64 * 4);
    pixman_transform_t t = pixmanTransformFor(transform, 0, 0, 64, 64);
    pixman_image_set_transform(source, &t);
    // Nearest takes one source pixel for each target pixel, so no neighbours are mixed in.
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    const PixelSurface src = sprite.surface();
    runBesideComposite(
        state,
        [&] {
            Raster(screen.surface(), screen.state)
                .drawRegion(&src, 0, 0, 64, 64, transform, 200, 300, 0);
        },
        PIXMAN_OP_OVER, source, target, 200, 300, 64, 64);
}

// drawRGB with alpha; pixman gets the same pixels premultiplied.
void BM_DrawRGBAlpha64(benchmark::State& state) {
    Image16 screen(kScreenW, kScreenH);
    std::vector<int32_t> rgb(64 * 64);
    std::vector<uint32_t> premultiplied(64 * 64);
    for (int i = 0; i < 64 * 64; ++i) {
        // Alpha cycles through clear, opaque and a varying value, so all three cases come up side
        // by side: pixels 0, 1 and 2 get 0, 255 and 74.
        const uint32_t a = static_cast<uint32_t>(i % 3 == 0   ? 0
                                                 : i % 3 == 1 ? 255
                                                              : (i * 37) & 255);
        const uint32_t c = (static_cast<uint32_t>(i) * 2654435761u) & 0xFFFFFF;
        rgb[static_cast<size_t>(i)] = static_cast<int32_t>(a << 24 | c);
        // OVER expects colours already multiplied by alpha: a channel of 200 at alpha 74 becomes
        // 58. Our side gets the unmultiplied colour in rgb.
        auto pm = [&](uint32_t v) { return (v & 255) * a / 255; };
        premultiplied[static_cast<size_t>(i)] =
            a << 24 | pm(c >> 16) << 16 | pm(c >> 8) << 8 | pm(c);
    }
    pixman_image_t* target = screen.pixman();
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, premultiplied.data(), 64 * 4);
    runBesideComposite(
        state,
        [&] {
            Raster(screen.surface(), screen.state)
                .drawRGB(rgb.data(), 64 * 64, 0, 64, 100, 100, 64, 64, true);
        },
        PIXMAN_OP_OVER, source, target, 100, 100, 64, 64);
}

void BM_DrawImageOpaqueFullScreen(benchmark::State& state) {
    Image16 screen(kScreenW, kScreenH);
    Image16 picture(kScreenW, kScreenH);
    pixman_image_t* target = screen.pixman();
    pixman_image_t* source = picture.pixman();
    const PixelSurface src = picture.surface();
    // Both pictures are 565 and untransformed, so SRC is a plain copy of the pixels.
    runBesideComposite(
        state,
        [&] {
            Raster(screen.surface(), screen.state)
                .drawRegion(&src, 0, 0, kScreenW, kScreenH, 0, 0, 0, 0);
        },
        PIXMAN_OP_SRC, source, target, 0, 0, kScreenW, kScreenH);
}

// A full-screen picture drawn with a transform that swaps its axes onto a
// screen turned the other way.
void BM_DrawImageAxesSwappedFullScreen(benchmark::State& state) {
    const int transform = static_cast<int>(state.range(0));
    // The sides are exchanged, 800 x 480, because the 480 x 800 picture comes out that way once
    // its axes are swapped; the composite's width and height below are exchanged to match.
    Image16 screen(kScreenH, kScreenW);
    Image16 picture(kScreenW, kScreenH);
    pixman_image_t* target = screen.pixman();
    pixman_image_t* source = picture.pixman();
    pixman_transform_t t = pixmanTransformFor(transform, 0, 0, kScreenW, kScreenH);
    pixman_image_set_transform(source, &t);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    const PixelSurface src = picture.surface();
    runBesideComposite(
        state,
        [&] {
            Raster(screen.surface(), screen.state)
                .drawRegion(&src, 0, 0, kScreenW, kScreenH, transform, 0, 0, 0);
        },
        PIXMAN_OP_SRC, source, target, 0, 0, kScreenH, kScreenW);
}

// drawString of 48 characters in the system font; pixman composites the
// same glyphs, from its glyph cache, in the same colour onto the screen.
void BM_SystemFontDrawString48(benchmark::State& state) {
    RenderWorld world;
    // The text has 47 characters, so the modulo below starts it over and the 48th is T again.
    const char* text = "The harbour gate opens at dawn; bring the keys!";
    std::u16string chars;
    while (chars.size() < 48) chars.push_back(static_cast<char16_t>(text[chars.size() % 47]));
    String* string = String::fromCString(std::string(chars.begin(), chars.end()).c_str());
    world.g->setColor(0xFFE0C0);

    wince::SystemFont& face = wince::SystemFont::dejaVuSans();
    if (!face.available()) return state.SkipWithError("no system font");
    pixman_glyph_cache_t* cache = pixman_glyph_cache_create();
    std::vector<pixman_glyph_t> glyphs;
    std::vector<pixman_image_t*> masks;
    std::vector<std::vector<uint8_t>> maskBits;
    int pen = 20;
    // Glyphs can only be inserted while the cache is frozen, and none is evicted while the list of
    // pointers is being built.
    pixman_glyph_cache_freeze(cache);
    for (char16_t c : chars) {
        const wince::SystemFont::Glyph& g = face.glyph(c);
        // The added 1 keeps the key from ever being null, and each character still has its own.
        void* key = reinterpret_cast<void*>(uintptr_t{c} + 1);
        const void* glyph = pixman_glyph_cache_lookup(cache, key, nullptr);
        // A repeated character is found in the cache and gets no second mask. One with an empty
        // box gets no glyph at all and only moves the pen.
        if (glyph == nullptr && g.width > 0 && g.rows > 0) {
            const int stride = (g.width + 3) & ~3;
            // Growing the outer vector moves the inner ones but not their buffers, so the pointers
            // already given to pixman stay valid.
            maskBits.emplace_back(static_cast<size_t>(stride * g.rows));
            for (int y = 0; y < g.rows; ++y)
                for (int x = 0; x < g.width; ++x)
                    maskBits.back()[static_cast<size_t>(y * stride + x)] =
                        g.ink[static_cast<size_t>(y * g.width + x)] ? 0xFF : 0;
            masks.push_back(pixman_image_create_bits(
                PIXMAN_a8, g.width, g.rows, reinterpret_cast<uint32_t*>(maskBits.back().data()),
                stride));
            // pixman subtracts the origin from the glyph's position, hence the minus sign: with
            // left = 2 and the pen at 20 the mask starts at x = 22, and its top row lies g.top
            // above the baseline.
            glyph = pixman_glyph_cache_insert(cache, key, nullptr, -g.left, g.top, masks.back());
        }
        // pixman places glyphs by their baseline, while drawString is given the top of the line,
        // 300, so the ascent is added.
        if (glyph != nullptr) glyphs.push_back({pen, 300 + face.ascent(), glyph});
        pen += g.advance;
    }
    pixman_glyph_cache_thaw(cache);
    PixelSurface screen{};
    if (!world.screen->pixelSurface(screen)) return state.SkipWithError("no screen pixels");
    // Wraps the screen's own pixels, so both sides draw onto the same memory.
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_r5g6b5, screen.width, screen.height,
                                 reinterpret_cast<uint32_t*>(screen.pixels), screen.stride);
    const pixman_color_t colour = pixmanColour(0xFFFFE0C0);
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    // The pixel count passed is the text's whole box, total advance by line height, not just the
    // inked pixels; the memcpy is sized from it too.
    runPair(
        state, [&] { world.g->drawString(string, 20, 300, 0); },
        [&] {
            pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, solid, target, 0, 0, 0, 0, cache,
                                            static_cast<int>(glyphs.size()), glyphs.data());
        },
        int64_t{pen - 20} * face.height());
    pixman_image_unref(solid);
    pixman_image_unref(target);
    // These are the references from creating the masks; maskBits still owns the bytes beneath
    // them.
    for (pixman_image_t* mask : masks) pixman_image_unref(mask);
    pixman_glyph_cache_destroy(cache);
}

}  // namespace

// Manual time is needed throughout, as runPair reports our turns through SetIterationTime; wall
// time would also count pixman and the memcpy.
BENCHMARK(BM_FillRectOpaqueFullScreen)->UseManualTime();
BENCHMARK(BM_FillRectAlphaFullScreen)->UseManualTime();
BENCHMARK(BM_DrawRegionKeyed64)->DenseRange(0, 7)->UseManualTime();
BENCHMARK(BM_DrawRGBAlpha64)->UseManualTime();
BENCHMARK(BM_DrawImageOpaqueFullScreen)->UseManualTime();
// Only transforms 4 to 7 swap the axes, and the turned screen fits no others.
BENCHMARK(BM_DrawImageAxesSwappedFullScreen)->DenseRange(4, 7)->UseManualTime();
BENCHMARK(BM_SystemFontDrawString48)->UseManualTime();
