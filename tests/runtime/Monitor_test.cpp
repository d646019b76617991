/*
 * These tests enter and leave object monitors through ObjectRuntime, directly or by the scoped
 * Synchronized, and then read the monitor table in ApplicationImpl to see what was left behind. An
 * object has no entry until its monitor is entered, and the entry stays bound after the last exit
 * until another object reuses it or the object releases it. The checks therefore look at both the
 * bookkeeping in the entry and the critical section inside it. Where ownership matters, a second
 * thread does the probing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/ApplicationImpl.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/lang/java_lang_Thread.h"
#include "tests/support/ManagedThreads.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClassIds.h"

namespace {

// Serves both as the shared count and as the plain object to lock. Its field is not atomic, so
// only the monitor protects it.
class SharedCounter : public Object {
    MANAGED_CLASS(Object, TestClassId::kCounter)
    int64_t m_value;
};

class MonitorTest : public RuntimeFixture {
protected:
    ApplicationImpl* impl() { return ApplicationImpl::instance(); }
    // A negative index from the lookup becomes null, meaning no entry is bound. It takes no lock,
    // so call it while no other thread can rebind entries, or under the table lock as usersOf
    // does.
    MonitorEntry* entryOf(Object* object) {
        const int index = impl()->findMonitor(object, 0);
        return index < 0 ? nullptr : &impl()->monitorEntry(index);
    }
    // True when no thread holds or waits for the object's monitor.
    bool isFree(Object* object) {
        MonitorEntry* entry = entryOf(object);
        return entry == nullptr ||
               (entry->m_entryCount == 0 && entry->m_owner == nullptr && entry->m_users == 0);
    }
    // Holds the table lock across lookup and read, because it is polled while another thread is
    // entering the same monitor.
    int32_t usersOf(Object* object) {
        CriticalSectionLock lock(impl()->m_monitorTableLock);
        MonitorEntry* entry = entryOf(object);
        return entry ? entry->m_users.load() : 0;
    }
    Object* newObject() { return ObjectRuntime::make<SharedCounter>(); }
};

TEST_F(MonitorTest, TwoThreadsCountUnderOneMonitor) {
    constexpr int kIncrements = 100000;
    SharedCounter* counter = ObjectRuntime::make<SharedCounter>();
    ASSERT_NE(counter, nullptr);
    std::function<void()> body = [&] {
        for (int i = 0; i < kIncrements; ++i) {
            // The next line reads, adds and writes in separate steps. Without the monitor two
            // threads could read the same value and lose an increment, and the total would fall
            // short of 200000.
            Synchronized hold(counter);
            counter->m_value = counter->m_value + 1;
        }
    };
    java_lang_Thread* first = startManagedThread(body);
    java_lang_Thread* second = startManagedThread(body);
    ASSERT_TRUE(joinManagedThread(first));
    ASSERT_TRUE(joinManagedThread(second));
    EXPECT_EQ(counter->m_value, 2 * kIncrements);
    // isFree also accepts an object with no entry, so this first proves that one is bound.
    ASSERT_NE(entryOf(counter), nullptr);
    EXPECT_TRUE(isFree(counter));
    EXPECT_TRUE(TryEnterCriticalSection(&entryOf(counter)->m_lock));
    LeaveCriticalSection(&entryOf(counter)->m_lock);
}

TEST_F(MonitorTest, NestedEntriesByTheOwnerUnwindToFree) {
    Object* object = newObject();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ObjectRuntime::monitorEnter(object));
    EXPECT_EQ(entryOf(object)->m_entryCount, 3);
    // Tried from another thread because a critical section lets its owner enter again, so the same
    // call here would succeed and prove nothing.
    std::thread([&] { EXPECT_FALSE(TryEnterCriticalSection(&entryOf(object)->m_lock)); }).join();
    for (int i = 0; i < 3; ++i) ObjectRuntime::monitorExit(object);
    EXPECT_TRUE(isFree(object));
    std::thread([&] {
        EXPECT_TRUE(TryEnterCriticalSection(&entryOf(object)->m_lock));
        LeaveCriticalSection(&entryOf(object)->m_lock);
    }).join();

    // Every path out of a synchronized block leaves the monitor.
    auto guarded = [&](bool early) {
        Synchronized hold(object);
        if (early) return 1;
        return 2;
    };
    EXPECT_EQ(guarded(true), 1);
    EXPECT_EQ(guarded(false), 2);
    EXPECT_TRUE(isFree(object));
}

TEST_F(MonitorTest, NullAndUnheldMonitorsAreReportedAndSkipped) {
    EXPECT_EQ(logOf([] { EXPECT_FALSE(ObjectRuntime::monitorEnter(nullptr)); }), kNullReport);
    // The log must equal a single report, so the end of the scope may not add a second one for the
    // null object.
    EXPECT_EQ(logOf([] { Synchronized hold(nullptr); }), kNullReport);

    // Leaving a monitor never entered reports it and binds no entry.
    Object* object = newObject();
    std::string log = logOf([&] { ObjectRuntime::monitorExit(object); });
    EXPECT_NE(log.find("monitorExit: the monitor is not held by this thread"), std::string::npos);
    EXPECT_EQ(entryOf(object), nullptr);

    // Another thread's exit leaves the holder's monitor as it was.
    ASSERT_TRUE(ObjectRuntime::monitorEnter(object));
    log = logOf([&] { std::thread([&] { ObjectRuntime::monitorExit(object); }).join(); });
    EXPECT_NE(log.find("monitorExit: the monitor is not held by this thread"), std::string::npos);
    EXPECT_EQ(entryOf(object)->m_entryCount, 1);
    ObjectRuntime::monitorExit(object);
    EXPECT_TRUE(isFree(object));
}

TEST_F(MonitorTest, IdleEntriesAreReusedBeforeTheTableGrows) {
    constexpr int kChunk = ApplicationImpl::kMonitorChunkEntries;
    std::vector<Object*> objects;
    for (int i = 0; i < 2 * kChunk; ++i) objects.push_back(newObject());
    // One at a time: each new object takes a free or an idle entry.
    for (Object* object : objects) {
        ASSERT_TRUE(ObjectRuntime::monitorEnter(object));
        ObjectRuntime::monitorExit(object);
    }
    // Twice as many objects as a chunk has entries went through, so a single chunk is enough only
    // if entries left idle were taken over.
    EXPECT_EQ(impl()->monitorChunkCount(), 1);
}

TEST_F(MonitorTest, MoreThan128MonitorsAreHeldAtOnce) {
    constexpr int kHeld = 300;
    std::vector<Object*> objects;
    for (int i = 0; i < kHeld; ++i) objects.push_back(newObject());
    ASSERT_TRUE(ObjectRuntime::monitorEnter(objects[0]));
    const MonitorEntry* first = entryOf(objects[0]);
    std::string log = logOf([&] {
        // A failed ASSERT returns from this lambda only, and the checks after it still run.
        for (int i = 1; i < kHeld; ++i) ASSERT_TRUE(ObjectRuntime::monitorEnter(objects[i])) << i;
    });
    EXPECT_EQ(log, "");
    // With 128 entries to a chunk, 300 held monitors need 128 + 128 + 44, so three chunks.
    EXPECT_EQ(impl()->monitorChunkCount(), 3);
    // The table grew without moving the entries already bound.
    EXPECT_EQ(entryOf(objects[0]), first);
    // Every body runs under its own lock: no other thread can take one.
    std::thread([&] {
        for (int i = 0; i < kHeld; ++i) {
            MonitorEntry* entry = entryOf(objects[i]);
            ASSERT_NE(entry, nullptr) << i;
            EXPECT_EQ(entry->m_object, objects[i]) << i;
            EXPECT_FALSE(TryEnterCriticalSection(&entry->m_lock)) << i;
        }
    }).join();
    for (Object* object : objects) ObjectRuntime::monitorExit(object);
    for (Object* object : objects) EXPECT_TRUE(isFree(object));
}

TEST_F(MonitorTest, WithEveryEntryHeldAnEnterWaitsForOne) {
    constexpr int kMost = ApplicationImpl::kMaxMonitorEntries;
    std::vector<Object*> objects;
    for (int i = 0; i < kMost; ++i) objects.push_back(newObject());
    for (Object* object : objects) ASSERT_TRUE(ObjectRuntime::monitorEnter(object));
    Object* extra = newObject();
    std::atomic<bool> entered{false};
    std::function<void()> body = [&] {
        Synchronized hold(extra);
        entered = true;
    };
    // Capture starts before the thread does, since the waiting report is printed while that thread
    // is inside its enter.
    testing::internal::CaptureStdout();
    java_lang_Thread* thread = startManagedThread(body);
    // Without this wait the thread might not have reached the monitor yet, and the check that it
    // has not entered would pass for the wrong reason.
    ASSERT_TRUE(waitUntil([&] { return impl()->monitorWaiters() == 1; }));
    EXPECT_FALSE(entered);
    ObjectRuntime::monitorExit(objects[kMost / 2]);
    ASSERT_TRUE(joinManagedThread(thread));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(entered);
    EXPECT_NE(log.find("monitorEnter: all 8192 monitor entries are in use, waiting"),
              std::string::npos)
        << log;
    for (int i = 0; i < kMost; ++i) {
        // The middle monitor, index 4096 of 8192, was already left to let the waiter in.
        if (i != kMost / 2) ObjectRuntime::monitorExit(objects[i]);
    }
    EXPECT_TRUE(isFree(extra));
}

TEST_F(MonitorTest, FinalizeReleasesTheEntry) {
    Object* object = newObject();
    ASSERT_TRUE(ObjectRuntime::monitorEnter(object));
    ObjectRuntime::monitorExit(object);
    // Leaving the monitor keeps the entry bound, so its absence after finalize is finalize's
    // doing.
    ASSERT_NE(entryOf(object), nullptr);
    object->finalize();
    EXPECT_EQ(entryOf(object), nullptr);
    ObjectRuntime::releaseMonitor(object);  // nothing left to release
}

TEST_F(MonitorTest, AThreadBlockedOnAMonitorCountsAsParked) {
    Object* object = newObject();
    ASSERT_TRUE(ObjectRuntime::monitorEnter(object));
    std::atomic<bool> entered{false};
    std::function<void()> body = [&] {
        Synchronized hold(object);
        entered = true;
    };
    java_lang_Thread* thread = startManagedThread(body);
    // Its wait raises the user count before it blocks.
    ASSERT_TRUE(waitUntil([&] { return usersOf(object) == 2; }));

    impl()->suspendOtherThreads();
    const ThreadSlot& slot = impl()->m_threadTable[impl()->findThread(thread)];
    EXPECT_EQ(slot.m_parked, 1);
    ASSERT_NE(slot.m_savedStackPointer, nullptr);
    // The stack grows downwards, so a pointer saved inside the running thread lies below the top.
    EXPECT_LT(slot.m_savedStackPointer, slot.m_stackTop);
    // The waiter must be running again before the monitor is left, or the join below could not
    // succeed.
    impl()->resumeOtherThreads();

    EXPECT_FALSE(entered);
    ObjectRuntime::monitorExit(object);
    ASSERT_TRUE(joinManagedThread(thread));
    EXPECT_TRUE(entered);
    EXPECT_TRUE(isFree(object));
}

}  // namespace
