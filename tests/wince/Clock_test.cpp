#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "wince/VirtualDevice.h"
#include "wince/WinCE.h"

namespace {

TEST(Clock, ManualClockDrivesTickCountAndSleep) {
    wince::ScopedManualClock clock(1000);
    EXPECT_EQ(GetTickCount(), 1000u);

    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        Sleep(100);
        woke = true;
    });
    while (clock->sleepers() == 0) std::this_thread::yield();
    clock->advance(99);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    clock->advance(1);
    sleeper.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(GetTickCount(), 1100u);
}

TEST(Clock, SettleCountsSleepersAheadAndThreadsWaitingForOthers) {
    wince::ScopedManualClock clock(0);
    std::thread sleeper([] { Sleep(10); });
    ASSERT_TRUE(clock->settle(1, 10000));
    // A thread waiting for another, not for the clock, is as settled as a
    // sleeper; without the mark, settle times out.
    EXPECT_FALSE(clock->settle(2, 0));
    clock->setBlocked(7, true);
    EXPECT_TRUE(clock->settle(2, 10000));
    clock->setBlocked(7, false);
    EXPECT_FALSE(clock->settle(2, 0));
    clock->advance(10);
    sleeper.join();
    // A sleeper whose deadline the clock has reached no longer counts.
    EXPECT_FALSE(clock->settle(1, 0));
}

TEST(Clock, TickCountWrapsAsUnsigned) {
    wince::ScopedManualClock clock(0xFFFFFFF0u);
    clock->advance(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
}

// A thread held up by a critical section waits for the program, not for
// the clock: a test stepping the clock sees it settled, and the release
// marks it running before it takes the section.
TEST(CriticalSection, AWaiterCountsAsSettledUntilTheReleaseLetsItRun) {
    wince::ScopedManualClock clock(0);
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);  // the inner leave lets nobody in
    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        CriticalSectionLock lock(section);
        taken = true;
        Sleep(50);  // settled again only through this sleep
    });
    ASSERT_TRUE(clock->settle(1, 10000));
    LeaveCriticalSection(&section);
    EXPECT_TRUE(clock->settle(1, 0));
    EXPECT_FALSE(taken);
    LeaveCriticalSection(&section);
    // Taken and asleep: the one thread counted is the sleeper.
    ASSERT_TRUE(clock->settle(1, 10000));
    EXPECT_TRUE(taken);
    clock->advance(50);
    waiter.join();
    EXPECT_FALSE(clock->settle(1, 0));
    DeleteCriticalSection(&section);
}

TEST(CriticalSection, IsRecursive) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    std::atomic<bool> taken{false};
    std::thread other([&] {
        CriticalSectionLock lock(section);
        taken = true;
    });
    other.join();
    EXPECT_TRUE(taken);
    DeleteCriticalSection(&section);
}

}  // namespace
