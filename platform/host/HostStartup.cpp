/*
 * Carries the process from entry to exit. WinMain finds the program folder, gives way to a running
 * instance, creates the window, opens the display, then starts and runs the ApplicationImpl that
 * static initialisation has already built. Messages queued during start-up are drained in WinMain;
 * g_PumpMessages takes later ones and ends the process itself on WM_QUIT. Both ways out go through
 * g_ShutdownHost, which g_hostClosed limits to one full pass.
 */
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/HostGlobals.h"
#include "platform/host/HostMessages.h"
#include "platform/display/DisplayDevice.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/MemoryManager.h"
#include "runtime/StartupFault.h"
#include "runtime/lang/java_lang_Thread.h"
#include "wince/DeviceFiles.h"
#include "wince/Gdi.h"

namespace {

// Zero-initialised storage for the one ApplicationImpl of the process.
alignas(ApplicationImpl) unsigned char g_applicationImplStorage[sizeof(ApplicationImpl)];
// Null until the object is built in the storage above; also the guard against building it twice.
ApplicationImpl* g_globalApplicationImpl = nullptr;

// Made by the C run time before WinMain.
const bool g_applicationImplMade = (initGlobalApplicationImpl(), true);

// Keeps codes below 0x100 as single bytes and turns others into '?': U+00E9 becomes byte 0xE9,
// U+0416 becomes '?'.
std::string narrowed(const WCHAR* text) {
    std::string out;
    for (; *text != 0; ++text) out.push_back(static_cast<char>(*text < 0x100 ? *text : '?'));
    return out;
}

}  // namespace

void initGlobalApplicationImpl() {
    if (g_globalApplicationImpl != nullptr) return;
    g_globalApplicationImpl = ::new (g_applicationImplStorage) ApplicationImpl();
    atexit(destroyGlobalApplicationImpl);
}

void destroyGlobalApplicationImpl() {
    // The destructor is not run and the pointer stays set, so the object's storage remains in
    // place until the process ends.
    if (g_globalApplicationImpl != nullptr) g_globalApplicationImpl->destroyThreadTableLock();
}

void g_GetAppFolder(LPWSTR folder) {
    WCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path that fills the buffer may lack its terminator, so the last slot is then set to 0.
    path[length < MAX_PATH ? length : MAX_PATH - 1] = 0;
    // Ends up one past the last backslash: "\Games\app.exe" gives 7, so the folder is "\Games\"
    // with its backslash kept. Without a backslash the result is empty. The caller's buffer needs
    // room for MAX_PATH characters.
    int end = 0;
    for (int i = 0; path[i] != 0; ++i) {
        if (path[i] == u'\\') end = i + 1;
    }
    for (int i = 0; i < end; ++i) folder[i] = path[i];
    folder[end] = 0;
}

bool g_CreateMainWindow(HINSTANCE instance, int showCommand) {
    g_instance = instance;
    // WM_CREATE reaches g_WindowProc before this returns, so g_windowDC and g_savedOrientation are
    // set while g_mainWindow is still null.
    g_mainWindow = CreateWindowExW(0, kWindowClass, kWindowTitle, WS_VISIBLE, 0, 0,
                                   GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                   nullptr, nullptr, instance, nullptr);
    if (g_mainWindow == nullptr) return false;
    SetForegroundWindow(g_MainWindowForForeground());
    SHFullScreen(g_mainWindow, kHideShellBars);
    ShowWindow(g_mainWindow, showCommand);
    UpdateWindow(g_mainWindow);
    return true;
}

namespace {

void closeLogFile() {
    // Callers need not know whether a log was opened; with none this does nothing.
    if (g_logFile == nullptr) return;
    fflush(g_logFile);
    fclose(g_logFile);
    g_logFile = nullptr;
}

void openLogFile() {
    // Standard output goes to "log.txt" in the program's folder.
    const std::string path = wince::DeviceFiles::hostPath((narrowed(g_appFolder) + "log.txt").c_str());
    closeLogFile();
    if (!path.empty()) g_logFile = freopen(path.c_str(), "w+", stdout);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand) {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    g_GetAppFolder(g_appFolder);
    if (g_logToFile) openLogFile();

    // Must run before this process creates its own window, or the search would find that one.
    if (HWND running = FindWindowW(kWindowClass, kWindowTitle)) {
        SetForegroundWindow(running);
        closeLogFile();
        return 0;
    }

    ObjectRuntime::installOutOfMemoryHandler();
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = g_WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);

    if (!g_CreateMainWindow(instance, showCommand)) {
        closeLogFile();
        return -1;
    }
    ApplicationImpl* impl = ApplicationImpl::instance();
    // From here on the window exists, so a failure goes through g_ShutdownHost, which gives back
    // the device context, orientation and task bar. Earlier exits only have the log to close.
    if (!impl->openDisplay(kDisplayType)) {
        g_ShutdownHost();
        return -1;
    }
    if (g_stretchHighQuality) impl->m_display->setStretchHighQuality();
    // Chosen before start, so that a wait screen shown from then on has its text. The mask keeps
    // the primary language and drops the regional part.
    g_SelectHostMessages(GetUserDefaultUILanguage() & 0x3FF);
    if (!impl->start()) {
        g_ShutdownHost();
        return -1;
    }
    // Until this line g_application is null, and the window procedure skips its key, pointer and
    // MIDlet calls.
    g_application = impl->m_application;

    // Messages that came during start-up. A quit among them is posted
    // again, so that the host loop's pump still sees it.
    MSG message;
    while (PeekMessageW(&message, g_mainWindow, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            // Leaving the loop matters: the quit just posted would otherwise be taken out and
            // posted again without end.
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    SetForegroundWindow(g_MainWindowForForeground());
    SHFullScreen(g_mainWindow, kHideShellBars);

    impl->run();
    g_ShutdownHost();
    // The game ends itself when it cannot start (its text package unusable).
    return StartupFault::raised() ? -1 : 0;
}

// The flags need resetting because ApplicationImpl outlives a session: a quit leaves m_running at
// 0, and m_focused keeps what the last WM_ACTIVATE stored.
int g_RunProgram() {
    g_ResetHostGlobals();
    ApplicationImpl* impl = ApplicationImpl::instance();
    impl->m_focused.store(0, std::memory_order_relaxed);
    impl->m_wrongOrientation.store(0, std::memory_order_relaxed);
    impl->m_running.store(1, std::memory_order_relaxed);
    return WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}

int g_PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, g_mainWindow, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ApplicationImpl* impl = ApplicationImpl::instance();
            impl->m_running.store(0, std::memory_order_relaxed);
            // The exit code is passed here first; g_ShutdownHost then calls shutdown again without
            // one, so that method has to accept a second call.
            impl->shutdown(static_cast<uint32_t>(message.wParam));
            g_ShutdownHost();
            ExitProcess(static_cast<UINT>(message.wParam));
        }
        // A key the IME has handled arrives as VK_PROCESSKEY. Its real key must be asked for
        // before TranslateMessage, and onKeyDown and onKeyUp read it during the dispatch below.
        // Other messages reset it to 0.
        g_imeVirtualKey = (message.message == WM_KEYDOWN || message.message == WM_KEYUP)
                              ? ImmGetVirtualKey(g_mainWindow)
                              : 0;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

void g_ShutdownHost() {
    if (g_hostClosed) return;
    // Power events stop before the application goes down, so none is requested for it any more.
    g_StopPowerNotifications();
    ApplicationImpl::instance()->shutdown();
    g_SetDisplayOrientation(g_savedOrientation);
    closeLogFile();
    // Returns the device context that WM_CREATE took.
    ReleaseDC(g_mainWindow, g_windowDC);
    g_windowDC = nullptr;
    if (HWND taskBar = FindWindowW(u"HHTaskBar", nullptr)) {
        ShowWindow(taskBar, SW_HIDE);
        ShowWindow(taskBar, SW_SHOW);
    }
    // A null window asks all windows to redraw, clearing what the game left on the screen.
    InvalidateRect(nullptr, nullptr, TRUE);
    g_hostClosed = 1;
}

bool g_IsPocketPC() {
    // This is not a Pocket PC: the collector waits for threads to park in
    // their sleep instead of suspending them.
    return false;
}

bool g_IsForegroundWindow() {
    // Without the null test, no main window and no foreground window would compare equal and give
    // true.
    return g_mainWindow != nullptr && GetForegroundWindow() == g_mainWindow;
}
