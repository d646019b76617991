/*
 * Keeps an in-memory model of top-level windows behind Windows CE calls: one list holds the
 * windows, the registered classes, a single message queue and the foreground window, all guarded
 * by one mutex. A class has to be registered before CreateWindowExW can use it, and the new window
 * copies the class's procedure. Messages are either handed straight to that procedure or queued,
 * to be taken by PeekMessageW and passed on by DispatchMessageW. Functions look a handle up and
 * copy what they need under the lock, then release it before they call a window procedure, since
 * that may run long or call back in here.
 */
#include "wince/Windows.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "wince/DeviceInternals.h"
#include "wince/VirtualDevice.h"

// The handle is the address of this object. A null proc marks a window that takes no messages,
// such as those Windows::create adds. The owner thread decides whether a message is a direct call
// or a queue entry.
struct HWND__ {
    std::u16string className;
    std::u16string title;
    WNDPROC proc = nullptr;
    std::thread::id owner;
    bool visible = true;
    int lastShowCommand = SW_SHOWNORMAL;
    RECT rect{0, 0, 0, 0};
};

namespace {

struct WindowList {
    std::recursive_mutex mutex;
    // Held by pointer so that a handle stays valid when the vector grows. The order is that of
    // creation, which decides the window FindWindowW and firstProgramWindow return.
    std::vector<std::unique_ptr<HWND__>> windows;
    // The key owns a copy of the name. The stored struct still holds the caller's name pointer,
    // but window creation reads only lpfnWndProc from it.
    std::map<std::u16string, WNDCLASSW> classes;
    std::deque<MSG> queue;
    HWND foreground = nullptr;

    // Compares addresses without following the handle, so a handle to a destroyed window can be
    // passed in. Call it with the mutex held, and use the result only while holding it, because
    // destroy on another thread frees the object.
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

// The device passes some handles with their lowest bit set (to bring owned
// windows along); the bit names no other window.
HWND plain(HWND window) {
    // For example 0x1001 becomes 0x1000. Window objects lie at even addresses, so the bit is never
    // part of a real handle.
    return reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(window) & ~uintptr_t{1});
}

// Does not check the window; callers do that. A null window is allowed, and PostQuitMessage relies
// on it.
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    list.queue.push_back(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}});
}

std::string messageName(UINT message) {
    switch (message) {
        case WM_ACTIVATE: return "WM_ACTIVATE";
        case WM_SETFOCUS: return "WM_SETFOCUS";
        case WM_KILLFOCUS: return "WM_KILLFOCUS";
        default: return std::to_string(message);
    }
}

// Activation and focus changes: sent at once on the window's own thread,
// queued for it from any other.
void deliver(HWND window, UINT message, WPARAM wParam) {
    if (window == nullptr) return;
    WNDPROC proc = nullptr;
    bool own = false;
    {
        WindowList& list = windowList();
        std::lock_guard lock(list.mutex);
        HWND__* w = list.find(window);
        // A window that is gone or has no procedure is passed over before the log call, so the log
        // shows only changes that reach a procedure.
        if (w == nullptr || w->proc == nullptr) return;
        proc = w->proc;
        own = w->owner == std::this_thread::get_id();
    }
    wince::VirtualDevice::instance().logCall(messageName(message) + " " + std::to_string(wParam));
    if (own) {
        proc(window, message, wParam, 0);
    } else {
        post(window, message, wParam, 0);
    }
}

// Stores the new foreground first, so a procedure that asks GetForegroundWindow while handling
// WM_ACTIVATE already sees the new window. If the window is in front already, nothing is sent.
void changeForeground(HWND window) {
    HWND previous = nullptr;
    {
        WindowList& list = windowList();
        std::lock_guard lock(list.mutex);
        if (list.foreground == window) return;
        previous = list.foreground;
        list.foreground = window;
    }
    // The old window loses activation and focus before the new one gains them. Either handle may
    // be null, in which case deliver ignores it: activating null only informs the previous window.
    deliver(previous, WM_ACTIVATE, WA_INACTIVE);
    deliver(previous, WM_KILLFOCUS, 0);
    deliver(window, WM_ACTIVATE, WA_ACTIVE);
    deliver(window, WM_SETFOCUS, 0);
}

}  // namespace

namespace wince {

HWND Windows::create(const std::u16string& className, const std::u16string& title) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    auto window = std::make_unique<HWND__>();
    window->className = className;
    window->title = title;
    window->owner = std::this_thread::get_id();
    list.windows.push_back(std::move(window));
    return list.windows.back().get();
}

HWND Windows::createPlain(int width, int height) {
    // Registering again under the same name returns 0 and keeps the first entry, so this can run
    // any number of times, also after resetWindowClasses.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"Window";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, u"Window", u"", WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                           nullptr, nullptr);
}

// Sends no messages; DestroyWindow sends WM_DESTROY before it comes here. Queued messages for the
// window go too, so that none is later fetched for a freed handle.
void Windows::destroy(HWND window) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    if (list.foreground == window) list.foreground = nullptr;
    std::erase_if(list.windows, [&](const auto& w) { return w.get() == window; });
    std::erase_if(list.queue, [&](const MSG& m) { return m.hwnd == window; });
}

// Registered classes survive this; resetWindowClasses clears them separately.
void Windows::reset() {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    list.windows.clear();
    list.queue.clear();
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

RECT Windows::rect(HWND window) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    HWND__* w = list.find(window);
    return w ? w->rect : RECT{0, 0, 0, 0};
}

void Windows::activate(HWND window) {
    if (window != nullptr) {
        WindowList& list = windowList();
        std::lock_guard lock(list.mutex);
        HWND__* w = list.find(window);
        if (w == nullptr) return;
        // Coming to the front also shows a hidden or minimized window, but lastShowCommand keeps
        // its value because no ShowWindow call was made.
        w->visible = true;
    }
    changeForeground(window);
}

// Always queues, even for windows of the calling thread. One lock spans the whole loop, so no
// other thread's message lands between the copies.
void Windows::broadcast(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    for (auto& w : list.windows) {
        if (w->proc != nullptr) {
            list.queue.push_back(MSG{w.get(), message, wParam, lParam, GetTickCount(), {0, 0}});
        }
    }
}

HWND Windows::firstProgramWindow() {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    for (auto& w : list.windows) {
        if (w->proc != nullptr) return w.get();
    }
    return nullptr;
}

int Windows::queuedMessages() {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    return static_cast<int>(list.queue.size());
}

// Windows that already exist keep working, as each copied its procedure at creation.
void resetWindowClasses() {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    list.classes.clear();
}

void resetMessageQueue() {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    list.queue.clear();
}

}  // namespace wince

// A null argument matches anything, so two nulls return the oldest window. Names must match
// exactly, including case.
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

// The result is the visibility before the call, not success: FALSE means the window was hidden or
// is unknown.
BOOL ShowWindow(HWND window, int command) {
    window = plain(window);
    bool deactivated = false;
    BOOL wasVisible = FALSE;
    {
        WindowList& list = windowList();
        std::lock_guard lock(list.mutex);
        HWND__* w = list.find(window);
        if (w == nullptr) return FALSE;
        wasVisible = w->visible ? TRUE : FALSE;
        w->lastShowCommand = command;
        w->visible = command != SW_HIDE && command != SW_MINIMIZE;
        // The foreground becomes empty rather than passing to another window. The messages wait
        // until the lock is released.
        if (!w->visible && list.foreground == window) {
            list.foreground = nullptr;
            deactivated = true;
        }
    }
    // A window that steps aside loses the activation and the focus.
    if (deactivated) {
        deliver(window, WM_ACTIVATE, WA_INACTIVE);
        deliver(window, WM_KILLFOCUS, 0);
    }
    return wasVisible;
}

HWND GetForegroundWindow() {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    return list.foreground;
}

// Focus is not tracked apart from the foreground, so both calls give the same window.
HWND GetFocus() {
    return GetForegroundWindow();
}

BOOL SetForegroundWindow(HWND window) {
    window = plain(window);
    {
        WindowList& list = windowList();
        std::lock_guard lock(list.mutex);
        HWND__* w = list.find(window);
        if (w == nullptr) return FALSE;
        w->visible = true;
    }
    changeForeground(window);
    return TRUE;
}

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr) return 0;
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    const std::u16string name(windowClass->lpszClassName);
    if (list.classes.count(name)) return 0;
    list.classes[name] = *windowClass;
    // The number of classes after the insertion serves as the atom: 1 for the first class, 2 for
    // the second. Zero is left to mean failure, here a null argument or a name already taken.
    return static_cast<ATOM>(list.classes.size());
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, LPVOID) {
    if (className == nullptr) return nullptr;
    HWND window = nullptr;
    WNDPROC proc = nullptr;
    {
        WindowList& list = windowList();
        std::lock_guard lock(list.mutex);
        auto found = list.classes.find(className);
        if (found == list.classes.end()) return nullptr;
        proc = found->second.lpfnWndProc;
        auto w = std::make_unique<HWND__>();
        w->className = className;
        w->title = windowName ? windowName : u"";
        w->proc = proc;
        w->owner = std::this_thread::get_id();
        w->visible = (style & WS_VISIBLE) != 0;
        // The rectangle stores edges, not sizes: x 10 with width 100 gives right 110.
        w->rect = RECT{x, y, x + width, y + height};
        window = w.get();
        list.windows.push_back(std::move(w));
    }
    // The window is in the list before WM_CREATE arrives, so its procedure can already use the
    // handle. An answer of -1 cancels the creation and removes the window again.
    if (proc != nullptr && proc(window, WM_CREATE, 0, 0) == -1) {
        wince::Windows::destroy(window);
        return nullptr;
    }
    return window;
}

BOOL DestroyWindow(HWND window) {
    WNDPROC proc = nullptr;
    {
        WindowList& list = windowList();
        std::lock_guard lock(list.mutex);
        HWND__* w = list.find(window);
        if (w == nullptr) return FALSE;
        proc = w->proc;
    }
    // The window is still listed while WM_DESTROY runs, so the procedure can query it; it is
    // removed only afterwards.
    if (proc != nullptr) proc(window, WM_DESTROY, 0, 0);
    wince::Windows::destroy(window);
    return TRUE;
}

// Answers 0 to everything and acts on nothing: WM_CREATE succeeds, and WM_CLOSE leaves the window
// in place.
LRESULT DefWindowProcW(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    bool own = false;
    {
        WindowList& list = windowList();
        std::lock_guard lock(list.mutex);
        HWND__* w = list.find(window);
        if (w == nullptr || w->proc == nullptr) return 0;
        proc = w->proc;
        own = w->owner == std::this_thread::get_id();
    }
    if (own) return proc(window, message, wParam, lParam);
    // From another thread the message is only queued. The call does not wait, so the 0 returned is
    // not the procedure's answer.
    post(window, message, wParam, lParam);
    return 0;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && !wince::Windows::exists(window)) return FALSE;
    post(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    // The cast through uint32_t stops sign extension where WPARAM is wider: -1 arrives as
    // 0xFFFFFFFF.
    post(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<uint32_t>(exitCode)), 0);
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (message == nullptr) return FALSE;
    // The front end turns its own events into messages here, on this thread.
    if (wince::FrontEnd* frontEnd = wince::VirtualDevice::instance().frontEnd()) {
        // Runs before the lock is taken, so events turned into messages here can be found by the
        // search below in the same call.
        frontEnd->pumpEvents();
    }
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    for (auto it = list.queue.begin(); it != list.queue.end(); ++it) {
        // WM_QUIT passes both the window and the range filter, but keeps its place in the queue: a
        // matching message ahead of it is returned first.
        const bool quit = it->message == WM_QUIT;
        if (!quit && window != nullptr && it->hwnd != window) continue;
        // Both limits 0 means no range. Otherwise the ends are included: 5 and 9 let messages 5 to
        // 9 through.
        if ((filterMin != 0 || filterMax != 0) && !quit &&
            (it->message < filterMin || it->message > filterMax))
            continue;
        *message = *it;
        // Erasing invalidates the iterator, which is why the function returns right after it.
        // Without PM_REMOVE the next call finds the same message again.
        if (removeFlags & PM_REMOVE) list.queue.erase(it);
        return TRUE;
    }
    return FALSE;
}

// Only reports whether the message is a key press; no character message is queued.
BOOL TranslateMessage(const MSG* message) {
    return message != nullptr && message->message == WM_KEYDOWN ? TRUE : FALSE;
}

LRESULT DispatchMessageW(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) return 0;
    WNDPROC proc = nullptr;
    {
        WindowList& list = windowList();
        std::lock_guard lock(list.mutex);
        HWND__* w = list.find(message->hwnd);
        // The window may have been destroyed after the message was fetched, so it is looked up
        // again.
        if (w == nullptr) return 0;
        proc = w->proc;
    }
    return proc ? proc(message->hwnd, message->message, message->wParam, message->lParam) : 0;
}

// Only stores the new edges; no size or paint message is sent.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    WindowList& list = windowList();
    std::lock_guard lock(list.mutex);
    HWND__* w = list.find(window);
    if (w == nullptr) return FALSE;
    w->rect = RECT{x, y, x + width, y + height};
    return TRUE;
}

BOOL UpdateWindow(HWND window) {
    return wince::Windows::exists(window) ? TRUE : FALSE;
}

// A null window stands for the whole screen and succeeds. The request is logged, and no paint
// message is queued.
BOOL InvalidateRect(HWND window, const RECT*, BOOL erase) {
    wince::VirtualDevice::instance().logCall(
        "InvalidateRect " + std::string(window ? "window" : "screen") + (erase ? " erase" : ""));
    return window == nullptr || wince::Windows::exists(window) ? TRUE : FALSE;
}
