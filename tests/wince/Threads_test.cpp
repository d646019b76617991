/*
 * These tests hold the Windows CE thread, wait and critical-section calls to their expected
 * results. The thread tests hand a Probe to a thread body: one body records its id and ends with
 * 7, the other blocks until the test fulfils the promise. A test that starts a blocked thread has
 * to release it before an endless wait, or it hangs. The critical-section tests use std::thread to
 * get callers that are not the owner.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "wince/VirtualDevice.h"
#include "wince/WinCE.h"

namespace {

// Lives on the test's stack and is shared with the thread, so a test waits for the thread to end
// before it returns.
struct Probe {
    std::atomic<bool> ran{false};
    std::atomic<DWORD> seenId{0};
    std::promise<void> release;
    // Initialized from release, so it has to stay declared after it: members are built in order of
    // declaration.
    std::shared_future<void> released{release.get_future().share()};
};

DWORD recordAndReturn(LPVOID parameter) {
    auto* probe = static_cast<Probe*>(parameter);
    probe->seenId = GetCurrentThreadId();
    // Set after seenId, so whoever sees ran as true also sees the id.
    probe->ran = true;
    return 7;
}

DWORD waitForRelease(LPVOID parameter) {
    static_cast<Probe*>(parameter)->released.wait();
    return 0;
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResume) {
    Probe probe;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, recordAndReturn, &probe, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    // A zero timeout only polls; the thread has not ended, as it has not yet begun.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(probe.ran);

    // ResumeThread returns the suspend count from before the call: 1 for a thread created
    // suspended, 0 in the later call on the ended thread.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(probe.ran);
    // The handle value is the thread's id, the one the thread sees itself.
    EXPECT_EQ(probe.seenId, id);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(thread), id);
    EXPECT_EQ(ResumeThread(thread), 0u);

    EXPECT_TRUE(CloseHandle(thread));
    // The first close ended the handle's validity, so closing, waiting and resuming now each
    // report failure in their own way.
    EXPECT_FALSE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
    EXPECT_EQ(ResumeThread(thread), 0xFFFFFFFFu);
}

TEST(Threads, PrioritiesAreRecordedPerThread) {
    Probe probe;
    HANDLE thread = CreateThread(nullptr, 0, waitForRelease, &probe, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
    // A refused value must leave the priority as it was, which the check after the loop confirms
    // with THREAD_PRIORITY_HIGHEST.
    for (int bad : {-1, 8, THREAD_PRIORITY_ERROR_RETURN}) {
        EXPECT_FALSE(SetThreadPriority(thread, bad)) << bad;
    }
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);

    // The calling thread is reached through its pseudo handle and, from any
    // other thread, through its id.
    const int mine = GetThreadPriority(GetCurrentThread());
    EXPECT_NE(mine, THREAD_PRIORITY_ERROR_RETURN);
    const HANDLE byId = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(GetCurrentThreadId()));
    std::thread([&] { EXPECT_TRUE(SetThreadPriority(byId, THREAD_PRIORITY_LOWEST)); }).join();
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_LOWEST);
    // Puts the test thread's own priority back, so that tests run later on it do not start at the
    // lowest.
    SetThreadPriority(GetCurrentThread(), mine);

    probe.release.set_value();
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_FALSE(SetThreadPriority(nullptr, THREAD_PRIORITY_NORMAL));
}

// The manual clock moves only when advanced, so the wait runs on a second thread while this one
// steps the time. A wait of 50 ms needs at least ten steps of 5 ms.
TEST(Threads, WaitTimesOutOnTheDeviceClock) {
    wince::ScopedManualClock clock(500);
    Probe probe;
    HANDLE thread = CreateThread(nullptr, 0, waitForRelease, &probe, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    std::atomic<DWORD> result{WAIT_FAILED};
    std::atomic<DWORD> waited{0};
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        const DWORD start = GetTickCount();
        result = WaitForSingleObject(thread, 50);
        // Measured from the waiter's own start, since the clock may have moved before it ran; the
        // wait may also overshoot, hence the check for at least 50.
        waited = GetTickCount() - start;
        // Set last, so that both results are stored when the stepping loop stops.
        done = true;
    });
    while (!done) {
        clock->advance(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    waiter.join();
    EXPECT_EQ(result, WAIT_TIMEOUT);
    EXPECT_GE(waited, 50u);

    probe.release.set_value();
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
}

TEST(Threads, TryEnterCriticalSectionNeverBlocks) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    EXPECT_TRUE(TryEnterCriticalSection(&section));  // recursive for its owner
    // Tried from another thread, because the owner would simply enter a third time.
    std::thread([&] { EXPECT_FALSE(TryEnterCriticalSection(&section)); }).join();
    LeaveCriticalSection(&section);
    // Two enters need two leaves; only after this one can the next thread get in.
    LeaveCriticalSection(&section);
    std::thread([&] {
        EXPECT_TRUE(TryEnterCriticalSection(&section));
        LeaveCriticalSection(&section);
    }).join();
    DeleteCriticalSection(&section);
}

// A section left held by a thread that has ended stays held: later threads
// are never taken for its owner.
TEST(Threads, ASectionHeldByAnEndedThreadStaysHeld) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    std::thread([&] { EnterCriticalSection(&section); }).join();
    // Several threads in turn, since a new thread may be given the id of one that has ended.
    for (int i = 0; i < 4; ++i) {
        std::thread([&] { EXPECT_FALSE(TryEnterCriticalSection(&section)); }).join();
    }
    DeleteCriticalSection(&section);
}

// Threads that each enter twice and leave keep the count whole: the section
// excludes the others while it is held at any depth.
TEST(Threads, CriticalSectionExcludesUnderContention) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    constexpr int kThreads = 4;
    constexpr int kRounds = 5000;
    int count = 0;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // All start together, so that they do meet on the section.
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i) {
                EnterCriticalSection(&section);
                // Takes the section a second time and gives it up at the end of the loop body,
                // after count is written.
                CriticalSectionLock inner(section);
                const int seen = count;
                LeaveCriticalSection(&section);  // still held through inner
                // The read and the write lie on either side of the inner leave. If that leave
                // freed the section, another thread could count in between and its step would be
                // lost, leaving less than 4 * 5000 = 20000.
                count = seen + 1;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(count, kThreads * kRounds);
    DeleteCriticalSection(&section);
}

}  // namespace
