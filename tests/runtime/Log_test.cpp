/*
 * Checks the exact text that logMessage writes to stdout: the thread id in hex between angle
 * brackets, the formatted message cut to a fixed length, and one added line end.
 */
#include "runtime/Log.h"

#include <gtest/gtest.h>

#include <string>

#include "wince/VirtualDevice.h"

namespace {

std::string captureLog(void (*body)()) {
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

TEST(Log, PrefixesTheThreadIdInUpperCaseHex) {
    const std::string out = captureLog([] {
        wince::VirtualDevice::setThreadIdOverride(255);
        logMessage("new StaticClass");
        wince::VirtualDevice::setThreadIdOverride(0);
    });
    EXPECT_EQ(out, "<FF> new StaticClass\n");
}

TEST(Log, KeepsEmbeddedLineEndsAndAddsOne) {
    const std::string out = captureLog([] {
        wince::VirtualDevice::setThreadIdOverride(0xABC);
        logMessage("%s", "stacktrace:\nObjectManager::gc()\n");
        wince::VirtualDevice::setThreadIdOverride(0);
    });
    EXPECT_EQ(out, "<ABC> stacktrace:\nObjectManager::gc()\n\n");
}

// The limit covers the message alone: of 5000 characters the first 1023 are printed, and the id
// prefix and the line end come on top of them.
TEST(Log, CutsLongTextsAtTheBuffer) {
    const std::string out = captureLog([] {
        wince::VirtualDevice::setThreadIdOverride(1);
        const std::string longText(5000, 'x');
        logMessage("%s", longText.c_str());
        wince::VirtualDevice::setThreadIdOverride(0);
    });
    EXPECT_EQ(out, "<1> " + std::string(1023, 'x') + "\n");
}

}  // namespace
