// System settings and shell calls of the stand-in: screen metrics, the
// display orientation, the UI language, the module path, full-screen and
// all-keys modes, the keyboard, the process exit. What has no effect on the
// virtual device is recorded in its call log.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "wince/VirtualDevice.h"
#include "wince/WinCE.h"

namespace {

wince::VirtualDevice& device() {
    return wince::VirtualDevice::instance();
}

std::string hex(uint32_t v) {
    char text[16];
    snprintf(text, sizeof text, "0x%X", v);
    return text;
}

// Where the program lies on the device.
constexpr char16_t kModulePath[] = u"\\Program Files\\Pebblark\\Dread Harbour(R) Ironfall\\ironfall.exe";

}  // namespace

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN: return device().screenWidth();
        case SM_CYSCREEN: return device().screenHeight();
        default: return 0;
    }
}

DWORD GetModuleFileNameW(HANDLE, LPWSTR fileName, DWORD size) {
    if (fileName == nullptr || size == 0) return 0;
    const std::u16string path(kModulePath);
    const DWORD n = static_cast<DWORD>(path.size()) < size - 1 ? static_cast<DWORD>(path.size())
                                                               : size - 1;
    for (DWORD i = 0; i < n; ++i) fileName[i] = path[i];
    fileName[n] = 0;
    return n;
}

WORD GetUserDefaultUILanguage() {
    return device().uiLanguage();
}

void ExitProcess(UINT exitCode) {
    if (device().inProcess()) throw wince::ProcessExit{static_cast<int>(exitCode)};
    std::exit(static_cast<int>(exitCode));
}

BOOL SHFullScreen(HWND, DWORD state) {
    device().logCall("SHFullScreen " + hex(state));
    return TRUE;
}

BOOL AllKeys(BOOL all) {
    device().logCall(std::string("AllKeys ") + (all ? "TRUE" : "FALSE"));
    return TRUE;
}

void keybd_event(BYTE virtualKey, BYTE, DWORD flags, uintptr_t) {
    device().logCall("keybd_event " + std::to_string(virtualKey) +
                     ((flags & KEYEVENTF_KEYUP) ? " up" : " down"));
}

LONG ChangeDisplaySettingsEx(LPCWSTR, DEVMODEW* mode, HWND, DWORD flags, LPVOID) {
    if (mode == nullptr || !(mode->dmFields & DM_DISPLAYORIENTATION)) return DISP_CHANGE_BADMODE;
    if (flags & CDS_TEST) {
        mode->dmDisplayOrientation = device().orientation();
        return DISP_CHANGE_SUCCESSFUL;
    }
    device().logCall("ChangeDisplaySettingsEx " + std::to_string(mode->dmDisplayOrientation));
    return device().setOrientation(mode->dmDisplayOrientation) ? DISP_CHANGE_SUCCESSFUL
                                                                : DISP_CHANGE_FAILED;
}
