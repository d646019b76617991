// Host-wide state of the one main window, owned by the main thread unless a
// comment says otherwise, and the build's fixed settings.
#pragma once

#include <cstdint>
#include <cstdio>

#include "wince/WinCE.h"

class Application;

extern WCHAR g_appFolder[MAX_PATH];
extern HINSTANCE g_instance;
extern HWND g_mainWindow;
extern HDC g_windowDC;
extern Application* g_application;
extern DWORD g_wantedOrientation;
extern DWORD g_savedOrientation;
extern uint8_t g_orientationRequested;
extern uint8_t g_active;
extern uint8_t g_hostClosed;
extern HANDLE g_powerQueue;
extern HANDLE g_powerNotifications;
extern UINT g_imeVirtualKey;
extern FILE* g_logFile;
extern float g_stylusScaleX;
extern float g_stylusScaleY;
extern uint8_t g_ignoreNextStylusUp;

// Build settings.
inline constexpr const WCHAR* kDisplayType = u"GDI";
inline constexpr bool g_logToFile = false;
inline constexpr bool g_stretchHighQuality = false;
inline constexpr bool g_allKeysMode = true;
inline constexpr bool g_checkOrientation = true;
inline constexpr bool g_ignoreStylusUpAfterFocusLoss = true;
inline constexpr int32_t kVirtualScreenWidth = 480;
inline constexpr int32_t kVirtualScreenHeight = 800;

// Window identity, also the single-instance check.
inline constexpr const WCHAR* kWindowClass = u"PebblarkClass";
inline constexpr const WCHAR* kWindowTitle = u"Pebblark - Dread Harbour(R) Ironfall";

// SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON and the reverse.
inline constexpr DWORD kHideShellBars = 0x2A;
inline constexpr DWORD kShowShellBars = 0x15;

// Back to the values a process starts with (tests run the host repeatedly).
void g_ResetHostGlobals();
// The main window with its lowest bit set, as the shell wants it for
// SetForegroundWindow.
HWND g_MainWindowForForeground();
