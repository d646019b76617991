/*
 * The variadic entry forwards to the va_list one, which formats and prints the line.
 */
#include "runtime/Log.h"

#include <cstdarg>
#include <cstdio>

#include "wince/WinCE.h"

void logMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logMessageV(format, args);
    va_end(args);
}

void logMessageV(const char* format, va_list args) {
    char buffer[1024];
    // Keeps at most 1023 characters plus the terminating zero.
    vsnprintf(buffer, sizeof buffer, format, args);
    printf("<%X> %s\n", static_cast<unsigned>(GetCurrentThreadId()), buffer);
}
