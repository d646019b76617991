#include "tests/support/RuntimeFixture.h"

namespace {
// Never destroyed, like the program's own: a thread that a shut-down stopped
// for good still waits on its condition variable when the process exits.
ApplicationImpl& processImpl() {
    static ApplicationImpl* impl = new ApplicationImpl;
    return *impl;
}
}  // namespace

void RuntimeFixture::SetUp() {
    testing::internal::CaptureStdout();
    processImpl().startRuntime();
    testing::internal::GetCapturedStdout();
}

void RuntimeFixture::TearDown() {
    testing::internal::CaptureStdout();
    processImpl().shutdownRuntime();
    testing::internal::GetCapturedStdout();
}
