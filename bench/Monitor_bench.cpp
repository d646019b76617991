#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/ApplicationImpl.h"
#include "runtime/ClassTable.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/lang/java_lang_IllegalArgumentException.h"
#include "runtime/lang/java_lang_Thread.h"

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

void BM_MonitorEnterExit_Uncontended(benchmark::State& state) {
    Object* object = sharedObject();
    for (auto _ : state) {
        ObjectRuntime::monitorEnter(object);
        ObjectRuntime::monitorExit(object);
    }
}
BENCHMARK(BM_MonitorEnterExit_Uncontended);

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
    for (auto _ : state) {
        ObjectRuntime::monitorEnter(object);
        ObjectRuntime::monitorExit(object);
    }
    for (Object* other : others) ObjectRuntime::releaseMonitor(other);
    ObjectRuntime::releaseMonitor(object);
}
BENCHMARK(BM_MonitorEnterExit_CrowdedTable);

// Two threads taking turns on one monitor.
void BM_MonitorEnterExit_TwoThreads(benchmark::State& state) {
    Object* object = sharedObject();
    for (auto _ : state) {
        ObjectRuntime::monitorEnter(object);
        benchmark::ClobberMemory();
        ObjectRuntime::monitorExit(object);
    }
}
BENCHMARK(BM_MonitorEnterExit_TwoThreads)->Threads(2)->UseRealTime();

// --- Type tests -------------------------------------------------------------------

// 37 -> 49 -> 35: two superclass steps.
void BM_InstanceOf_Superclass(benchmark::State& state) {
    ensureRuntime();
    Object* exception = ObjectRuntime::make<java_lang_IllegalArgumentException>(nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ObjectRuntime::instanceOf(exception, ClassId::java_lang_Exception));
}
BENCHMARK(BM_InstanceOf_Superclass);

void BM_InstanceOf_Interface(benchmark::State& state) {
    ensureRuntime();
    Object* thread = java_lang_Thread::currentThread();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ObjectRuntime::instanceOf(thread, ObjectRuntime::kRunnableId));
    }
}
BENCHMARK(BM_InstanceOf_Interface);

// The answer false walks the whole chain to Object.
void BM_InstanceOf_Unrelated(benchmark::State& state) {
    ensureRuntime();
    Object* exception = ObjectRuntime::make<java_lang_IllegalArgumentException>(nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(ObjectRuntime::instanceOf(exception, ClassId::java_lang_Thread));
}
BENCHMARK(BM_InstanceOf_Unrelated);

void BM_GetInterface(benchmark::State& state) {
    ensureRuntime();
    Object* thread = java_lang_Thread::currentThread();
    for (auto _ : state) {
        benchmark::DoNotOptimize(thread->getInterface(ObjectRuntime::kRunnableId));
    }
}
BENCHMARK(BM_GetInterface);

}  // namespace
