#include "tests/support/RuntimeFixture.h"

namespace {
ApplicationImpl& processImpl() {
    static ApplicationImpl impl;
    return impl;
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
