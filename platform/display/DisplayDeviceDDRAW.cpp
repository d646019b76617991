/*
 * Loads ddraw.dll, creates a primary surface and an off-screen one in the same pixel format, and
 * blits the second onto the first for a frame. open builds them in that order and locks each once
 * to learn its real layout. The getters serve these recorded values, but first restore a surface
 * that was lost and read its description again, so a pitch or pixel address can differ from one
 * call to the next. release takes everything down again, for close, the destructor and most
 * failures in open.
 */
#include "platform/display/DisplayDeviceDDRAW.h"

#include <cstring>

namespace {

// DirectDraw uses dwSize to recognise the structure, so it has to be set before the description is
// passed to any call.
DDSURFACEDESC clearedDescription() {
    DDSURFACEDESC description;
    memset(&description, 0, sizeof description);
    description.dwSize = sizeof description;
    return description;
}

}  // namespace

DisplayDeviceDDRAW::DisplayDeviceDDRAW(int32_t screenWidth, int32_t screenHeight,
                                       int32_t bufferWidth, int32_t bufferHeight)
    : DisplayDevice(screenWidth, screenHeight, bufferWidth, bufferHeight) {}

DisplayDeviceDDRAW::~DisplayDeviceDDRAW() {
    release();
}

// Each pointer is nulled after its release, so close followed by the destructor releases nothing
// twice. The surfaces go before the DirectDraw object that made them, and the library goes last
// because the code behind those objects lives in it.
void DisplayDeviceDDRAW::release() {
    if (m_offscreen != nullptr) m_offscreen->Release();
    m_offscreen = nullptr;
    if (m_primary != nullptr) m_primary->Release();
    m_primary = nullptr;
    if (m_directDraw != nullptr) m_directDraw->Release();
    m_directDraw = nullptr;
    if (m_module != nullptr) FreeLibrary(m_module);
    m_module = nullptr;
    m_directDrawCreate = nullptr;
    // This address belonged to the surface just released; with it cleared, getPixels returns null
    // after close.
    m_offscreenDescription.lpSurface = nullptr;
}

void DisplayDeviceDDRAW::takePrimaryDescription() {
    m_screenWidth = static_cast<int32_t>(m_primaryDescription.dwWidth);
    m_screenHeight = static_cast<int32_t>(m_primaryDescription.dwHeight);
    m_bitsPerPixel = static_cast<int32_t>(m_primaryDescription.ddpfPixelFormat.dwRGBBitCount);
    // lXPitch is the distance in bytes from one pixel to the next in a row, which is 2 for a
    // 16-bit screen with ordinary rows.
    m_bytesPerPixel = m_primaryDescription.lXPitch;
    m_screenPitch = m_primaryDescription.lPitch;
}

bool DisplayDeviceDDRAW::open(HWND window) {
    m_window = window;
    m_module = LoadLibraryW(u"ddraw.dll");
    if (m_module == nullptr) return false;
    m_directDrawCreate =
        reinterpret_cast<DirectDrawCreateProc>(GetProcAddressW(m_module, u"DirectDrawCreate"));
    if (m_directDrawCreate == nullptr || m_directDrawCreate(nullptr, &m_directDraw, nullptr) != DD_OK)
        return false;
    auto fail = [this] {
        release();
        return false;
    };
    // DirectDraw wants a cooperative level before it creates surfaces, so this cannot move below
    // the CreateSurface calls.
    if (!setNormalMode()) return fail();

    m_primaryDescription = clearedDescription();
    m_primaryDescription.dwFlags = DDSD_CAPS;
    m_primaryDescription.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (m_directDraw->CreateSurface(&m_primaryDescription, &m_primary, nullptr) != DD_OK)
        return fail();
    // Nothing is drawn under this lock. It fills the description with the real size, depth and
    // pitch, which then replace the screen size given to the constructor.
    if (m_primary->Lock(nullptr, &m_primaryDescription, DDLOCK_WAITNOTBUSY, nullptr) != DD_OK)
        return fail();
    takePrimaryDescription();
    m_primary->Unlock(nullptr);

    m_offscreenDescription = clearedDescription();
    m_offscreenDescription.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    m_offscreenDescription.dwHeight = static_cast<DWORD>(m_bufferHeight);
    m_offscreenDescription.dwWidth = static_cast<DWORD>(m_bufferWidth);
    // Copied from the locked primary, so the blit needs no colour conversion; the primary must
    // therefore be described first.
    m_offscreenDescription.ddpfPixelFormat = m_primaryDescription.ddpfPixelFormat;
    if (m_directDraw->CreateSurface(&m_offscreenDescription, &m_offscreen, nullptr) != DD_OK)
        return fail();
    if (m_offscreen->Lock(nullptr, &m_offscreenDescription, DDLOCK_WAITNOTBUSY, nullptr) != DD_OK)
        return fail();
    // The driver chooses the pitch, and it may exceed the pixel data: 480 pixels of 2 bytes fill
    // 960 bytes, but a row can take more.
    m_bufferPitch = m_offscreenDescription.lPitch;
    m_offscreen->Unlock(nullptr);

    m_bltEffects = DDBLTFX{};
    m_bltEffects.dwSize = sizeof m_bltEffects;
    m_bltEffects.dwROP = m_rasterOperation;
    m_bltFlags = DDBLT_ROP;
    return true;
}

void DisplayDeviceDDRAW::close() {
    m_window = nullptr;
    release();
}

bool DisplayDeviceDDRAW::setNormalMode() {
    return m_directDraw != nullptr && m_directDraw->SetCooperativeLevel(m_window, DDSCL_NORMAL) == DD_OK;
}

bool DisplayDeviceDDRAW::setFullScreenMode() {
    return m_directDraw != nullptr &&
           m_directDraw->SetCooperativeLevel(m_window, DDSCL_FULLSCREEN) == DD_OK;
}

bool DisplayDeviceDDRAW::restorePrimary() {
    if (m_primary->Restore() != DD_OK) return false;
    // The lock writes to a local, and the member is replaced only after success, so a failed Lock
    // cannot spoil the recorded values.
    DDSURFACEDESC description = clearedDescription();
    if (m_primary->Lock(nullptr, &description, DDLOCK_WAITNOTBUSY, nullptr) != DD_OK) return false;
    m_primaryDescription = description;
    takePrimaryDescription();
    m_primary->Unlock(nullptr);
    return true;
}

bool DisplayDeviceDDRAW::restoreOffscreen() {
    if (m_offscreen->Restore() != DD_OK) return false;
    DDSURFACEDESC description = clearedDescription();
    if (m_offscreen->Lock(nullptr, &description, DDLOCK_WAITNOTBUSY, nullptr) != DD_OK) return false;
    // Address and pitch are taken from the same lock, so getPixels and getBufferPitch agree about
    // the restored surface.
    m_offscreenDescription = description;
    m_bufferPitch = description.lPitch;
    m_offscreen->Unlock(nullptr);
    return true;
}

// A failed restore leaves the values of the last successful lock.
void DisplayDeviceDDRAW::checkPrimary() {
    if (m_primary != nullptr && m_primary->IsLost() != DD_OK) restorePrimary();
}

void DisplayDeviceDDRAW::checkOffscreen() {
    if (m_offscreen != nullptr && m_offscreen->IsLost() != DD_OK) restoreOffscreen();
}

// Not a plain read: a lost primary is restored first, which rewrites all five recorded screen
// values.
int32_t DisplayDeviceDDRAW::getScreenWidth() {
    checkPrimary();
    return m_screenWidth;
}

int32_t DisplayDeviceDDRAW::getScreenHeight() {
    checkPrimary();
    return m_screenHeight;
}

int32_t DisplayDeviceDDRAW::getBitsPerPixel() {
    checkPrimary();
    return m_bitsPerPixel;
}

int32_t DisplayDeviceDDRAW::getBytesPerPixel() {
    checkPrimary();
    return m_bytesPerPixel;
}

int32_t DisplayDeviceDDRAW::getScreenPitch() {
    checkPrimary();
    return m_screenPitch;
}

int32_t DisplayDeviceDDRAW::getBufferPitch() {
    checkOffscreen();
    return m_bufferPitch;
}

uint16_t* DisplayDeviceDDRAW::getPixels() {
    checkOffscreen();
    return static_cast<uint16_t*>(m_offscreenDescription.lpSurface);
}

// Fills the member description directly, so getPixels then returns the address given by this lock.
// unlock has to come before the surface is blitted.
bool DisplayDeviceDDRAW::lock() {
    if (m_offscreen == nullptr) return false;
    return m_offscreen->Lock(nullptr, &m_offscreenDescription, DDLOCK_WAITNOTBUSY, nullptr) == DD_OK;
}

bool DisplayDeviceDDRAW::unlock() {
    return m_offscreen != nullptr && m_offscreen->Unlock(nullptr) == DD_OK;
}

int32_t DisplayDeviceDDRAW::present() {
    if (m_primary == nullptr || m_offscreen == nullptr) return 0;
    if (m_primary->IsLost() != DD_OK) restorePrimary();
    if (m_offscreen->IsLost() != DD_OK) restoreOffscreen();
    // Null rectangles stand for the whole surfaces, so the buffer is stretched whenever the
    // primary has another size.
    m_primary->Blt(nullptr, m_offscreen, nullptr, m_bltFlags, &m_bltEffects);
    return 0;
}
