// The small Win32-shaped surface the platform and runtime call. It is this
// project's own stand-in: everything below is implemented on Linux by
// VirtualDevice and its back ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <pthread.h>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using ULONG = uint32_t;
using BOOL = int;
using WCHAR = char16_t;
using TCHAR = WCHAR;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPVOID = void*;
using HANDLE = void*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr DWORD INFINITE = 0xFFFFFFFFu;

// Tick count in milliseconds, from the device's one tick source.
DWORD GetTickCount();
// Sleep on the device's tick source; Sleep(0) yields the processor.
void Sleep(DWORD milliseconds);
DWORD GetCurrentThreadId();

// Critical sections are recursive locks: one compare-and-swap of the owner
// word to enter, one exchange to leave, and the wait machinery only when
// another thread holds the section. A thread that has to wait for one counts
// as waiting for the program, not for the clock, and the thread that lets it
// go marks it running again before it can run: a test stepping the clock by
// hand then never steps it while the waiter is about to run.
struct CRITICAL_SECTION {
    static constexpr int kTrackedWaiters = 8;
    uintptr_t owner;          // the holder's serial, 0 when free (atomic)
    int depth;                // the owner's entries; only the owner touches it
    int waiters;              // read without the gate on release (atomic)
    pthread_mutex_t gate;     // guards what follows, and the wait for a release
    pthread_cond_t released;
    int trackedCount;
    DWORD tracked[kTrackedWaiters];         // waiters marked blocked on a clock
    void* trackedClocks[kTrackedWaiters];   // the clock each is marked on
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

namespace wince::detail {
// A serial per thread, never reused, names the holder of a critical section:
// a section left held by a thread that has ended stays held.
inline thread_local uintptr_t t_sectionHolder = 0;
uintptr_t nextSectionHolder();
inline uintptr_t sectionHolder() {
    uintptr_t serial = t_sectionHolder;
    if (serial == 0) [[unlikely]] serial = t_sectionHolder = nextSectionHolder();
    return serial;
}
// The section for a thread that is known not to hold it, when it is free.
inline bool takeFree(LPCRITICAL_SECTION section, uintptr_t me) {
    uintptr_t expected = 0;
    return __atomic_compare_exchange_n(&section->owner, &expected, me, false, __ATOMIC_SEQ_CST,
                                       __ATOMIC_RELAXED);
}
// The waits behind a held section, and the wake-up of its waiters.
void enterContended(LPCRITICAL_SECTION section);
void wakeWaiters(LPCRITICAL_SECTION section);
}  // namespace wince::detail

// Enters the section when that does not block; FALSE otherwise.
inline BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    const uintptr_t me = wince::detail::sectionHolder();
    // Only this thread ever writes its own serial there.
    if (__atomic_load_n(&section->owner, __ATOMIC_RELAXED) == me) {
        ++section->depth;
        return TRUE;
    }
    if (!wince::detail::takeFree(section, me)) return FALSE;
    section->depth = 1;
    return TRUE;
}

inline void EnterCriticalSection(LPCRITICAL_SECTION section) {
    if (!TryEnterCriticalSection(section)) wince::detail::enterContended(section);
}

inline void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    if (--section->depth > 0) return;
    // Sequentially consistent with a waiter's count and its compare-and-swap:
    // either the waiter takes the section or this thread sees it counted.
    __atomic_store_n(&section->owner, uintptr_t{0}, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&section->waiters, __ATOMIC_SEQ_CST) != 0) {
        wince::detail::wakeWaiters(section);
    }
}

// RAII holder for a critical section.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CRITICAL_SECTION& section) : m_section(section) {
        EnterCriticalSection(&m_section);
    }
    ~CriticalSectionLock() { LeaveCriticalSection(&m_section); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION& m_section;
};

// Windows and the last-error code.
struct HWND__;
using HWND = HWND__*;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;

DWORD GetLastError();
void SetLastError(DWORD error);

// Shell folders.
constexpr int MAX_PATH = 260;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;

// Writes the device path of a special folder into path (at least MAX_PATH
// characters); FALSE for a folder the device does not have.
BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int csidl, BOOL create);

// Message boxes. The stand-in shows nothing: it answers from a setting
// (wince::Shell), No for a yes/no question unless told otherwise.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// Processes. Only the applications the stand-in knows can be started (see
// wince::Process); nothing ever goes through a shell.
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct STARTUPINFOW {
    DWORD cb;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                    LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);

// Deletes a file given by its device path; FALSE (last error set) when it
// cannot.
BOOL DeleteFileW(LPCWSTR path);
// GDI: the handful of types the text output and the bitmaps use.
using INT = int;
using LPINT = int*;
using COLORREF = DWORD;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;

struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

// 0x00BBGGRR.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | static_cast<COLORREF>(g) << 8 | static_cast<COLORREF>(b) << 16;
}

struct HDC__;
struct HBITMAP__;
struct HFONT__;
using HDC = HDC__*;
using HBITMAP = HBITMAP__*;
using HFONT = HFONT__*;
using HGDIOBJ = void*;

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: rows top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr int BLACK_BRUSH = 4;
constexpr int SYSTEM_FONT = 13;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DT_TOP = 0;
constexpr UINT DT_LEFT = 0;
constexpr UINT DT_CENTER = 0x00000001;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int BILINEAR = 5;
constexpr DWORD SRCCOPY = 0x00CC0020;
// Threads: POSIX threads underneath. A thread's handle value is its id, as on
// the device's kernel, so a thread id can be used wherever a handle is taken.
// Priorities (0 highest .. 7 lowest) are recorded, not applied.
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPDWORD = DWORD*;
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

constexpr DWORD CREATE_SUSPENDED = 0x00000004u;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
constexpr DWORD WAIT_TIMEOUT = 0x00000102u;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

constexpr int THREAD_PRIORITY_TIME_CRITICAL = 0;
constexpr int THREAD_PRIORITY_HIGHEST = 1;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 2;
constexpr int THREAD_PRIORITY_NORMAL = 3;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = 4;
constexpr int THREAD_PRIORITY_LOWEST = 5;
constexpr int THREAD_PRIORITY_ABOVE_IDLE = 6;
constexpr int THREAD_PRIORITY_IDLE = 7;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// stackSize 0 takes the default stack. The id (also the handle) goes to
// *threadId when it is given. Null when the thread cannot be created.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, DWORD stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
// The previous suspend count; 0xFFFFFFFF for an unknown handle.
DWORD ResumeThread(HANDLE thread);
// A pseudo handle that always names the calling thread.
HANDLE GetCurrentThread();
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
BOOL CloseHandle(HANDLE object);
// Waits until the thread has ended: WAIT_OBJECT_0, WAIT_TIMEOUT when the
// timeout (on the device's tick source) passes first, WAIT_FAILED for an
// unknown handle.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

// Windows: what the platform request asks of the window system.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_MINIMIZE = 6;

BOOL ShowWindow(HWND window, int command);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);

// Window classes, windows and the message queue.
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HICON__;
using HICON = HICON__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HMENU__;
using HMENU = HMENU__*;
using ATOM = WORD;
using LPCSTR = const char*;

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct POINT {
    LONG x;
    LONG y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr DWORD WS_VISIBLE = 0x10000000;

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_WININICHANGE = 0x001A;
constexpr UINT WM_SETTINGCHANGE = WM_WININICHANGE;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;

constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr int SW_SHOW = 5;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// Virtual keys the host maps.
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_PROCESSKEY = 0xE5;
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>((static_cast<uint32_t>(low) & 0xFFFF) |
                               (static_cast<uint32_t>(high) & 0xFFFF) << 16);
}

// Fails (0) for a class name that is already registered.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
// WM_CREATE reaches the window procedure inside the call; null when the class
// is unknown or the procedure answers WM_CREATE with -1.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID parameter);
BOOL DestroyWindow(HWND window);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure on the window's own thread at once; from any
// other thread the message is queued for it.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Never waits. A filter window still receives WM_QUIT.
BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL UpdateWindow(HWND window);
// A null window means the whole screen.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
HWND GetFocus();
int GetSystemMetrics(int index);

// Process calls.
DWORD GetModuleFileNameW(HANDLE module, LPWSTR fileName, DWORD size);
WORD GetUserDefaultUILanguage();
// Ends the process through the C run time's exit (exit-time destructors run).
// Inside an in-process session (wince::HeadlessSession) it ends only the
// session's main thread, by throwing wince::ProcessExit.
[[noreturn]] void ExitProcess(UINT exitCode);

// Shell: full-screen mode, all-keys mode, the keyboard and the input method.
constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
constexpr DWORD SHFS_HIDESTARTICON = 0x0020;
BOOL SHFullScreen(HWND window, DWORD state);
BOOL AllKeys(BOOL all);
void keybd_event(BYTE virtualKey, BYTE scan, DWORD flags, uintptr_t extra);
UINT ImmGetVirtualKey(HWND window);

// Display settings: only the orientation.
constexpr DWORD DM_DISPLAYORIENTATION = 0x00800000;
constexpr DWORD DMDO_0 = 0;
constexpr DWORD DMDO_90 = 1;
constexpr DWORD DMDO_180 = 2;
constexpr DWORD DMDO_270 = 4;
constexpr DWORD CDS_TEST = 0x00000002;
constexpr DWORD CDS_RESET = 0x40000000;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;

struct DEVMODEW {
    WORD dmSize;
    DWORD dmFields;
    DWORD dmDisplayOrientation;
};
LONG ChangeDisplaySettingsEx(LPCWSTR deviceName, DEVMODEW* mode, HWND window, DWORD flags,
                             LPVOID parameter);

// Message queues and power notifications.
constexpr DWORD MSGQUEUE_NOPRECOMMIT = 0x00000001;
constexpr DWORD PBT_TRANSITION = 0x00000001;
constexpr DWORD POWER_STATE_ON = 0x00010000;
constexpr DWORD POWER_STATE_IDLE = 0x00100000;
constexpr DWORD POWER_STATE_SUSPEND = 0x00200000;
constexpr DWORD POWER_STATE_UNATTENDED = 0x00400000;

struct MSGQUEUEOPTIONS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMaxMessages;
    DWORD cbMaxMessage;
    BOOL bReadAccess;
};
struct POWER_BROADCAST {
    DWORD Message;
    DWORD Flags;
    DWORD Length;
    WCHAR SystemPowerState[1];
};
// Null when the options are missing or wrong.
HANDLE CreateMsgQueue(LPCWSTR name, MSGQUEUEOPTIONS* options);
BOOL CloseMsgQueue(HANDLE queue);
// timeout 0: FALSE at once when the queue is empty.
BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD size, LPDWORD bytesRead, DWORD timeout,
                  DWORD* flags);
HANDLE RequestPowerNotifications(HANDLE queue, DWORD flags);
DWORD StopPowerNotifications(HANDLE notifications);
