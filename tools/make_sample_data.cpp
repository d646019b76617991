/*
 * Generates a complete sample data archive in code: pictures and fonts made of rectangles, tones,
 * texts, literals, a promo pack, animation tables and sprite banks. writeSampleDeviceFolder()
 * checks the animation tables against the sprites' frame counts and refuses to replace an existing
 * file before buildSampleArchive() makes the entries. GlyphSource turns FreeType bitmaps into
 * rectangles, which RectSprite stores as shared modules of a SpriteBuilder. sampleAnimations()
 * feeds both the written tables and the size of the sprite banks, so frames and tables agree as
 * long as both go through it. Archive names must match the names set in literalPool().
 */
#include "tools/make_sample_data.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <map>
#include <vector>

#include "game/render/IDefinesFrames.h"
#include "game/shell/LiteralIds.h"
#include "tools/builders/AppJadBuilder.h"
#include "tools/builders/PromoPackBuilder.h"
#include "tools/builders/LiteralPoolBuilder.h"
#include "tools/builders/PackageBuilder.h"
#include "tools/builders/SpriteBuilder.h"
#include "tools/builders/TextPackageBuilder.h"
#include "tools/builders/TypedArrayWriter.h"
#include "tools/builders/WaveFile.h"
#include "tools/make_sample_levels.h"
#include "tools/make_sample_levels_ending.h"
#include "tools/make_sample_levels_one.h"
#include "tools/make_sample_levels_two.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kFlags = 0x10 | 0x400;  // 16-bit sizes and offsets
constexpr int kFillRect = 2;
// SpriteBuilder writes this kind with a size but no colour; what counts is the position its frame
// module gives it.
constexpr int kMarker = 5;
// Ids 0 to 999 are written. A text added to the table in text() with a higher id would not reach
// the package.
constexpr int kTextCount = 1000;

// Widens byte by byte, so it is right for ASCII only; a UTF-8 sequence would become several wrong
// characters.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A glyph as ink rectangles (runs merged down the rows), scaled.
struct Ink {
    // The step to the next glyph's origin. width is that of the ink bitmap without its left
    // bearing, and height is the whole line, not the ink.
    int advance = 0;
    int width = 0;
    int height = 0;
    struct Rect {
        int x, y, w, h;
    };
    // Positions are relative to the glyph's origin in x and the top of the line in y.
    std::vector<Rect> rects;
};

class GlyphSource {
public:
    // Either failure leaves m_face null. The object stays usable: glyph() then returns empty ink
    // and lineHeight() 0, so generation goes on without letters.
    GlyphSource(const char* path, int pixels) {
        if (FT_Init_FreeType(&m_library) != 0) return;
        if (FT_New_Face(m_library, path, 0, &m_face) != 0) {
            fprintf(stderr, "make_sample_data: cannot open %s\n", path);
            m_face = nullptr;
            return;
        }
        // A width of 0 tells FreeType to use the height for both.
        FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixels));
        // FreeType gives these metrics in 1/64 pixel, hence the shifts. The descender is negative
        // below the baseline, so it is negated to make lineHeight() a plain sum.
        m_ascent = static_cast<int>(m_face->size->metrics.ascender >> 6);
        m_descent = static_cast<int>(-(m_face->size->metrics.descender >> 6));
    }
    ~GlyphSource() {
        // The face belongs to the library, so it goes first.
        if (m_face != nullptr) FT_Done_Face(m_face);
        if (m_library != nullptr) FT_Done_FreeType(m_library);
    }
    // A copy would hold the same FreeType handles and free them a second time.
    GlyphSource(const GlyphSource&) = delete;
    GlyphSource& operator=(const GlyphSource&) = delete;
    bool ok() const { return m_face != nullptr; }
    int lineHeight() const { return m_ascent + m_descent; }

    // Rows from the line's top; each ink pixel becomes a scale x scale block.
    Ink glyph(char c, int scale = 1) const {
        Ink ink;
        // Monochrome rendering gives one bit per pixel, which the bit tests below rely on. A
        // character that fails to load has advance 0 and so leaves no gap in a text.
        if (!ok() || FT_Load_Char(m_face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
            return ink;
        }
        // The slot is overwritten by the next load, so all that is needed from it is copied into
        // ink before returning.
        const FT_GlyphSlot slot = m_face->glyph;
        ink.advance = static_cast<int>(slot->advance.x >> 6) * scale;
        const FT_Bitmap& b = slot->bitmap;
        ink.width = static_cast<int>(b.width) * scale;
        ink.height = lineHeight() * scale;
        // bitmap_top counts up from the baseline to the first bitmap row: with an ascent of 15 and
        // a bitmap_top of 11, the ink starts 4 rows below the line's top.
        const int top = m_ascent - slot->bitmap_top;
        // Open runs of the previous row by (x, w), to merge vertically.
        std::map<std::pair<int, int>, size_t> open;
        for (unsigned row = 0; row < b.rows; ++row) {
            std::map<std::pair<int, int>, size_t> next;
            // Rows are pitch bytes apart, which can be more than the width needs.
            const unsigned char* line = b.buffer + static_cast<ptrdiff_t>(row) * b.pitch;
            unsigned x = 0;
            while (x < b.width) {
                // The leftmost pixel is the highest bit: x = 10 tests bit 0x20 of byte 1.
                if ((line[x / 8] & (0x80 >> (x % 8))) == 0) {
                    ++x;
                    continue;
                }
                unsigned end = x;
                while (end < b.width && (line[end / 8] & (0x80 >> (end % 8))) != 0) ++end;
                const std::pair<int, int> key{static_cast<int>(x), static_cast<int>(end - x)};
                auto it = open.find(key);
                if (it != open.end()) {
                    // Same start and width as a run in the row directly above, so that rectangle
                    // grows by one scaled row. A stem 2 pixels wide and 12 rows high thus becomes
                    // one 2 x 12 rectangle, which saves frame modules.
                    ink.rects[it->second].h += scale;
                    next[key] = it->second;
                } else {
                    ink.rects.push_back({(slot->bitmap_left + static_cast<int>(x)) * scale,
                                         (top + static_cast<int>(row)) * scale,
                                         static_cast<int>(end - x) * scale, scale});
                    next[key] = ink.rects.size() - 1;
                }
                x = end;
            }
            // Runs that did not continue drop out here, so the same run after an empty row starts
            // a new rectangle.
            open = std::move(next);
        }
        return ink;
    }

    int width(const std::string& text, int scale) const {
        int w = 0;
        // Sums the advances that RectSprite::text() moves by, so centring with this width matches
        // what is drawn.
        for (char c : text) w += glyph(c, scale).advance;
        return w;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    int m_ascent = 0;
    int m_descent = 0;
};

// Fill-rectangle modules by size and colour, shared by a sprite's frames.
class RectSprite {
public:
    RectSprite() { m_sprite.flags = kFlags; }
    int rect(int w, int h, uint32_t colour) {
        // Equal size and colour return the module made before. Sharing matters because
        // SpriteBuilder writes module ids in one byte.
        const auto key = std::make_tuple(w, h, colour);
        auto it = m_modules.find(key);
        if (it != m_modules.end()) return it->second;
        const int m = m_sprite.addModule({kFillRect, colour, w, h, {}, {}});
        m_modules[key] = m;
        return m;
    }
    int marker() {
        // Made on first use, so a sprite without markers carries no such module.
        if (m_marker < 0) m_marker = m_sprite.addModule({kMarker, 0, 1, 1, {}, {}});
        return m_marker;
    }
    void text(std::vector<SpriteBuilder::FModule>& parts, const GlyphSource& font,
              const std::string& s, int x, int y, int scale, uint32_t colour) {
        for (char c : s) {
            const Ink ink = font.glyph(c, scale);
            // One frame module per ink rectangle, so long texts use up a frame's 255 parts
            // quickly. x and y name the top left of the line, not the baseline.
            for (const Ink::Rect& r : ink.rects) parts.push_back({rect(r.w, r.h, colour), x + r.x, y + r.y});
            x += ink.advance;
        }
    }
    int frame(const std::vector<SpriteBuilder::FModule>& parts, int x, int y, int w, int h) {
        // SpriteBuilder writes the part count in one byte, so 256 would be written as 0. The frame
        // is still added after this message.
        if (parts.size() > 255) fprintf(stderr, "make_sample_data: a frame of %zu parts\n", parts.size());
        return m_sprite.addFrame(parts, x, y, w, h);
    }
    SpriteBuilder& builder() { return m_sprite; }
    Bytes build() const { return m_sprite.build(); }

private:
    SpriteBuilder m_sprite;
    std::map<std::tuple<int, int, uint32_t>, int> m_modules;
    int m_marker = -1;
};

// A font of filled rectangles over printable ASCII, with its character map.
struct Font {
    Bytes sprite;
    std::vector<int16_t> charMap;
};

Font makeFont(const char* path, int pixels, uint32_t colour) {
    GlyphSource source(path, pixels);
    RectSprite s;
    // Requested before any rectangle, so the marker is module 0 of the font sprite.
    const int m = s.marker();
    const int lh = source.lineHeight();
    // Frame 0: the metrics (baseline, line height, line spacing).
    s.frame({{m, 0, 0}, {m, 0, lh}, {m, 0, lh + 4}}, 0, 0, 0, 0);
    // Frame 1: the missing glyph, a small box.
    s.frame({{m, pixels / 2, 0}, {s.rect(pixels / 3, lh / 2, colour), 1, lh / 4}}, 0, 0, pixels / 3, lh);
    // One bucket per code, so that no bucket overflows.
    constexpr int kBuckets = 128;
    std::vector<std::vector<std::pair<int, int>>> buckets(kBuckets);
    // The 95 printable characters from space to tilde.
    for (int c = 32; c < 127; ++c) {
        const Ink ink = source.glyph(static_cast<char>(c));
        // The first part of a glyph's frame is a marker whose x is the advance; the ink follows
        // it. The missing glyph's frame has the same layout.
        std::vector<SpriteBuilder::FModule> parts{{m, ink.advance, 0}};
        for (const Ink::Rect& r : ink.rects) parts.push_back({s.rect(r.w, r.h, colour), r.x, r.y});
        // Two frames come before the letters, so a code's frame is c - 30: A (65) gets frame 35.
        const int f = s.frame(parts, 0, 0, ink.width, lh);
        buckets[static_cast<size_t>(c % kBuckets)].push_back({c, f});
    }
    // Braces make a list with one element, the bucket count; parentheses would make 128 zeros and
    // shift the whole table.
    std::vector<int16_t> table{kBuckets};
    for (int j = 0; j < kBuckets; ++j) {
        // An empty bucket points at frame 1, the missing glyph. The table holds 1 + 128 * 2 = 257
        // values; A's pair (65, 35) sits at positions 131 and 132.
        const auto first = buckets[j].empty() ? std::pair<int, int>{j, 1} : buckets[j][0];
        table.push_back(static_cast<int16_t>(first.first));
        table.push_back(static_cast<int16_t>(first.second));
    }
    return Font{s.build(), table};
}

Bytes typedShorts(const std::vector<int16_t>& values) {
    // Kind 1 with width code 1 gives two bytes per value. The 16-bit count is needed because a
    // character map has 257 values, more than one byte can count.
    return TypedArrayWriter().array(1, 1, std::vector<int32_t>(values.begin(), values.end()), true).bytes();
}

// The title background, the splash picture and the title logo.
PackageBuilder picturesPackage() {
    // Entries are numbered by the order in which they are added below, so the three blocks must
    // keep their places.
    GlyphSource bold(kBoldFontPath, 16);
    GlyphSource regular(kFontPath, 14);
    PackageBuilder p;
    {
        // Background: bands from dark blue at the top to black, a horizon.
        RectSprite s;
        std::vector<SpriteBuilder::FModule> parts;
        for (int i = 0; i < 40; ++i) {
            // Falls from 60 for the first band to 60 - 58 = 2 for the last, so it stays positive
            // before the unsigned cast. The 40 bands of 20 rows cover the height of 800.
            const uint32_t v = static_cast<uint32_t>(60 - i * 3 / 2);
            parts.push_back({s.rect(480, 20, 0xFF000000u | (v / 3) << 16 | (v / 2) << 8 | v), 0, i * 20});
        }
        parts.push_back({s.rect(480, 4, 0xFF8A2A10), 0, 520});
        for (int i = 0; i < 12; ++i) {
            // A fixed formula instead of random numbers keeps the output the same on each run: i =
            // 3 gives 40 + 111 % 90 = 61. Subtracting h from 520 below stands all blocks on the
            // horizon.
            const int h = 40 + (i * 37) % 90;
            parts.push_back({s.rect(30, h, 0xFF181820), i * 40 + 5, 520 - h});
        }
        s.frame(parts, 0, 0, 480, 800);
        p.add(0, s.build());
    }
    {
        // Splash picture, centred on its origin.
        RectSprite s;
        // The second rectangle is inset by 8 pixels on each side, leaving the first as a border.
        std::vector<SpriteBuilder::FModule> parts{{s.rect(400, 260, 0xFF5A0E0E), -200, -130},
                                                  {s.rect(384, 244, 0xFF1A1A1A), -192, -122},
                                                  {s.rect(384, 6, 0xFFB03018), -192, 60}};
        const std::string word = "IRONFALL";
        // Starting half the word's width left of 0 centres it on the origin. Measuring and drawing
        // must use the same font and scale, 4 here.
        s.text(parts, bold, word, -bold.width(word, 4) / 2, -84, 4, 0xFFE8D8B0);
        const std::string line = "DREAD HARBOUR";
        s.text(parts, regular, line, -regular.width(line, 2) / 2, 76, 2, 0xFFB0B0B0);
        s.frame(parts, -200, -130, 400, 260);
        p.add(0, s.build());
    }
    {
        // Title logo, centred on its origin.
        RectSprite s;
        std::vector<SpriteBuilder::FModule> parts{{s.rect(440, 8, 0xFFB03018), -220, 70}};
        const std::string word = "IRONFALL";
        s.text(parts, bold, word, -bold.width(word, 4) / 2, -80, 4, 0xFFF0E0C0);
        s.frame(parts, -220, -80, 440, 160);
        p.add(0, s.build());
    }
    return p;
}

// Menu sprite: pause panel, row buttons, dialog buttons.
Bytes menuSprite() {
    RectSprite s;
    s.frame({{s.rect(440, 560, 0xFF202428), -220, -280}, {s.rect(432, 552, 0xFF3A4048), -216, -276}}, -220,
            -280, 440, 560);
    for (int f = 1; f < 49; ++f) {
        // Buttons come in pairs from frame 1 on, the normal state on the odd frame and the pressed
        // one on the even: frames 1 and 2 are the first row button, 37 and 38 the first dialog
        // pair.
        const bool pressed = f % 2 == 0;
        const uint32_t body = pressed ? 0xFF7A3020 : 0xFF40464E;
        // Row buttons 1-36, dialog buttons 37/38, arrows 39-46, OK 47/48.
        const int w = f <= 36 ? 360 : f <= 38 ? 200 : f <= 46 ? 56 : 120;
        const int h = f <= 38 || f >= 47 ? 56 : 40;
        // The body is 8 pixels smaller both ways and shifted by 4, which leaves a dark edge of 4
        // pixels all round.
        s.frame({{s.rect(w, h, 0xFF101010), -w / 2, -h / 2}, {s.rect(w - 8, h - 8, body), -w / 2 + 4, -h / 2 + 4}},
                -w / 2, -h / 2, w, h);
    }
    return s.build();
}

// Icon sprite: 23 small icons (15/16 pause, 17/18 back, 21/22 skip) and
// three animations (the touch feedback, the menu badge, a spare).
Bytes iconSprite(const GlyphSource& font) {
    RectSprite s;
    for (int f = 0; f < 23; ++f) {
        std::vector<SpriteBuilder::FModule> parts;
        // In the pause and back pairs the second frame is the lit one, but in the skip pair it is
        // the first, 21.
        const bool lit = f == 16 || f == 18 || f == 21;
        const uint32_t colour = lit ? 0xFFFFC040 : 0xFFE0E0E0;
        if (f == 15 || f == 16) {
            // Two bars from -14 to -4 and from 4 to 14, so the gap is centred on the origin.
            parts = {{s.rect(10, 32, colour), -14, -16}, {s.rect(10, 32, colour), 4, -16}};
        } else if (f == 17 || f == 18) {
            parts = {{s.rect(28, 8, colour), -12, -4}, {s.rect(8, 24, colour), -16, -12}};
        } else if (f == 21 || f == 22) {
            parts = {{s.rect(56, 36, 0xFF303030), -28, -18}};
            s.text(parts, font, ">>", -12, -12, 1, colour);
        } else {
            // f is at most 22 here, so the sum stays within 24 bits and leaves the alpha byte
            // alone.
            parts = {{s.rect(24, 24, 0xFF000000u | static_cast<uint32_t>(0x402000 + f * 0x060A10)), -12, -12}};
        }
        // All icons get the same 56 x 36 rectangle, whatever size they are drawn at.
        s.frame(parts, -28, -18, 56, 36);
    }
    SpriteBuilder& b = s.builder();
    // Each entry is frame, time, x, y and flags: this animation shows frames 0, 1 and 2 with time
    // 2 each.
    b.addAnim({{0, 2, 0, 0, 0}, {1, 2, 0, 0, 0}, {2, 2, 0, 0, 0}});
    b.addAnim({{3, 4, 0, 0, 0}, {4, 4, 0, 0, 0}});
    b.addAnim({{5, 1, 0, 0, 0}});
    return s.build();
}

Bytes tableSprite() {
    RectSprite s;
    s.frame({{s.rect(8, 8, 0xFFFFFFFF), 0, 0}}, 0, 0, 8, 8);
    return s.build();
}

// An 8 kHz 8-bit mono tone.
Bytes wave(int sound, int milliseconds) {
    // 8000 samples a second make 8 per millisecond: 50 ms give 400 samples.
    const int samples = 8 * milliseconds;
    Bytes pcm;
    // One semitone per sound number above 220 Hz, so sound 12 is 440 Hz.
    const double frequency = 220.0 * std::pow(2.0, sound / 12.0);
    for (int i = 0; i < samples; ++i) {
        // Falls evenly from 1 to nearly 0, so the tone ends without a jump.
        const double fade = 1.0 - static_cast<double>(i) / samples;
        // 8-bit WAVE samples are unsigned with silence at 128; the swing of 60 keeps them between
        // 68 and 188.
        pcm.push_back(static_cast<uint8_t>(128 + 60 * fade * std::sin(2 * M_PI * frequency * i / 8000.0)));
    }
    return WaveFile::build(8000, 1, 8, pcm);
}

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    // The pointer given to png_set_write_fn(), here the byte vector of titlePng().
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    for (png_size_t i = 0; i < length; ++i) out->push_back(data[i]);
}

// The title picture: a dark frame with a red stripe.
Bytes titlePng() {
    constexpr int w = 240, h = 80;
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so a failure in any later call frees
    // both structures here and returns an empty picture. The same branch handles a failed
    // creation.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngWrite, nullptr);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Three bytes per pixel in the order red, green, blue; one row buffer is refilled for all
    // rows.
    std::vector<uint8_t> row(w * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows 37 to 43. The stripe wins over the edge, so it runs across the full width.
            const bool stripe = y > 36 && y < 44;
            const bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            row[x * 3] = static_cast<uint8_t>(stripe ? 176 : (edge ? 90 : 24));
            row[x * 3 + 1] = static_cast<uint8_t>(stripe ? 48 : 24);
            row[x * 3 + 2] = static_cast<uint8_t>(stripe ? 24 : 28);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Our own texts; every other id reads "Text <id>".
std::string text(int id) {
    // Built on the first call and then kept. The order of entries is free, but an id may appear
    // just once, as a map holds one value per key.
    static const std::map<int, std::string> texts = {
        {0, "Press to continue"},
        {9, "Resume"},
        {11, "Sound"},
        {14, "Character"},
        {15, "Ada"},
        {16, "Brannoc"},
        {20, "Save game"},
        {21, "Load game"},
        {22, "Main menu"},
        {23, "Quit"},
        {260, "New game"},
        {261, "Continue"},
        {263, "Help"},
        {264, "About"},
        {265, "More games"},
        {266, "Get more"},
        {267, "Quit"},
        {268, "Sound"},
        {280, "On"},
        {281, "Off"},
        {290, "Loading..."},
        {291, "Attention"},
        {292, "Overwrite the saved game?"},
        {293, "You cannot save now."},
        {297, "Save"},
        {302, "A sample data set"},
        {303, "Not the original game data"},
        {905, "Skip"},
        {1, "Yes"},
        {2, "No"},
        {3, "Enable sound?"},
        {4, "Quit the game?"},
        {5, "Start a new game? The saved game will be lost."},
        {25, "You found"},
        {26, "You received"},
        {32, "Items"},
        {88, "A lock of five letters. Scratched beside it: where iron is made."},
        {89, "The lock does not give."},
        {33, "Exchange"},
        // The opening: the start's box and the first scene's talk.
        {47, "Ironfall. The harbour city lies quiet under its smoke. Two travellers arrive at dusk."},
        {49, "Ada: Brannoc should be here by now."},
        {50, "Ada: Something is coming this way."},
        {51, "Ada: Stay back!"},
        {52, "Ada: I cannot fight it bare-handed."},
        {53, "Brannoc: Get down!"},
        {54, "Ada: That was close."},
        {55, "Ada: Where were you?"},
        {56, "Brannoc: Held up at the gate. The guards are gone."},
        {57, "Brannoc: Whatever that was, there will be more."},
        {58, "Ada: Then we go in together."},
        {59, "Brannoc: Take this."},
        {60, "Brannoc: The hall lies behind the door."},
        {61, "Tap the floor to walk. Tap a door or a crate to use it."},
        {62, "The pause menu switches between Ada and Brannoc."},
        {63, "Look out!"},
        // The four-symbol lock's prompt, which gives its code away.
        {86, "A lock of four symbols. Someone scratched K9R2 into its frame."},
        // The hall lock's prompt gives its code away (text 89 answers a wrong code).
        {87, "A lock of five signs. Someone scratched IRON7 into its frame."},
        {255, "Walk by tapping the floor. Tap a door to open it. The top-left corner opens the pause menu."},
        {256, "The item button at the bottom shows what you carry. Tap it to see the list and pick an item."},
        {257, "Ada and Brannoc travel together: switch between them from the pause menu."},
        {294, "Progress since the last save will be lost."},
        {295, "OK"},
        {296, "Cancel"},
        {298, "Saved"},
        {299, "The game has been saved."},
        {300, "Loaded"},
        {301, "The saved game has been loaded."},
        {315, "The end. Thank you for playing."},
        {316, "A locked door. Someone left crates here."},
        {317, "The hall. Something moves between the pillars."},
        {365, "Ironfall sample data, version %s0.\n\nMade for trying the program without the original files.\n"},
        {902, "\nProgramming: the porting team.\n"},
        {903, "\nArt: rectangles of many colours.\n"},
        {904, "\nSound: plain tones.\n"},
    };
    auto it = texts.find(id);
    return it != texts.end() ? it->second : "Text " + std::to_string(id);
}

LiteralPoolBuilder literalPool() {
    LiteralPoolBuilder pool;
    // Relies on the four store ids being consecutive: they get the names lvl0 to lvl3, and the
    // temporary stores tmp0 to tmp3.
    for (int i = 0; i < 4; ++i) pool.set(LiteralId::kLevelStores + i, u"lvl" + u16(std::to_string(i)));
    for (int i = 0; i < 4; ++i) pool.set(LiteralId::kLevelTempStores + i, u"tmp" + u16(std::to_string(i)));
    pool.set(LiteralId::kEmpty, u"")
        .set(21, u"0")
        .set(LiteralId::kTextEncoding, u"UTF-8")
        .set(LiteralId::kVolumeControl, u"VolumeControl")
        .set(91, u"RecordStoreFull")
        .set(92, u"\\")
        .set(93, u"rms_")
        .set(94, u".dat")
        .set(95, u"RecordStoreException")
        .set(96, u"_")
        .set(LiteralId::kSplashPackage, u"title")
        .set(LiteralId::kProgressStore, u"prog");
    // The id is part of the name. addGamePackages() uses the same pattern for game99 and game100
    // to game105, so both places must change together.
    for (int n = LiteralId::kFirstWorldPackage; n <= LiteralId::kLastWorldPackage; ++n) pool.set(n, u"game" + u16(std::to_string(n)));
    // The level names here and the package names further down must equal those that
    // buildSampleArchive() passes to addTo().
    pool.set(LiteralId::kLevelPackages[0], u"level0").set(LiteralId::kLevelPackages[1], u"level1").set(LiteralId::kLevelPackages[2], u"level2").set(LiteralId::kPageSeparator, u"/").set(LiteralId::kVersionProperty, u"MIDlet-Version").set(111, u"");
    pool.set(LiteralId::kSoundTypes, u"sndtypes").set(LiteralId::kSoundPackage, u"sounds").set(114, u"").set(LiteralId::kOptionsStore, u"opt").set(LiteralId::kLevelPackages[3], u"level3");
    pool.set(LiteralId::kTextPackage, u"texts")
        .set(LiteralId::kFontPackage, u"fonts")
        .set(LiteralId::kUiPackage, u"ui")
        .set(LiteralId::kTablesPackage, u"tables")
        .set(LiteralId::kTitlePackage, u"titlepng");
    pool.set(LiteralId::kVersionLabel, u"Version ").set(123, u":").set(LiteralId::kCodeCharacters, u"AAAA");
    pool.set(LiteralId::kStarKeyLabel, u"*").set(LiteralId::kPoundKeyLabel, u"#");
    pool.set(LiteralId::kRotatePrompt, u"Please hold the device")
        .set(LiteralId::kRotatePrompt + 1, u"upright (portrait)")
        .set(LiteralId::kRotatePrompt + 2, u"to go on playing.")
        .set(LiteralId::kRotatePrompt + 3, u"");
    pool.set(LiteralId::kPartSeparator, u"_");
    pool.set(202, u"microedition.platform").set(203, u"Ironfall");
    addPromoLiterals(pool);
    return pool;
}

// ---- the cross-promotion pack (literal 8) ------------------------------------

// A palette picture to draw on: index 0 the background, the others from
// the palette given.
class PalettePicture {
public:
    // All pixels start at index 0, so the picture is plain background until something is drawn.
    PalettePicture(int w, int h, std::vector<uint32_t> palette)
        : m_w(w), m_h(h), m_palette(std::move(palette)), m_pixels(static_cast<size_t>(w * h), 0) {}
    void fill(int x, int y, int w, int h, uint8_t index) {
        // Clipped to the picture, so callers may draw across its edges: fill(-2, 0, 5, 1, 1)
        // colours x 0 to 2 of the first row. A size of 0 draws nothing.
        for (int yy = std::max(y, 0); yy < std::min(y + h, m_h); ++yy) {
            for (int xx = std::max(x, 0); xx < std::min(x + w, m_w); ++xx) m_pixels[yy * m_w + xx] = index;
        }
    }
    void text(const GlyphSource& font, const std::string& s, int x, int y, uint8_t index) {
        // Same pen movement as RectSprite::text() at scale 1, but letters past the edge are
        // clipped by fill().
        for (char c : s) {
            const Ink ink = font.glyph(c);
            for (const Ink::Rect& r : ink.rects) fill(x + r.x, y + r.y, r.w, r.h, index);
            x += ink.advance;
        }
    }
    // A triangle pointing left or right, filling the picture.
    void arrow(bool right, uint8_t index) {
        for (int y = 0; y < m_h; ++y) {
            const int half = m_h / 2;
            // The row's length, longest in the middle: in a 24 x 40 picture, row 0 gives 0, row 10
            // gives 12 and row 20 the full 24. The height must be at least 2, or half would be 0
            // and divide by zero.
            const int reach = (half - std::abs(y - half)) * m_w / half;
            if (right) {
                fill(0, y, reach, 1, index);
            } else {
                // Rows end at the right edge instead, which puts the tip on the left.
                fill(m_w - reach, y, reach, 1, index);
            }
        }
    }
    Bytes png(bool clearZero = false) const {
        return PromoPackBuilder::palettePng(m_w, m_h, m_palette, m_pixels, clearZero);
    }

private:
    int m_w, m_h;
    std::vector<uint32_t> m_palette;
    std::vector<uint8_t> m_pixels;
};

// The module font: printable ASCII in 16 columns, each glyph's box its
// advance wide and a line high; palette entry 1 is the ink.
Bytes promoFontPng(const GlyphSource& font, std::vector<PromoPackBuilder::Glyph>& glyphs) {
    const int cell = 16;
    const int lh = font.lineHeight();
    // 95 characters at 16 to a row need 6 rows. Rows are one pixel higher than the line to keep
    // neighbouring glyph boxes apart.
    PalettePicture p(16 * cell, 6 * (lh + 1), {0x000000, 0xFFFFFF});
    for (int c = 32; c < 127; ++c) {
        // A (65) is the 33rd after space, so it lands in column 1 of row 2, at x = 16 and y = 2 *
        // (lh + 1).
        const int x = (c - 32) % 16 * cell;
        const int y = (c - 32) / 16 * (lh + 1);
        const Ink ink = font.glyph(static_cast<char>(c));
        for (const Ink::Rect& r : ink.rects) p.fill(x + r.x, y + r.y, r.w, r.h, 1);
        // The advance is capped at the cell width, so that a wide glyph's box does not reach into
        // its neighbour.
        glyphs.push_back({c, x, y, std::min(ink.advance, cell), lh});
    }
    return p.png(true);
}

Bytes promoPicture(const GlyphSource& font, int w, int h, uint32_t colour, const std::string& title) {
    // Index 0 is the ground colour, 1 the white lettering and 2 the dark bars at top and bottom.
    PalettePicture p(w, h, {colour, 0xFFFFFF, 0x202020});
    p.fill(0, 0, w, 4, 2);
    p.fill(0, h - 4, w, 4, 2);
    // Centred in height but starting 8 pixels from the left; a title too long for the picture is
    // cut at its right edge.
    p.text(font, title, 8, h / 2 - font.lineHeight() / 2, 1);
    return p.png();
}

Bytes promoBox(int w, int h, uint32_t colour) { return PromoPackBuilder::solidPng(w, h, colour); }

Bytes promoArrow(bool right, uint32_t colour) {
    PalettePicture p(24, 40, {0xFFFFFF, colour});
    p.arrow(right, 1);
    return p.png();
}

// Two games, two lists, one language (literal 52) and our own pictures.
Bytes promoPack() {
    GlyphSource font(kFontPath, 13);
    GlyphSource big(kBoldFontPath, 20);
    PromoPackBuilder pack;
    pack.languages({"en"}).games({"harbour", "lantern"}).list(0, {"news", "tips", "games"}).list(1, {"forum", "site"});
    std::vector<std::string> texts = {
        "Harbour Nights: steer a small ferry through a foggy bay of puzzles.",
        "Lantern Keeper: keep the light burning through the longest storm.",
        "Follow the Ironfall team",
        "News and tips",
        "Our community",
        "Visit the porting team's site",
        "More games", "Optional page", "Find more games like this one", "Hint", "Tap to open the page",
        "Extra", "OK", "Back", "Open", "Get it", "Page", "Page", "Connect?",
        "Latest news", "Hints and tips", "All our games", "Forum", "Website", "List", "Please wait",
    };
    std::vector<PromoPackBuilder::Glyph> glyphs;
    // Also fills glyphs, so it has to run before the list is handed to font() below.
    const Bytes fontPng = promoFontPng(font, glyphs);
    pack.texts({texts}).font(fontPng, 126, glyphs);
    std::vector<Bytes> ui;
    // A picture's position in the list is its number within the group, so the plain box in the
    // last branch also keeps the later ones in place.
    for (int i = 0; i < 14; ++i) {
        if (i >= 4 && i <= 7) {
            // Pictures 4 and 5 point left, 6 and 7 right; the even one of each pair is blue and
            // the odd one grey.
            ui.push_back(promoArrow(i >= 6, i % 2 == 0 ? 0x00B4EF : 0x606060));
        } else if (i == 8) {
            ui.push_back(promoPicture(font, 14, 14, 0x404040, "x"));
        } else if (i == 10) {
            ui.push_back(promoPicture(big, 240, 48, 0x1C3350, "MORE GAMES"));
        } else if (i == 11) {
            ui.push_back(promoBox(40, 40, 0xCF0900));
        } else if (i == 12 || i == 13) {
            ui.push_back(promoBox(56, 40, i == 12 ? 0x303030 : 0x00B4EF));
        } else {
            ui.push_back(promoBox(12, 12, 0x808080));
        }
    }
    pack.images(3, ui);
    pack.images(4, {promoPicture(big, 300, 180, 0x2A4D69, "Harbour Nights"),
                    promoPicture(big, 300, 180, 0x6B3E26, "Lantern Keeper")});
    pack.images(5, {promoPicture(big, 240, 120, 0x3C3C3C, "Ironfall"), promoPicture(font, 28, 18, 0x1C3350, "EN")});
    pack.images(6, {promoBox(40, 40, 0x2A4D69), promoBox(40, 40, 0x4D692A)});
    pack.images(7, {promoBox(40, 40, 0x692A4D)});
    pack.images(8, {promoPicture(big, 320, 160, 0x1C3350, "example.org"), promoBox(40, 20, 0x000000)});
    return pack.build();
}

// The properties the module reads: a link for each page and row, the
// headline and the menu's shortcut.
void addPromoProperties(AppJadBuilder& jad) {
    // The headline's value holds a backslash followed by an n, not a line break, so the property
    // itself stays on one line.
    jad.add("Promo-Game-harbour", "https://example.org/games/harbour")
        .add("Promo-Game-lantern", "https://example.org/games/lantern")
        .add("Promo-Base", "https://example.org/")
        .add("Promo-Special", "https://example.org/ironfall")
        .add("Promo-Headline", "Dread Harbour\\nIronfall")
        .add("list0-news", "https://example.org/news")
        .add("list0-tips", "https://example.org/tips")
        .add("list0", "https://example.org/games")
        .add("list1-forum", "https://example.org/forum")
        .add("list1", "https://example.org/")
        .add("Promo-Shortcut", "https://example.org/ironfall");
}

}  // namespace

// Makes the same texts available outside this file's unnamed namespace.
std::string sampleText(int id) { return text(id); }

// A sprite of n frames, each one filled rectangle of its own colour.
// With markers, each frame carries the four points the aim reads: the foot
// and, above it, where the critical band starts and ends and the top.
Bytes bankSprite(int bank, int n, int w, int h, bool markers = false) {
    RectSprite s;
    for (int f = 0; f < n; ++f) {
        // For banks of 100 and up the product runs past 24 bits; the mask drops the excess so that
        // alpha stays opaque.
        const uint32_t colour = 0xFF000000u | static_cast<uint32_t>((bank * 0x3A2F17 + f * 0x0B1D29) & 0xFFFFFF);
        std::vector<SpriteBuilder::FModule> parts{{s.rect(w, h, colour), -w / 2, -h / 2}};
        if (markers) {
            // The markers are parts 1 to 4, after the body, and stand at x = 54, outside a body 40
            // wide.
            for (int y : {0, -20, -28, -40}) parts.push_back({s.marker(), 54, y});
        }
        s.frame(parts, -w / 2, -h / 2, w, h);
    }
    SpriteBuilder& b = s.builder();
    // With a single frame the second step shows frame 0 again, so the animation does not name a
    // frame the sprite lacks.
    b.addAnim({{0, 2, 0, 0, 0}, {n > 1 ? 1 : 0, 2, 0, 0, 0}});
    return s.build();
}

// The game load's packages: the animation tables (literal 99), then the
// sprite banks of 12, 11, 2, 5, 5 and 4 sprites (literals 100 to 105).
namespace {

using IDefinesFrames::Frames;

// The unit sprite of a type: types 2 and 4 share sprite 2.
int unitSprite(int type) {
    return type == 4 ? 2 : type;
}

// The effect sprite of an effect animation, by the runs of IDefines.
int effectSprite(int animation) {
    // A run holds its last animation and its sprite. The first run that reaches the animation
    // wins, so the runs must be in ascending order; -1 means the animation lies past the last one.
    for (const auto& run : IDefinesFrames::kEffectSpriteRuns) {
        if (animation <= run[0]) return run[1];
    }
    return -1;
}

// Empty when the first n frames of a list lie in a sprite of `frames`.
std::string listMismatch(const Frames& list, int n, int frames) {
    // A list shorter than the record's frame count is a mismatch in itself, as playing the record
    // would run past its end.
    if (static_cast<int>(list.size()) < n)
        return "a list of " + std::to_string(list.size()) + " frames";
    int k = 0;
    for (int32_t f : list) {
        // Frames beyond the first n are not played by this record, so they are not checked.
        if (k++ == n) break;
        // kNoFrame is a permitted gap; other entries must lie between 0 and frames - 1.
        if (f != IDefinesFrames::kNoFrame && (f < 0 || f >= frames)) {
            return "frame " + std::to_string(f) + " of a sprite of " + std::to_string(frames);
        }
    }
    return "";
}

// The frames a record's set names, for both facings or all five directions.
std::string setMismatch(const IDefinesFrames::Sets* facing, int set, int n, int frames) {
    // A null table selects the lookup by direction further down.
    if (facing != nullptr) {
        if (set < 0 || set >= static_cast<int>(facing->size()))
            return "no set " + std::to_string(set);
        // Reached only after the range check above, as begin()[set] does not check the index
        // itself.
        const IDefinesFrames::Facings& f = facing->begin()[set];
        std::string why = listMismatch(f.f0, n, frames);
        return why.empty() ? listMismatch(f.f1, n, frames) : why;
    }
    if (set < 0 || set >= static_cast<int>(std::size(IDefinesFrames::kFramesByDirection))) {
        return "no direction set " + std::to_string(set);
    }
    for (const Frames& list : IDefinesFrames::kFramesByDirection[set]) {
        std::string why = listMismatch(list, n, frames);
        if (!why.empty()) return why;
    }
    return "";
}

// The largest frame the body tables name for a type, plus one.
int bodyFramesOf(int type) {
    // Stays 0 when the tables name no real frame. A largest frame of 17 gives 18, the count a
    // sprite needs to contain it.
    int most = 0;
    const auto count = [&most](const Frames& list) {
        for (int32_t f : list) {
            if (f != IDefinesFrames::kNoFrame) most = std::max(most, f + 1);
        }
    };
    for (const IDefinesFrames::Facings& f : *IDefinesFrames::kBodyFramesByType[type]) {
        count(f.f0);
        count(f.f1);
    }
    return most;
}

}  // namespace

std::string animationMismatch(const SampleAnimations& a) {
    for (size_t t = 0; t < a.units.size(); ++t) {
        const int type = static_cast<int>(t);
        const int sprite = unitSprite(type);
        // Type 4 is measured against sprite 2, not its own entry. A sprite missing from the list
        // counts as having 0 frames, so a record naming a real frame then fails.
        const int frames =
            sprite < static_cast<int>(a.unitSpriteFrames.size()) ? a.unitSpriteFrames[sprite] : 0;
        for (size_t action = 0; action < a.units[t].size(); ++action) {
            const std::vector<int>& r = a.units[t][action];
            const std::string where =
                "unit type " + std::to_string(t) + " action " + std::to_string(action) + ": ";
            // The painters read bytes 3 to 5 of every record they draw.
            if (r.size() < 6) return where + "a record of " + std::to_string(r.size()) + " bytes";
            // A record with frame count 0 still has its first frame checked.
            const int n = std::max(r[0], 1);
            // Field 3 equal to 4 selects the tables with two facings for body and overlay alike;
            // other values use the direction tables.
            const bool twoFacings = r[3] == 4;
            std::string why = setMismatch(
                twoFacings ? IDefinesFrames::kBodyFramesByType[type] : nullptr, r[4], n, frames);
            // kNoFrame in field 5 means that the record has no overlay to check.
            if (why.empty() && r[5] != IDefinesFrames::kNoFrame) {
                why = setMismatch(twoFacings ? &IDefinesFrames::kOverlayFramesByFacing : nullptr,
                                  r[5], n, a.overlaySpriteFrames);
            }
            if (!why.empty()) return where + why;
        }
    }
    for (size_t e = 0; e < a.effects.size(); ++e) {
        const std::vector<int>& r = a.effects[e];
        const std::string where = "effect " + std::to_string(e) + ": ";
        if (r.size() < 3) return where + "a record of " + std::to_string(r.size()) + " bytes";
        const int sprite = effectSprite(static_cast<int>(e));
        if (sprite < 0 || sprite >= static_cast<int>(a.effectSpriteFrames.size()))
            return where + "no sprite";
        // Effects name a first frame and a count instead of a set: 3 frames from frame 2 end on
        // frame 4, one too many for a sprite of 4 frames.
        const int last = r[2] + std::max(r[0], 1) - 1;
        if (r[2] < 0 || last >= a.effectSpriteFrames[sprite]) {
            return where + "frame " + std::to_string(last) + " of a sprite of " +
                   std::to_string(a.effectSpriteFrames[sprite]);
        }
    }
    return "";
}

namespace {

// What a fight needs: the chasers (types 2 and 4) walk, strike, fall and
// lie; the characters shoot, throw and strike with the knife. Records are
// frames, speed, step frame, 4 (two facings), frame set, no overlay.
void addFightAnimations(SampleAnimations& a) {
    constexpr int kSpeed = 12;
    // Both types get the same records because both are drawn with sprite 2.
    for (int type : {2, 4}) {
        std::vector<std::vector<int>>& r = a.units[static_cast<size_t>(type)];
        // A record without frames reads as the walk.
        r[0] = {1, kSpeed, 0, 4, 0, 127};
        // Ten frames with the step at frame 5, half way through. Action 2 is not set here and
        // keeps the base record from sampleAnimations().
        r[1] = {10, kSpeed, 5, 4, 1, 127};
        r[3] = {3, kSpeed, 0, 4, 3, 127};
        // The four base records are already there, so this becomes action 4 and the next one
        // action 5. Swapping the calls would swap the actions.
        r.push_back({1, kSpeed, 0, 4, 4, 127});
        r.push_back({6, kSpeed, 0, 4, 5, 127});
    }
    for (int type : {0, 1}) {
        std::vector<std::vector<int>>& r = a.units[static_cast<size_t>(type)];
        // Standing and the walk, for the walks of the opening's scene and the
        // scripts (a record without frames would read as the walk).
        r[0] = {1, kSpeed, 0, 4, 0, 127};
        r[1] = {4, kSpeed, 2, 4, 1, 127};
        // Actions are numbered by position, so the four records from here are 4 to 7, and the
        // stances added after them 8 to 11.
        r.push_back({1, kSpeed, 0, 4, 8, 127});  // 4: down
        r.push_back({3, kSpeed, 0, 4, 6, 127});
        r.push_back({3, kSpeed, 0, 4, 6, 127});
        r.push_back({2, kSpeed, 0, 4, 7, 127});
        // The stances: with the weapon raised, the knife, a light and a heavy one.
        for (int stance = 8; stance <= 11; ++stance) r.push_back({1, kSpeed, 0, 4, 5, 127});
    }
}

// What the scripts wait for in their figures: the type-3 unit walks, lies
// and holds its stance (8); the type-5 and type-7 units of the level-2
// encounter walk, the type-5 unit strikes past its sixth frame, the type-7
// unit holds its stance, falls and lies. Frame sets as IDefines numbers them.
void addFigureAnimations(SampleAnimations& a) {
    constexpr int kSpeed = 12;
    struct Figure {
        int type;
        // Also sets the step frame, which lies at half this count.
        int walkFrames;
        int dyingFrames;
        int strikeFrames;  // action 5, none when 0
        int stanceSet;     // action 8, none when -1
    };
    constexpr Figure kFigures[] = {{3, 8, 1, 0, 6}, {5, 6, 3, 9, -1}, {7, 4, 4, 0, 5}};
    for (const Figure& f : kFigures) {
        std::vector<std::vector<int>>& r = a.units[static_cast<size_t>(f.type)];
        r[0] = {1, kSpeed, 0, 4, 0, 127};
        // A walk of 8 frames steps at frame 4, one of 6 at frame 3.
        r[1] = {f.walkFrames, kSpeed, f.walkFrames / 2, 4, 1, 127};
        r[3] = {f.dyingFrames, kSpeed, 0, 4, 3, 127};
        r.push_back({1, kSpeed, 0, 4, 4, 127});  // 4: dead
        // Follows action 4 directly and so becomes action 5. Of the three figures, type 5 alone
        // has one.
        if (f.strikeFrames > 0) r.push_back({f.strikeFrames, kSpeed, 0, 4, 5, 127});
        // Without a stance the list ends here; otherwise it is filled up to eight records so that
        // the stance lands on action 8. For type 3 that means three records without frames,
        // actions 5 to 7.
        if (f.stanceSet < 0) continue;
        while (r.size() < 8) r.push_back({0, 0, 0, 4, 0, 127});
        r.push_back({1, kSpeed, 0, 4, f.stanceSet, 127});
    }
}

}  // namespace

SampleAnimations sampleAnimations() {
    SampleAnimations a;
    // Every action stands still on set 0 of the two-facing tables, no
    // overlay; only the walk (1) carries the unit to the next cell.
    for (int type = 0; type < 12; ++type) {
        // Twelve types match the twelve sprites of the first bank, which addGamePackages() sizes
        // from unitSpriteFrames.
        a.units.emplace_back();
        for (int action = 0; action < 4; ++action)
            a.units.back().push_back({0, 0, action == 1 ? 1 : 0, 4, 0, 127});
        // At least 4 frames, even when the body tables name fewer.
        a.unitSpriteFrames.push_back(std::max(bodyFramesOf(type), 4));
    }
    // Both functions overwrite base records and append after the fourth, so they must run after
    // the loop above.
    addFightAnimations(a);
    addFigureAnimations(a);
    a.overlaySpriteFrames = 4;
    // Records of four zeros: frame count 0 and first frame 0, which animationMismatch() checks as
    // the single frame 0.
    a.effects.assign(41, {0, 0, 0, 0});
    a.effectSpriteFrames.assign(5, 4);
    return a;
}

void addGamePackages(ArchiveBuilder& archive) {
    const SampleAnimations animations = sampleAnimations();
    TypedArrayWriter units;
    // Three levels deep: a list of types, each a list of actions, each a byte array. objects()
    // writes a header alone, so its count must equal the number of records the loops append after
    // it.
    units.objects(static_cast<int>(animations.units.size()));
    for (const auto& actions : animations.units) {
        units.objects(static_cast<int>(actions.size()));
        for (const std::vector<int>& r : actions)
            units.array(0, 0, std::vector<int32_t>(r.begin(), r.end()));
    }
    TypedArrayWriter effects;
    // One level less than the units: a list of byte arrays.
    effects.objects(static_cast<int>(animations.effects.size()));
    for (const std::vector<int>& r : animations.effects)
        effects.array(0, 0, std::vector<int32_t>(r.begin(), r.end()));
    PackageBuilder().add(0, units.bytes()).add(0, effects.bytes()).addTo(archive, u"game99", u"_");
    // The first and fifth counts must not exceed the lengths of unitSpriteFrames (12) and
    // effectSpriteFrames (5), which are indexed by i below.
    const int counts[] = {12, 11, 2, 5, 5, 4};
    for (int p = 0; p < 6; ++p) {
        PackageBuilder bank;
        for (int i = 0; i < counts[p]; ++i) {
            // The unit bodies carry every frame their tables name; the HUD
            // bank's gauge, item icons (the background and one per item) and
            // portraits and the dial keep the frame counts their painters use.
            const int frames = p == 0   ? animations.unitSpriteFrames[static_cast<size_t>(i)]
                               : p == 1 ? animations.overlaySpriteFrames
                               : p == 4 ? animations.effectSpriteFrames[static_cast<size_t>(i)]
                               : p == 3 && i == 0 ? 34
                               : p == 3 && i == 1 ? sample::kItemCount + 1
                               : p == 3           ? 12
                               : p == 5 && i == 2 ? 14
                                                  : 4;
            // Sprites are 40 pixels square apart from sprite 3 of game103, which is 80. The first
            // bank alone gets the aiming markers.
            bank.add(0, bankSprite(100 + p, frames, p == 3 && i == 3 ? 80 : 40,
                                   p == 3 && i == 3 ? 80 : 40, p == 0));
        }
        // Gives game100 to game105, the names that literalPool() derives from the ids.
        bank.addTo(archive, u"game" + u16(std::to_string(100 + p)), u"_");
    }
}

ArchiveBuilder buildSampleArchive(const SampleDataOptions& options) {
    ArchiveBuilder archive;
    archive.add(u"constants.bin", literalPool().build());
    AppJadBuilder jad;
    jad.add("MIDlet-Name", "Ironfall").add("MIDlet-Vendor", "Pebblark").add("MIDlet-Version", "1.0.0");
    addPromoProperties(jad);
    archive.add(u"app.jad", jad.build());
    archive.add(u"promo", promoPack());

    TextPackageBuilder texts;
    // A text's position is its id, so ids without a text of their own are added too; leaving one
    // out would shift all later texts.
    for (int id = 0; id < kTextCount; ++id) texts.add(text(id));
    PackageBuilder().add(0, texts.build()).addTo(archive, u"texts", u"_");

    picturesPackage().addTo(archive, u"title", u"_");

    const Font body = makeFont(kFontPath, 20, 0xFFFFFFFF);
    const Font title = makeFont(kBoldFontPath, 28, 0xFFF0D890);
    // One character map serves both fonts: makeFont() numbers frames by character code alone, so
    // the two maps are equal.
    PackageBuilder().add(0, body.sprite).add(0, title.sprite).add(0, typedShorts(body.charMap))
        .addTo(archive, u"fonts", u"_");

    // Used for the lettering of the skip icons.
    GlyphSource small(kBoldFontPath, 16);
    PackageBuilder().add(0, menuSprite()).add(0, iconSprite(small)).addTo(archive, u"ui", u"_");

    // Entry 1 the item definitions, entry 3 the item order, entry 5 a sprite.
    PackageBuilder tables;
    // The empty entries hold places 0, 2 and 4, so that the filled ones keep their numbers.
    tables.addEmpty().add(0, sample::itemFile()).addEmpty().add(0, sample::itemOrder()).addEmpty();
    tables.add(0, tableSprite()).addTo(archive, u"tables", u"_");

    addGamePackages(archive);
    sample::demoLevelPackage().addTo(archive, u"level0", u"_");
    sample::levelOnePackage().addTo(archive, u"level1", u"_");
    sample::levelTwoPackage().addTo(archive, u"level2", u"_");
    sample::levelThreePackage().addTo(archive, u"level3", u"_");

    PackageBuilder title121;
    // The empty entry puts the picture at number 1.
    title121.addEmpty().add(0, titlePng()).addTo(archive, u"titlepng", u"_");

    // The content types: a count, then length-prefixed names.
    const std::string wav = "audio/x-wav";
    Bytes types;
    // The entry reads 01 0B and then the 11 characters of the name. The length takes one byte, so
    // a name can have at most 255.
    types.push_back(1);
    types.push_back(static_cast<uint8_t>(wav.size()));
    for (char c : wav) types.push_back(static_cast<uint8_t>(c));
    archive.add(u"sndtypes", types);
    PackageBuilder sounds;
    // 41 tones, a semitone apart. The highest, sound 40, lies near 2217 Hz, below the 4000 Hz that
    // an 8 kHz rate can carry.
    for (int n = 0; n < 41; ++n) sounds.add(0, wave(n, options.toneMilliseconds));
    sounds.addTo(archive, u"sounds", u"_");
    return archive;
}

std::string sampleArchivePath(const std::string& deviceRoot) {
    return deviceRoot + "/Program Files/Pebblark/Dread Harbour(R) Ironfall/data.bar";
}

bool writeSampleDeviceFolder(const std::string& deviceRoot, const SampleDataOptions& options) {
    // Checked before anything touches the disk, so tables that do not fit their sprites leave no
    // archive behind.
    const std::string mismatch = animationMismatch(sampleAnimations());
    if (!mismatch.empty()) {
        fprintf(stderr, "make_sample_data: the animation tables do not fit the sprites: %s\n",
                mismatch.c_str());
        return false;
    }
    const std::string path = sampleArchivePath(deviceRoot);
    std::error_code error;
    // With an error code, exists() returns false on failure instead of throwing. An existing
    // archive may be one the user needs, so it is kept and the call fails.
    if (std::filesystem::exists(path, error)) {
        fprintf(stderr, "make_sample_data: %s exists; not written over\n", path.c_str());
        return false;
    }
    // Folders that already exist are no error here; error is set only when one could not be made.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) {
        fprintf(stderr, "make_sample_data: cannot make the folder of %s\n", path.c_str());
        return false;
    }
    // The archive is built in memory first, and the result of writing it becomes the caller's
    // result.
    return buildSampleArchive(options).writeTo(path);
}
