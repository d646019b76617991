// Collector pauses and allocation cost in a running managed world: a pause
// beside a plain depth-first walk of the same graph, allocation beside
// malloc and free of the same size, in the same run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/RatioToBaseline.h"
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

// A plain depth-first walk of the live set, an explicit stack of nodes:
// what any collector must at least do to find them.
__attribute__((noinline)) int64_t walkLiveSet(Application* app) {
    static std::vector<Object*> stack;
    stack.clear();
    auto* chains = static_cast<ObjectArray*>(app->m_midlet);
    for (int32_t i = 0; i < chains->m_length; ++i)
        if (chains->data()[i] != nullptr) stack.push_back(chains->data()[i]);
    int64_t seen = 1;
    while (!stack.empty()) {
        Object* object = stack.back();
        stack.pop_back();
        ++seen;
        if (object->m_classId != BenchNode::kClassId) continue;
        auto* node = static_cast<BenchNode*>(object);
        if (node->m_other != nullptr) stack.push_back(node->m_other);
        if (node->m_next != nullptr) stack.push_back(node->m_next);
    }
    return seen;
}

__attribute__((noinline)) void makeGarbage(int64_t count) {
    for (int64_t i = 0; i < count; ++i) ObjectRuntime::make<BenchNode>();
}

// The pause of a full collection with the given number of live objects and
// nothing to free: marking, the stack scan and the sweep's pass.
void BM_FullCollection(benchmark::State& state) {
    World world;
    if (!buildLiveSet(world.app(), state.range(0))) return state.SkipWithError("heap full");
    runBeside(
        state, "x_plain_walk", [&] { world.manager()->gc(ObjectManager::kCollectNow); },
        [&] { benchmark::DoNotOptimize(walkLiveSet(world.app())); });
    state.counters["registered"] = world.manager()->m_count;
    state.SetLabel("pause per collection");
}
BENCHMARK(BM_FullCollection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same with 10,000 dead objects to finalize and free each time.
void BM_FullCollectionFreeing10000(benchmark::State& state) {
    World world;
    if (!buildLiveSet(world.app(), state.range(0))) return state.SkipWithError("heap full");
    double ours = 0, walks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        makeGarbage(10000);
        state.ResumeTiming();
        ours += secondsOf([&] { world.manager()->gc(ObjectManager::kCollectNow); });
    }
    for (int64_t i = 0; i < state.iterations(); ++i)
        walks += secondsOf([&] { benchmark::DoNotOptimize(walkLiveSet(world.app())); });
    state.counters["x_plain_walk"] = ours / walks;
    state.SetLabel("pause per collection");
}
BENCHMARK(BM_FullCollectionFreeing10000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Small objects that die at once; the collections that the full heap asks
// for are part of the cost.
void BM_AllocateSmallObject(benchmark::State& state) {
    World world;
    if (!buildLiveSet(world.app(), 10000)) return state.SkipWithError("heap full");
    runBeside(
        state, "x_malloc_free", [] { benchmark::DoNotOptimize(ObjectRuntime::make<BenchNode>()); },
        [] {
            void* block = std::malloc(sizeof(BenchNode));
            benchmark::DoNotOptimize(block);
            std::free(block);
        });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AllocateSmallObject);

}  // namespace
