// The GDI back end: a top-down RGB565 DIB section stretched onto the window
// with one StretchBlt per frame.
#pragma once

#include "platform/display/DisplayDevice.h"

// A DIB section lies in ordinary memory and cannot be lost like a DirectDraw surface, so the
// getters only read fields. Depth and pitches are 0 until open fills them.
class DisplayDeviceGDI final : public DisplayDevice {
public:
    static constexpr int kStretchLowQuality = COLORONCOLOR;
    // The device's filtered stretch mode.
    static constexpr int kStretchHighQuality = BILINEAR;

    DisplayDeviceGDI(int32_t screenWidth, int32_t screenHeight, int32_t bufferWidth,
                     int32_t bufferHeight);
    ~DisplayDeviceGDI() override;

    bool open(HWND window) override;
    void close() override;
    // GDI has no cooperative level to change, so both modes simply report success.
    bool setNormalMode() override { return true; }
    bool setFullScreenMode() override { return true; }
    // Only stored here; present hands it to SetStretchBltMode, so a change shows with the next
    // frame.
    void setStretchLowQuality() override { m_stretchMode = kStretchLowQuality; }
    void setStretchHighQuality() override { m_stretchMode = kStretchHighQuality; }
    // The size given to the constructor, which present also uses as the target of the stretch.
    int32_t getScreenWidth() override { return m_screenWidth; }
    int32_t getScreenHeight() override { return m_screenHeight; }
    int32_t getBitsPerPixel() override { return m_bitsPerPixel; }
    int32_t getBytesPerPixel() override { return m_bytesPerPixel; }
    int32_t getScreenPitch() override { return m_screenPitch; }
    int32_t getBufferPitch() override { return m_bufferPitch; }
    bool lock() override { return true; }
    bool unlock() override { return true; }
    int32_t getBufferWidth() override { return m_bufferWidth; }
    int32_t getBufferHeight() override { return m_bufferHeight; }
    uint16_t* getPixels() override { return m_pixels; }
    int32_t present() override;

    int stretchMode() const { return m_stretchMode; }

private:
    void release();

    int m_stretchMode = kStretchLowQuality;
    HBITMAP m_bitmap = nullptr;
    // Points into m_bitmap's memory and ends with it, so it must not be freed separately.
    uint16_t* m_pixels = nullptr;
    HDC m_windowDC = nullptr;
    HDC m_memoryDC = nullptr;
};
