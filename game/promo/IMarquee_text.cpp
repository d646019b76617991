// The module's texts: lookup, glyph metrics, word wrap with its shared
// line table, break marks, the wrap of every shown text and the headline.
#include "game/promo/IMarquee.h"
#include "game/promo/IMarquee_helpers.h"
#include "game/shell/LiteralIds.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

using marquee::elementAt;
using marquee::join;
using marquee::lengthOf;
using marquee::literal;
using marquee::widthOf;

namespace {

// Looks up the module's texts, measures them with a glyph table and breaks them into lines.
// wrapToWidth marks where a text may break, has wrapText fill the shared line table and joins the
// cut lines with separators; wrapAllTexts runs this over the string table, strips the marks and
// stores the results back. The line table holds one result at a time, so it must be read before
// the next wrap. The headline is broken separately, in a string buffer, and set to null when
// refused.
constexpr uint16_t kSpace = 32;
constexpr uint16_t kMark = '|';
constexpr uint16_t kNewline = 10;

int32_t glyphWidth(int32_t c) {
    return IMarquee::getGlyphValue(c, IMarqueeStatics().glyphFieldWidth);
}

bool isFullwidthPunctuation(uint16_t c) {
    return c == 0xFF0C || c == 0xFF01 || c == 0xFF1F || c == 0xFF1B || c == 0xFF1A;
}

String* chosenLanguage() {
    IMarquee_Statics& s = IMarqueeStatics();
    return static_cast<String*>(elementAt(s.languageCodes, s.languageIndex));
}

String* bufferText(StringBuffer* buffer) {
    return buffer != nullptr ? buffer->toString() : literal(LiteralId::kEmpty);
}

}  // namespace

String* IMarquee::getString(int32_t textId) {
    String* text = static_cast<String*>(elementAt(IMarqueeStatics().strings, textId));
    return join({literal(LiteralId::kEmpty), text});
}

int32_t IMarquee::getGlyphValue(int32_t c, int32_t field) {
    IMarquee_Statics& s = IMarqueeStatics();
    auto* table = static_cast<ByteArray*>(s.glyphTable);
    // Records lie back to back, one for each character code. With 2 extra bytes a record is 6
    // bytes, so code 65 starts at byte 390 and needs a table of at least 396.
    const int32_t size = 4 + s.glyphExtraBytes;
    // A character past the table has no record: a glyph of no size.
    if (table == nullptr || c < 0 || field < 0 || field >= size ||
        int64_t{c} * size + size > table->m_length) {
        return 0;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(table->data()) + c * size;
    // With extra bytes present these two fields are 16-bit, low byte first: bytes 0x2C and 0x01
    // give 300.
    if (s.glyphExtraBytes != 0 && (field == s.glyphFieldX || field == s.glyphFieldY)) {
        return bytes[field] | bytes[field + 1] << 8;
    }
    return bytes[field];
}

// Walks the text with the line's width w, the last break position b and the width d since that
// break; an overflow ends the line at b and rescans from there. A word with no break before it
// runs past maxWidth until a space, mark or newline turns up.
ShortArray* IMarquee::wrapText(String* text, int32_t maxWidth, int32_t, bool honourMarks) {
    IMarquee_Statics& s = IMarqueeStatics();
    auto* table = static_cast<ShortArray*>(s.lineBreaks);
    if (table == nullptr) return nullptr;
    const int32_t length = text != nullptr ? text->length() : 0;
    const uint16_t* chars = text != nullptr ? text->chars() : nullptr;
    const int32_t capacity = table->m_length;
    // Element 0 is kept for the line count; each line then takes two, its end and its width. A
    // table of 7 elements holds 3 lines.
    int32_t t = 1;
    // Records a line; false once the table is full, which ends the wrap.
    auto record = [&](int32_t end, int32_t width) {
        if (t + 1 >= capacity) return false;
        table->data()[t] = static_cast<int16_t>(end);
        table->data()[t + 1] = static_cast<int16_t>(width);
        t += 2;
        return true;
    };
    const int32_t space = glyphWidth(kSpace);
    // Both widths are 16-bit, as the device's were.
    int16_t w = 0;
    int16_t d = 0;
    bool canBreak = false;
    int32_t b = 0;
    bool full = false;
    auto trimSpacesBack = [&](int32_t from) {
        for (int32_t k = from; k >= 0 && chars[k] == kSpace; --k) w = static_cast<int16_t>(w - space);
    };
    int32_t i = 0;
    while (i < length && !full) {
        const uint16_t c = chars[i];
        if (c == kNewline) {
            // The recorded end is the newline's own index, so whoever cuts the lines has to step
            // over it.
            full = !record(i, w);
            w = 0;
            d = 0;
            canBreak = false;
            ++i;
        } else if (c == kMark) {
            // A bar that is not honoured ends the scan; the line so far, if it has any width, is
            // still recorded with the full text length as its end.
            if (!honourMarks) break;
            w = static_cast<int16_t>(w + glyphWidth(kMark));
            b = i;
            canBreak = true;
            d = 0;
            if (w > maxWidth) {
                canBreak = false;
                full = !record(i, w);
                w = 0;
                continue;  // the mark again, as the first character of the next line
            }
            ++i;
        } else if (c == kSpace) {
            const bool earlierBreak = canBreak;
            const int32_t previous = b;
            const int16_t sinceBreak = d;
            w = static_cast<int16_t>(w + space);
            d = 0;
            b = i;
            canBreak = true;
            const int32_t lastAdvance =
                i == length - 2 ? glyphWidth(chars[length - 1]) + s.charSpacingAdjust : 0;
            if (i == length - 2 && earlierBreak && w + lastAdvance > maxWidth) {
                // A one-character last word would stand alone: the word
                // before it moves down with it.
                w = static_cast<int16_t>(w - space - sinceBreak);
                trimSpacesBack(previous);
                full = !record(previous + 1, w);
                w = 0;
                // Kept off so that this same space, met again on the new line, does not send the
                // scan back once more.
                canBreak = false;
                b = previous;
                i = previous + 1;
            } else if (w > maxWidth) {
                canBreak = false;
                // The spaces stay with the line they end: their width is taken off, but the
                // recorded end lies after them, at the next line's first character.
                trimSpacesBack(b);
                int32_t e = b;
                while (e < length && chars[e] == kSpace) ++e;
                full = !record(e, w);
                w = 0;
                i = e;
            } else {
                ++i;
            }
        } else {
            const int32_t advance = glyphWidth(c) + s.charSpacingAdjust;
            w = static_cast<int16_t>(w + advance);
            d = static_cast<int16_t>(d + advance);
            if (w > maxWidth && canBreak) {
                canBreak = false;
                trimSpacesBack(b);
                // w - d is the width up to the break. d needs no reset, as it is used only while
                // canBreak is set, and whatever sets canBreak also zeroes d.
                full = !record(b + 1, w - d);
                w = 0;
                i = b + 1;
            } else {
                ++i;
            }
        }
    }
    // A text ending in a newline has w at 0 here and gets no extra empty line; an empty text gets
    // a count of 0.
    if (w != 0 && !full) record(length, w);
    table->data()[0] = static_cast<int16_t>((t - 1) / 2);
    return table;
}

// Adds places to break besides the spaces: code 8 becomes a mark, and a mark follows fullwidth
// punctuation. Newlines turn into spaces, so they no longer force a line. If the buffer cannot be
// made, the text comes back unmarked.
String* IMarquee::insertLineBreakMarks(String* text, int32_t) {
    if (text == nullptr) return nullptr;
    const int32_t length = text->length();
    auto* out = ObjectRuntime::make<StringBuffer>(length + 8);
    if (out == nullptr) return text;
    bool broken = false;
    for (int32_t i = 0; i < length; ++i) {
        const uint16_t c = text->chars()[i];
        if (c == 8) {
            out->append(static_cast<uint16_t>(kMark));
        } else if (c == kNewline) {
            out->append(static_cast<uint16_t>(kSpace));
        } else {
            out->append(c);
            if (isFullwidthPunctuation(c)) out->append(static_cast<uint16_t>(kMark));
        }
    }
    String* marked = out->toString();
    for (int32_t i = 0; marked != nullptr && i < marked->length(); ++i) {
        const uint16_t c = marked->chars()[i];
        if (c == kMark || c == kSpace) broken = true;
    }
    if (marked != nullptr && !broken && marked->length() > 5 &&
        marquee::sameText(chosenLanguage(), literal(LiteralId::kPromoSplitLanguage))) {
        // Half rounds down: 9 characters are split 4 and 5 around the literal.
        const int32_t half = marked->length() / 2;
        return join({marked->substring(0, half), literal(LiteralId::kPromoSplit), marked->substring(half)});
    }
    return marked;
}

String* IMarquee::removeLineBreakMarks(String* text) {
    if (text == nullptr) return nullptr;
    auto* out = ObjectRuntime::make<StringBuffer>(text->length());
    if (out == nullptr) return text;
    for (int32_t i = 0; i < text->length(); ++i) {
        const uint16_t c = text->chars()[i];
        if (c != kMark) out->append(c);
    }
    return out->toString();
}

// Rebuilds the text from the recorded line ends. With maxLines 2, reaching a third line returns
// the first two and drops the rest.
String* IMarquee::wrapToWidth(String* text, int32_t width, int32_t maxLines, bool withMarks) {
    String* result = literal(LiteralId::kEmpty);
    if (text == nullptr) return result;
    if (withMarks) text = insertLineBreakMarks(text, width);
    if (text == nullptr) return result;
    wrapText(text, width, 0, withMarks);
    // The line table is shared: copy it before anything else wraps.
    auto* table = static_cast<ShortArray*>(IMarqueeStatics().lineBreaks);
    const int32_t lines = table->data()[0];
    int32_t ends[kMaxWrappedLines];
    for (int32_t k = 0; k < lines && k < kMaxWrappedLines; ++k) {
        // Ends are stored in 16 signed bits; read unsigned, position 40000 does not come out as
        // -25536.
        ends[k] = static_cast<uint16_t>(table->data()[2 * k + 1]);
    }
    const int32_t length = text->length();
    auto* out = ObjectRuntime::make<StringBuffer>(length + 8);
    if (out == nullptr) return result;
    int32_t start = 0;
    int32_t counted = 0;
    for (int32_t k = 0; k < lines && k < kMaxWrappedLines; ++k) {
        if (start != 0) {
            String* trimmed = out->toString()->trim();
            out->setLength(0);
            out->append(trimmed);
            if (++counted >= maxLines) return out->toString();
            out->append(literal(LiteralId::kPromoLineSeparator));
        }
        const int32_t end = ends[k] < length ? ends[k] : length;
        if (end > start) out->append(text->substring(start, end));
        start = end;
        if (start != length && text->chars()[start] == kNewline) start += 1;
    }
    return out->toString();
}

// Puts the wrapped texts back into the string table, so getString returns them already broken. The
// widths depend on images, screen size and list keys, which must be in place first.
void IMarquee::wrapAllTexts() {
    IMarquee_Statics& s = IMarqueeStatics();
    const int32_t W = s.screenWidth;
    const int32_t a = widthOf(marquee::uiImage(5));
    // A screen 240 x 320 with an image 20 wide gives 180; one 320 x 240 gives 260 less another 10,
    // so 250.
    int32_t c = W - 3 * a;
    if (W > s.screenHeight) c -= a / 2;
    const int32_t m = W / 100;
    // A list without keys has no row image: no room is kept for one.
    const int32_t g = widthOf(elementAt(elementAt(s.listImages, s.currentList), 0));
    const int32_t m0 = lengthOf(s.list0Keys);
    const int32_t m1 = lengthOf(s.list1Keys);
    const int32_t count = lengthOf(s.strings);
    for (int32_t i = 0; i < count; ++i) {
        auto* text = static_cast<String*>(elementAt(s.strings, i));
        if (text == nullptr) continue;
        const bool taken = i < s.uiText0 || i == s.uiText1 || i == s.uiText2 || i == s.uiText4 ||
                           i == s.textLinkButton ||
                           (i >= s.list0FirstText && i < s.list1FirstText + m1);
        if (!taken) continue;
        // The text of a one-key list gets no row width; unless a later case picks it, it is
        // wrapped to the full screen in three lines.
        const bool row0 = m0 > 1 && i >= s.list0FirstText && i < s.list0FirstText + m0;
        const bool row1 = m1 > 1 && i >= s.list1FirstText && i < s.list1FirstText + m1;
        int32_t width = W;
        int32_t lines = 3;
        if (row0 || row1 || i == s.uiText1) {
            width = c - g - 2 * m;
        } else if (i == s.uiText2 || i == s.uiText4 || i == s.textLinkButton) {
            width = W - 2 * widthOf(marquee::uiImage(12)) - 8;
            lines = 2;
        } else if (i == s.uiText0 - 1) {
            Object* linkImage = elementAt(s.slotImages, s.slotLink);
            width = linkImage != nullptr ? widthOf(linkImage) >> 1 : W;
        }
        String* wrapped = removeLineBreakMarks(wrapToWidth(text, width, lines, true));
        Array::storeReference(static_cast<ObjectArray*>(s.strings), i, wrapped);
    }
}

// Rebuilds the headline in upper case with its line breaks. One that is empty, holds a character
// outside the accepted ranges or has nowhere to break becomes null.
void IMarquee::wrapToTwoLines() {
    IMarquee_Statics& s = IMarqueeStatics();
    auto* headline = static_cast<String*>(s.headline);
    if (headline == nullptr) return;
    if (headline->length() == 0) {
        s.headline = nullptr;
        return;
    }
    headline = headline->toUpperCase();
    s.headline = headline;
    auto* r = ObjectRuntime::make<StringBuffer>(headline->length() + 8);
    if (r == nullptr) return;
    int32_t w = 0;
    // n counts the lines; p is the position in r of the last space and wp the width up to and
    // including it. A p of 0 also stands for no space yet.
    int32_t n = 1;
    int32_t p = 0;
    int32_t wp = 0;
    const int32_t length = headline->length();
    for (int32_t i = 0; i < length; ++i) {
        const uint16_t c = headline->chars()[i];
        bool lineBreak = false;
        if ((c >= 32 && c <= 122) || c == 130) {
            const uint16_t next = i + 1 < length ? headline->chars()[i + 1] : 0;
            // A backslash followed by n is a break too; toUpperCase has already made it N, and i
            // skips that second character.
            if (c == '\\' && (next == 'n' || next == 'N')) {
                lineBreak = true;
                ++i;
            } else {
                r->append(c);
                w += glyphWidth(c);
                if (c == kSpace) {
                    p = r->length() - 1;
                    wp = w;
                }
            }
        } else if (c == kNewline) {
            lineBreak = true;
        } else {
            s.headline = nullptr;
            return;
        }
        // Breaks before anything was appended are dropped. An explicit break that brings n to 3
        // gives the headline up.
        if (lineBreak && r->length() != 0) {
            if (++n == 3) {
                s.headline = nullptr;
                return;
            }
            r->append(static_cast<uint16_t>(kNewline));
            w = 0;
        }
        if (w >= s.screenWidth) {
            if (n >= 3) {
                s.headline = nullptr;
                return;
            }
            if (p == i) {
                r->append(literal(LiteralId::kPromoLineSeparator));
                w = 0;
            } else if (p == 0) {
                s.headline = nullptr;
                return;
            } else {
                // The separator replaces the space at p and the rest moves to the new line: w 130
                // with wp 100 leaves 30.
                String* so = r->toString();
                String* rebuilt = join({so->substring(0, p), literal(LiteralId::kPromoLineSeparator),
                                        so->substring(p + 1)});
                r->setLength(0);
                r->append(rebuilt);
                w -= wp;
            }
            n += 1;
        }
    }
    String* result = bufferText(r);
    s.headline = isStringUsable(result, 7) ? result : nullptr;
}
