// The virtual device's top-level windows: the ones the program creates and
// the system's own (task bar, input panel), which tests add.
#pragma once

#include <string>

#include "wince/WinCE.h"

namespace wince {

class Windows {
public:
    // Adds a visible top-level window.
    static HWND create(const std::u16string& className, const std::u16string& title);
    static void destroy(HWND window);
    // Removes every window and the foreground.
    static void reset();

    static bool exists(HWND window);
    static bool isVisible(HWND window);
    // The last ShowWindow command given to the window (SW_SHOWNORMAL when none).
    static int lastShowCommand(HWND window);
};

}  // namespace wince
