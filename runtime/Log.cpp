#include "runtime/Log.h"

#include <cstdarg>
#include <cstdio>

#include "wince/WinCE.h"

void logMessage(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    printf("<%X> %s\n", static_cast<unsigned>(GetCurrentThreadId()), buffer);
}
