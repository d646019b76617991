// Collector pauses and allocation cost in a running managed world.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/ObjectManager.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "tests/support/TestNode.h"

namespace {

// A small game-like object: two references and a plain field.
using BenchNode = TestNode;

// The runtime for one benchmark, with its start-up log kept off the report.
class World {
public:
    World() {
        quiet([] { impl().startRuntime(); });
    }
    ~World() {
        quiet([] { impl().shutdownRuntime(); });
    }
    Application* app() { return impl().m_application; }
    ObjectManager* manager() { return app()->m_objectManager; }

private:
    // One per process, as on the device.
    static ApplicationImpl& impl() {
        static ApplicationImpl processImpl;
        return processImpl;
    }

    template <class F>
    static void quiet(F f) {
        fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        f();
        fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(null);
        close(saved);
    }
};

// live objects in all: 100 chains of nodes, every tenth naming itself with a
// string, hung from one array that the MIDlet root holds. 100,000 of them
// take 5 MB of the 6 MB object heap. False when the heap runs out.
__attribute__((noinline)) bool buildLiveSet(Application* app, int64_t live) {
    constexpr int32_t kChains = 100;
    ObjectArray* chains = ObjectRuntime::newObjectArray(nullptr, kChains);
    app->m_midlet = chains;
    for (int64_t made = 1; made < live; ++made) {
        const auto chain = static_cast<int32_t>(made % kChains);
        auto* node = ObjectRuntime::make<BenchNode>();
        if (node == nullptr) return false;
        if (made % 10 == 0 && ++made < live) node->m_other = String::fromCString("unit");
        node->m_next = chains->data()[chain];
        chains->data()[chain] = node;
    }
    return true;
}

__attribute__((noinline)) void makeGarbage(int64_t count) {
    for (int64_t i = 0; i < count; ++i) ObjectRuntime::make<BenchNode>();
}

// The pause of a full collection with the given number of live objects and
// nothing to free: marking, the stack scan and the sweep's pass.
void BM_FullCollection(benchmark::State& state) {
    World world;
    if (!buildLiveSet(world.app(), state.range(0))) return state.SkipWithError("heap full");
    for (auto _ : state) world.manager()->gc(ObjectManager::kCollectNow);
    state.counters["registered"] = world.manager()->m_count;
    state.SetLabel("pause per collection");
}
BENCHMARK(BM_FullCollection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same with 10,000 dead objects to finalize and free each time.
void BM_FullCollectionFreeing10000(benchmark::State& state) {
    World world;
    if (!buildLiveSet(world.app(), state.range(0))) return state.SkipWithError("heap full");
    for (auto _ : state) {
        state.PauseTiming();
        makeGarbage(10000);
        state.ResumeTiming();
        world.manager()->gc(ObjectManager::kCollectNow);
    }
    state.SetLabel("pause per collection");
}
BENCHMARK(BM_FullCollectionFreeing10000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Small objects that die at once; the collections that the full heap asks
// for are part of the cost.
void BM_AllocateSmallObject(benchmark::State& state) {
    World world;
    if (!buildLiveSet(world.app(), 10000)) return state.SkipWithError("heap full");
    for (auto _ : state) benchmark::DoNotOptimize(ObjectRuntime::make<BenchNode>());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AllocateSmallObject);

}  // namespace
