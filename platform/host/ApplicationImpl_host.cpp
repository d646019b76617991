// The host's side of ApplicationImpl: start of the application over the
// display, the host loop, shut-down, the display choice and the volume keys.
#include <atomic>
#include <cstring>

#include "platform/display/DisplayDeviceDDRAW.h"
#include "platform/display/DisplayDeviceGDI.h"
#include "platform/host/Host.h"
#include "platform/host/HostGlobals.h"
#include "platform/lcdui/ScreenImage.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectManager.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StartupFault.h"
#include "runtime/lang/java_lang_Thread.h"
#include "wince/Volume.h"

namespace {

constexpr uint32_t kVolumeStep = 6553;

bool sameText(LPCWSTR a, LPCWSTR b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

}  // namespace

bool ApplicationImpl::start() {
    m_isPocketPC = g_IsPocketPC() ? 1 : 0;
    // A process may run the host more than once (tests); each run starts
    // with the loop running.
    m_running.store(1, std::memory_order_relaxed);
    startRuntime();
    // Without its archive's index or its string-literal pool the game cannot
    // run: the MIDlet is not started.
    if (StartupFault::raised()) return false;
    m_backBuffer = m_display != nullptr ? m_display->getPixels() : nullptr;

    ScreenImage* screen = ObjectRuntime::make<ScreenImage>();
    if (screen != nullptr) {
        screen->initOverBuffer(kVirtualScreenWidth, kVirtualScreenHeight, m_backBuffer);
    }
    // A fresh mutable image gives the back buffer its first contents.
    javax_microedition_lcdui_Image* blank =
        javax_microedition_lcdui_Image::createImage(kVirtualScreenWidth, kVirtualScreenHeight);
    if (blank != nullptr && m_backBuffer != nullptr) {
        if (ShortArray* pixels = blank->getPixelShorts()) {
            memcpy(m_backBuffer, pixels->data(),
                   static_cast<size_t>(blank->width) * static_cast<size_t>(blank->height) * 2);
        }
    }
    m_application->setScreenImage(screen);
    m_application->startApp();
    return true;
}

void ApplicationImpl::runPass() {
    g_ReadPowerNotifications();
    g_PumpMessages();
    m_wrongOrientation.store(0, std::memory_order_relaxed);
    if (m_focused.load(std::memory_order_relaxed) && g_checkOrientation) g_CheckDisplayOrientation();
    Sleep(20);
    // The main thread's safe point for a collection on another thread.
    java_lang_Thread::sleep(10);
}

void ApplicationImpl::run() {
    while (m_running.load(std::memory_order_relaxed)) runPass();
    shutdown();
}

void ApplicationImpl::shutdown(uint32_t exitCode) {
    m_running.store(0, std::memory_order_relaxed);
    if (m_application == nullptr && m_display == nullptr) return;
    // The higher layers' own threads end while the world still runs, so
    // that they can finish what they are doing (a collection included).
    if (m_application != nullptr) Application::stopLayerThreads();
    const uint32_t start = GetTickCount();
    // Take the collector lock the way a collection does (waiting parked),
    // so that no thread is stopped while it holds it; the final collection
    // in Application::close takes it again and lets it go.
    if (m_application != nullptr && m_application->m_objectManager != nullptr &&
        m_shutdownCollectorLock == nullptr) {
        CRITICAL_SECTION* lock = &m_application->m_objectManager->m_gcLock;
        if (!enterWithin(lock, start)) endWithoutFinalCollection(exitCode, "the collector lock");
        m_shutdownCollectorLock = lock;
    }
    if (m_application != nullptr) {
        // Every other managed thread stops here for good.
        if (!suspendOtherThreadsWithin(start, kShutdownStopBoundMs))
            endWithoutFinalCollection(exitCode, "every thread to stop");
        shutdownRuntime();
        g_application = nullptr;
    }
    if (m_display != nullptr) {
        m_display->close();
        m_display->destroy(1);
        m_display = nullptr;
    }
    m_backBuffer = nullptr;
}

bool ApplicationImpl::enterWithin(CRITICAL_SECTION* lock, uint32_t start) {
    // The outcome lives outside this frame: the collector may read the
    // frame while the block runs parked.
    static std::atomic<bool> entered;
    entered = false;
    parked([lock, start] {
        while (!(entered = TryEnterCriticalSection(lock) != FALSE) &&
               GetTickCount() - start < kShutdownStopBoundMs) {
            Sleep(1);
        }
    });
    return entered;
}

void ApplicationImpl::endWithoutFinalCollection(uint32_t exitCode, const char* what) {
    logMessage("ApplicationImpl::shutdown: waited %u ms for %s; the process ends without the "
               "final collection",
               kShutdownStopBoundMs, what);
    // Nothing of the runtime may be freed under a thread that still runs.
    ExitProcess(exitCode);
}

bool ApplicationImpl::openDisplay(LPCWSTR type) {
    const int32_t width = GetSystemMetrics(SM_CXSCREEN);
    const int32_t height = GetSystemMetrics(SM_CYSCREEN);
    if (sameText(type, u"DDRAW")) {
        m_display = new DisplayDeviceDDRAW(width, height, kVirtualScreenWidth, kVirtualScreenHeight);
        const bool opened = m_display->open(g_mainWindow);
        logMessage("%s", opened ? "openDisplay(DDRAW): Using DDRAW display type."
                                : "openDisplay(DDRAW): Could not create a DDRAW display type.");
        return opened;
    }
    if (sameText(type, u"GDI")) {
        m_display = new DisplayDeviceGDI(width, height, kVirtualScreenWidth, kVirtualScreenHeight);
        const bool opened = m_display->open(g_mainWindow);
        logMessage("%s", opened ? "\nApplicationImpl::openDisplay(GDI): Using GDI display type.\n"
                                : "\nApplicationImpl::openDisplay(GDI): Could not create a GDI "
                                  "display type.\n");
        return opened;
    }
    if (sameText(type, u"AUTO")) {
        m_display = new DisplayDeviceDDRAW(width, height, kVirtualScreenWidth, kVirtualScreenHeight);
        if (m_display->open(g_mainWindow)) {
            logMessage("%s", "\nApplicationImpl::openDisplay(AUTO): Using DDRAW display type.\n");
            return true;
        }
        logMessage("%s",
                   "\nApplicationImpl::openDisplay(AUTO): Could not create a DDRAW display type.\n");
        m_display->destroy(1);
        m_display = new DisplayDeviceGDI(width, height, kVirtualScreenWidth, kVirtualScreenHeight);
        if (m_display->open(g_mainWindow)) {
            logMessage("%s", "\nApplicationImpl::openDisplay(AUTO): Using GDI display type.\n");
            return true;
        }
        logMessage("%s",
                   "\nApplicationImpl::openDisplay(AUTO): Could not create a GDI display type.\n");
        return false;
    }
    logMessage("%s", "\nApplicationImpl::openDisplay(): Display type invalid.\n");
    return false;
}

void ApplicationImpl::volumeUp() {
    waveOutGetVolume(nullptr, &m_volume);
    uint32_t value = 0;
    for (int shift : {0, 16}) {
        uint32_t level = (m_volume >> shift) & 0xFFFF;
        level = level > 58980 ? 0xFFFF : level + kVolumeStep;
        value |= level << shift;
    }
    m_volume = value;
    waveOutSetVolume(nullptr, value);
}

void ApplicationImpl::volumeDown() {
    waveOutGetVolume(nullptr, &m_volume);
    uint32_t value = 0;
    for (int shift : {0, 16}) {
        uint32_t level = (m_volume >> shift) & 0xFFFF;
        level = level <= kVolumeStep ? 0 : level - kVolumeStep;
        value |= level << shift;
    }
    m_volume = value;
    waveOutSetVolume(nullptr, value);
}
