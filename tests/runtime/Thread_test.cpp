/*
 * Runs managed threads through start, join, priority changes, sleep and the stop for a collection,
 * and checks the results against the slot table in ApplicationImpl. Bodies and tests talk through
 * atomics captured by reference, so a thread has to be joined before the test's locals go out of
 * scope. Sleep is also where a managed thread parks for a stop, so a body that spins without
 * sleeping holds up suspendOtherThreads. Each suspendOtherThreads is paired with a
 * resumeOtherThreads, because stops nest. The tests poll with waitUntil until a body has reached a
 * known point, and only then assert.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_IllegalArgumentException.h"
#include "runtime/lang/java_lang_Thread.h"
#include "tests/support/ManagedThreads.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/StringLiteralsFixture.h"
#include "tests/support/TestClassIds.h"
#include "wince/VirtualDevice.h"

namespace {

class ThreadTest : public StringLiteralsFixture {
protected:
    ApplicationImpl* impl() { return ApplicationImpl::instance(); }
    // The index from findThread is used unchecked, so the thread must still hold a slot: call this
    // between its start and its join.
    ThreadSlot& slotOf(java_lang_Thread* thread) {
        return impl()->m_threadTable[impl()->findThread(thread)];
    }
};

// A Thread subclass without a target runs its own run.
class CountingThread : public java_lang_Thread {
    MANAGED_CLASS(java_lang_Thread, TestClassId::kThread)
    void run() override { ++m_runs; }
    std::atomic<int> m_runs;
};

TEST_F(ThreadTest, StartTwiceRunsOnceAndIsAliveUntilRunReturns) {
    std::atomic<int> runs{0};
    std::atomic<bool> release{false};
    std::function<void()> body = [&] {
        // Counted before the wait loop, so runs > 0 proves that the thread is inside its run and
        // cannot leave until release is set. That makes the isAlive check below free of races.
        ++runs;
        while (!release) java_lang_Thread::sleep(1);
    };
    java_lang_Thread* thread = makeManagedThread(body);
    ASSERT_NE(thread, nullptr);
    EXPECT_FALSE(thread->isAlive());
    EXPECT_EQ(thread->m_collectable, 0);

    thread->start();
    // The repeated start comes at two moments: here, when the run may not have begun yet, and
    // again further down, when it is known to be in progress. Neither may add a second run.
    thread->start();
    ASSERT_TRUE(waitUntil([&] { return runs > 0; }));
    EXPECT_TRUE(thread->isAlive());
    thread->start();
    release = true;
    ASSERT_TRUE(joinManagedThread(thread));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(thread->isAlive());
    // Once its run has returned the Thread may be collected.
    EXPECT_EQ(thread->m_collectable, 1);
}

TEST_F(ThreadTest, RunsTheTargetOrItsOwnRun) {
    std::atomic<int> targetRuns{0};
    std::function<void()> body = [&] { ++targetRuns; };
    java_lang_Thread* withTarget = startManagedThread(body);
    CountingThread* own = ObjectRuntime::make<CountingThread>();
    ASSERT_NE(own, nullptr);
    own->start();
    ASSERT_TRUE(joinManagedThread(withTarget));
    ASSERT_TRUE(joinManagedThread(own));
    EXPECT_EQ(targetRuns, 1);
    EXPECT_EQ(own->m_runs, 1);

    // The Thread's own Runnable entry forwards to the target.
    withTarget->run();
    EXPECT_EQ(targetRuns, 2);
    // The static_cast yields the address of the Runnable base inside the Thread, which can differ
    // from the Thread's own address, so the lookup has to return that adjusted pointer.
    EXPECT_EQ(withTarget->getInterface(ObjectRuntime::kRunnableId),
              static_cast<java_lang_Runnable*>(withTarget));
    EXPECT_EQ(withTarget->getInterface(59), nullptr);
}

TEST_F(ThreadTest, CurrentThreadIsTheCallersThread) {
    java_lang_Thread* main = java_lang_Thread::currentThread();
    ASSERT_NE(main, nullptr);
    // The main thread holds slot 0, and the lookup by native thread id must lead to the same slot.
    EXPECT_EQ(impl()->m_threadTable[0].m_thread, main);
    EXPECT_EQ(impl()->findThreadById(GetCurrentThreadId()), 0);
    // Native priorities run the other way, a lower number being more urgent: native 3 reads as 9 -
    // 3 = 6.
    EXPECT_EQ(main->getPriority(), 9 - GetThreadPriority(GetCurrentThread()));
    EXPECT_EQ(main->m_collectable, 0);

    std::atomic<java_lang_Thread*> seen{nullptr};
    std::function<void()> body = [&] { seen = java_lang_Thread::currentThread(); };
    java_lang_Thread* thread = startManagedThread(body);
    ASSERT_TRUE(joinManagedThread(thread));
    EXPECT_EQ(seen, thread);
    // A new Thread takes its creator's priority.
    EXPECT_EQ(thread->getPriority(), main->getPriority());

    // A plain std::thread has no managed Thread, so currentThread gives null there. The variable
    // still held the previous thread, so null can only come from this call.
    std::thread([&] { seen = java_lang_Thread::currentThread(); }).join();
    EXPECT_EQ(seen, nullptr);
}

TEST_F(ThreadTest, PriorityOutsideOneToTenIsAnIllegalArgument) {
    // The body keeps the thread running until release, so its slot and native handle are still
    // there when slotOf reads them below.
    std::atomic<bool> release{false};
    std::function<void()> body = [&] {
        while (!release) java_lang_Thread::sleep(1);
    };
    java_lang_Thread* thread = startManagedThread(body);
    ASSERT_TRUE(waitUntil([&] { return thread->isAlive(); }));
    thread->setPriority(4);
    // The values lie just outside both ends of the range and at the limits of int32_t. The
    // exception is only recorded, not thrown as a C++ one, so each round must clear it before the
    // next can be judged.
    for (int32_t bad : {0, 11, -1, INT_MIN, INT_MAX}) {
        thread->setPriority(bad);
        java_lang_Throwable* pending = ObjectRuntime::pendingException();
        ASSERT_NE(pending, nullptr) << bad;
        EXPECT_EQ(pending->m_classId, java_lang_IllegalArgumentException::kClassId);
        ObjectRuntime::clearPendingException();
        // The rejected call must leave the earlier 4 in place. Native 4 stands for both 3 and 4 in
        // the table below, so the native level alone could not give this answer back.
        EXPECT_EQ(thread->getPriority(), 4) << bad;
    }
    thread->setPriority(7);
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
    EXPECT_EQ(thread->getPriority(), 7);
    EXPECT_EQ(GetThreadPriority(slotOf(thread).m_handle), 2);
    release = true;
    ASSERT_TRUE(joinManagedThread(thread));

    // Indexed by managed priority, the table equals 6 - (p + 1) / 2 in integer division: 7 gives 6
    // - 4 = 2, the level checked on the handle above, and 10 gives 6 - 5 = 1. Entry 0 is covered
    // although setPriority refuses 0.
    const int expected[] = {6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1};
    for (int32_t p = 0; p <= 10; ++p)
        EXPECT_EQ(java_lang_Thread::nativePriority(p), expected[p]) << p;
}

TEST_F(ThreadTest, NinthStartFailsCleanly) {
    std::atomic<bool> release{false};
    std::atomic<int> running{0};
    std::function<void()> body = [&] {
        ++running;
        while (!release) java_lang_Thread::sleep(1);
    };
    std::vector<java_lang_Thread*> threads;
    // Counting starts at 1 because the main thread already has slot 0: with 8 slots, seven workers
    // fill the table.
    for (int i = 1; i < ApplicationImpl::kThreadSlots; ++i)
        threads.push_back(startManagedThread(body));
    ASSERT_TRUE(waitUntil([&] { return running == ApplicationImpl::kThreadSlots - 1; }));
    // With the table full the answer is -1, even for a thread that is already registered.
    EXPECT_EQ(impl()->registerThread(threads[0]), -1);

    std::atomic<int> extraRuns{0};
    std::function<void()> extraBody = [&] { ++extraRuns; };
    java_lang_Thread* extra = makeManagedThread(extraBody);
    const std::string log = logOf([&] { extra->start(); });
    EXPECT_NE(log.find("java_lang_Thread::start(): all 8 thread slots are in use"),
              std::string::npos)
        << log;
    EXPECT_FALSE(extra->isAlive());

    release = true;
    // The joins come before the second start because that start needs a slot given up by a
    // finished worker.
    for (java_lang_Thread* thread : threads) ASSERT_TRUE(joinManagedThread(thread));
    EXPECT_EQ(extraRuns, 0);
    // With a slot free again the same Thread starts normally.
    extra->start();
    ASSERT_TRUE(joinManagedThread(extra));
    EXPECT_EQ(extraRuns, 1);
}

TEST_F(ThreadTest, SleepFollowsTheDeviceClock) {
    wince::ScopedManualClock clock(1000);
    std::atomic<bool> done{false};
    std::function<void()> body = [&] {
        java_lang_Thread::sleep(100);
        done = true;
    };
    java_lang_Thread* thread = startManagedThread(body);
    // The clock may move only once the thread is asleep. An earlier advance would pass before the
    // sleep began, and the thread would then wait for ticks that never come.
    ASSERT_TRUE(waitUntil([&] { return clock->sleepers() == 1; }));
    clock->advance(99);
    // Real time, not device time: it gives a thread woken too early, at tick 1099, the chance to
    // set done and fail the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done);
    clock->advance(1);
    ASSERT_TRUE(joinManagedThread(thread));
    EXPECT_TRUE(done);

    // A negative period returns at once; 2^32 + 5 sleeps its low 32 bits.
    java_lang_Thread::sleep(-5);
    std::atomic<uint32_t> woke{0};
    std::function<void()> wrapBody = [&] {
        java_lang_Thread::sleep((int64_t{1} << 32) + 5);
        woke = GetTickCount();
    };
    thread = startManagedThread(wrapBody);
    ASSERT_TRUE(waitUntil([&] { return clock->sleepers() == 1; }));
    clock->advance(5);
    ASSERT_TRUE(joinManagedThread(thread));
    // Start 1000, plus 99 and 1 for the first sleep, plus 5 for the wrapped one.
    EXPECT_EQ(woke, 1105u);
}

// A thread that enters sleep while a collection waits for it parks first:
// a park that outlasts the period ends the sleep, a shorter one is followed
// by the whole period.
TEST_F(ThreadTest, SleepAfterParkingForACollection) {
    // Both fields are ticks after the clock's start at 1000. A park of 30 is shorter than the
    // period of 100, so the whole period follows: 30 + 100 = 130. A park of 150 has outlasted it,
    // so the thread wakes at 150.
    struct Case {
        uint32_t parkedFor;
        uint32_t wokeAfter;
    } cases[] = {{30, 130}, {150, 150}};
    for (const Case& c : cases) {
        wince::ScopedManualClock clock(1000);
        std::atomic<bool> started{false};
        std::atomic<bool> go{false};
        std::atomic<uint32_t> woke{0};
        std::function<void()> body = [&] {
            started = true;
            while (!go) std::this_thread::yield();
            java_lang_Thread::sleep(100);
            woke = GetTickCount();
        };
        java_lang_Thread* thread = startManagedThread(body);
        ASSERT_TRUE(waitUntil([&] { return started.load(); }));
        // suspendOtherThreads blocks the main thread until the worker parks, so another thread
        // must let the worker go. It waits for the pending collection first, which makes the
        // worker enter sleep with the stop already requested.
        std::thread releaser([&] {
            ASSERT_TRUE(waitUntil([&] { return impl()->isCollectionPending(); }));
            go = true;
        });
        testing::internal::CaptureStdout();
        impl()->suspendOtherThreads();
        releaser.join();
        // Advanced while the world is still stopped, so these ticks count as time spent parked.
        clock->advance(c.parkedFor);
        impl()->resumeOtherThreads();
        if (c.parkedFor < 100) {
            ASSERT_TRUE(waitUntil([&] { return clock->sleepers() == 1; }));
            // Now 30 + 99 = 129 ticks have passed, more than the period. A sleep that counted the
            // park would already have ended, so woke staying 0 shows that the period started
            // afresh.
            clock->advance(99);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(woke, 0u);
            clock->advance(1);
        }
        ASSERT_TRUE(joinManagedThread(thread));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(woke, 1000 + c.wokeAfter) << c.parkedFor;
        EXPECT_NE(log.find("java_lang_Thread::sleep(): thread 0x"), std::string::npos) << log;
        EXPECT_NE(log.find(" suspending...\n"), std::string::npos) << log;
        EXPECT_NE(log.find(" is awake\n"), std::string::npos) << log;
    }
}

TEST_F(ThreadTest, StopTheWorldSeesEveryThreadParkedWithItsStack) {
    constexpr int kWorkers = 3;
    std::atomic<bool> stop{false};
    std::atomic<int> loops[kWorkers] = {};
    std::atomic<void*> frames[kWorkers] = {};
    std::function<void()> bodies[kWorkers];
    java_lang_Thread* threads[kWorkers];
    for (int i = 0; i < kWorkers; ++i) {
        bodies[i] = [&, i] {
            // Stored before the first increment, so a nonzero loop count guarantees that the frame
            // address is there to compare.
            frames[i] = __builtin_frame_address(0);
            while (!stop) {
                ++loops[i];
                java_lang_Thread::sleep(1);
            }
        };
        threads[i] = startManagedThread(bodies[i]);
    }
    ASSERT_TRUE(waitUntil([&] {
        for (auto& n : loops) {
            if (n == 0) return false;
        }
        return true;
    }));

    impl()->suspendOtherThreads();
    int seen[kWorkers];
    for (int i = 0; i < kWorkers; ++i) {
        const ThreadSlot& slot = slotOf(threads[i]);
        EXPECT_EQ(slot.m_parked, 1) << i;
        ASSERT_NE(slot.m_savedStackPointer, nullptr) << i;
        // The stack grows downwards: the saved pointer is the low end of the range and m_stackTop
        // the high end, exclusive. A frame outside it would be missed by a scan of that range.
        EXPECT_LT(slot.m_savedStackPointer, slot.m_stackTop) << i;
        // The frame of the run that called sleep lies in the published range.
        EXPECT_GE(frames[i].load(), slot.m_savedStackPointer) << i;
        EXPECT_LT(frames[i].load(), slot.m_stackTop) << i;
        seen[i] = loops[i];
    }
    // Workers loop about once a millisecond, so one that was not really stopped would change its
    // count within this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 0; i < kWorkers; ++i) EXPECT_EQ(loops[i], seen[i]) << "ran while stopped: " << i;
    impl()->resumeOtherThreads();

    ASSERT_TRUE(waitUntil([&] {
        for (int i = 0; i < kWorkers; ++i) {
            if (loops[i] == seen[i]) return false;
        }
        return true;
    }));
    stop = true;
    for (java_lang_Thread* thread : threads) ASSERT_TRUE(joinManagedThread(thread));
}

TEST_F(ThreadTest, StopTheWorldWaitsForARunningThread) {
    std::atomic<bool> go{false};
    std::atomic<bool> stopped{false};
    std::atomic<bool> stoppedEarly{false};
    std::atomic<bool> started{false};
    std::function<void()> body = [&] {
        started = true;
        while (!go) std::this_thread::yield();
        java_lang_Thread::sleep(1);
    };
    java_lang_Thread* thread = startManagedThread(body);
    // Until its run begins a started thread counts as parked.
    ASSERT_TRUE(waitUntil([&] { return started.load(); }));
    std::thread releaser([&] {
        ASSERT_TRUE(waitUntil([&] { return impl()->isCollectionPending(); }));
        // Read before go is set, while the worker still spins without parking. If stopped is
        // already true here, the stop returned without waiting for it.
        stoppedEarly = stopped.load();
        go = true;
    });
    // Keeps the messages sleep prints while parking out of the test output. The capture must be
    // ended below, since gtest allows only one at a time.
    testing::internal::CaptureStdout();
    impl()->suspendOtherThreads();
    stopped = true;
    releaser.join();
    EXPECT_FALSE(stoppedEarly);
    EXPECT_EQ(slotOf(thread).m_parked, 1);
    impl()->resumeOtherThreads();
    ASSERT_TRUE(joinManagedThread(thread));
    testing::internal::GetCapturedStdout();
}

TEST_F(ThreadTest, StopsNestAndASecondStopperWaitsAsParked) {
    impl()->suspendOtherThreads();
    impl()->suspendOtherThreads();
    impl()->resumeOtherThreads();
    // Two stops and one resume leave one stop in force; only the second resume ends it.
    EXPECT_TRUE(impl()->isCollectionPending());
    impl()->resumeOtherThreads();
    EXPECT_FALSE(impl()->isCollectionPending());

    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    // Starts at -1 so that a check that never ran differs from one that failed with 0.
    std::atomic<int> mainParked{-1};
    std::function<void()> body = [&] {
        while (!go) java_lang_Thread::sleep(1);
        impl()->suspendOtherThreads();
        const ThreadSlot& main = impl()->m_threadTable[0];
        mainParked = main.m_parked == 1 && main.m_savedStackPointer != nullptr &&
                     main.m_savedStackPointer < main.m_stackTop;
        impl()->resumeOtherThreads();
        done = true;
    };
    java_lang_Thread* thread = startManagedThread(body);
    testing::internal::CaptureStdout();
    impl()->suspendOtherThreads();
    // Set with the main thread's stop in force, so the worker cannot ask for its own stop before
    // that one.
    go = true;
    impl()->resumeOtherThreads();
    // The main thread keeps to its sleeps, where it parks for the other stop.
    ASSERT_TRUE(waitUntil([&] {
        java_lang_Thread::sleep(1);
        return done.load();
    }));
    ASSERT_TRUE(joinManagedThread(thread));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mainParked, 1);
}

TEST_F(ThreadTest, ToStringJoinsHashCodeAndPriority) {
    java_lang_Thread* main = java_lang_Thread::currentThread();
    // Built from the live hash code and priority, as the test fixes neither; a priority of 6 would
    // end the text with ",priority=6]".
    const std::string expected = "Thread[id=" + std::to_string(main->hashCode()) +
                                 ",priority=" + std::to_string(main->getPriority()) + "]";
    EXPECT_EQ(textOf(main->toString()), expected);
}

}  // namespace
