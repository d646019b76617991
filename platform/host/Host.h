// The host's free functions: process entry, window, pump, power,
// orientation, input mapping and teardown. All run on the main thread
// except g_IsForegroundWindow, which repaint calls on the game thread.
#pragma once

#include <cstdint>

#include "wince/WinCE.h"

// Process entry; the command line is not read. 0 on a normal end or when
// another instance runs, -1 on a start failure (a StartupFault included).
int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
// WinMain as a fresh process would run it: the host globals and the host
// flags of ApplicationImpl back at their start values first. The entry of
// the program and of in-process sessions.
int g_RunProgram();
// The one ApplicationImpl, made before WinMain runs; its exit-time part
// deletes the thread-table lock.
void initGlobalApplicationImpl();
void destroyGlobalApplicationImpl();

void g_GetAppFolder(LPWSTR folder);
bool g_CreateMainWindow(HINSTANCE instance, int showCommand);
// Dispatches every queued message; a WM_QUIT shuts everything down and ends
// the process with its exit code. Never waits.
int g_PumpMessages();
// Teardown of the host, once.
void g_ShutdownHost();

void g_StartPowerNotifications();
void g_StopPowerNotifications();
void g_ReadPowerNotifications();

void g_GetDisplayOrientation(DWORD* orientation);
void g_SetDisplayOrientation(DWORD orientation);
// True when the orientation is the wanted one (a paused application then
// resumes); otherwise pauses, shows the wait screen and asks for it.
bool g_CheckDisplayOrientation();
void g_ShowWaitScreen();

bool g_IsPocketPC();
bool g_IsForegroundWindow();

LRESULT g_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int32_t g_VirtualKeyToKeyCode(uint32_t virtualKey);
// Device pixels to virtual-screen pixels by the stylus factors.
void g_ScaleStylusPoint(int32_t* x, int32_t* y);

// The paint-and-present of Canvas repaint, gated on focus, orientation and
// foreground.
void g_RepaintCurrent();
