/*
 * Defines the state that start-up, the message pump, the window procedure, power and orientation
 * code share, and can put it back to its start values so that one process can run the host several
 * times.
 */
#include "platform/host/HostGlobals.h"

WCHAR g_appFolder[MAX_PATH] = {};
HINSTANCE g_instance = nullptr;
HWND g_mainWindow = nullptr;
HDC g_windowDC = nullptr;
Application* g_application = nullptr;
DWORD g_wantedOrientation = DMDO_0;
DWORD g_savedOrientation = DMDO_0;
uint8_t g_orientationRequested = 0;
uint8_t g_active = 0;
uint8_t g_hostClosed = 0;
HANDLE g_powerQueue = nullptr;
HANDLE g_powerNotifications = nullptr;
UINT g_imeVirtualKey = 0;
FILE* g_logFile = nullptr;
float g_stylusScaleX = 1.0f;
float g_stylusScaleY = 1.0f;
uint8_t g_ignoreNextStylusUp = 0;

// Only assigns: windows, queues and files are not closed here, so the previous run has to be shut
// down first. Clearing g_hostClosed lets g_ShutdownHost do its work again.
void g_ResetHostGlobals() {
    g_appFolder[0] = 0;
    g_instance = nullptr;
    g_mainWindow = nullptr;
    g_windowDC = nullptr;
    g_application = nullptr;
    g_wantedOrientation = DMDO_0;
    g_savedOrientation = DMDO_0;
    g_orientationRequested = 0;
    g_active = 0;
    g_hostClosed = 0;
    g_powerQueue = nullptr;
    g_powerNotifications = nullptr;
    g_imeVirtualKey = 0;
    g_logFile = nullptr;
    g_stylusScaleX = 1.0f;
    g_stylusScaleY = 1.0f;
    g_ignoreNextStylusUp = 0;
}

// Only for SetForegroundWindow: 0x5A0 becomes 0x5A1, which no longer equals g_mainWindow in a
// comparison.
HWND g_MainWindowForForeground() {
    return reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(g_mainWindow) | 1);
}
