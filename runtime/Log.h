#pragma once

#include <cstdarg>

// Prints "<thread id in hex> text\n" on standard output. The text is formatted
// into a 1024-byte buffer; a longer text is cut there.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logMessageV(const char* format, va_list args);
