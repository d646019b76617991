#include "wince/Windows.h"

#include <memory>
#include <mutex>
#include <vector>

struct HWND__ {
    std::u16string className;
    std::u16string title;
    bool visible = true;
    int lastShowCommand = SW_SHOWNORMAL;
};

namespace {

struct WindowList {
    std::mutex mutex;
    std::vector<std::unique_ptr<HWND__>> windows;
    HWND foreground = nullptr;

    HWND__* find(HWND window) {
        for (auto& w : windows) {
            if (w.get() == window) return w.get();
        }
        return nullptr;
    }
};

WindowList& windowList() {
    static WindowList list;
    return list;
}

}  // namespace

namespace wince {

HWND Windows::create(const std::u16string& className, const std::u16string& title) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    auto window = std::make_unique<HWND__>();
    window->className = className;
    window->title = title;
    list.windows.push_back(std::move(window));
    return list.windows.back().get();
}

void Windows::destroy(HWND window) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    if (list.foreground == window) list.foreground = nullptr;
    std::erase_if(list.windows, [&](const auto& w) { return w.get() == window; });
}

void Windows::reset() {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    list.windows.clear();
    list.foreground = nullptr;
}

bool Windows::exists(HWND window) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    return list.find(window) != nullptr;
}

bool Windows::isVisible(HWND window) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    HWND__* w = list.find(window);
    return w != nullptr && w->visible;
}

int Windows::lastShowCommand(HWND window) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    HWND__* w = list.find(window);
    return w ? w->lastShowCommand : SW_SHOWNORMAL;
}

}  // namespace wince

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    for (auto& w : list.windows) {
        if (className != nullptr && w->className != className) continue;
        if (windowName != nullptr && w->title != windowName) continue;
        return w.get();
    }
    return nullptr;
}

BOOL ShowWindow(HWND window, int command) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    HWND__* w = list.find(window);
    if (w == nullptr) return FALSE;
    const BOOL wasVisible = w->visible ? TRUE : FALSE;
    w->lastShowCommand = command;
    w->visible = command != SW_HIDE && command != SW_MINIMIZE;
    if (!w->visible && list.foreground == window) list.foreground = nullptr;
    return wasVisible;
}

HWND GetForegroundWindow() {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    return list.foreground;
}

BOOL SetForegroundWindow(HWND window) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    HWND__* w = list.find(window);
    if (w == nullptr) return FALSE;
    w->visible = true;
    list.foreground = window;
    return TRUE;
}
