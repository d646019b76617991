// Host-wide state of the one main window.
#pragma once

#include "wince/WinCE.h"

extern HWND g_mainWindow;
