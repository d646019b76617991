// The two heaps beside glibc's malloc doing the same in the same run
// ("x_malloc": ours over malloc's time).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/RatioToBaseline.h"
#include "runtime/MemoryManager.h"
#include "runtime/WordSize.h"

namespace {

// Puts MemoryManager through three loads: a lone alloc and free, random replacement in a populated
// heap, and a large request that no single hole can hold. The first two run with movable off and
// on and hand both bodies to runBeside. The compaction case sums its own timings, because each run
// needs a newly built heap. Owned blocks are registered by the address of the slot holding them,
// so those slots must stay put while the heap is in use.
constexpr size_t kWord = ObjectRuntime::kWordSize;

// --- One block allocated and freed ------------------------------------------

void heapAllocFree(benchmark::State& state, bool movable) {
    MemoryManager heap(ObjectRuntime::kMovableHeapSize, movable);
    const size_t size = static_cast<size_t>(state.range(0));
    runBeside(
        state, "x_malloc",
        [&] {
            void* data = heap.alloc(size);
            benchmark::DoNotOptimize(data);
            heap.free(data);
        },
        [&] {
            void* data = std::malloc(size);
            // Makes the pointer escape; otherwise the compiler may remove a malloc that is freed
            // at once, leaving nothing to compare with.
            benchmark::DoNotOptimize(data);
            std::free(data);
        });
}

void BM_ObjectHeap_AllocFree(benchmark::State& state) {
    heapAllocFree(state, false);
}
void BM_MovableHeap_AllocFree(benchmark::State& state) {
    heapAllocFree(state, true);
}

BENCHMARK(BM_ObjectHeap_AllocFree)->RangeMultiplier(2)->Range(16, 256);
BENCHMARK(BM_MovableHeap_AllocFree)->RangeMultiplier(2)->Range(16, 256);

// --- A populated heap: replace one of 1000 live blocks of 16..256 bytes ------

constexpr size_t kLive = 1000;

// The fixed seed gives each instance the same 4096 sizes and victims, so the heap and malloc
// replay identical work. 16 + random() % 241 spans 16 to 256 inclusive.
struct Churn {
    std::mt19937 random{7};
    std::vector<size_t> sizes;
    std::vector<size_t> victims;
    Churn() {
        for (int i = 0; i < 4096; ++i) {
            sizes.push_back(16 + random() % 241);
            victims.push_back(random() % kLive);
        }
    }
};

// The same replacements made with malloc.
class MallocChurn {
public:
    MallocChurn() : m_live(kLive) {
        for (size_t i = 0; i < kLive; ++i) m_live[i] = std::malloc(m_churn.sizes[i]);
    }
    ~MallocChurn() {
        for (void* data : m_live) std::free(data);
    }
    void step() {
        // 4096 is a power of two, so the mask wraps the counter onto the tables: step 4097 uses
        // entry 1 again.
        const size_t k = m_step++ & 4095;
        void*& slot = m_live[m_churn.victims[k]];
        std::free(slot);
        slot = std::malloc(m_churn.sizes[k]);
        benchmark::DoNotOptimize(slot);
    }

private:
    Churn m_churn;
    std::vector<void*> m_live;
    size_t m_step = 0;
};

void heapChurn(benchmark::State& state, bool movable) {
    MemoryManager heap(ObjectRuntime::kMovableHeapSize, movable);
    Churn churn;
    std::vector<void*> live(kLive);
    for (size_t i = 0; i < kLive; ++i) {
        live[i] = heap.alloc(churn.sizes[i]);
        // The heap gets the address of the vector element, so live is sized up front and never
        // grows.
        heap.setOwner(live[i], &live[i]);
    }
    size_t step = 0;
    MallocChurn reference;
    runBeside(
        state, "x_malloc",
        [&] {
            const size_t k = step++ & 4095;
            // Bound by reference so that the free reads the slot's current address and the new
            // block lands in the slot registered as its owner.
            void*& slot = live[churn.victims[k]];
            heap.free(slot);
            slot = heap.alloc(churn.sizes[k]);
            heap.setOwner(slot, &slot);
        },
        [&] { reference.step(); });
    for (void* data : live) heap.free(data);
}

void BM_ObjectHeap_Churn(benchmark::State& state) {
    heapChurn(state, false);
}
void BM_MovableHeap_Churn(benchmark::State& state) {
    heapChurn(state, true);
}

BENCHMARK(BM_ObjectHeap_Churn);
BENCHMARK(BM_MovableHeap_Churn);

// --- A fragmented heap: 512 holes of 8 words between owned 4-word blocks; the
// request needs four holes' worth, so it is served only by compaction --------

constexpr size_t kHoles = 512;
constexpr size_t kHoleBytes = 8 * kWord;
constexpr size_t kKeptBytes = 4 * kWord;
constexpr size_t kTailBytes = 16 * kWord;
constexpr size_t kLargeBytes = 4 * kHoleBytes;

struct Fragmented {
    std::unique_ptr<MemoryManager> heap;
    std::vector<void*> kept;
    void* tail = nullptr;

    Fragmented() : kept(kHoles) {
        // Each request is cut by the two header words, so a hole takes 8 words in all: 6 asked for
        // plus 2.
        const size_t header = 2 * kWord;
        // Exactly the blocks below, closed by a tail block.
        heap =
            std::make_unique<MemoryManager>(kHoles * (kHoleBytes + kKeptBytes) + kTailBytes, true);
        std::vector<void*> holes(kHoles);
        for (size_t i = 0; i < kHoles; ++i) {
            holes[i] = heap->alloc(kHoleBytes - header);
            kept[i] = heap->alloc(kKeptBytes - header);
            heap->setOwner(kept[i], &kept[i]);
        }
        tail = heap->alloc(kTailBytes - header);
        // Freed only after every block is placed; a hole freed earlier could be reused by a later
        // allocation and spoil the pattern.
        for (void* hole : holes) heap->free(hole);
    }
};

// The same layout made with malloc, then the same large request; seconds of
// that request.
double mallocFragmentedLarge() {
    std::vector<void*> holes(kHoles);
    std::vector<void*> kept(kHoles);
    for (size_t i = 0; i < kHoles; ++i) {
        holes[i] = std::malloc(kHoleBytes);
        kept[i] = std::malloc(kKeptBytes);
    }
    for (void* hole : holes) std::free(hole);
    void* data = nullptr;
    // Only the large malloc is timed, not the building or freeing of the layout.
    const double seconds = secondsOf([&] {
        data = std::malloc(kLargeBytes);
        benchmark::DoNotOptimize(data);
    });
    std::free(data);
    for (void* block : kept) std::free(block);
    return seconds;
}

void BM_MovableHeap_CompactFragmented(benchmark::State& state) {
    MemoryManager::setWorldStopped(true);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Rebuilt for each iteration, since a compacted heap no longer has the scattered holes.
        Fragmented fragmented;
        state.ResumeTiming();
        ours += secondsOf([&] {
            void* data = fragmented.heap->alloc(kLargeBytes);
            if (!data) state.SkipWithError("compaction found no block");
            benchmark::DoNotOptimize(data);
        });
    }
    MemoryManager::setWorldStopped(false);
    // As many malloc runs as heap runs, so dividing the sums compares equal numbers of requests.
    for (int64_t i = 0; i < state.iterations(); ++i) theirs += mallocFragmentedLarge();
    state.counters["x_malloc"] = ours / theirs;
}

BENCHMARK(BM_MovableHeap_CompactFragmented);

}  // namespace
