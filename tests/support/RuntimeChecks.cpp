#include "tests/support/RuntimeChecks.h"

#include <gtest/gtest.h>

#include "runtime/MemoryManager.h"
#include "wince/VirtualDevice.h"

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
