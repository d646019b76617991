// The module's own font: measuring and drawing a text glyph by glyph from
// the font image, and the palette recolouring that makes its colours.
#include <algorithm>

#include "game/promo/IMarquee.h"
#include "game/promo/IMarquee_helpers.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_System.h"

using marquee::elementAt;

namespace {

constexpr uint16_t kSpace = 32;
constexpr uint16_t kBackslash = 92;
// A break is honoured up to line index 8, which opens index 9, the last of the ten widths. Later
// breaks are handled as ordinary characters, so the widths are not overrun.
constexpr int32_t kLastBreakingLine = IMarquee::kMaxDrawnLines - 2;

int32_t glyph(int32_t c, int32_t field) { return IMarquee::getGlyphValue(c, field); }

bool isGameSlot(int32_t slot) { return marquee::intAt(IMarqueeStatics().slotTypes, slot) == 4; }

// The pen's start of a line by the anchor's horizontal bits.
int32_t lineStartX(int32_t x, int32_t anchor, int32_t width) {
    if (anchor & 8) return x - width;
    if (anchor & 1) return x - width / 2;
    return x;
}

// The standard CRC-32 that PNG chunks carry. The table is rebuilt on each call, which is
// affordable only because recolouring is the sole user.
uint32_t crc32(const uint8_t* bytes, int64_t n) {
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (int64_t i = 0; i < n; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace

// Works in two passes that must agree on what breaks a line: the first fills lineWidths and the
// block size, the second draws with those widths for alignment. The block size stays in the
// statics for the caller to read. measureOnly lasts for one call and is cleared on each way out,
// and a null g also ends after measuring.
void IMarquee::drawString(String* text, javax_microedition_lcdui_Graphics* g, int32_t, int32_t x,
                          int32_t y, int32_t anchor) {
    IMarquee_Statics& s = IMarqueeStatics();
    auto* widths = static_cast<IntArray*>(s.lineWidths);
    if (text == nullptr || widths == nullptr || widths->m_length < kMaxDrawnLines) {
        s.measureOnly = false;
        return;
    }
    const int32_t adjust = s.charSpacingAdjust;
    const int32_t extra = s.screenWidth <= 176 && isGameSlot(s.currentSlot) ? 2 : 0;
    const int32_t length = text->length();
    int32_t* lw = widths->data();
    int32_t line = 0;
    lw[0] = 0;
    s.textBlockWidth = 0;
    // Each glyph adds the spacing after itself, so the last one is taken off again: three glyphs 5
    // wide with spacing 1 sum to 18 and give 17.
    auto endLine = [&](bool more) {
        lw[line] -= adjust;
        s.textBlockWidth = std::max(s.textBlockWidth, lw[line]);
        if (more) lw[++line] = 0;
    };
    const uint16_t* chars = text->chars();
    for (int32_t i = 0; i < length; ++i) {
        const uint16_t c = chars[i];
        if (c == '\n' && line <= kLastBreakingLine) {
            endLine(true);
        } else if (c == kBackslash) {
            // A backslash takes the next character with it. With N the pair is a line break;
            // otherwise it counts as one backslash glyph and the second character is dropped, here
            // and when drawing.
            const uint16_t next = i + 1 < length ? chars[i + 1] : 0;
            if (i + 1 < length) ++i;
            if (next == 'N' && line <= kLastBreakingLine) {
                endLine(true);
            } else {
                lw[line] += glyph(kBackslash, s.glyphFieldWidth) + adjust;
            }
        } else if (c != 0 && c != 1) {
            lw[line] += glyph(c, s.glyphFieldWidth) + adjust;
        }
    }
    endLine(false);
    s.textBlockHeight = (line + 1) * s.fontHeight + extra * line;
    if (s.measureOnly) {
        s.measureOnly = false;
        return;
    }
    if (g == nullptr) return;

    const int32_t W = s.screenWidth;
    const int32_t H = s.screenHeight;
    // With 3 lines, a font height of 10 and extra 2 the block is 34 high, so y = 100 starts the
    // pen at 68 for anchor bit 32, at 85 for bit 2 and at 102 otherwise.
    int32_t penY = y + extra * line / 2;
    if (anchor & 32) {
        penY -= s.textBlockHeight;
    } else if (anchor & 2) {
        penY -= s.textBlockHeight / 2;
    }
    g->setClip(0, 0, W, H);
    auto* font = static_cast<javax_microedition_lcdui_Image*>(elementAt(s.fontImages, s.fontColourIndex));
    const int32_t half = (glyph(kSpace, s.glyphFieldWidth) + adjust) >> 1;
    line = 0;
    int32_t penX = lineStartX(x, anchor, lw[0]);
    bool lineStart = true;
    auto nextLine = [&] {
        ++line;
        penY += s.fontHeight + extra - 1;
        penX = lineStartX(x, anchor, static_cast<IntArray*>(s.lineWidths)->data()[line]);
        lineStart = true;
    };
    for (int32_t i = 0; i < length; ++i) {
        // drawRegion allocates nothing, but the characters are read afresh
        // each time all the same.
        const uint16_t* cs = text->chars();
        const int32_t at = i;
        uint16_t c = cs[i];
        if (c == '\n' && line <= kLastBreakingLine) {
            nextLine();
            continue;
        }
        if (c == kBackslash) {
            const uint16_t next = i + 1 < length ? cs[i + 1] : 0;
            if (i + 1 < length) ++i;
            if (next == 'N' && line <= kLastBreakingLine) {
                nextLine();
                continue;
            }
        }
        if (lineStart) {
            lineStart = false;
            // A character before the text's start is no space.
            if (at >= 2 && cs[at - 2] == kSpace) penX -= half;
            // A leading space is not drawn and moves the pen by only half its advance, which keeps
            // a centred line's visible part in the middle. With x = 100, a space of 4 and 20 of
            // other glyphs, the line starts at 88, moves to 90 and its text ends at 110.
            if (c == kSpace) {
                penX += half;
                continue;
            }
        }
        const int32_t gw = glyph(c, s.glyphFieldWidth);
        const int32_t gh = glyph(c, s.glyphFieldHeight);
        g->setClip(std::max(penX, 0), std::max(penY, 0), std::min(gw, W), std::min(gh, H));
        if (font != nullptr && gw > 0 && gh > 0) {
            g->drawRegion(font, glyph(c, s.glyphFieldX), glyph(c, s.glyphFieldY), gw, gh, 0, penX,
                          penY, 20);
        }
        penX += gw + adjust;
    }
    g->setClip(0, 0, W, H);
    // The colour choice lasts for one drawn text, so a caller wanting another index must set it
    // before each draw.
    s.fontColourIndex = 1;
}

// Changes the caller's bytes for good, so a later decode sees the new colour too. Only a bad range
// returns null here; a palette that can't be changed is reported and the picture is decoded as it
// is.
javax_microedition_lcdui_Image* IMarquee::setPngPaletteColor(ByteArray* png, int32_t offset,
                                                             int32_t length, int32_t paletteIndex,
                                                             int32_t rgb) {
    if (png == nullptr || offset < 0 || length < 0 || int64_t{offset} + length > png->m_length) {
        return nullptr;
    }
    auto* bytes = reinterpret_cast<uint8_t*>(png->data());
    const int64_t end = int64_t{offset} + length;
    int64_t p = -1;
    for (int64_t k = offset; k + 4 <= end; ++k) {
        if (bytes[k] == 'P' && bytes[k + 1] == 'L' && bytes[k + 2] == 'T' && bytes[k + 3] == 'E') {
            p = k;
            break;
        }
    }
    // The chunk length lies in the four bytes before the tag and must be inside the range. This
    // also catches p = -1, when no tag was found.
    if (p < offset + 4) {
        marquee::reportPackDamage("the font picture has no palette to recolour");
    } else {
        const uint32_t chunk = uint32_t{bytes[p - 4]} << 24 | uint32_t{bytes[p - 3]} << 16 |
                               uint32_t{bytes[p - 2]} << 8 | bytes[p - 1];
        // Colours take three bytes each after the four-byte tag. With p = 37, a chunk of 48 and
        // index 2, the entry is at 47 and the checksum at 89; index 15 is the last that fits, as
        // 16 would need 51 bytes.
        const int64_t entry = p + 4 + 3 * int64_t{paletteIndex};
        const int64_t crcAt = p + 4 + int64_t{chunk};
        if (paletteIndex < 0 || 3 * int64_t{paletteIndex} + 3 > chunk || crcAt + 4 > end) {
            marquee::reportPackDamage("the font picture's palette is too short to recolour");
        } else {
            bytes[entry] = static_cast<uint8_t>(rgb >> 16);
            bytes[entry + 1] = static_cast<uint8_t>(rgb >> 8);
            bytes[entry + 2] = static_cast<uint8_t>(rgb);
            // A PNG checksum covers the tag and the data but not the length, hence the start at p
            // and the extra 4. Without the new value a decoder that checks it would reject the
            // picture.
            const uint32_t crc = crc32(bytes + p, int64_t{chunk} + 4);
            bytes[crcAt] = static_cast<uint8_t>(crc >> 24);
            bytes[crcAt + 1] = static_cast<uint8_t>(crc >> 16);
            bytes[crcAt + 2] = static_cast<uint8_t>(crc >> 8);
            bytes[crcAt + 3] = static_cast<uint8_t>(crc);
        }
    }
    java_lang_System::gc();
    return javax_microedition_lcdui_Image::createImage(png, offset, length);
}
