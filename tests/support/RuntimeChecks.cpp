/*
 * Helpers that count substrings, capture what a callback prints and turn a failed heap check into
 * a gtest message.
 */
#include "tests/support/RuntimeChecks.h"

#include <gtest/gtest.h>

#include "runtime/MemoryManager.h"
#include "wince/VirtualDevice.h"

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Stepping on by one character keeps overlaps: "aa" in "aaa" is found at 0 and at 1, giving 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string logOf(const std::function<void()>& body) {
    wince::VirtualDevice::setThreadIdOverride(1);
    testing::internal::CaptureStdout();
    body();
    std::string out = testing::internal::GetCapturedStdout();
    wince::VirtualDevice::setThreadIdOverride(0);
    return out;
}

void expectHeapSound(const MemoryManager* heap) {
    std::string why;
    EXPECT_TRUE(heap->checkInvariants(&why)) << why;
}
