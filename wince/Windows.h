// The virtual device's top-level windows: the ones the program creates and
// the system's own (task bar, input panel), which tests add, with the one
// message queue and the foreground (active, focused) window.
#pragma once

#include <string>

#include "wince/WinCE.h"

namespace wince {

class Windows {
public:
    // Adds a visible top-level window without a window procedure.
    static HWND create(const std::u16string& className, const std::u16string& title);
    static void destroy(HWND window);
    // A window of the program's kind (class "Window", DefWindowProcW as its
    // procedure) at the screen's corner, for tests that need one.
    static HWND createPlain(int width, int height);
    // Removes every window, the queued messages and the foreground.
    static void reset();

    static bool exists(HWND window);
    static bool isVisible(HWND window);
    // The last ShowWindow command given to the window (SW_SHOWNORMAL when none).
    static int lastShowCommand(HWND window);
    static RECT rect(HWND window);

    // The user brings window to the front (null: another program takes the
    // screen). Activation and focus messages reach the windows concerned.
    static void activate(HWND window);
    // Queues message for every window that has a window procedure.
    static void broadcast(UINT message, WPARAM wParam, LPARAM lParam);
    // The first window that has a window procedure (the program's).
    static HWND firstProgramWindow();
    // Messages waiting in the queue.
    static int queuedMessages();
};

}  // namespace wince
