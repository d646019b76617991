#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectManager.h"
#include "runtime/lang/java_lang_Thread.h"
#include "tests/support/ManagedThreads.h"
#include "tests/support/PlatformFixture.h"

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

}  // namespace
