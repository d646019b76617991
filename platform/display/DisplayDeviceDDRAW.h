// The DirectDraw back end: an off-screen surface as the back buffer, blitted
// and stretched onto the primary surface. ddraw.dll is loaded at run time.
#pragma once

#include "platform/display/DisplayDevice.h"
#include "wince/DirectDraw.h"

class DisplayDeviceDDRAW final : public DisplayDevice {
public:
    DisplayDeviceDDRAW(int32_t screenWidth, int32_t screenHeight, int32_t bufferWidth,
                       int32_t bufferHeight);
    ~DisplayDeviceDDRAW() override;

    bool open(HWND window) override;
    void close() override;
    bool setNormalMode() override;
    bool setFullScreenMode() override;
    // DirectDraw's stretch has no quality setting: both keep SRCCOPY.
    void setStretchLowQuality() override { m_rasterOperation = SRCCOPY; }
    void setStretchHighQuality() override { m_rasterOperation = SRCCOPY; }
    int32_t getScreenWidth() override;
    int32_t getScreenHeight() override;
    int32_t getBitsPerPixel() override;
    int32_t getBytesPerPixel() override;
    int32_t getScreenPitch() override;
    int32_t getBufferPitch() override;
    bool lock() override;
    bool unlock() override;
    int32_t getBufferWidth() override { return m_bufferWidth; }
    int32_t getBufferHeight() override { return m_bufferHeight; }
    uint16_t* getPixels() override;
    // The Blt's result is not looked at: always 0.
    int32_t present() override;

    bool restorePrimary();
    bool restoreOffscreen();

private:
    void checkPrimary();
    void checkOffscreen();
    void takePrimaryDescription();
    void release();

    DWORD m_rasterOperation = SRCCOPY;
    HMODULE m_module = nullptr;
    DirectDrawCreateProc m_directDrawCreate = nullptr;
    IDirectDraw* m_directDraw = nullptr;
    DDSURFACEDESC m_primaryDescription{};
    IDirectDrawSurface* m_primary = nullptr;
    DDSURFACEDESC m_offscreenDescription{};
    IDirectDrawSurface* m_offscreen = nullptr;
    DDBLTFX m_bltEffects{};
    DWORD m_bltFlags = DDBLT_ROP;
};
