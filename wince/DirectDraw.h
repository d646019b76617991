// DirectDraw of the stand-in, loaded at run time as on the device. The
// device has no ddraw.dll unless a test switches it on; then the primary
// surface is the screen and an off-screen surface is plain memory.
#pragma once

#include "wince/WinCE.h"

using HRESULT = LONG;
struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using FARPROC = void (*)();

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2);

constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000040;
constexpr DWORD DDLOCK_WAITNOTBUSY = 0x00000008;
constexpr DWORD DDBLT_ROP = 0x00020000;
constexpr DWORD DDSCL_NORMAL = 0;
constexpr DWORD DDSCL_FULLSCREEN = 1;

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
    DWORD dwCaps;
};

struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    LONG lXPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    LPVOID lpSurface;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
    DWORD dwSurfaceSize;
};

struct DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwROP;
    DWORD dwDDROP;
    DWORD dwZBufferOpCode;
    DWORD dwFillColor;
    DWORD dwFillDepth;
};

class IDirectDrawSurface {
public:
    virtual ULONG Release() = 0;
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* description, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Unlock(RECT* rect) = 0;
    // Stretches the source rectangle over the destination rectangle (null:
    // the whole surface).
    virtual HRESULT Blt(RECT* destination, IDirectDrawSurface* source, RECT* sourceRect,
                        DWORD flags, DDBLTFX* effects) = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Restore() = 0;
};

class IDirectDraw {
public:
    virtual ULONG Release() = 0;
    virtual HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface,
                                  void* outer) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
};

using DirectDrawCreateProc = HRESULT (*)(void* driver, IDirectDraw** directDraw, void* outer);

// Null for a library the device does not have.
HMODULE LoadLibraryW(LPCWSTR name);
FARPROC GetProcAddressW(HMODULE module, LPCWSTR name);
BOOL FreeLibrary(HMODULE module);

namespace wince {

class DirectDraw {
public:
    // Whether the device has ddraw.dll (it has not after a reset).
    static void setAvailable(bool available);
    // Every surface reports itself lost until restored.
    static void loseSurfaces();
    // Loaded modules, DirectDraw objects and surfaces alive now.
    static int liveObjects();
};

}  // namespace wince
