// Builds the cross-promotion pack byte for byte (all numbers little-endian):
// a 16-bit offset count N, N 32-bit offsets, then the entries. Entry 0 is
// the header, 1 the texts per language, 2 the font, 3 to 9 runs of images.
// Images are byte blocks, so any bytes (a real PNG or a damaged one) fit.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class LiteralPoolBuilder;

// The string literals the cross-promotion module reads: the pack's name
// ("promo"), the markers, separators and property keys, the language codes
// and the visited store's name.
void addPromoLiterals(LiteralPoolBuilder& pool);

class PromoPackBuilder {
public:
    using Bytes = std::vector<uint8_t>;

    struct Glyph {
        int code;
        int x;
        int y;
        int width;
        int height;
    };

    // ---- the header ----
    PromoPackBuilder& languages(std::vector<std::string> codes);
    PromoPackBuilder& games(std::vector<std::string> keys);
    PromoPackBuilder& list(int l, std::vector<std::string> keys);  // l = 0, 1 or 2
    PromoPackBuilder& option(bool set);
    PromoPackBuilder& version(std::string text);

    // ---- entry 1: per language, the texts as bytes of the text encoding ----
    PromoPackBuilder& texts(std::vector<std::vector<std::string>> perLanguage);
    // ---- entry 2: the font picture, the highest code and the glyph records;
    // large writes x and y as 16-bit values ----
    PromoPackBuilder& font(Bytes png, int highest, std::vector<Glyph> glyphs, bool large = false);
    // ---- entries 3 to 9: a run of byte blocks ----
    PromoPackBuilder& images(int entry, std::vector<Bytes> blocks);

    // Raw overrides for damage: an entry's bytes as given (empty: an entry
    // whose two offsets are equal), the number of entries, and a whole
    // offset table written instead of the computed one.
    PromoPackBuilder& rawEntry(int entry, Bytes bytes);
    PromoPackBuilder& entryCount(int n);
    PromoPackBuilder& rawOffsets(std::vector<uint32_t> offsets);

    Bytes entry(int k) const;
    Bytes build() const;

    // The container alone around the given entries.
    static Bytes container(const std::vector<Bytes>& entries);
    static void u16(Bytes& out, int value);
    static void u32(Bytes& out, uint32_t value);
    static void block(Bytes& out, const Bytes& bytes);
    static void text(Bytes& out, const std::string& s);

    // A small palette PNG (8-bit indices) written with libpng; palette
    // entry 1 is the ink; with clearZero entry 0 is transparent.
    static Bytes palettePng(int width, int height, const std::vector<uint32_t>& palette,
                            const std::vector<uint8_t>& indices, bool clearZero = false);
    // A w x h PNG filled with one opaque colour.
    static Bytes solidPng(int width, int height, uint32_t rgb);

private:
    Bytes header() const;
    Bytes textEntry() const;
    Bytes fontEntry() const;

    std::vector<std::string> m_languages;
    std::vector<std::string> m_games;
    std::vector<std::string> m_lists[3];
    bool m_option = false;
    std::string m_version = "1.0";
    std::vector<std::vector<std::string>> m_texts;
    Bytes m_fontPng;
    int m_highest = -1;
    std::vector<Glyph> m_glyphs;
    bool m_large = false;
    std::map<int, std::vector<Bytes>> m_images;
    std::map<int, Bytes> m_raw;
    std::optional<int> m_entryCount;
    std::optional<std::vector<uint32_t>> m_rawOffsets;
};
