// The user's side of the device: keys, stylus, focus, power and rotation as
// the front ends and tests give them. Keys and stylus go to the foreground
// window; without one they are lost, as on the device.
#pragma once

#include <cstdint>

#include "wince/WinCE.h"

namespace wince {

class Input {
public:
    // A hardware key. imeKey non-zero: the input method took the key, so the
    // message carries VK_PROCESSKEY and ImmGetVirtualKey tells imeKey.
    static void key(UINT virtualKey, bool down, UINT imeKey = 0);
    // Stylus in physical screen pixels.
    static void stylusDown(int x, int y);
    static void stylusMove(int x, int y);
    static void stylusUp(int x, int y);
    static void tap(int x, int y);
    // The input method's virtual key of the key message being dispatched.
    static UINT imeVirtualKey();
};

}  // namespace wince
