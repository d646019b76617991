/*
 * Turns window messages into calls on the application. Gaining focus starts the MIDlet and shows
 * its canvas, losing it pauses and hides them; keys go to g_application as mapped codes, and
 * stylus points go to the current canvas in virtual-screen pixels. The two focus handlers mirror
 * each other over power notifications, all-keys mode, orientation and shell bars.
 * g_ignoreNextStylusUp links a focus loss to the stylus release that follows it.
 */
#include <cmath>

#include "platform/host/Host.h"
#include "platform/host/HostGlobals.h"
#include "platform/lcdui/javax_microedition_lcdui_Canvas.h"
#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/TopLevel.h"
#include "wince/Gdi.h"

namespace {

constexpr int32_t kVolumeUpKey = 117;    // VK_F6
constexpr int32_t kVolumeDownKey = 118;  // VK_F7
constexpr int32_t kTalkKey = 114;        // VK_F3

// Takes codes already mapped by g_VirtualKeyToKeyCode. These six pass through that mapping
// unchanged, so they still equal their virtual-key numbers.
bool isSystemKey(int32_t code) {
    switch (code) {
        case 27:   // VK_ESCAPE
        case 36:   // VK_HOME
        case 91:   // VK_LWIN
        case 92:   // VK_RWIN
        case 114:  // VK_F3, talk
        case 115:  // VK_F4, end
            return true;
        default: return false;
    }
}

// Null before start-up has set g_application. The cast is unchecked, so the current displayable
// must be a Canvas whenever it is not null.
javax_microedition_lcdui_Canvas* currentCanvas() {
    return g_application ? static_cast<javax_microedition_lcdui_Canvas*>(
                               g_application->m_currentDisplayable)
                         : nullptr;
}

javax_microedition_midlet_MIDlet* currentMIDlet() {
    return g_application ? static_cast<javax_microedition_midlet_MIDlet*>(g_application->m_midlet)
                         : nullptr;
}

void onSetFocus() {
    SetForegroundWindow(g_MainWindowForForeground());
    SHFullScreen(g_mainWindow, kHideShellBars);
    SHFullScreen(g_mainWindow, kHideShellBars);
    ShowWindow(g_mainWindow, SW_SHOW);
    if (g_allKeysMode) AllKeys(TRUE);
    DWORD orientation = 0;
    g_GetDisplayOrientation(&orientation);
    // Asks for a switch only on a mismatch, sparing the display a needless reset.
    if (orientation != g_wantedOrientation) g_SetDisplayOrientation(g_wantedOrientation);
    javax_microedition_midlet_MIDlet* midlet = currentMIDlet();
    javax_microedition_lcdui_Canvas* canvas = currentCanvas();
    // During start-up one of the two can still be missing, and then neither is called.
    if (midlet != nullptr && canvas != nullptr) {
        midlet->startApp();
        ObjectRuntime::clearAtTopLevel("WM_SETFOCUS startApp");
        canvas->showNotify();
        ObjectRuntime::clearAtTopLevel("WM_SETFOCUS showNotify");
    }
    // Measured after the orientation request, since a quarter turn swaps width and height. A 240
    // by 320 screen gives 480 / 240 = 2.0 and 800 / 320 = 2.5.
    g_stylusScaleX = 480.0f / static_cast<float>(GetSystemMetrics(SM_CXSCREEN));
    g_stylusScaleY = 800.0f / static_cast<float>(GetSystemMetrics(SM_CYSCREEN));
    g_StartPowerNotifications();
}

void onKillFocus() {
    g_StopPowerNotifications();
    javax_microedition_midlet_MIDlet* midlet = currentMIDlet();
    javax_microedition_lcdui_Canvas* canvas = currentCanvas();
    if (midlet != nullptr && canvas != nullptr) {
        // The MIDlet is paused before its canvas is hidden, in the same MIDlet-then-canvas order
        // as on focus gain.
        midlet->pauseApp();
        ObjectRuntime::clearAtTopLevel("WM_KILLFOCUS pauseApp");
        canvas->hideNotify();
        ObjectRuntime::clearAtTopLevel("WM_KILLFOCUS hideNotify");
    }
    if (g_allKeysMode) AllKeys(FALSE);
    // The stylus may still be down from a tap made before the loss; its release should not count
    // as input once the game is back.
    if (g_ignoreStylusUpAfterFocusLoss) g_ignoreNextStylusUp = 1;
    g_SetDisplayOrientation(g_savedOrientation);
    SHFullScreen(g_mainWindow, kShowShellBars);
    ShowWindow(g_mainWindow, SW_MINIMIZE);
}

void onSettingChange() {
    // onKillFocus puts the saved orientation back, which is a setting change too. Without this
    // test an inactive game could turn the screen round again.
    if (!g_active) return;
    DWORD orientation = 0;
    g_GetDisplayOrientation(&orientation);
    if (g_orientationRequested) {
        g_orientationRequested = 0;
        g_savedOrientation = orientation;
    }
    if (orientation != g_wantedOrientation) {
        g_SetDisplayOrientation(g_wantedOrientation);
        g_orientationRequested = 1;
    }
}

// For a key the IME has handled, wParam holds only the marker VK_PROCESSKEY, so the key read by
// g_PumpMessages is used instead.
uint32_t virtualKeyOf(WPARAM wParam, UINT imeKey) {
    return wParam == VK_PROCESSKEY ? imeKey : static_cast<uint32_t>(wParam & 0xFF);
}

// System and volume keys are dropped here because onKeyUp acts on them. Holding a volume key sends
// many key-downs but one release, so it gives a single step.
void onKeyDown(WPARAM wParam) {
    const int32_t code = g_VirtualKeyToKeyCode(virtualKeyOf(wParam, g_imeVirtualKey));
    if (g_allKeysMode && isSystemKey(code)) return;
    if (code == kVolumeUpKey || code == kVolumeDownKey) return;
    if (g_application != nullptr) g_application->keyPressed(code);
}

void onKeyUp(WPARAM wParam) {
    const UINT ime = g_imeVirtualKey;
    const int32_t code = g_VirtualKeyToKeyCode(virtualKeyOf(wParam, ime));
    if (g_allKeysMode && isSystemKey(code)) {
        // The game steps aside and the shell gets the key.
        ShowWindow(g_mainWindow, SW_MINIMIZE);
        // Minimising takes the focus, and onKillFocus then turns all-keys mode off. The pause
        // leaves time for that before the key is sent again; sent earlier, it could come back to
        // this window.
        Sleep(200);
        // Talk is replayed as a full press and release, the other system keys as a release alone.
        if (code == kTalkKey) keybd_event(VK_F3, 0, 0, 0);
        keybd_event(static_cast<BYTE>(code & 0xFF), 0, KEYEVENTF_KEYUP, 0);
    } else if (code == kVolumeUpKey || ime == kVolumeUpKey) {
        ApplicationImpl::instance()->volumeUp();
    } else if (code == kVolumeDownKey || ime == kVolumeDownKey) {
        ApplicationImpl::instance()->volumeDown();
    } else if (g_application != nullptr) {
        g_application->keyReleased(code);
    }
}

enum class Pointer { Pressed, Released, Dragged };

// Without a current canvas the event is dropped, not kept for later.
void deliverPointer(Pointer kind, LPARAM lParam) {
    javax_microedition_lcdui_Canvas* canvas = currentCanvas();
    if (canvas == nullptr) return;
    // The 16-bit halves are signed: 0xFFFF must become -1, a point just outside the window, and
    // not 65535.
    int32_t x = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
    int32_t y = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
    if (g_stylusScaleX != 1.0f || g_stylusScaleY != 1.0f) g_ScaleStylusPoint(&x, &y);
    switch (kind) {
        case Pointer::Pressed:
            canvas->pointerPressed(x, y);
            ObjectRuntime::clearAtTopLevel("pointerPressed");
            break;
        case Pointer::Released:
            canvas->pointerReleased(x, y);
            ObjectRuntime::clearAtTopLevel("pointerReleased");
            break;
        case Pointer::Dragged:
            canvas->pointerDragged(x, y);
            ObjectRuntime::clearAtTopLevel("pointerDragged");
            break;
    }
}

}  // namespace

// Arrows, return and the two soft keys get negative codes, which cannot clash with the keys passed
// through as positive numbers. Numeric-pad 5 (0x65) becomes '0' + 5 = 53, the same code as the 5
// of the top row, whose virtual key is already its ASCII value.
int32_t g_VirtualKeyToKeyCode(uint32_t virtualKey) {
    switch (virtualKey) {
        case VK_UP: return -1;
        case VK_DOWN: return -2;
        case VK_LEFT: return -3;
        case VK_RIGHT: return -4;
        case VK_RETURN: return -5;
        case VK_F1: return -6;
        case VK_F2: return -7;
        case VK_F8: return '*';
        case VK_F9: return '#';
        default: break;
    }
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) {
        return static_cast<int32_t>('0' + (virtualKey - VK_NUMPAD0));
    }
    return static_cast<int32_t>(virtualKey);
}

// Rounds to the nearest pixel with halves going up. With a factor of 1.5, 101 gives 151.5, then
// 152.0 and 152, while -1 gives -1.5, then -1.0 and -1. An axis with factor 1.0 is left alone.
void g_ScaleStylusPoint(int32_t* x, int32_t* y) {
    // The product in single precision, the half added in double, the floor
    // taken in single again.
    auto scale = [](int32_t v, float factor) {
        const float product = static_cast<float>(v) * factor;
        const float rounded = static_cast<float>(static_cast<double>(product) + 0.5);
        return static_cast<int32_t>(std::floor(rounded));
    };
    if (g_stylusScaleX != 1.0f) *x = scale(*x, g_stylusScaleX);
    if (g_stylusScaleY != 1.0f) *y = scale(*y, g_stylusScaleY);
}

LRESULT g_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            g_windowDC = GetDC(window);
            // Read before the game asks for its own orientation, so this is the one the user had.
            g_GetDisplayOrientation(&g_savedOrientation);
            return 0;
        case WM_DESTROY:
        case WM_CLOSE:
            // The window is not destroyed here. The quit message makes the pump do the whole
            // teardown, while the window and its device context still exist.
            PostQuitMessage(0);
            return 0;
        case WM_ACTIVATE: {
            const uint8_t active = wParam != 0 ? 1 : 0;
            g_active = active;
            // The atomic copy of g_active, which can be read from other threads.
            ApplicationImpl::instance()->m_focused.store(active, std::memory_order_relaxed);
            return 0;
        }
        case WM_SETFOCUS: onSetFocus(); return 0;
        case WM_KILLFOCUS: onKillFocus(); return 0;
        case WM_WININICHANGE: onSettingChange(); return 0;
        case WM_KEYDOWN: onKeyDown(wParam); return 0;
        case WM_KEYUP: onKeyUp(wParam); return 0;
        case WM_MOUSEMOVE:
            // Until the swallowed release arrives, drags belong to the same old stroke and are
            // dropped as well. Presses still pass.
            if (g_ignoreStylusUpAfterFocusLoss && g_ignoreNextStylusUp) return 0;
            deliverPointer(Pointer::Dragged, lParam);
            return 0;
        case WM_LBUTTONDOWN: deliverPointer(Pointer::Pressed, lParam); return 0;
        case WM_LBUTTONUP:
            if (g_ignoreStylusUpAfterFocusLoss && g_ignoreNextStylusUp) {
                // Cleared after one release, so the next stroke is delivered in full.
                g_ignoreNextStylusUp = 0;
                return 0;
            }
            deliverPointer(Pointer::Released, lParam);
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
