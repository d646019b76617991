#include "wince/Gdi.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "wince/SystemFont.h"

namespace {

enum class GdiKind : uint32_t { Font = 0x464F4E54, Bitmap = 0x4249544D };

std::atomic<int> g_liveObjects{0};
std::atomic<bool> g_failAllocations{false};
std::atomic<wince::SystemFontFace> g_face{wince::SystemFontFace::DejaVuSans};

wince::SystemFont& currentFace() {
    return g_face.load() == wince::SystemFontFace::Boxes ? wince::SystemFont::boxes()
                                                         : wince::SystemFont::dejaVuSans();
}

// DIB words are 0x00RRGGBB; COLORREF is 0x00BBGGRR.
uint32_t toDibWord(COLORREF c) {
    return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

int textLength(LPCWSTR text, int count) {
    if (text == nullptr) return 0;
    if (count >= 0) return count;
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
}

}  // namespace

struct HFONT__ {
    GdiKind kind;
};

struct HBITMAP__ {
    GdiKind kind;
    int width;
    int height;
    bool topDown;
    int selections;  // contexts that have it selected
    uint32_t* bits;

    uint32_t* row(int y) {
        const int r = topDown ? y : height - 1 - y;
        return bits + static_cast<size_t>(r) * static_cast<size_t>(width);
    }
};

struct HDC__ {
    HFONT font;
    HBITMAP bitmap;
    COLORREF textColor;
    COLORREF bkColor;
};

namespace {

HFONT__ g_systemFont{GdiKind::Font};

GdiKind kindOf(HGDIOBJ object) {
    GdiKind kind;
    memcpy(&kind, object, sizeof kind);
    return kind;
}

}  // namespace

HDC CreateCompatibleDC(HDC) {
    if (g_failAllocations) return nullptr;
    ++g_liveObjects;
    return new HDC__{&g_systemFont, nullptr, RGB(0, 0, 0), RGB(255, 255, 255)};
}

BOOL DeleteDC(HDC dc) {
    if (dc == nullptr) return FALSE;
    if (dc->bitmap) --dc->bitmap->selections;
    delete dc;
    --g_liveObjects;
    return TRUE;
}

HGDIOBJ GetStockObject(int object) {
    return object == SYSTEM_FONT ? &g_systemFont : nullptr;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (dc == nullptr || object == nullptr) return nullptr;
    if (kindOf(object) == GdiKind::Font) {
        HFONT previous = dc->font;
        dc->font = static_cast<HFONT>(object);
        return previous;
    }
    HBITMAP previous = dc->bitmap;
    if (previous) --previous->selections;
    dc->bitmap = static_cast<HBITMAP>(object);
    ++dc->bitmap->selections;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (object == nullptr) return FALSE;
    if (kindOf(object) == GdiKind::Font) return TRUE;
    auto* bitmap = static_cast<HBITMAP>(object);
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
    if (bits) *bits = nullptr;
    if (info == nullptr || bits == nullptr || usage != DIB_RGB_COLORS || g_failAllocations) {
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 32 ||
        h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
        return nullptr;
    }
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const size_t words = static_cast<size_t>(h.biWidth) * static_cast<size_t>(height);
    auto* pixels = static_cast<uint32_t*>(calloc(words, sizeof(uint32_t)));
    if (pixels == nullptr) return nullptr;
    ++g_liveObjects;
    *bits = pixels;
    return new HBITMAP__{GdiKind::Bitmap, h.biWidth, height, h.biHeight < 0, 0, pixels};
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    if (dc == nullptr) return 0xFFFFFFFF;
    const COLORREF previous = dc->textColor;
    dc->textColor = color;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    if (dc == nullptr) return 0xFFFFFFFF;
    const COLORREF previous = dc->bkColor;
    dc->bkColor = color;
    return previous;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT) {
    if (dc == nullptr || rect == nullptr || dc->bitmap == nullptr || dc->font == nullptr) return 0;
    wince::SystemFont& face = currentFace();
    if (!face.available()) return 0;
    HBITMAP bitmap = dc->bitmap;
    const int left = std::max<LONG>(rect->left, 0);
    const int top = std::max<LONG>(rect->top, 0);
    const int right = std::min<LONG>(rect->right, bitmap->width);
    const int bottom = std::min<LONG>(rect->bottom, bitmap->height);
    const uint32_t background = toDibWord(dc->bkColor);
    const uint32_t ink = toDibWord(dc->textColor);
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = bitmap->row(y);
        for (int x = left; x < right; ++x) row[x] = background;
    }
    const int n = textLength(text, count);
    int64_t pen = rect->left;
    const int64_t baseline = int64_t{rect->top} + face.ascent();
    for (int i = 0; i < n && pen < right; ++i) {
        const wince::SystemFont::Glyph& g = face.glyph(text[i]);
        for (int gy = 0; gy < g.rows; ++gy) {
            const int64_t y = baseline - g.top + gy;
            if (y < top || y >= bottom) continue;
            uint32_t* row = bitmap->row(static_cast<int>(y));
            for (int gx = 0; gx < g.width; ++gx) {
                const int64_t x = pen + g.left + gx;
                if (x < left || x >= right) continue;
                if (g.ink[static_cast<size_t>(gy * g.width + gx)]) row[x] = ink;
            }
        }
        pen += g.advance;
    }
    return face.height();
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
