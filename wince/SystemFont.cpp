/*
 * Supplies glyph bitmaps and metrics for two process-wide fonts, one rasterised by FreeType and
 * one made of plain boxes. A glyph is rendered on first use, given its row masks, stored for good
 * and then published in a two-level table of atomic pointers. Later lookups read that table
 * without a lock; rendering and storing happen under the mutex.
 */
#include "wince/SystemFont.h"

#include "wince/Gdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace wince {

namespace {

constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Ascent 15 plus descent 4: a 19-pixel cell inside the 20-pixel line pitch.
constexpr int kDejaVuPixelSize = 16;

// FreeType metrics count 64ths of a pixel. 896 is exactly 14 pixels and stays 14; 897 becomes 15,
// so no ink is cut off.
int roundUp26_6(FT_Pos v) {
    return static_cast<int>((v + 63) >> 6);
}

}  // namespace

SystemFont& SystemFont::dejaVuSans() {
    // Never deleted, so glyph references hold even while other statics are destroyed at exit.
    static SystemFont* font = [] {
        auto* f = new SystemFont;
        f->openFreeType(kDejaVuSansPath, kDejaVuPixelSize);
        return f;
    }();
    return *font;
}

SystemFont& SystemFont::boxes() {
    static SystemFont* font = [] {
        auto* f = new SystemFont;
        f->makeBoxes();
        return f;
    }();
    return *font;
}

SystemFont::~SystemFont() {
    // The face goes first: closing the library frees its remaining faces, and the face would then
    // be freed twice.
    if (m_face) FT_Done_Face(static_cast<FT_Face>(m_face));
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

// Each early return leaves m_available false; what was opened until then is kept for the
// destructor.
void SystemFont::openFreeType(const char* path, int pixelSize) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    m_library = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0) return;
    m_face = face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return;
    m_ascent = roundUp26_6(face->size->metrics.ascender);
    // The descender is negative below the baseline, hence the sign change.
    m_descent = roundUp26_6(-face->size->metrics.descender);
    m_maxAdvance = roundUp26_6(face->size->metrics.max_advance);
    m_available = true;
}

void SystemFont::makeBoxes() {
    m_boxes = true;
    m_ascent = kBoxAscent;
    m_descent = kBoxHeight - kBoxAscent;
    m_maxAdvance = kBoxAdvance;
    m_available = true;
}

SystemFont::Glyph SystemFont::render(char16_t c) {
    Glyph g{};
    if (m_boxes) {
        g.advance = kBoxAdvance;
        if (c == u' ') return g;
        g.left = 1;
        // Top equals the row count, so the box stands on the baseline.
        g.top = kBoxInk;
        g.width = kBoxAdvance - 2;
        g.rows = kBoxInk;
        g.ink.assign(static_cast<size_t>(g.width * g.rows), 1);
        return g;
    }
    auto face = static_cast<FT_Face>(m_face);
    const FT_UInt index = FT_Get_Char_Index(face, c);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) !=
        0) {
        return g;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Rounded to the nearest pixel, unlike the metrics, which round up.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.ink.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows), 0);
    for (int y = 0; y < g.rows; ++y) {
        // Rows are pitch bytes apart, which can be more than the width needs, or negative.
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < g.width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, bit 5.
            g.ink[static_cast<size_t>(y * g.width + x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
    }
    return g;
}

void SystemFont::Glyph::makeRowBits() {
    rowBits.clear();
    if (width > 64) return;
    rowBits.resize(static_cast<size_t>(rows));
    for (int y = 0; y < rows; ++y) {
        uint64_t bits = 0;
        // Here the order turns round: column 0 is the lowest bit.
        for (int x = 0; x < width; ++x)
            if (ink[static_cast<size_t>(y * width + x)]) bits |= uint64_t{1} << x;
        rowBits[static_cast<size_t>(y)] = bits;
    }
}

const SystemFont::Glyph& SystemFont::glyph(char16_t c) {
    // 0x20AC looks in page 0x20, slot 0xAC. Acquire pairs with the release stores below, so a
    // pointer seen here leads to a finished glyph.
    const Page* page = m_pages[c >> 8].load(std::memory_order_acquire);
    if (page != nullptr) {
        if (const Glyph* g = (*page)[c & 0xFF].load(std::memory_order_acquire)) return *g;
    }
    // Also keeps rendering to one thread at a time, as the face has a single glyph slot that each
    // load overwrites.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Another thread may have made the glyph since the lookup above.
    auto it = m_glyphs.find(c);
    if (it == m_glyphs.end()) {
        auto made = std::make_unique<Glyph>(render(c));
        made->makeRowBits();
        it = m_glyphs.emplace(c, std::move(made)).first;
    }
    Page* own = m_pages[c >> 8].load(std::memory_order_relaxed);
    if (own == nullptr) {
        m_pageStore.push_back(std::make_unique<Page>());
        own = m_pageStore.back().get();
        // Relaxed is enough: no reader sees the page before the release store that follows.
        for (auto& slot : *own) slot.store(nullptr, std::memory_order_relaxed);
        m_pages[c >> 8].store(own, std::memory_order_release);
    }
    (*own)[c & 0xFF].store(it->second.get(), std::memory_order_release);
    return *it->second;
}

}  // namespace wince
