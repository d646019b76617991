// Sprite fonts: the character map, the metrics, measuring and drawing texts
// with their escapes, word wrapping and pages of wrapped lines.
#include <algorithm>
#include <source_location>
#include <vector>

#include "game/render/ASprite.h"
#include "game/render/ASpriteReport.h"
#include "platform/lcdui/Raster.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/RepeatedReports.h"
#include "runtime/String.h"

namespace {

// Escape codes of the sprite texts. Backslash, 1 and 2 each take the character after them as an
// argument, so the loops below step over two characters for them.
constexpr int32_t kBackslash = 92;
constexpr int32_t kPaletteCode = 1;
constexpr int32_t kFrameCode = 2;
constexpr int32_t kNewline = 10;
constexpr int32_t kSpace = 32;
// As the argument of kPaletteCode this means the saved palette. It is tested after the argument
// has failed to be below paletteCount.
constexpr int32_t kRestorePalette = 255;

// The characters of a String or a char[]; read through the object each
// time, since drawing may allocate the scratch buffers.
struct TextChars {
    // When both are set the String wins, in length() as well as in at().
    String* text;
    CharArray* chars;

    int32_t length() const {
        if (text != nullptr) return text->length();
        if (chars != nullptr && chars->m_elements != nullptr) return chars->m_length;
        return 0;
    }
    // There is no range check here. The callers keep i inside the range that textRange clamps to
    // 0..length().
    int32_t at(int32_t i) const { return text != nullptr ? text->chars()[i] : chars->data()[i]; }
};

// Adds through unsigned, because signed overflow is undefined in C++ and far-off coordinates may
// overflow.
int32_t add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

// Turns the shared substring statics into a range s..e with 0 <= s <= e <= n. A negative static
// means unset, and an end before the start gives an empty range: n 10, start 4, end 2 yields 4..4.
// charLimit is an index into the text, not a count from s: start 5, end 12 and limit 8 draw three
// characters.
void ASprite::textRange(int32_t n, bool drawing, int32_t& s, int32_t& e) {
    const ASprite_Statics& st = ASpriteStatics();
    s = std::clamp(st.substringStart < 0 ? 0 : st.substringStart, 0, n);
    e = std::clamp(st.substringEnd < 0 ? n : st.substringEnd, s, n);
    if (drawing && st.charLimit >= 0 && st.charLimit < e) e = std::max(st.charLimit, s);
}

// Builds the hash buckets that getCharFrame searches. The table holds the bucket count, one
// (character, frame) pair per bucket, then records of bucket number, pair count and that many
// further pairs. A first pass checks the records and sizes the buckets, a second one copies. With
// 2 buckets the records begin at value 5, and a record of one pair there ends at 9. A table that
// fails the checks leaves no map, but the metrics are still taken.
void ASprite::setCharMap(ShortArray* table) {
    charMap = nullptr;
    charMapSize = 0;
    const int32_t n = table != nullptr && table->m_elements != nullptr ? table->m_length : 0;
    const int32_t buckets = n > 0 ? table->data()[0] : 0;
    if (buckets <= 0 || n < 1 + 2 * buckets) {
        logMessage("ASprite: character map of %d buckets in %d values; no map", buckets, n);
        initFontMetrics();
        return;
    }
    // First the further pairs of each bucket, checked against the table.
    std::vector<int32_t> extra(static_cast<size_t>(buckets), 0);
    for (int32_t at = 1 + 2 * buckets; at < n;) {
        const int32_t j = table->data()[at];
        // A record cut off after its bucket number gets the count -1, which the next check
        // refuses.
        const int32_t count = at + 1 < n ? table->data()[at + 1] : -1;
        if (j < 0 || j >= buckets || count < 0 || at + 2 + 2 * int64_t{count} > n) {
            logMessage("ASprite: character map record at %d does not fit the table; no map", at);
            initFontMetrics();
            return;
        }
        extra[j] += count;
        at += 2 + 2 * count;
    }
    ObjectArray* map = ObjectRuntime::newObjectArray(nullptr, buckets);
    if (map == nullptr || map->m_elements == nullptr) return;
    // The map goes into its field before the buckets are allocated, and the code below reaches it
    // through that field, which referenceFields lists.
    charMap = map;
    // Next free position in each bucket. It starts at 2 because the bucket's first pair takes
    // positions 0 and 1.
    std::vector<int32_t> filled(static_cast<size_t>(buckets), 2);
    for (int32_t j = 0; j < buckets; ++j) {
        ShortArray* bucket = ObjectRuntime::newShortArray(2 + 2 * extra[j]);
        if (bucket == nullptr || bucket->m_elements == nullptr) {
            charMap = nullptr;
            return;
        }
        bucket->data()[0] = table->data()[1 + 2 * j];
        bucket->data()[1] = table->data()[2 + 2 * j];
        charMap->data()[j] = bucket;
    }
    // This pass needs no checks of its own: the first one has proved that the records fit the
    // table and that the bucket numbers are in range.
    for (int32_t at = 1 + 2 * buckets; at < n;) {
        const int32_t j = table->data()[at];
        const int32_t count = table->data()[at + 1];
        auto* bucket = static_cast<ShortArray*>(charMap->data()[j]);
        std::copy_n(table->data() + at + 2, 2 * count, bucket->data() + filled[j]);
        filled[j] += 2 * count;
        at += 2 + 2 * count;
    }
    // Set last, once the buckets are filled. While it is 0, getCharFrame answers frame 0 without
    // touching the map.
    charMapSize = static_cast<int16_t>(buckets);
    // Must follow the map, since the width of the space is found through it.
    initFontMetrics();
}

// Frame 0 serves as a ruler: the y values of its first three frame modules give the metrics. With
// y values -8, 2 and 4 the baseline offset is 8, the line height 10 and the spacing 2, so a new
// line moves down by 12.
void ASprite::initFontMetrics() {
    // The frame count has to be tested first, as frameModuleCountOf does not check its argument.
    if (getFrameCount() < 1 || frameModuleCountOf(0) < 3) {
        logMessage("ASprite: font frame 0 lacks its three metric frame modules");
        return;
    }
    const int32_t y0 = getFrameModuleY(0, 0);
    const int32_t y1 = getFrameModuleY(0, 1);
    const int32_t y2 = getFrameModuleY(0, 2);
    baselineOffset = -y0;
    lineHeight = y1 - y0;
    lineSpacing = y2 - y1;
    spaceWidth = getCharAdvance(getCharFrame(kSpace));
}

// Hashes the 16-bit character by remainder and searches the pairs of its bucket: with 64 buckets
// 'A' (65) lies in bucket 1. The result is 0 without a map and 1 for a character the map lacks.
// The result may lie outside the frames, so users pass it through glyphFrame.
int32_t ASprite::getCharFrame(int32_t c) {
    if (charMap == nullptr || charMapSize <= 0) return 0;
    const int32_t key = c & 0xFFFF;
    auto* bucket = static_cast<ShortArray*>(charMap->data()[key % charMapSize]);
    if (bucket == nullptr || bucket->m_length < 2) return 1;
    const int16_t* p = bucket->data();
    // The keys are stored as signed shorts. Without the mask a character from 0x8000 up would
    // never match.
    if ((p[0] & 0xFFFF) == key) return p[1];
    for (int32_t i = 2; i + 1 < bucket->m_length; i += 2) {
        if ((p[i] & 0xFFFF) == key) return p[i + 1];
    }
    return 1;
}

// Replaces a frame number outside the sprite by 0. For a sprite without frames 0 is no valid frame
// either, which is why getCharAdvance tests the count again.
int32_t ASprite::glyphFrame(int32_t f) {
    return f >= 0 && f < getFrameCount() ? f : 0;
}

// The advance of a glyph is the x offset of its frame's first frame module; a frame without any
// has advance 0.
int32_t ASprite::getCharAdvance(int32_t f) {
    f = glyphFrame(f);
    if (f >= getFrameCount() || frameModuleCountOf(f) < 1) return 0;
    return fmoduleX->data()[frameFirstFModule->data()[f]];
}

// Leaves the size in the shared stringWidth and stringHeight, where the next call overwrites it.
// The width is that of the widest line. The height starts with one line and grows by spacing plus
// line height per newline: three lines of height 10 and spacing 2 give 34.
void ASprite::measureString(String* text, CharArray* chars) {
    ASprite_Statics& st = ASpriteStatics();
    int32_t width = 0;
    int32_t height = lineHeight;
    const TextChars t{text, chars};
    if (text != nullptr || chars != nullptr) {
        // Works on a copy, so measuring follows the bold escapes without changing the state that
        // drawing starts from.
        bool localBold = bold;
        int32_t sum = 0;
        int32_t s = 0, e = 0;
        // The character limit is left out here, so a text revealed bit by bit keeps its anchored
        // position while it grows.
        textRange(t.length(), false, s, e);
        for (int32_t i = s; i < e; ++i) {
            const int32_t c = t.at(i);
            if (c == kBackslash || c == kPaletteCode || c == kFrameCode) {
                // A pair cut off by the end of the range is ignored.
                if (i + 1 >= e) break;
                const int32_t arg = t.at(++i);
                if (c == kBackslash && arg == '^') localBold = !localBold;
                // Of the escapes just the frame code has a width. Bold adds one pixel per glyph,
                // as the drawing does, but none to a space.
                if (c == kFrameCode) sum = add(sum, getCharAdvance(arg) + (localBold ? 1 : 0));
            } else if (c == kNewline) {
                width = std::max(width, sum);
                height = add(height, lineSpacing + lineHeight);
                sum = 0;
            } else if (c == kSpace) {
                sum = add(sum, spaceWidth);
            } else if (c > kSpace) {
                sum = add(sum, getCharAdvance(getCharFrame(c)) + (localBold ? 1 : 0));
            }
        }
        width = std::max(width, sum);
    }
    st.stringWidth = width;
    st.stringHeight = height;
}

void ASprite::drawString(javax_microedition_lcdui_Graphics* g, String* text, int32_t x, int32_t y,
                         int32_t anchor, bool restorePalette) {
    drawString(g, text, nullptr, x, y, anchor, restorePalette);
}

// Measures first, moves x and y by the anchor, then walks the characters. The anchor moves the
// whole block: later lines start at the same x as the first. Bold and underline are toggled in the
// sprite itself and stay as the text left them; the palette does too unless restorePalette is set.
void ASprite::drawString(javax_microedition_lcdui_Graphics* g, String* text, CharArray* chars,
                         int32_t x, int32_t y, int32_t anchor, bool restorePalette) {
    if (text == nullptr && chars == nullptr) return;
    ASprite_Statics& st = ASpriteStatics();
    y = add(y, baselineOffset);
    measureString(text, chars);
    if ((anchor & Anchor::kRight) != 0) {
        x -= st.stringWidth;
    } else if ((anchor & Anchor::kHCenter) != 0) {
        x -= st.stringWidth >> 1;
    }
    if ((anchor & Anchor::kBottom) != 0) {
        y -= st.stringHeight;
    } else if ((anchor & Anchor::kVCenter) != 0) {
        y -= st.stringHeight >> 1;
    }
    const int32_t lineStart = x;
    // Without restorePalette the static keeps the value of an outer caller. drawTextPage relies on
    // this to let a restore code reach back to the palette before the page.
    if (restorePalette) st.savedPalette = currentPalette;
    const TextChars t{text, chars};
    int32_t s = 0, e = 0;
    textRange(t.length(), true, s, e);
    // Draws frame f and moves x on by its advance. Bold paints the glyph a second time one pixel
    // to the right and keeps that pixel, which matches measureString.
    auto glyph = [&](int32_t f) {
        f = glyphFrame(f);
        const int32_t advance = getCharAdvance(f);
        paintFrame(g, f, x, y, 0);
        if (underline) {
            const int32_t u = glyphFrame(getCharFrame('_'));
            // Centres the underscore under the glyph: advance 10 and underscore advance 6 shift it
            // by 2.
            paintFrame(g, u, x + ((advance - getCharAdvance(u)) >> 1), y, 0);
        }
        if (bold) {
            x += 1;
            paintFrame(g, f, x, y, 0);
        }
        x = add(x, advance);
    };
    for (int32_t i = s; i < e; ++i) {
        const int32_t c = t.at(i);
        if (c == kBackslash || c == kPaletteCode || c == kFrameCode) {
            // A range or character limit that ends between an escape and its argument stops here,
            // before the escape takes effect.
            if (i + 1 >= e) break;
            const int32_t arg = t.at(++i);
            if (c == kBackslash) {
                if (arg == '_') {
                    underline = !underline;
                } else if (arg == '^') {
                    bold = !bold;
                } else {
                    // The digits start at 48, so the character '3' selects palette 3.
                    setCurrentPalette((arg - 48) & 0xFF);
                }
            } else if (c == kPaletteCode) {
                // An argument that is neither a loaded palette nor the restore code is ignored,
                // yet still consumed.
                if (arg < paletteCount) {
                    setCurrentPalette(arg);
                } else if (arg == kRestorePalette) {
                    currentPalette = st.savedPalette;
                }
            } else {
                glyph(arg);
            }
        } else if (c == kNewline) {
            x = lineStart;
            y = add(y, lineSpacing + lineHeight);
        } else if (c == kSpace) {
            // A space paints no glyph, so its piece of the underline is drawn separately to keep
            // the line unbroken.
            if (underline) {
                const int32_t u = glyphFrame(getCharFrame('_'));
                paintFrame(g, u, x + ((spaceWidth - getCharAdvance(u)) >> 1), y, 0);
            }
            x = add(x, spaceWidth);
        } else if (c > kSpace) {
            glyph(getCharFrame(c));
        }
    }
    if (restorePalette) currentPalette = st.savedPalette;
}

// Splits the text into lines no wider than maxWidth where it can. The table holds the line count,
// then an (end, width) pair per line; a line starts at the end of the one before. For "AB CD" with
// glyphs and space 5 wide and maxWidth 18, D's word overflows at C, and the table is 2, 3, 10, 5,
// 10. It is shared: the next call overwrites it.
ShortArray* ASprite::wrapText(String* text, int32_t maxWidth, bool breakAnywhere) {
    ASprite_Statics& st = ASpriteStatics();
    auto* lines = static_cast<ShortArray*>(st.wrapLines);
    if (lines == nullptr) {
        lines = ObjectRuntime::newShortArray(kWrapLinesLength);
        if (lines == nullptr || lines->m_elements == nullptr) return nullptr;
        st.wrapLines = lines;
    }
    if (ObjectRuntime::isNullReported(text)) {
        // A count of 0 lines makes drawTextPage draw nothing.
        lines->data()[0] = 0;
        return lines;
    }
    const int32_t len = text->length();
    if (len > kMaxWrapValue) {
        if (RepeatedReports::first(std::source_location::current(), "text too long to wrap")) {
            logMessage(
                "wrapText: a text of %d characters is past the %d a wrap table holds; not drawn",
                static_cast<int>(len), static_cast<int>(kMaxWrapValue));
        }
        lines->data()[0] = 0;
        return lines;
    }
    auto ch = [&](int32_t i) { return static_cast<int32_t>(text->chars()[i]); };
    // Index of the next pair; element 0 is kept for the line count.
    int32_t n = 1;
    // Writes (end, width) at n; the table grows instead of being written
    // past its end.
    bool tooWide = false;
    auto entry = [&](int32_t end, int32_t width, bool advance) -> bool {
        if (width > kMaxWrapValue) {
            // Tells this failure from a failed allocation, since both return false and end the
            // loop.
            tooWide = true;
            return false;
        }
        auto* table = static_cast<ShortArray*>(st.wrapLines);
        if (n + 1 >= table->m_length) {
            ShortArray* grown = ObjectRuntime::newShortArray(table->m_length * 2);
            if (grown == nullptr || grown->m_elements == nullptr) return false;
            table = static_cast<ShortArray*>(st.wrapLines);
            std::copy_n(table->data(), table->m_length, grown->data());
            st.wrapLines = grown;
            table = grown;
        }
        table->data()[n] = static_cast<int16_t>(end);
        table->data()[n + 1] = static_cast<int16_t>(width);
        if (advance) n += 2;
        return true;
    };
    // w is the width of the line so far, ws the part of it after the last space, b the index of
    // the last break point and lineStartIndex where the line began.
    int32_t w = 0, ws = 0, b = 0, lineStartIndex = 0;
    bool spaceSeen = false;
    // A break goes back to just after b and reads the characters there again, so the bold state
    // must go back with it or a bold escape in between would be applied twice.
    bool boldNow = bold, boldAtSpace = bold;
    // Takes back the spaces that end the line at b (never those of the
    // line before).
    auto takeBackSpaces = [&](int32_t from) {
        for (int32_t j = from; j >= lineStartIndex && ch(j) == kSpace; --j) w -= spaceWidth;
    };
    for (int32_t i = 0; i < len;) {
        const int32_t c = ch(i);
        if (c == kSpace) {
            w += spaceWidth;
            spaceSeen = true;
            ws = 0;
            b = i;
            boldAtSpace = boldNow;
            // The space itself overflows: the line ends here and swallows the whole run of spaces,
            // so the next one begins with another character. The width leaves those spaces out,
            // which keeps centred lines centred.
            if (!breakAnywhere && w > maxWidth) {
                spaceSeen = false;
                takeBackSpaces(b);
                int32_t j = b;
                while (j < len && ch(j) == kSpace) ++j;
                if (!entry(j, w, true)) break;
                i = lineStartIndex = j;
                w = 0;
                ws = 0;
                continue;
            }
            ++i;
            continue;
        }
        if (c == kBackslash) {
            if (i + 1 < len && ch(i + 1) == '^') boldNow = !boldNow;
            i += 2;
            continue;
        }
        if (c == kNewline) {
            // The end is the index of the newline itself. drawTextPage steps over it when it
            // starts the following line.
            if (!entry(i, w, true)) break;
            w = 0;
            ws = 0;
            // A space of an earlier line is no break point for this one.
            spaceSeen = false;
            lineStartIndex = ++i;
            continue;
        }
        int32_t f;
        int32_t next = i + 1;
        if (c == kFrameCode) {
            if (i + 1 >= len) break;
            f = ch(i + 1);
            next = i + 2;
        } else if (c == kPaletteCode || c < kSpace) {
            i += c == kPaletteCode ? 2 : 1;
            continue;
        } else {
            f = getCharFrame(c);
        }
        const int32_t a = getCharAdvance(glyphFrame(f)) + (boldNow ? 1 : 0);
        w += a;
        ws += a;
        // With word wrapping, a word that has no space before it on its line may run past
        // maxWidth, as there is nowhere to break.
        if (w <= maxWidth || (!breakAnywhere && !spaceSeen)) {
            i = next;
            continue;
        }
        if (breakAnywhere) {
            // The first character of a line stays on it, however wide.
            if (i == lineStartIndex) {
                i = next;
                continue;
            }
            // Drops the glyph that did not fit and sets b so that b + 1 is that glyph. With glyphs
            // 5 wide and maxWidth 12 the third one makes 15; the line ends at 2 with width 10.
            w -= a;
            b = i - 1;
            boldAtSpace = boldNow;
            ws = 0;
        }
        spaceSeen = false;
        // Removes the spaces before the last word; w - ws below then removes the word itself.
        takeBackSpaces(b);
        if (!entry(b + 1, w - ws, true)) break;
        boldNow = boldAtSpace;
        i = lineStartIndex = b + 1;
        w = 0;
        ws = 0;
    }
    // The last line does not advance n, and the count below depends on that. An empty text gives
    // one line of width 0.
    entry(len, w, false);
    // The table may have been replaced by a longer one while lines were added.
    lines = static_cast<ShortArray*>(st.wrapLines);
    if (tooWide) {
        if (RepeatedReports::first(std::source_location::current(), "line too wide to wrap")) {
            logMessage("wrapText: a line wider than %d pixels does not fit a wrap table; not drawn",
                       static_cast<int>(kMaxWrapValue));
        }
        lines->data()[0] = 0;
        return lines;
    }
    // With n still at the last pair, one line has n = 1 and gives 1, two have n = 3 and give 2.
    lines->data()[0] = static_cast<int16_t>((n + 2) / 2);
    return lines;
}

// Reads an element as unsigned, so one stored as -25536 comes back as 40000. An index outside the
// table gives 0.
int32_t ASprite::wrapValue(ShortArray* lines, int32_t i) {
    if (lines == nullptr || lines->m_elements == nullptr || i < 0 || i >= lines->m_length) return 0;
    return static_cast<uint16_t>(lines->data()[i]);
}

// Draws up to count lines from line first, or the rest of the text for count -1. Each line is
// handed to drawString through the shared substring statics, and limit counts characters from the
// start of the first line drawn.
void ASprite::drawTextPage(javax_microedition_lcdui_Graphics* g, String* text, ShortArray* lines,
                           int32_t x, int32_t y, int32_t first, int32_t count, int32_t anchor,
                           int32_t limit) {
    if (ObjectRuntime::isNullReported(text) || ObjectRuntime::isNullReported(lines)) return;
    if (lines->m_length < 1 || lines->m_elements == nullptr) return;
    ASprite_Statics& st = ASpriteStatics();
    // Lines the table cannot hold are not drawn.
    const int32_t L = std::min<int32_t>(wrapValue(lines, 0), (lines->m_length - 1) / 2);
    if (first < 0) {
        SpriteReport::range(this, "first line", first, L);
        return;
    }
    // Nothing past the text; a far first line must not reach the
    // arithmetic below.
    if (first >= L) return;
    int32_t n = count == -1 ? L : count;
    // The 64-bit sum cannot overflow. With 6 lines, first 3 and count 5 leave 3.
    if (first + int64_t{n} > L) n = L - first;
    const int32_t step = lineSpacing + lineHeight;
    if ((anchor & Anchor::kBottom) != 0) {
        // Moves up by the steps between the lines; the height of the line itself is taken off in
        // the loop. With 3 lines, step 12 and height 10 the first is drawn at y - 34 and the last
        // ends at y.
        y -= (n - 1) * step;
    } else if ((anchor & Anchor::kVCenter) != 0) {
        y -= ((n - 1) * step) >> 1;
    }
    // The lines are drawn without restoring, so a palette change carries over to the next line;
    // the end of the page puts this one back.
    st.savedPalette = currentPalette;
    auto lineStart = [&](int32_t k) { return k == 0 ? 0 : wrapValue(lines, 2 * k - 1); };
    if (limit >= 0) st.charLimit = add(lineStart(first), limit);
    for (int32_t drawn = 0; drawn < n && first < L; ++drawn, ++first, y = add(y, step)) {
        int32_t start = lineStart(first);
        if (start >= 0 && start < text->length() && text->chars()[start] == kNewline) ++start;
        st.substringStart = start;
        st.substringEnd = wrapValue(lines, 2 * first + 1);
        const int32_t width = wrapValue(lines, 2 * first + 2);
        int32_t lx = x, ly = y;
        if ((anchor & Anchor::kRight) != 0) {
            lx = x - width;
        } else if ((anchor & Anchor::kHCenter) != 0) {
            lx = x - (width >> 1);
        }
        if ((anchor & Anchor::kBottom) != 0) {
            ly = y - lineHeight;
        } else if ((anchor & Anchor::kVCenter) != 0) {
            ly = y - (lineHeight >> 1);
        }
        // Anchor 0, because the position already comes from the width in the table.
        drawString(g, text, nullptr, lx, ly, 0, false);
    }
    // Back to unset, or the next drawString would cut its own text to this page's last line.
    st.substringStart = -1;
    st.substringEnd = -1;
    st.charLimit = -1;
    currentPalette = st.savedPalette;
}
