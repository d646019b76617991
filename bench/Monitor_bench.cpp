// Monitors beside a std::mutex lock and unlock, and type tests beside a
// dynamic_cast over a C++ hierarchy of the same depth, in the same run.
#include <benchmark/benchmark.h>

#include <mutex>
#include <vector>

#include "bench/RatioToBaseline.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/ClassTable.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/lang/java_lang_IllegalArgumentException.h"
#include "runtime/lang/java_lang_Thread.h"
#include "wince/WinCE.h"

namespace {

// One running runtime for the whole benchmark binary.
void ensureRuntime() {
    static ApplicationImpl impl;
    static const bool started = [] {
        impl.startRuntime();
        return true;
    }();
    (void)started;
}

Object* sharedObject() {
    static Object* object = [] {
        ensureRuntime();
        return ObjectRuntime::make<Object>();
    }();
    return object;
}

// --- Monitors -----------------------------------------------------------------

// Enter and exit of object's monitor beside a std::mutex lock and unlock.
void enterExitBesideMutex(benchmark::State& state, Object* object) {
    std::mutex mutex;
    runBeside(
        state, "x_std_mutex",
        [&] {
            ObjectRuntime::monitorEnter(object);
            ObjectRuntime::monitorExit(object);
        },
        [&] {
            mutex.lock();
            mutex.unlock();
        });
}

void BM_MonitorEnterExit_Uncontended(benchmark::State& state) {
    enterExitBesideMutex(state, sharedObject());
}
BENCHMARK(BM_MonitorEnterExit_Uncontended);

// The critical section under every monitor, alone.
void BM_CriticalSectionEnterLeave_Uncontended(benchmark::State& state) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    std::mutex mutex;
    runBeside(
        state, "x_std_mutex",
        [&] {
            EnterCriticalSection(&section);
            LeaveCriticalSection(&section);
        },
        [&] {
            mutex.lock();
            mutex.unlock();
        });
    DeleteCriticalSection(&section);
}
BENCHMARK(BM_CriticalSectionEnterLeave_Uncontended);

// The object's entry lies behind 100 others bound to live objects.
void BM_MonitorEnterExit_CrowdedTable(benchmark::State& state) {
    ensureRuntime();
    std::vector<Object*> others;
    for (int i = 0; i < 100; ++i) {
        others.push_back(ObjectRuntime::make<Object>());
        ObjectRuntime::monitorEnter(others.back());
        ObjectRuntime::monitorExit(others.back());
    }
    Object* object = ObjectRuntime::make<Object>();
    enterExitBesideMutex(state, object);
    for (Object* other : others) ObjectRuntime::releaseMonitor(other);
    ObjectRuntime::releaseMonitor(object);
}
BENCHMARK(BM_MonitorEnterExit_CrowdedTable);

// Two threads taking turns on one monitor, beside two taking turns on a
// std::mutex.
void BM_MonitorEnterExit_TwoThreads(benchmark::State& state) {
    static std::mutex mutex;
    Object* object = sharedObject();
    runBeside(
        state, "x_std_mutex",
        [&] {
            ObjectRuntime::monitorEnter(object);
            benchmark::ClobberMemory();
            ObjectRuntime::monitorExit(object);
        },
        [&] {
            mutex.lock();
            benchmark::ClobberMemory();
            mutex.unlock();
        });
}
BENCHMARK(BM_MonitorEnterExit_TwoThreads)->Threads(2)->UseRealTime();

// --- Type tests -------------------------------------------------------------------

// The C++ counterpart: a dynamic_cast up or across a hierarchy as deep.
struct Base {
    virtual ~Base() = default;
};
struct Middle : Base {};
struct Leaf : Middle {};
struct Mixin {
    virtual ~Mixin() = default;
};
struct Other : Base {};
struct Both : Base, Mixin {};

template <class To, class Test>
void castBeside(benchmark::State& state, Base* from, const char* counter, Test test) {
    runBeside(
        state, counter, [&] { benchmark::DoNotOptimize(test()); },
        [&] {
            benchmark::DoNotOptimize(from);
            benchmark::DoNotOptimize(dynamic_cast<To*>(from));
        });
}

// 37 -> 49 -> 35: two superclass steps.
void BM_InstanceOf_Superclass(benchmark::State& state) {
    ensureRuntime();
    Object* exception = ObjectRuntime::make<java_lang_IllegalArgumentException>(nullptr);
    static Leaf leaf;
    castBeside<Middle>(state, &leaf, "x_dynamic_cast", [&] {
        return ObjectRuntime::instanceOf(exception, ClassId::java_lang_Exception);
    });
}
BENCHMARK(BM_InstanceOf_Superclass);

void BM_InstanceOf_Interface(benchmark::State& state) {
    ensureRuntime();
    Object* thread = java_lang_Thread::currentThread();
    static Both both;
    castBeside<Mixin>(state, &both, "x_dynamic_cast", [&] {
        return ObjectRuntime::instanceOf(thread, ObjectRuntime::kRunnableId);
    });
}
BENCHMARK(BM_InstanceOf_Interface);

// The answer false walks the whole chain to Object.
void BM_InstanceOf_Unrelated(benchmark::State& state) {
    ensureRuntime();
    Object* exception = ObjectRuntime::make<java_lang_IllegalArgumentException>(nullptr);
    static Leaf leaf;
    castBeside<Other>(state, &leaf, "x_dynamic_cast", [&] {
        return ObjectRuntime::instanceOf(exception, ClassId::java_lang_Thread);
    });
}
BENCHMARK(BM_InstanceOf_Unrelated);

void BM_GetInterface(benchmark::State& state) {
    ensureRuntime();
    Object* thread = java_lang_Thread::currentThread();
    static Both both;
    castBeside<Mixin>(state, &both, "x_dynamic_cast",
                      [&] { return thread->getInterface(ObjectRuntime::kRunnableId) != nullptr; });
}
BENCHMARK(BM_GetInterface);

}  // namespace
