/*
 * Collects the pack's contents through chained setters, then serialises them in build(), which
 * asks entry() for each entry's bytes and puts an offset table in front. The setters only store,
 * so they can be called in any order, and a later call for the same item replaces the earlier one.
 * Strings and images go through the same 16-bit length-prefixed block. The PNG helpers stand apart
 * from the builder's state and make pictures that can be passed to font() or images().
 */
#include "tools/builders/PromoPackBuilder.h"

#include <png.h>

#include "game/shell/LiteralIds.h"
#include "tools/builders/LiteralPoolBuilder.h"

using Bytes = PromoPackBuilder::Bytes;

namespace {

// A 16-bit count, then each string with its own 16-bit length: {"en"} becomes 01 00 02 00 65 6E.
// An empty list is just the count 0.
void stringArray(Bytes& out, const std::vector<std::string>& strings) {
    PromoPackBuilder::u16(out, static_cast<int>(strings.size()));
    for (const std::string& s : strings) PromoPackBuilder::text(out, s);
}

// libpng hands over its output in pieces; the io pointer is the vector that palettePng gave to
// png_set_write_fn.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but passing null instead would select libpng's default flush,
// which takes the io pointer for a FILE*.
void pngFlush(png_structp) {}

}  // namespace

void addPromoLiterals(LiteralPoolBuilder& pool) {
    using namespace LiteralId;
    // The last three rows use kPromoListProperties and the two ids after it, so the ids of list0
    // to list2 must stay consecutive.
    const std::pair<int32_t, const char16_t*> literals[] = {
        {kPromoPack, u"promo"},
        {kEmpty, u""},
        {kPromoNoValue, u"NONE"},
        {kPromoOffValue, u"OFF"},
        {kPromoZeroValue, u"0"},
        {kPromoParamSeparator, u"="},
        {kPromoParamEnd, u";"},
        {kPromoBaseKey, u"base"},
        {kPromoPlaceholder, u"{id}"},
        {kPromoGameLinkPrefix, u"Promo-Game-"},
        {kPromoCounter, u"&n="},
        {kPromoBaseSuffix, u"?src=ironfall"},
        {kPromoSpecialParams, u"Promo-Params"},
        {kPromoBaseRowKey, u"more"},
        {kPromoRowKeySeparator, u"-"},
        {kPromoLargeGlyphVersion, u"1.1L"},
        {kPromoTemplate, u"Promo-Template"},
        {kPromoCountedMarker, u"{n}"},
        {kPromoGameParams, u"Promo-Games"},
        {kPromoBaseLink, u"Promo-Base"},
        {kPromoHeadline, u"Promo-Headline"},
        {kPromoPropertyKey, u"special"},
        {kPromoPropertyLink, u"Promo-Special"},
        {kPromoList0Params, u"Promo-List0"},
        {kPromoList1Params, u"Promo-List1"},
        {kPromoBaseLinkSuffix, u"&all=1"},
        {kPromoShortcutLanguage, u"en"},
        {kPromoShortcutMarker, u"LINK"},
        {kPromoShortcutLink, u"Promo-Shortcut"},
        {kPromoLineSeparator, u"\n"},
        {kTextEncoding, u"UTF-8"},
        {kPromoExtraImageLanguage1, u"ja"},
        {kPromoExtraImageLanguage2, u"ko"},
        {kPromoLanguageMarker, u"&hl="},
        {kPromoVisitedStore, u"promo_visited"},
        {kPromoSplitLanguage, u"zh"},
        {kPromoSplit, u"|"},
        {kPromoVersion, u"1."},
        {kPromoListProperties, u"list0"},
        {kPromoListProperties + 1, u"list1"},
        {kPromoListProperties + 2, u"list2"},
    };
    for (const auto& [n, text] : literals) pool.set(n, text);
}

PromoPackBuilder& PromoPackBuilder::languages(std::vector<std::string> codes) {
    m_languages = std::move(codes);
    return *this;
}
PromoPackBuilder& PromoPackBuilder::games(std::vector<std::string> keys) {
    m_games = std::move(keys);
    return *this;
}
PromoPackBuilder& PromoPackBuilder::list(int l, std::vector<std::string> keys) {
    m_lists[l] = std::move(keys);
    return *this;
}
PromoPackBuilder& PromoPackBuilder::option(bool set) {
    m_option = set;
    return *this;
}
PromoPackBuilder& PromoPackBuilder::version(std::string text) {
    m_version = std::move(text);
    return *this;
}
PromoPackBuilder& PromoPackBuilder::texts(std::vector<std::vector<std::string>> perLanguage) {
    m_texts = std::move(perLanguage);
    return *this;
}
// highest also tells whether there is a font: while it is negative, as by default, entry 2 stays
// empty whatever the other arguments are.
PromoPackBuilder& PromoPackBuilder::font(Bytes png, int highest, std::vector<Glyph> glyphs,
                                         bool large) {
    m_fontPng = std::move(png);
    m_highest = highest;
    m_glyphs = std::move(glyphs);
    m_large = large;
    return *this;
}
// Runs stored for entries 0 to 2 are not used, because entry() settles those before it looks at
// the images.
PromoPackBuilder& PromoPackBuilder::images(int entry, std::vector<Bytes> blocks) {
    m_images[entry] = std::move(blocks);
    return *this;
}
PromoPackBuilder& PromoPackBuilder::rawEntry(int entry, Bytes bytes) {
    m_raw[entry] = std::move(bytes);
    return *this;
}
PromoPackBuilder& PromoPackBuilder::entryCount(int n) {
    m_entryCount = n;
    return *this;
}
PromoPackBuilder& PromoPackBuilder::rawOffsets(std::vector<uint32_t> offsets) {
    m_rawOffsets = std::move(offsets);
    return *this;
}

// Keeps the low 16 bits only, so 0x1234 becomes 34 12 and 65536 becomes 0. Counts and block
// lengths must therefore stay below 65536 to be written truly.
void PromoPackBuilder::u16(Bytes& out, int value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PromoPackBuilder::u32(Bytes& out, uint32_t value) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

void PromoPackBuilder::block(Bytes& out, const Bytes& bytes) {
    u16(out, static_cast<int>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void PromoPackBuilder::text(Bytes& out, const std::string& s) {
    block(out, Bytes(s.begin(), s.end()));
}

// The fields have no tags, so their order is the format. Empty lists still write their zero count,
// which keeps the option and the version where a sequential reader expects them.
Bytes PromoPackBuilder::header() const {
    Bytes out;
    u16(out, 0);
    text(out, "");
    stringArray(out, m_languages);
    stringArray(out, m_games);
    for (const auto& keys : m_lists) stringArray(out, keys);
    u16(out, m_option ? 1 : 0);
    text(out, m_version);
    return out;
}

// Each language is a length-prefixed block: the data size, the joined texts, a 0, the number of
// texts and the end offsets. For {"ab", "c"} the data is "abc" and the values are 3, abc, 0, 2, 2,
// which make 11 bytes after the prefix.
Bytes PromoPackBuilder::textEntry() const {
    Bytes out;
    for (const auto& texts : m_texts) {
        Bytes data;
        Bytes ends;
        for (size_t i = 0; i < texts.size(); ++i) {
            data.insert(data.end(), texts[i].begin(), texts[i].end());
            // Ends are running totals within data. The last one is left out because it equals the
            // data size already written.
            if (i + 1 < texts.size()) u16(ends, static_cast<int>(data.size()));
        }
        Bytes rest;
        u16(rest, static_cast<int>(data.size()));
        rest.insert(rest.end(), data.begin(), data.end());
        u16(rest, 0);
        u16(rest, static_cast<int>(texts.size()));
        rest.insert(rest.end(), ends.begin(), ends.end());
        // The size is known only once the block is complete, hence the separate buffer.
        u16(out, static_cast<int>(rest.size()));
        out.insert(out.end(), rest.begin(), rest.end());
    }
    return out;
}

Bytes PromoPackBuilder::fontEntry() const {
    Bytes out;
    block(out, m_fontPng);
    // Code takes 2 bytes, width and height 1 each, and x and y either 1 or 2 each: 6 or 8 in all.
    // This must match what the loop below writes.
    const int record = m_large ? 8 : 6;
    // The size of the records in bytes, not their number: 3 large glyphs give 24. The highest code
    // that follows is not included.
    u16(out, static_cast<int>(m_glyphs.size()) * record);
    u16(out, m_highest);
    for (const Glyph& g : m_glyphs) {
        u16(out, g.code);
        if (m_large) {
            u16(out, g.x);
            u16(out, g.y);
        } else {
            out.push_back(static_cast<uint8_t>(g.x));
            out.push_back(static_cast<uint8_t>(g.y));
        }
        out.push_back(static_cast<uint8_t>(g.width));
        out.push_back(static_cast<uint8_t>(g.height));
    }
    return out;
}

// A raw override wins over everything, even when it is empty. An entry without content gives no
// bytes, and that includes any k from 3 up that has no images.
Bytes PromoPackBuilder::entry(int k) const {
    if (auto raw = m_raw.find(k); raw != m_raw.end()) return raw->second;
    if (k == 0) return header();
    if (k == 1) return m_texts.empty() ? Bytes() : textEntry();
    if (k == 2) return m_highest < 0 ? Bytes() : fontEntry();
    Bytes out;
    if (auto run = m_images.find(k); run != m_images.end()) {
        for (const Bytes& b : run->second) block(out, b);
    }
    return out;
}

// N entries need N + 1 offsets, counted from the first byte after the table. Sizes 5, 0 and 2 give
// the count 4 and the offsets 0, 5, 5, 7; equal neighbours mark an empty entry.
Bytes PromoPackBuilder::container(const std::vector<Bytes>& entries) {
    Bytes out;
    u16(out, static_cast<int>(entries.size()) + 1);
    uint32_t offset = 0;
    for (const Bytes& e : entries) {
        u32(out, offset);
        offset += static_cast<uint32_t>(e.size());
    }
    // The closing offset gives the last entry its end.
    u32(out, offset);
    for (const Bytes& e : entries) out.insert(out.end(), e.begin(), e.end());
    return out;
}

Bytes PromoPackBuilder::build() const {
    // The option adds entry 9; without it the pack ends at entry 8, and images set for entry 9 are
    // not written.
    const int count = m_entryCount.value_or(m_option ? 10 : 9);
    std::vector<Bytes> entries;
    for (int k = 0; k < count; ++k) entries.push_back(entry(k));
    // With raw offsets the table may disagree with the entries in both length and values; the
    // entries still follow it in full.
    if (!m_rawOffsets) return container(entries);
    Bytes out;
    u16(out, static_cast<int>(m_rawOffsets->size()));
    for (uint32_t o : *m_rawOffsets) u32(out, o);
    for (const Bytes& e : entries) out.insert(out.end(), e.begin(), e.end());
    return out;
}

// indices must hold at least width * height bytes, row by row, each one below the palette's size.
// The result is empty when libpng cannot create its structures or reports an error.
Bytes PromoPackBuilder::palettePng(int width, int height, const std::vector<uint32_t>& palette,
                                   const std::vector<uint8_t>& indices, bool clearZero) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    for (uint32_t c : palette) {
        // Colours are 0xRRGGBB; the top byte is dropped.
        colours.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                           static_cast<png_byte>(c)});
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    // A tRNS chunk may be shorter than the palette: the one alpha value covers entry 0, and the
    // other entries stay opaque.
    png_byte alpha[1] = {0};
    if (clearZero) png_set_tRNS(png, info, alpha, 1, nullptr);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        Bytes row(indices.begin() + y * width, indices.begin() + (y + 1) * width);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Each index is 0, the palette's only entry, so clearZero has to stay false for the picture to be
// opaque.
Bytes PromoPackBuilder::solidPng(int width, int height, uint32_t rgb) {
    return palettePng(width, height, {rgb}, Bytes(static_cast<size_t>(width * height), 0));
}
