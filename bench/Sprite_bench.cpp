// Sprite drawing timed beside the plain operation underneath it:
// "vs_drawRGB" is a 64 x 64 module's draw time over drawRGB of its decoded
// block, "vs_paintFrame" a wrapped 600-character paragraph's time over
// painting its glyph frames one by one (1 = no overhead).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "bench/RenderWorld.h"
#include "game/render/ASprite.h"
#include "game/render/RenderLayer.h"
#include "game/shell/cGame.h"
#include "platform/host/PlatformLayer.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "tools/builders/FontBuilder.h"
#include "tools/builders/SpriteBuilder.h"

namespace {

using Clock = std::chrono::steady_clock;

class SpriteWorld : public RenderWorld {
public:
    // Gives null when the sprite refuses the bytes. Both benchmarks check for that and report an
    // error row instead of drawing.
    ASprite* load(const std::vector<uint8_t>& file) {
        ByteArray* data = byteArrayOf(file);
        ASprite* s = ObjectRuntime::make<ASprite>();
        return s->load(data, 0) ? s : nullptr;
    }
};

// The benchmark's first argument is an index into this table, so the argument list at its
// registration has to cover 0 to 7 and no more.
constexpr int kEncodings[] = {0x0200, 0x0400, 0x1600, 0x27F1, 0x56F2, 0x64F0, 0xA256, 0xA562};

// Builds a sprite file with a single 64 x 64 module in the given encoding. The generator's seed is
// fixed, so an encoding gets the same pixels in every run and its ratios can be compared.
std::vector<uint8_t> moduleSprite(int encoding) {
    SpriteBuilder b;
    b.flags = 0x01000000;
    b.addImage(64, 64);
    // Pixel values stay below this limit: 0 and 1 for 0x0200, 0 to 3 for 0x0400, and 0 to 15 for
    // the rest.
    const int maxIndex = encoding == 0x0200 ? 2 : encoding == 0x0400 ? 4 : 16;
    std::mt19937 rng(1);
    std::vector<uint8_t> px(64 * 64), alpha(64 * 64);
    for (size_t i = 0; i < px.size(); ++i) {
        // Runs of a few pixels, as drawn art has.
        px[i] = i > 0 && rng() % 4 ? px[i - 1] : static_cast<uint8_t>(rng() % maxIndex);
        // Index 0 is the transparent one. Its alpha here and the top byte of its palette colour
        // are both 0, while the other indices have 0xFF in both places.
        alpha[i] = px[i] == 0 ? 0 : 0xFF;
    }
    std::vector<uint32_t> palette = {0x00FF00FF};
    for (int c = 1; c < 16; ++c) palette.push_back(0xFF000000u | (rng() & 0xFFFFFF));
    b.palettes = {palette};
    b.encoding = encoding;
    b.moduleBytes = {SpriteBuilder::encode(encoding, px, alpha)};
    return b.build();
}

void BM_SpriteModule(benchmark::State& state) {
    SpriteWorld world;
    const int encoding = kEncodings[state.range(0)];
    const bool cached = state.range(1) != 0;
    ASprite* s = world.load(moduleSprite(encoding));
    if (s == nullptr) {
        state.SkipWithError("sprite did not load");
        return;
    }
    // Done before the clock starts, so the cached rows do not include the cost of building the
    // images.
    if (cached) s->buildCacheImages(0, 0, -1, -1);
    // The plain loop draws from its own copy, so it does not depend on what the sprite does later
    // with the array it returned.
    IntArray* block = ObjectRuntime::newIntArray(64 * 64);
    IntArray* decoded = s->decodeModuleRGB(0);
    std::copy_n(decoded->data(), 64 * 64, block->data());
    const auto start = Clock::now();
    for (auto _ : state) {
        s->paintModule(world.g, 0, 100, 100, 0);
        benchmark::ClobberMemory();
    }
    const auto middle = Clock::now();
    // The plain loop runs as often as the benchmark loop did, so the two total times can be
    // divided without scaling.
    const int64_t n = state.iterations();
    for (int64_t i = 0; i < n; ++i) {
        world.g->drawRGB(block, 0, 64, 100, 100, 64, 64, s->hasTransparency);
        benchmark::ClobberMemory();
    }
    const auto end = Clock::now();
    const double ours = std::chrono::duration<double>(middle - start).count();
    const double plain = std::chrono::duration<double>(end - middle).count();
    char label[32];
    snprintf(label, sizeof label, "0x%04X %s", encoding, cached ? "cached" : "decoded");
    state.SetLabel(label);
    state.counters["vs_drawRGB"] = ours / plain;
}
BENCHMARK(BM_SpriteModule)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}})
    ->ArgNames({"enc", "cached"});

// The paragraph side wraps the text and draws the page in each pass. The plain side only paints
// glyph frames whose numbers and places were worked out beforehand, so wrapping, character lookup
// and advancing all count as overhead.
void BM_SpriteParagraph(benchmark::State& state) {
    SpriteWorld world;
    FontBuilder f;
    f.glyphs(u"abcdefghijklmnopqrstuvwxyz.,", {7, 6, 10});
    f.glyph(u' ', {4, 0, 0});
    f.lineHeight = 11;
    ASprite* font = world.load(f.sprite());
    if (font == nullptr) {
        state.SkipWithError("font did not load");
        return;
    }
    const std::vector<int16_t> table = f.charMapTable();
    ShortArray* map = ObjectRuntime::newShortArray(static_cast<int32_t>(table.size()));
    std::copy(table.begin(), table.end(), map->data());
    font->setCharMap(map);
    std::u16string text;
    const char16_t* words[] = {u"sprite", u"fonts", u"draw", u"every",
                               u"text",   u"of",    u"the",  u"game."};
    // One round of the eight words with their spaces is 42 characters. Fourteen rounds and two
    // more words reach 601, and the cut to 600 drops just the last space.
    for (int i = 0; text.size() < 600; ++i) {
        text += words[i % 8];
        text += u' ';
    }
    text.resize(600);
    String* str = String::fromWideCString(text.c_str());
    // The glyphs the paragraph draws, at their places, for the plain loop.
    ShortArray* lines = font->wrapText(str, 400, false);
    struct Glyph {
        int frame, x, y;
    };
    std::vector<Glyph> glyphs;
    int start = 0;
    for (int k = 0; k < lines->data()[0]; ++k) {
        int x = 10;
        for (int i = start; i < lines->data()[1 + 2 * k]; ++i) {
            const int frame = font->getCharFrame(text[i]);
            if (text[i] != u' ') glyphs.push_back({frame, x, 10 + k * 13});
            x += text[i] == u' ' ? font->spaceWidth : font->getCharAdvance(frame);
        }
        start = lines->data()[1 + 2 * k];
    }
    const auto begin = Clock::now();
    for (auto _ : state) {
        ShortArray* wrapped = font->wrapText(str, 400, false);
        font->drawTextPage(world.g, str, wrapped, 10, 10, 0, -1, 0, -1);
        benchmark::ClobberMemory();
    }
    const auto middle = Clock::now();
    const int64_t n = state.iterations();
    for (int64_t i = 0; i < n; ++i) {
        for (const Glyph& gl : glyphs) font->paintFrame(world.g, gl.frame, gl.x, gl.y, 0);
        benchmark::ClobberMemory();
    }
    const auto end = Clock::now();
    state.counters["vs_paintFrame"] = std::chrono::duration<double>(middle - begin).count() /
                                      std::chrono::duration<double>(end - middle).count();
}
BENCHMARK(BM_SpriteParagraph);

}  // namespace
