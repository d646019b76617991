/*
 * Draws in software: fills, text and stretch blits write straight into the pixels of a DIB section
 * or of the virtual device's 16-bit screen. Drawing calls go through withTarget, which lends a
 * Surface to their lambda; the Surface hides row order and pixel format. Handles point to structs
 * that start with a GdiKind, so an untyped handle can be told apart at run time. A bitmap counts
 * the contexts it is selected into and can be deleted when that count is zero, so its contexts
 * must go first or select another bitmap. The font face is one process-wide setting, shared by
 * measuring and drawing.
 */
#include "wince/Gdi.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "wince/Stretch.h"
#include "wince/SystemFont.h"
#include "wince/TargetClones.h"
#include "wince/VirtualDevice.h"

namespace {

// The tag must stay the first member of each object struct, because kindOf reads it from the
// handle's first bytes.
enum class GdiKind : uint32_t { Font = 0x464F4E54, Bitmap = 0x4249544D, Brush = 0x42525348 };

// Raised by newContext and CreateDIBSection, lowered by ReleaseDC, DeleteDC and DeleteObject. The
// static stock objects are not counted.
std::atomic<int> g_liveObjects{0};
// GetDC does not look at this flag, so window contexts can still be made while it is set.
std::atomic<bool> g_failAllocations{false};
std::atomic<wince::SystemFontFace> g_face{wince::SystemFontFace::DejaVuSans};

// Looked up anew by each text call, so a change of face also reaches contexts that exist already.
// Text measured before a change may not match what is drawn after it.
wince::SystemFont& currentFace() {
    return g_face.load() == wince::SystemFontFace::Boxes ? wince::SystemFont::boxes()
                                                         : wince::SystemFont::dejaVuSans();
}

// Any negative count, not just -1, scans to the terminator. A count of zero or more is taken as it
// is, so a 0 inside the text does not end it.
int textLength(LPCWSTR text, int count) {
    if (text == nullptr) return 0;
    if (count >= 0) return count;
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// Sets count 32-bit pixels from p on, eight a store: text bitmaps are filled
// whole before their text is drawn.
IRONFALL_AVX2_CLONES void fillWords32(uint8_t* p, size_t count, uint32_t pixel) {
    using Eight = uint32_t __attribute__((vector_size(32)));
    const Eight eight = {pixel, pixel, pixel, pixel, pixel, pixel, pixel, pixel};
    uint8_t* const end = p + count * 4;
    // memcpy lets the store go to an address that is not a multiple of 32. With 11 pixels, one
    // store covers eight and the loop below writes the other three.
    for (; p + 32 <= end; p += 32) memcpy(p, &eight, 32);
    for (; p < end; p += 4) memcpy(p, &pixel, 4);
}

// Writes 32-bit pixels x to count - 1 of the row at p: ink where mask has a
// one (bit x, lowest first), background elsewhere.
void maskedRow32Plain(uint8_t* p, const uint64_t* mask, int x, int count, uint32_t ink,
                      uint32_t background) {
    for (; x < count; ++x) {
        // Bit 70 of the row, for example, is bit 6 of mask word 1.
        const uint32_t pixel = (mask[x >> 6] >> (x & 63)) & 1 ? ink : background;
        memcpy(p + static_cast<size_t>(x) * 4, &pixel, 4);
    }
}

#if defined(__x86_64__)
// Compiled for AVX2 whatever the build's target is, so it may run only after cpuHasAvx2 has said
// yes.
__attribute__((target("avx2"))) void maskedRow32Avx2(uint8_t* p, const uint64_t* mask, int count,
                                                     uint32_t ink, uint32_t background) {
    // Each lane tests one bit of the eight. With bits 0b101, lanes 0 and 2 compare equal and
    // become all ones, so the blend takes ink there and background in the other six.
    const __m256i lanes = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i inks = _mm256_set1_epi32(static_cast<int>(ink));
    const __m256i backgrounds = _mm256_set1_epi32(static_cast<int>(background));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        // x is a multiple of 8 here, so the eight bits never straddle two mask words.
        const int eight = static_cast<int>((mask[x >> 6] >> (x & 63)) & 0xFF);
        const __m256i set =
            _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(eight), lanes), lanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + static_cast<size_t>(x) * 4),
                            _mm256_blendv_epi8(backgrounds, inks, set));
    }
    // The last count % 8 pixels, continuing at x.
    maskedRow32Plain(p, mask, x, count, ink, background);
}
#endif

// Bit 0 of mask belongs to the pixel at p, wherever that lies in the surface's row.
void maskedRow32(uint8_t* p, const uint64_t* mask, int count, uint32_t ink, uint32_t background) {
#if defined(__x86_64__)
    if (cpuHasAvx2()) return maskedRow32Avx2(p, mask, count, ink, background);
#endif
    maskedRow32Plain(p, mask, 0, count, ink, background);
}

// Pixels of a bitmap or of the screen for the length of one call.
struct Surface {
    // Borrowed from the bitmap or the screen; a Surface frees nothing.
    uint8_t* bits;
    int width;
    int height;
    int stride;  // bytes per row
    int bitsPerPixel;
    bool topDown;

    uint8_t* row(int y) const {
        // Bottom-up surfaces store the last row first: with height 10, y 0 is stored row 9. y must
        // already lie in [0, height), as nothing is checked here.
        const int r = topDown ? y : height - 1 - y;
        return bits + static_cast<size_t>(r) * static_cast<size_t>(stride);
    }
    // As 0x00BBGGRR.
    COLORREF get(int x, int y) const {
        if (bitsPerPixel == 16) {
            uint16_t v;
            memcpy(&v, row(y) + static_cast<size_t>(x) * 2, 2);
            // The low bits of each channel come back as zero, so white 0xFFFF reads as 248, 252,
            // 248. pixelOf drops the same bits, which makes a 16-bit pixel survive get and set
            // unchanged.
            return RGB(static_cast<BYTE>((v >> 11) << 3), static_cast<BYTE>(((v >> 5) & 0x3F) << 2),
                       static_cast<BYTE>((v & 0x1F) << 3));
        }
        uint32_t v;
        memcpy(&v, row(y) + static_cast<size_t>(x) * 4, 4);
        // Pixels hold red in bits 16 to 23 while a COLORREF holds it in the lowest byte, hence the
        // swap. The top byte is dropped.
        return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
    }
    // The pixel of c (0x00BBGGRR) in this surface's format.
    uint32_t pixelOf(COLORREF c) const {
        const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        // RGB(255, 128, 0) gives 0xF800 | 0x0400 = 0xFC00 in 16 bits and 0xFF8000 in 32.
        return bitsPerPixel == 16 ? (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3) : r << 16 | g << 8 | b;
    }
    // Takes the row's start so that loops along a row work out its address once. x counts from the
    // surface's left edge.
    void put(uint8_t* rowStart, int x, uint32_t pixel) const {
        if (bitsPerPixel == 16) {
            const uint16_t v = static_cast<uint16_t>(pixel);
            memcpy(rowStart + static_cast<size_t>(x) * 2, &v, 2);
        } else {
            memcpy(rowStart + static_cast<size_t>(x) * 4, &pixel, 4);
        }
    }
    void set(int x, int y, COLORREF c) const { put(row(y), x, pixelOf(c)); }
    // Columns [left, right) of row y in pixel.
    void fillRow(int y, int left, int right, uint32_t pixel) const {
        uint8_t* start = row(y);
        // Writing through a uint16_t pointer needs an even address; an odd one falls through to
        // put, which copies bytes.
        if (bitsPerPixel == 16 && reinterpret_cast<uintptr_t>(start) % 2 == 0) {
            auto* p = reinterpret_cast<uint16_t*>(start);
            std::fill(p + left, p + right, static_cast<uint16_t>(pixel));
        } else if (bitsPerPixel == 32) {
            // A clipped-away rectangle can have right below left, and the cast to size_t would
            // turn that into a huge count.
            if (right > left)
                fillWords32(start + static_cast<size_t>(left) * 4,
                            static_cast<size_t>(right - left), pixel);
        } else {
            for (int x = left; x < right; ++x) put(start, x, pixel);
        }
    }
};

}  // namespace

// Holds no face or size: text calls require a selected font but take their glyphs from
// currentFace.
struct HFONT__ {
    GdiKind kind;
};

struct HBRUSH__ {
    GdiKind kind;
    COLORREF color;
};

struct HBITMAP__ {
    GdiKind kind;
    int width;
    int height;
    bool topDown;
    int bitsPerPixel;
    int stride;
    int selections;  // contexts that have it selected
    // Allocated by CreateDIBSection, which also hands the pointer to its caller, and freed by
    // DeleteObject. The caller's pointer ends with the bitmap.
    void* bits;

    Surface surface() {
        return Surface{static_cast<uint8_t*>(bits), width, height, stride, bitsPerPixel, topDown};
    }
};

struct HDC__ {
    HFONT font;
    // Null until a bitmap is selected, and always null in a window context.
    HBITMAP bitmap;
    COLORREF textColor;
    COLORREF bkColor;
    int bkMode;
    int stretchMode;
    bool window;  // draws on the screen
};

namespace {

HFONT__ g_systemFont{GdiKind::Font};
HBRUSH__ g_blackBrush{GdiKind::Brush, RGB(0, 0, 0)};

// object must not be null; callers check that first.
GdiKind kindOf(HGDIOBJ object) {
    GdiKind kind;
    memcpy(&kind, object, sizeof kind);
    return kind;
}

// ReleaseDC or DeleteDC must take the context back, depending on window.
HDC newContext(bool window) {
    ++g_liveObjects;
    return new HDC__{&g_systemFont, nullptr, RGB(0, 0, 0), RGB(255, 255, 255), OPAQUE,
                     COLORONCOLOR, window};
}

// Runs f on the context's pixels; false when it has none. Drawing on the
// screen makes a new frame when present is set.
template <class F>
bool withTarget(HDC dc, bool present, F&& f) {
    if (dc->window) {
        wince::VirtualDevice::instance().withScreen(
            [&](uint16_t* pixels, int width, int height) {
                // The screen is handed over as RGB565, top row first, with no padding between
                // rows. The pixels are for use inside the callback.
                f(Surface{reinterpret_cast<uint8_t*>(pixels), width, height, width * 2, 16, true});
            },
            present);
        return true;
    }
    // A memory context without a bitmap never runs f, and the drawing call reports failure.
    if (dc->bitmap == nullptr) return false;
    f(dc->bitmap->surface());
    return true;
}

}  // namespace

HDC CreateCompatibleDC(HDC) {
    if (g_failAllocations) return nullptr;
    return newContext(false);
}

HDC GetDC(HWND) {
    return newContext(true);
}

// Takes window contexts only, as DeleteDC takes memory contexts only. The wrong kind is refused
// and stays alive and counted.
int ReleaseDC(HWND, HDC dc) {
    if (dc == nullptr || !dc->window) return 0;
    delete dc;
    --g_liveObjects;
    return 1;
}

BOOL DeleteDC(HDC dc) {
    if (dc == nullptr || dc->window) return FALSE;
    // Without this the bitmap would count as selected for good and DeleteObject would keep
    // refusing it.
    if (dc->bitmap) --dc->bitmap->selections;
    delete dc;
    --g_liveObjects;
    return TRUE;
}

HGDIOBJ GetStockObject(int object) {
    switch (object) {
        case SYSTEM_FONT: return &g_systemFont;
        case BLACK_BRUSH: return &g_blackBrush;
        default: return nullptr;
    }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (dc == nullptr || object == nullptr) return nullptr;
    switch (kindOf(object)) {
        case GdiKind::Font: {
            HFONT previous = dc->font;
            dc->font = static_cast<HFONT>(object);
            return previous;
        }
        case GdiKind::Bitmap: {
            if (dc->window) return nullptr;
            // The first bitmap selected into a context returns null although it succeeded. Passing
            // that null back does nothing, so the bitmap stays selected until another replaces it
            // or DeleteDC runs.
            HBITMAP previous = dc->bitmap;
            if (previous) --previous->selections;
            dc->bitmap = static_cast<HBITMAP>(object);
            // Selecting the same bitmap again lowers and then raises its count, which leaves it
            // unchanged.
            ++dc->bitmap->selections;
            return previous;
        }
        // Brushes are never selected; FillRect takes its brush as an argument.
        case GdiKind::Brush: return nullptr;
    }
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (object == nullptr) return FALSE;
    // Fonts and brushes are static objects, so deleting one reports success and changes nothing.
    if (kindOf(object) != GdiKind::Bitmap) return TRUE;
    auto* bitmap = static_cast<HBITMAP>(object);
    // Freeing it now would leave a context pointing at freed pixels.
    if (bitmap->selections > 0) return FALSE;
    free(bitmap->bits);
    delete bitmap;
    --g_liveObjects;
    return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    if (dc == nullptr || metrics == nullptr || dc->font == nullptr) return FALSE;
    wince::SystemFont& face = currentFace();
    if (!face.available()) return FALSE;
    *metrics = TEXTMETRICW{};
    metrics->tmHeight = face.height();
    metrics->tmAscent = face.ascent();
    metrics->tmDescent = face.descent();
    // The advance of 'x' stands for the average width; no average is computed.
    metrics->tmAveCharWidth = face.glyph(u'x').advance;
    metrics->tmMaxCharWidth = face.maxAdvance();
    metrics->tmWeight = 400;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFFFC;
    metrics->tmDefaultChar = 0x20;
    metrics->tmBreakChar = 0x20;
    return TRUE;
}

// Measures the whole text, and counts in fit how many leading characters stay within maxExtent.
// With the box face, three characters and maxExtent 20 give extents 8, 16, 24, a fit of 2 and a
// width of 24. Unlike in DrawTextW, a negative count fails.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT extents,
                           LPSIZE size) {
    if (dc == nullptr || size == nullptr || dc->font == nullptr || count < 0) return FALSE;
    if (text == nullptr && count > 0) return FALSE;
    wince::SystemFont& face = currentFace();
    if (!face.available()) return FALSE;
    int64_t width = 0;
    int fitting = 0;
    for (int i = 0; i < count; ++i) {
        width += face.glyph(text[i]).advance;
        if (extents) extents[i] = static_cast<int>(width);
        if (width <= maxExtent) fitting = i + 1;
    }
    if (fit) *fit = fitting;
    size->cx = static_cast<LONG>(width);
    size->cy = face.height();
    return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    // Cleared first, so that each failure below leaves the caller a null pointer.
    if (bits) *bits = nullptr;
    if (info == nullptr || bits == nullptr || usage != DIB_RGB_COLORS || g_failAllocations) {
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // INT32_MIN is refused because its negation below would overflow. The limits of 16384 on both
    // sides keep the stride within 65536 bytes and the stride's arithmetic within int.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biWidth <= 0 ||
        h.biHeight == 0 || h.biHeight == INT32_MIN || h.biWidth > 16384) {
        return nullptr;
    }
    if (h.biBitCount == 16) {
        // Only the RGB565 masks, which follow the header.
        if (h.biCompression != BI_BITFIELDS) return nullptr;
        DWORD masks[3];
        memcpy(masks, reinterpret_cast<const uint8_t*>(info) + sizeof(BITMAPINFOHEADER),
               sizeof masks);
        if (masks[0] != 0xF800 || masks[1] != 0x07E0 || masks[2] != 0x001F) return nullptr;
    } else if (h.biBitCount != 32 || h.biCompression != BI_RGB) {
        return nullptr;
    }
    // A negative height marks a top-down bitmap; its sign is kept as topDown.
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (height > 16384) return nullptr;
    // Rounds up to a multiple of 4: a 16-bit row of 3 pixels takes 6 bytes and gets 8. Rows of
    // 32-bit pixels are multiples already.
    const int stride = (h.biWidth * h.biBitCount / 8 + 3) & ~3;
    void* pixels = calloc(static_cast<size_t>(stride) * static_cast<size_t>(height), 1);
    if (pixels == nullptr) return nullptr;
    // Counted only once the pixels exist, so the failures above need no undoing.
    ++g_liveObjects;
    *bits = pixels;
    return new HBITMAP__{GdiKind::Bitmap, h.biWidth, height, h.biHeight < 0, h.biBitCount, stride,
                         0, pixels};
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    // No colour of the form 0x00BBGGRR has this value, so it can mark failure.
    if (dc == nullptr) return 0xFFFFFFFF;
    const COLORREF previous = dc->textColor;
    // Kept as a COLORREF and turned into a pixel at drawing time, since the target's format
    // depends on what is selected then.
    dc->textColor = color;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    if (dc == nullptr) return 0xFFFFFFFF;
    const COLORREF previous = dc->bkColor;
    dc->bkColor = color;
    return previous;
}

int SetBkMode(HDC dc, int mode) {
    if (dc == nullptr || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

// The mode is stored and given back, but StretchBlt does not read it.
int SetStretchBltMode(HDC dc, int mode) {
    if (dc == nullptr || mode <= 0) return 0;
    const int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return previous;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (dc == nullptr || rect == nullptr || brush == nullptr || kindOf(brush) != GdiKind::Brush)
        return 0;
    return withTarget(dc, true, [&](const Surface& s) {
        // right and bottom are exclusive: a rectangle from -5 to 10 fills columns 0 to 9.
        const int left = std::max<LONG>(rect->left, 0), top = std::max<LONG>(rect->top, 0);
        const int right = std::min<LONG>(rect->right, s.width);
        const int bottom = std::min<LONG>(rect->bottom, s.height);
        const uint32_t pixel = s.pixelOf(brush->color);
        for (int y = top; y < bottom; ++y) s.fillRow(y, left, right, pixel);
    }) ? 1 : 0;
}

namespace {

// Background and text of a 32-bit target in one pass: each row's glyph bits
// gathered first, then every pixel of [left, right) written once. False,
// with nothing written, when a glyph is too wide for row bits.
bool inkByRowMasks(const Surface& s, wince::SystemFont& face, LPCWSTR text, int n, int64_t pen,
                   int64_t baseline, RECT box, uint32_t ink, uint32_t background) {
    // An empty box counts as done. Past this point count and rows are positive.
    if (box.left >= box.right || box.top >= box.bottom) return true;
    const int count = box.right - box.left;
    // One word more than the bits need, because a glyph that crosses a word boundary also writes
    // m[1]. A box 64 wide gets two words, and a glyph at offset 60 may touch the second.
    const size_t words = static_cast<size_t>(count + 63) / 64 + 1;
    const size_t rows = static_cast<size_t>(box.bottom - box.top);
    // All glyphs are checked before anything is written, so that after false the caller can start
    // over with its slower path.
    for (int i = 0; i < n; ++i)
        if (face.glyph(text[i]).width > 64) return false;
    std::vector<uint64_t> masks(words * rows);
    for (int i = 0; i < n && pen < box.right; ++i) {
        const wince::SystemFont::Glyph& g = face.glyph(text[i]);
        const int64_t first = pen + g.left;
        // The glyph's columns [from, to) that lie in the box. With box.left 10, first 7 and a
        // width of 6, from is 3 and to is 6, and the offset below becomes 0.
        const int from = static_cast<int>(std::clamp<int64_t>(box.left - first, 0, g.width));
        const int to = static_cast<int>(std::clamp<int64_t>(box.right - first, 0, g.width));
        // Moved before the skip, so a glyph that is clipped away still takes up its width.
        pen += g.advance;
        if (from >= to) continue;
        const size_t offset = static_cast<size_t>(first + from - box.left);
        const int shift = static_cast<int>(offset & 63);
        for (int gy = 0; gy < g.rows; ++gy) {
            const int64_t y = baseline - g.top + gy;
            if (y < box.top || y >= box.bottom) continue;
            uint64_t bits = g.rowBits[static_cast<size_t>(gy)] >> from;
            // Bit 0 is now column from; this cuts off the columns at and beyond to. A full 64
            // columns need no cut, and shifting by 64 would be undefined.
            if (to - from < 64) bits &= (uint64_t{1} << (to - from)) - 1;
            uint64_t* m = masks.data() + static_cast<size_t>(y - box.top) * words + (offset >> 6);
            // OR keeps the ink of glyphs that overlap.
            m[0] |= bits << shift;
            // The bits pushed out of the first word: with shift 60, an 8-column glyph leaves four
            // in m[0] and four here. Shift 0 is left out because a shift by 64 is undefined.
            if (shift != 0) m[1] |= bits >> (64 - shift);
        }
    }
    for (size_t r = 0; r < rows; ++r) {
        // Mask bit 0 is column box.left, so the row pointer has to start there too.
        uint8_t* start = s.row(box.top + static_cast<int>(r)) + static_cast<size_t>(box.left) * 4;
        maskedRow32(start, masks.data() + r * words, count, ink, background);
    }
    return true;
}

}  // namespace

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    if (dc == nullptr || rect == nullptr || dc->font == nullptr) return 0;
    wince::SystemFont& face = currentFace();
    if (!face.available()) return 0;
    // Null text has length 0, so in OPAQUE mode the background is still filled.
    const int n = textLength(text, count);
    const bool drawn = withTarget(dc, true, [&](const Surface& s) {
        const int left = std::max<LONG>(rect->left, 0);
        const int top = std::max<LONG>(rect->top, 0);
        const int right = std::min<LONG>(rect->right, s.width);
        const int bottom = std::min<LONG>(rect->bottom, s.height);
        const uint32_t ink = s.pixelOf(dc->textColor);
        // Starts from the unclipped edge, so text that begins left of the surface is cut off, not
        // moved.
        int64_t pen = rect->left;
        if (format & DT_CENTER) {
            int64_t width = 0;
            for (int i = 0; i < n; ++i) width += face.glyph(text[i]).advance;
            // Box-face text of three characters is 24 wide, so in a rectangle from 0 to 100 it
            // starts at 38. Text wider than the rectangle sticks out on both sides and is clipped:
            // 24 in a width of 10 starts 7 to the left.
            pen = int64_t{rect->left} + (int64_t{rect->right} - rect->left - width) / 2;
        }
        const int64_t baseline = int64_t{rect->top} + face.ascent();
        if (dc->bkMode == OPAQUE) {
            const uint32_t background = s.pixelOf(dc->bkColor);
            if (s.bitsPerPixel == 32 && inkByRowMasks(s, face, text, n, pen, baseline,
                                                      {left, top, right, bottom}, ink, background))
                return;
            // Has to come before the glyphs, which it would otherwise cover.
            for (int y = top; y < bottom; ++y) s.fillRow(y, left, right, background);
        }
        // Writes ink alone, over the fill above or, in TRANSPARENT mode, over what the target
        // already holds.
        for (int i = 0; i < n && pen < right; ++i) {
            const wince::SystemFont::Glyph& g = face.glyph(text[i]);
            // The glyph's columns inside [left, right).
            const int64_t first = pen + g.left;
            const int from = static_cast<int>(std::clamp<int64_t>(left - first, 0, g.width));
            const int to = static_cast<int>(std::clamp<int64_t>(right - first, 0, g.width));
            for (int gy = 0; gy < g.rows && from < to; ++gy) {
                const int64_t y = baseline - g.top + gy;
                if (y < top || y >= bottom) continue;
                uint8_t* rowStart = s.row(static_cast<int>(y));
                const auto column = [&](int gx) { return static_cast<int>(first + gx); };
                // A glyph without row bits is drawn from its ink bytes further down.
                if (!g.rowBits.empty()) {
                    // Only the inked columns of [from, to), lowest first.
                    uint64_t bits = g.rowBits[static_cast<size_t>(gy)] >> from;
                    if (to - from < 64) bits &= (uint64_t{1} << (to - from)) - 1;
                    // The address of column from, which bit 0 of bits stands for.
                    uint8_t* const at = rowStart + static_cast<size_t>(column(from)) *
                                                       static_cast<size_t>(s.bitsPerPixel / 8);
                    if (s.bitsPerPixel == 32) {
                        // Each step draws the lowest set bit and clears it: 0b10100 writes columns
                        // 2 and 4 and then stops.
                        for (; bits != 0; bits &= bits - 1)
                            memcpy(at + size_t(__builtin_ctzll(bits)) * 4, &ink, 4);
                    } else {
                        const uint16_t ink16 = static_cast<uint16_t>(ink);
                        for (; bits != 0; bits &= bits - 1)
                            memcpy(at + size_t(__builtin_ctzll(bits)) * 2, &ink16, 2);
                    }
                    continue;
                }
                // One byte per pixel, rows g.width bytes apart without padding.
                const uint8_t* inkRow = g.ink.data() + static_cast<size_t>(gy * g.width);
                if (s.bitsPerPixel == 32) {
                    for (int gx = from; gx < to; ++gx) {
                        if (inkRow[gx]) memcpy(rowStart + size_t(column(gx)) * 4, &ink, 4);
                    }
                } else {
                    for (int gx = from; gx < to; ++gx) {
                        if (inkRow[gx]) s.put(rowStart, column(gx), ink);
                    }
                }
            }
            pen += g.advance;
        }
    });
    // The face's height even when clipping left nothing to see; 0 when the context has no bitmap.
    return drawn ? face.height() : 0;
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    if (destination == nullptr || source == nullptr || source->bitmap == nullptr ||
        rop != SRCCOPY || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return FALSE;
    const Surface from = source->bitmap->surface();
    // The source rectangle must lie wholly inside its bitmap, while the destination is clipped.
    // The sums are 64-bit so that large arguments cannot wrap past the test.
    if (sourceX < 0 || sourceY < 0 || int64_t{sourceX} + sourceWidth > from.width ||
        int64_t{sourceY} + sourceHeight > from.height)
        return FALSE;
    return withTarget(destination, true, [&](const Surface& to) {
        // The part of the destination inside its surface, and the source
        // rectangle that maps onto it.
        const int firstX = std::max(x, 0), endX = std::min(x + width, to.width);
        const int firstY = std::max(y, 0), endY = std::min(y + height, to.height);
        if (firstX >= endX || firstY >= endY) return;
        // stretchNearest is given whole rectangles and one pixel size, so a clipped blit or a
        // change of format takes the loop below.
        if (to.bitsPerPixel == from.bitsPerPixel && firstX == x && endX == x + width &&
            firstY == y && endY == y + height) {
            const int bytes = to.bitsPerPixel / 8;
            // Both pointers start at the top row of their rectangle. In a bottom-up surface the
            // next row down lies at a lower address, hence the negative stride.
            const int64_t fromStride = from.topDown ? from.stride : -int64_t{from.stride};
            const int64_t toStride = to.topDown ? to.stride : -int64_t{to.stride};
            wince::stretchNearest(
                {const_cast<uint8_t*>(from.row(sourceY)) + static_cast<size_t>(sourceX) * bytes,
                 sourceWidth, sourceHeight, fromStride},
                {to.row(y) + static_cast<size_t>(x) * bytes, width, height, toStride}, bytes);
            return;
        }
        for (int dy = firstY; dy < endY; ++dy) {
            // Measured from y, not firstY, so clipping does not shift the picture. Going from 10
            // source rows to 20, destination row 5 reads source row 2. The quotient stays below
            // sourceHeight.
            const int sy = sourceY + static_cast<int>(int64_t{dy - y} * sourceHeight / height);
            for (int dx = firstX; dx < endX; ++dx) {
                const int sx = sourceX + static_cast<int>(int64_t{dx - x} * sourceWidth / width);
                // Goes through a COLORREF, which converts between 16-bit and 32-bit pixels.
                to.set(dx, dy, from.get(sx, sy));
            }
        }
    }) ? TRUE : FALSE;
}

namespace wince {

void setSystemFontFace(SystemFontFace face) {
    g_face = face;
}
int liveGdiObjects() {
    return g_liveObjects;
}
void setGdiFailure(bool fail) {
    g_failAllocations = fail;
}

}  // namespace wince
