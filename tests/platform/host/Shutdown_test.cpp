#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectManager.h"
#include "runtime/lang/java_lang_Thread.h"
#include "tests/support/ManagedThreads.h"
#include "tests/support/PlatformFixture.h"
#include "wince/VirtualDevice.h"

namespace {

class Shutdown : public PlatformFixture {
protected:
    // The shut-down under test frees the runtime itself.
    void TearDown() override {}
};

// A thread that collects without pause reaches the collector lock at any
// moment of the shut-down; the shut-down must still finish, every time.
TEST_F(Shutdown, FinishesWhileAnotherThreadKeepsCollecting) {
    std::atomic<int> collections{0};
    std::function<void()> body = [&] {
        for (;;) {
            ObjectManager::instance()->gc(ObjectManager::kCollectNow);
            ++collections;
        }
    };
    ASSERT_NE(startManagedThread(body), nullptr);
    // The main thread parks in its sleeps, so that the collections can run.
    for (int i = 0; i < 2000 && collections.load() <= 20; ++i) java_lang_Thread::sleep(5);
    ASSERT_GT(collections.load(), 20);
    std::atomic<bool> finished{false};
    testing::internal::CaptureStdout();
    std::thread guard([&] {
        // Gives a hang away instead of blocking the test run.
        for (int i = 0; i < 1000 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!finished) {
            fprintf(stderr, "shut-down did not finish\n");
            std::abort();
        }
    });
    ApplicationImpl::instance()->shutdown();
    finished = true;
    guard.join();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ApplicationImpl::instance()->m_application, nullptr);
    EXPECT_NE(log.find("m_midlet is already NULL."), std::string::npos);
    // Stopped for good: no collection runs after the shut-down.
    const int after = collections.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(collections.load(), after);
}

// A thread that never parks (no sleep, wait or collection) cannot be stopped:
// shut-down waits for it only so long on the device clock, says so, and ends
// the process without the final collection, the runtime left as it is.
TEST_F(Shutdown, GivesUpOnAThreadThatNeverParks) {
    wince::ScopedManualClock clock(0);
    std::atomic<bool> running{false};
    std::atomic<bool> release{false};
    std::function<void()> body = [&] {
        running = true;
        while (!release) std::this_thread::yield();
    };
    java_lang_Thread* spinner = startManagedThread(body);
    ASSERT_NE(spinner, nullptr);
    ASSERT_TRUE(waitUntil([&] { return running.load(); }));
    std::atomic<bool> ended{false};
    bool waitedTheWholeBound = false;
    std::thread stepper([&] {
        // Once shut-down waits for the other threads, the bound less 1 ms.
        clock->settle(1, 10000);
        clock->advance(ApplicationImpl::kShutdownStopBoundMs - 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        waitedTheWholeBound = !ended;
        clock->advance(1);
    });
    wince::VirtualDevice::instance().setInProcess(true);
    testing::internal::CaptureStdout();
    int exitCode = -1;
    try {
        ApplicationImpl::instance()->shutdown(7);
    } catch (const wince::ProcessExit& exit) {
        exitCode = exit.code;
    }
    ended = true;
    stepper.join();
    const std::string log = testing::internal::GetCapturedStdout();
    wince::VirtualDevice::instance().setInProcess(false);
    EXPECT_EQ(exitCode, 7);
    EXPECT_TRUE(waitedTheWholeBound);
    EXPECT_NE(log.find("waited 3000 ms for every thread to stop; the process ends without the "
                       "final collection"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Application::close"), std::string::npos);
    EXPECT_NE(ApplicationImpl::instance()->m_application, nullptr);

    // Once the thread has ended, shut-down can finish.
    release = true;
    ASSERT_TRUE(joinManagedThread(spinner));
    testing::internal::CaptureStdout();
    ApplicationImpl::instance()->shutdown();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ApplicationImpl::instance()->m_application, nullptr);
}

}  // namespace
