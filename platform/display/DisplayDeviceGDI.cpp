/*
 * Holds the frame in a 16-bit DIB section that is written through a plain pointer, and stretches
 * it onto the window's DC in present. open takes the window DC, then creates the bitmap and a
 * memory DC through which StretchBlt reads it; if either creation fails, close undoes the rest.
 * release nulls each handle, so it can run again from the destructor.
 */
#include "platform/display/DisplayDeviceGDI.h"

#include "wince/Gdi.h"

namespace {

// The header followed by the three colour masks.
struct BitFieldsInfo {
    // BITMAPINFO has room for one colour entry only, while BI_BITFIELDS reads three masks straight
    // after the header.
    BITMAPINFOHEADER header;
    DWORD masks[3];
};

}  // namespace

DisplayDeviceGDI::DisplayDeviceGDI(int32_t screenWidth, int32_t screenHeight,
                                   int32_t bufferWidth, int32_t bufferHeight)
    : DisplayDevice(screenWidth, screenHeight, bufferWidth, bufferHeight) {}

DisplayDeviceGDI::~DisplayDeviceGDI() {
    release();
}

bool DisplayDeviceGDI::open(HWND window) {
    m_windowDC = GetDC(window);
    // Kept before anything can fail, because release needs the window to give its DC back.
    m_window = window;
    BitFieldsInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = m_bufferWidth;
    info.header.biHeight = -m_bufferHeight;  // top-down rows
    info.header.biPlanes = 1;
    info.header.biBitCount = 16;
    info.header.biCompression = BI_BITFIELDS;
    info.header.biSizeImage = static_cast<DWORD>(m_bufferWidth * m_bufferHeight * 2);
    // Red, green and blue get 5, 6 and 5 bits.
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    m_bitsPerPixel = 16;
    m_bytesPerPixel = 2;
    m_screenPitch = m_screenWidth * 2;
    // DIB rows are padded to 4 bytes, so width times 2 is the pitch only for an even width: 480
    // gives 960.
    m_bufferPitch = m_bufferWidth * 2;
    void* pixels = nullptr;
    m_bitmap = CreateDIBSection(m_windowDC, reinterpret_cast<const BITMAPINFO*>(&info),
                                DIB_RGB_COLORS, &pixels, nullptr, 0);
    m_pixels = static_cast<uint16_t*>(pixels);
    if (m_bitmap != nullptr) {
        m_memoryDC = CreateCompatibleDC(m_windowDC);
        if (m_memoryDC != nullptr) return true;
    }
    close();
    return false;
}

void DisplayDeviceGDI::close() {
    release();
}

void DisplayDeviceGDI::release() {
    if (m_windowDC != nullptr) ReleaseDC(m_window, m_windowDC);
    m_windowDC = nullptr;
    m_window = nullptr;
    // The memory DC goes before the bitmap, since GDI does not delete a bitmap that is still
    // selected into a DC.
    if (m_memoryDC != nullptr) DeleteDC(m_memoryDC);
    m_memoryDC = nullptr;
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_pixels = nullptr;
}

int32_t DisplayDeviceGDI::present() {
    if (m_window == nullptr || m_windowDC == nullptr) return 0;
    SelectObject(m_memoryDC, m_bitmap);
    SetStretchBltMode(m_windowDC, m_stretchMode);
    return StretchBlt(m_windowDC, 0, 0, m_screenWidth, m_screenHeight, m_memoryDC, 0, 0,
                      m_bufferWidth, m_bufferHeight, SRCCOPY)
               ? 1
               : 0;
}
