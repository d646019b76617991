/*
 * Measures and renders text through GDI with the stock system font. Each measuring or rendering
 * call makes its own memory context, so nothing is kept between calls. Rendering draws into a
 * temporary 32-bit DIB section and lends its rows to a callback before the section is deleted.
 * RenderSystemText takes the same path with a callback that copies into the caller's bitmap.
 * AnchorText is plain arithmetic and needs no GDI object.
 */
#include "platform/lcdui/SystemText.h"

#include <algorithm>
#include <cstring>

#include "platform/lcdui/Raster.h"
#include "wince/Gdi.h"

namespace {

// The key colour 0x001FF800 reads as the DIB word 0x0000F81F.
constexpr COLORREF kKeyColour = RGB(0x00, 0xF8, 0x1F);

// A memory context with the system font selected, deleted on every path.
class FontContext {
public:
    FontContext() : m_dc(CreateCompatibleDC(nullptr)) {
        if (m_dc) SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
    }
    ~FontContext() { close(); }
    // Clearing the handle lets a caller close early; the destructor's second call then finds
    // nothing to delete.
    void close() {
        if (m_dc) DeleteDC(m_dc);
        m_dc = nullptr;
    }
    // A copy would delete the same context a second time.
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
};

const WCHAR* asWide(const uint16_t* chars) {
    return reinterpret_cast<const WCHAR*>(chars);
}

}  // namespace

namespace SystemText {

bool metrics(int32_t& ascent, int32_t& height) {
    ascent = 0;
    height = 0;
    FontContext dc;
    TEXTMETRICW tm;
    if (dc.get() == nullptr || !GetTextMetricsW(dc.get(), &tm)) return false;
    ascent = tm.tmAscent;
    height = tm.tmHeight;
    return true;
}

int32_t textWidth(const uint16_t* chars, int32_t count) {
    if (chars == nullptr || count <= 0) return 0;
    FontContext dc;
    SIZE size{};
    // With no fit count requested, GDI ignores the maximum extent of 0 and measures the whole
    // string.
    if (dc.get() == nullptr ||
        !GetTextExtentExPointW(dc.get(), asWide(chars), count, 0, nullptr, nullptr, &size)) {
        return 0;
    }
    return size.cx;
}

}  // namespace SystemText

bool RenderSystemTextRows(const uint16_t* chars, int32_t count, uint32_t colour,
                          SystemTextRows use, void* context) {
    if (chars == nullptr || count <= 0 || use == nullptr) return false;
    FontContext dc;
    if (dc.get() == nullptr) return false;
    SIZE size{};
    if (!GetTextExtentExPointW(dc.get(), asWide(chars), count, 0, nullptr, nullptr, &size) ||
        size.cx <= 0 || size.cy <= 0) {
        return false;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    // A negative height makes the DIB top-down, so the first row in memory is the top row of the
    // text.
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(size.cx) * static_cast<DWORD>(size.cy) * 4;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr) return false;
    SelectObject(dc.get(), section);
    SelectObject(dc.get(), GetStockObject(SYSTEM_FONT));
    // COLORREF keeps red in its low byte while colour has it in bits 16 to 23, so the channels are
    // split and repacked: 0xFF8000 becomes RGB(255, 128, 0).
    SetTextColor(dc.get(), RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    SetBkColor(dc.get(), kKeyColour);
    RECT rect{0, 0, size.cx, size.cy};
    const bool drawn = DrawTextW(dc.get(), asWide(chars), count, &rect, DT_LEFT | DT_TOP) != 0;
    // The bits belong to the section, so the callback has to run before the cleanup below. Pixels
    // are 4 bytes wide, so rows follow each other without padding.
    if (drawn) use(context, static_cast<const uint32_t*>(bits), size.cx, size.cy, size.cx * 4);
    // The context goes first so that the section is no longer selected.
    dc.close();
    DeleteObject(section);
    return drawn;
}

bool RenderSystemText(const uint16_t* chars, int32_t count, uint32_t* bitmap, int32_t width,
                      int32_t height, int32_t& pitch, uint32_t colour) {
    // Set ahead of the checks, so the caller receives a pitch even when the result is false.
    pitch = width * 4;
    if (bitmap == nullptr || width <= 0 || height <= 0) return false;
    struct Into {
        uint32_t* bitmap;
        int32_t width, height;
    } into{bitmap, width, height};
    return RenderSystemTextRows(
        chars, count, colour,
        [](void* context, const uint32_t* src, int32_t srcCols, int32_t srcRows, int32_t) {
            const Into& to = *static_cast<const Into*>(context);
            // The caller sized its bitmap from its own measurement; copy only
            // what both have and leave any rest of it as background.
            const int32_t cols = std::min(to.width, srcCols);
            const int32_t rows = std::min(to.height, srcRows);
            // The usual case: both blocks are the same rows without gaps.
            const bool same = cols == to.width && cols == srcCols && rows == to.height;
            // Equal widths make the blocks contiguous, so one memcpy is enough; surplus rendered
            // rows are left out.
            if (same) {
                memcpy(to.bitmap, src, static_cast<size_t>(cols) * static_cast<size_t>(rows) * 4);
            }
            // After the single copy y starts at the end and the loop does not run. Otherwise each
            // row takes the shared columns and fills the rest with the key: a 10-wide bitmap with
            // 8 rendered columns gets 8 copied words and 2 key words.
            for (int32_t y = same ? to.height : 0; y < to.height; ++y) {
                uint32_t* dst = to.bitmap + static_cast<size_t>(y) * static_cast<size_t>(to.width);
                int32_t x = 0;
                if (y < rows) {
                    memcpy(dst, src + static_cast<size_t>(y) * static_cast<size_t>(srcCols),
                           static_cast<size_t>(cols) * 4);
                    x = cols;
                }
                for (; x < to.width; ++x) dst[x] = 0x0000F81Fu;
            }
        },
        &into);
}

// Flags are tested in sequence and a later one overrides an earlier one on the same axis, so kLeft
// with kRight acts as kRight. For x = 100 and w = 31, kHCenter gives 100 - 15 = 85. The
// subtractions are done in 64 bits so that extreme coordinates cannot overflow.
void AnchorText(int32_t w, int32_t h, int32_t ascent, int32_t anchor, int32_t x, int32_t y,
                int64_t& left, int64_t& top) {
    if (anchor == 0) anchor = Anchor::kLeft | Anchor::kTop;
    left = 0;
    top = 0;
    if (anchor & Anchor::kLeft) left = x;
    if (anchor & Anchor::kTop) top = y;
    if (anchor & Anchor::kRight) left = int64_t{x} - w;
    if (anchor & Anchor::kBottom) top = int64_t{y} - h;
    if (anchor & Anchor::kHCenter) left = int64_t{x} - (w >> 1);
    if (anchor & Anchor::kBaseline) top = int64_t{y} - ascent;
}
