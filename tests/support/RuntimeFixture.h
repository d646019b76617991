// A running managed world for runtime tests: heaps, object manager, statics
// and class table, with the test's thread registered as the main thread.
#pragma once

#include <gtest/gtest.h>

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"

class RuntimeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Application* app() { return Application::instance(); }
};
