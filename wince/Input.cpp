/*
 * Turns key and stylus events into messages posted to whichever window is in the foreground, and
 * keeps the last key an input method took, so that ImmGetVirtualKey can still tell it when the
 * message itself carries VK_PROCESSKEY.
 */
#include "wince/Input.h"

#include <atomic>

namespace {

std::atomic<UINT> g_imeKey{0};

void toForeground(UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a foreground window the event is dropped.
    if (HWND window = GetForegroundWindow()) PostMessageW(window, message, wParam, lParam);
}

}  // namespace

namespace wince {

void Input::key(UINT virtualKey, bool down, UINT imeKey) {
    // The input method remembers the key it took until the next one.
    if (imeKey != 0) g_imeKey = imeKey;
    toForeground(down ? WM_KEYDOWN : WM_KEYUP, imeKey != 0 ? VK_PROCESSKEY : virtualKey, 1);
}

void Input::stylusDown(int x, int y) {
    toForeground(WM_LBUTTONDOWN, 1, MAKELPARAM(x, y));
}

void Input::stylusMove(int x, int y) {
    toForeground(WM_MOUSEMOVE, 1, MAKELPARAM(x, y));
}

void Input::stylusUp(int x, int y) {
    toForeground(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void Input::tap(int x, int y) {
    stylusDown(x, y);
    stylusUp(x, y);
}

UINT Input::imeVirtualKey() {
    return g_imeKey;
}

}  // namespace wince

UINT ImmGetVirtualKey(HWND) {
    return wince::Input::imeVirtualKey();
}
