/*
 * Stands in for the device's DirectDraw library, with off-screen surfaces kept in memory as 16-bit
 * pixels. A caller loads ddraw.dll, asks for DirectDrawCreate, makes surfaces from the resulting
 * object, draws into a locked one and copies it with Blt; a copy to the primary surface goes to
 * the virtual device's screen. Loading fails until setAvailable(true) is called. Surfaces,
 * DirectDraw objects and library loads share one live count, and one loss counter decides whether
 * a surface must be restored before use.
 */
#include "wince/DirectDraw.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "wince/Stretch.h"
#include "wince/VirtualDevice.h"

struct HINSTANCE__ {
    int library;
};

namespace {

HINSTANCE__ g_ddrawModule{1};

std::atomic<bool> g_available{false};
std::atomic<int> g_live{0};
// Each surface remembers the value it was made or restored at. One made at 0 is lost once this
// reaches 1, until Restore copies the 1.
std::atomic<uint32_t> g_lostGeneration{0};

class Surface final : public IDirectDrawSurface {
public:
    Surface(bool primary, int width, int height) : m_primary(primary), m_width(width), m_height(height) {
        ++g_live;
        // The primary surface has no pixels of its own, because Blt writes to the screen instead;
        // that also makes Blt refuse it as a source.
        if (!primary) {
            m_pixels = static_cast<uint16_t*>(
                calloc(static_cast<size_t>(width) * static_cast<size_t>(height), 2));
        }
        m_restoredGeneration = g_lostGeneration.load();
    }
    ~Surface() {
        free(m_pixels);
        --g_live;
    }

    // There is no reference count: the first Release destroys the surface.
    ULONG Release() override {
        delete this;
        return 0;
    }

    HRESULT Lock(RECT*, DDSURFACEDESC* description, DWORD, HANDLE) override {
        if (description == nullptr) return DDERR_INVALIDPARAMS;
        if (IsLost() != DD_OK) return DDERR_SURFACELOST;
        description->dwWidth = static_cast<DWORD>(m_width);
        description->dwHeight = static_cast<DWORD>(m_height);
        // Rows are packed without padding, so a width of 240 gives a pitch of 480 bytes.
        description->lPitch = m_width * 2;
        description->lXPitch = 2;
        description->lpSurface = m_pixels;
        description->ddpfPixelFormat = DDPIXELFORMAT{sizeof(DDPIXELFORMAT), 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        return DD_OK;
    }

    HRESULT Unlock(RECT*) override { return DD_OK; }

    // The rectangles and flags are ignored: the whole source is stretched over the whole
    // destination.
    HRESULT Blt(RECT*, IDirectDrawSurface* source, RECT*, DWORD, DDBLTFX*) override {
        auto* from = static_cast<Surface*>(source);
        if (from == nullptr || from->m_pixels == nullptr) return DDERR_INVALIDPARAMS;
        if (IsLost() != DD_OK || from->IsLost() != DD_OK) return DDERR_SURFACELOST;
        const wince::PixelBlock in{reinterpret_cast<uint8_t*>(from->m_pixels), from->m_width,
                                   from->m_height, int64_t{from->m_width} * 2};
        if (!m_primary) {
            wince::stretchNearest(in, {reinterpret_cast<uint8_t*>(m_pixels), m_width, m_height,
                                       int64_t{m_width} * 2}, 2);
            return DD_OK;
        }
        wince::VirtualDevice::instance().withScreen(
            [&](uint16_t* screen, int width, int height) {
                wince::stretchNearest(in, {reinterpret_cast<uint8_t*>(screen), width, height,
                                           int64_t{width} * 2}, 2);
            },
            true);
        return DD_OK;
    }

    HRESULT IsLost() override {
        return m_restoredGeneration == g_lostGeneration.load() ? DD_OK : DDERR_SURFACELOST;
    }

    // Only the counter is taken over. The pixels stay as they were, and one call is enough after
    // several losses.
    HRESULT Restore() override {
        m_restoredGeneration = g_lostGeneration.load();
        return DD_OK;
    }

private:
    bool m_primary;
    int m_width;
    int m_height;
    uint16_t* m_pixels = nullptr;
    uint32_t m_restoredGeneration;
};

class DirectDrawObject final : public IDirectDraw {
public:
    DirectDrawObject() { ++g_live; }
    ~DirectDrawObject() { --g_live; }

    ULONG Release() override {
        delete this;
        return 0;
    }

    HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface, void*) override {
        if (description == nullptr || surface == nullptr ||
            description->dwSize != sizeof(DDSURFACEDESC) || !(description->dwFlags & DDSD_CAPS))
            return DDERR_INVALIDPARAMS;
        *surface = nullptr;
        // The primary surface takes its size from the device; a width or height in the description
        // plays no part.
        if (description->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) {
            wince::VirtualDevice& device = wince::VirtualDevice::instance();
            *surface = new Surface(true, device.screenWidth(), device.screenHeight());
            return DD_OK;
        }
        // Both size flags must be set, not just one. At the limit of 16384 each way a surface
        // takes 512 MiB.
        const DWORD sized = DDSD_WIDTH | DDSD_HEIGHT;
        if ((description->dwFlags & sized) != sized || description->dwWidth == 0 ||
            description->dwHeight == 0 || description->dwWidth > 16384 ||
            description->dwHeight > 16384)
            return DDERR_INVALIDPARAMS;
        if ((description->dwFlags & DDSD_PIXELFORMAT) &&
            description->ddpfPixelFormat.dwRGBBitCount != 16)
            return DDERR_INVALIDPARAMS;
        *surface = new Surface(false, static_cast<int>(description->dwWidth),
                               static_cast<int>(description->dwHeight));
        return DD_OK;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
        return flags == DDSCL_NORMAL || flags == DDSCL_FULLSCREEN ? DD_OK : DDERR_INVALIDPARAMS;
    }
};

HRESULT directDrawCreate(void*, IDirectDraw** directDraw, void*) {
    if (directDraw == nullptr) return DDERR_INVALIDPARAMS;
    *directDraw = new DirectDrawObject();
    return DD_OK;
}

// Only a is folded, so b must be given in lower case.
bool sameIgnoringCase(LPCWSTR a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        const char16_t x = (*a >= u'A' && *a <= u'Z') ? static_cast<char16_t>(*a + 32) : *a;
        if (x != static_cast<unsigned char>(*b)) return false;
    }
    // Both strings must have ended, or "ddraw" would match "ddraw.dll".
    return *a == 0 && *b == 0;
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR name) {
    if (name == nullptr || !g_available.load() || !sameIgnoringCase(name, "ddraw.dll")) return nullptr;
    // Each load counts once although all share one handle; FreeLibrary takes the count back.
    ++g_live;
    return &g_ddrawModule;
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR name) {
    if (module != &g_ddrawModule || name == nullptr) return nullptr;
    const std::u16string wanted(name);
    if (wanted != u"DirectDrawCreate") return nullptr;
    // The caller has to cast this back to the signature of directDrawCreate before calling it.
    return reinterpret_cast<FARPROC>(&directDrawCreate);
}

BOOL FreeLibrary(HMODULE module) {
    if (module != &g_ddrawModule) return FALSE;
    --g_live;
    return TRUE;
}

namespace wince {

void DirectDraw::setAvailable(bool available) {
    // This affects later loads only; a handle already given out goes on working.
    g_available = available;
}

void DirectDraw::loseSurfaces() {
    ++g_lostGeneration;
}

int DirectDraw::liveObjects() {
    return g_live;
}

}  // namespace wince
