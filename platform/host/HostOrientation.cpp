/*
 * Reads and sets the screen orientation, and holds the application paused while the screen is
 * turned the wrong way. g_CheckDisplayOrientation compares the current value with
 * g_wantedOrientation and either resumes the application or pauses it, draws the wait screen and
 * requests the change.
 */
#include "platform/host/Host.h"
#include "platform/host/HostGlobals.h"
#include "platform/host/HostMessages.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "wince/Gdi.h"

void g_GetDisplayOrientation(DWORD* orientation) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    // With CDS_TEST nothing is changed; the call fills in the current orientation. If it fails,
    // the zeroed mode yields DMDO_0.
    ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr);
    *orientation = mode.dmDisplayOrientation;
}

void g_SetDisplayOrientation(DWORD orientation) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = orientation;
    ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_RESET, nullptr);
}

bool g_CheckDisplayOrientation() {
    DWORD orientation = 0;
    g_GetDisplayOrientation(&orientation);
    if (orientation == g_wantedOrientation) {
        // Testing m_paused keeps repeated checks from resuming an application that already runs.
        if (g_application != nullptr && g_application->m_paused) g_application->resumeApp();
        return true;
    }
    if (g_application != nullptr && !g_application->m_paused) g_application->pauseApp();
    ApplicationImpl::instance()->m_wrongOrientation.store(1, std::memory_order_relaxed);
    g_ShowWaitScreen();
    g_SetDisplayOrientation(g_wantedOrientation);
    // False even if the switch has already worked; a later check finds the match and resumes.
    return false;
}

void g_ShowWaitScreen() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // No repaint is asked for, as the whole area is filled just below.
    MoveWindow(g_mainWindow, 0, 0, width, height, FALSE);
    HDC dc = GetDC(g_mainWindow);
    RECT rect{0, 0, width, height};
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    // A COLORREF is laid out as 0x00BBGGRR, so this is red.
    SetTextColor(dc, 0x000000FF);
    SetBkMode(dc, TRANSPARENT);
    // The text starts at half height: on a screen 800 high, its top is at 400.
    rect.top = height / 2;
    DrawTextW(dc, g_GetHostMessage(6), -1, &rect, DT_CENTER);
    SelectObject(dc, oldFont);
    ReleaseDC(g_mainWindow, dc);
}
