#include "platform/host/HostGlobals.h"

HWND g_mainWindow = nullptr;
