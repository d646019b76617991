// A display back end: owns the 480 x 800 RGB565 back buffer that the screen
// image lies over, and puts it on the physical screen, stretched to fit.
#pragma once

#include <cstdint>

#include "wince/WinCE.h"

class DisplayDevice {
public:
    DisplayDevice(int32_t screenWidth, int32_t screenHeight, int32_t bufferWidth,
                  int32_t bufferHeight);
    // Releases what the back end holds.
    virtual ~DisplayDevice();

    virtual bool open(HWND window) = 0;
    virtual void close() = 0;
    virtual bool setNormalMode() = 0;
    virtual bool setFullScreenMode() = 0;
    virtual void setStretchLowQuality() = 0;
    virtual void setStretchHighQuality() = 0;
    virtual int32_t getScreenWidth() = 0;
    virtual int32_t getScreenHeight() = 0;
    virtual int32_t getBitsPerPixel() = 0;
    virtual int32_t getBytesPerPixel() = 0;
    // Bytes per screen row and per back-buffer row.
    virtual int32_t getScreenPitch() = 0;
    virtual int32_t getBufferPitch() = 0;
    virtual bool lock() = 0;
    virtual bool unlock() = 0;
    virtual int32_t getBufferWidth() = 0;
    virtual int32_t getBufferHeight() = 0;
    // The back buffer's first pixel; rows run top-down.
    virtual uint16_t* getPixels() = 0;
    // 1 when the frame reached the screen.
    virtual int32_t present() = 0;

    // Runs the destructor; bit 0 of flags also frees the object.
    void destroy(int flags);

protected:
    HWND m_window = nullptr;
    int32_t m_bitsPerPixel = 0;
    int32_t m_screenWidth;
    int32_t m_screenHeight;
    int32_t m_bytesPerPixel = 0;
    int32_t m_screenPitch = 0;
    int32_t m_bufferPitch = 0;
    int32_t m_bufferWidth;
    int32_t m_bufferHeight;
};
