// The runtime's Hashtable and Vector beside std::unordered_map and
// std::vector doing the same with the same number of keys, in the same run
// ("x_std": ours over the std container's time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "bench/RatioToBaseline.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/util/java_util_Hashtable.h"
#include "runtime/util/java_util_Vector.h"

namespace {

// A running runtime for the length of one benchmark.
class Runtime {
public:
    Runtime() { m_impl.startRuntime(); }
    ~Runtime() { m_impl.shutdownRuntime(); }

private:
    ApplicationImpl m_impl;
};

// Keys 0..n-1. 100,000 entries and their keys together exceed the object
// heap, so the keys live outside it, stamped but never registered (as the
// runtime's temporary strings are); each key is also its entry's value.
class Keys {
public:
    explicit Keys(int32_t n) : m_storage(new Slot[static_cast<size_t>(n)]) {
        m_keys.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            void* block = &m_storage[static_cast<size_t>(i)];
            ObjectRuntime::stampHeader(block, java_lang_Integer::kClassId);
            m_keys.push_back(::new (block) java_lang_Integer(i));
        }
    }
    const std::vector<java_lang_Integer*>& all() const { return m_keys; }

private:
    struct alignas(java_lang_Integer) Slot {
        unsigned char bytes[sizeof(java_lang_Integer)];
    };
    std::unique_ptr<Slot[]> m_storage;
    std::vector<java_lang_Integer*> m_keys;
};

java_util_Hashtable* filledTable(const Keys& keys) {
    auto* table = ObjectRuntime::make<java_util_Hashtable>();
    for (java_lang_Integer* key : keys.all()) table->put(key, key);
    return table;
}

using StdTable = std::unordered_map<int32_t, java_lang_Integer*>;

StdTable filledStdTable(const Keys& keys) {
    StdTable table;
    for (java_lang_Integer* key : keys.all()) table.emplace(key->value, key);
    return table;
}

// A table of 11 buckets grown by rehashing to n entries.
void BM_Hashtable_Put(benchmark::State& state) {
    Runtime runtime;
    Keys keys(static_cast<int32_t>(state.range(0)));
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        java_util_Hashtable* table = nullptr;
        ours += secondsOf([&] { table = filledTable(keys); });
        state.PauseTiming();
        // Its entries go even when a stale stack word keeps the table itself:
        // the heap holds only one table of 100,000.
        table->clear();
        state.ResumeTiming();
    }
    for (int64_t i = 0; i < state.iterations(); ++i) {
        StdTable table;
        theirs += secondsOf([&] {
            table = filledStdTable(keys);
            benchmark::DoNotOptimize(table);
        });
    }
    state.counters["x_std"] = ours / theirs;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Hashtable_Put)->Arg(1000)->Arg(100000);

void BM_Hashtable_Get(benchmark::State& state) {
    Runtime runtime;
    Keys keys(static_cast<int32_t>(state.range(0)));
    java_util_Hashtable* table = filledTable(keys);
    const StdTable stdTable = filledStdTable(keys);
    runBeside(
        state, "x_std",
        [&] {
            for (java_lang_Integer* key : keys.all()) benchmark::DoNotOptimize(table->get(key));
        },
        [&] {
            for (java_lang_Integer* key : keys.all())
                benchmark::DoNotOptimize(stdTable.find(key->value)->second);
        });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Hashtable_Get)->Arg(1000)->Arg(100000);

// Removes every key; the table is filled again outside the timing.
void BM_Hashtable_Remove(benchmark::State& state) {
    Runtime runtime;
    Keys keys(static_cast<int32_t>(state.range(0)));
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        java_util_Hashtable* table = filledTable(keys);
        state.ResumeTiming();
        ours += secondsOf([&] {
            for (java_lang_Integer* key : keys.all()) benchmark::DoNotOptimize(table->remove(key));
        });
    }
    for (int64_t i = 0; i < state.iterations(); ++i) {
        StdTable table = filledStdTable(keys);
        theirs += secondsOf([&] {
            for (java_lang_Integer* key : keys.all())
                benchmark::DoNotOptimize(table.erase(key->value));
        });
    }
    state.counters["x_std"] = ours / theirs;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Hashtable_Remove)->Arg(1000)->Arg(100000);

// A default vector (10, doubling) grown to n elements.
void BM_Vector_AddElement(benchmark::State& state) {
    Runtime runtime;
    auto* element = ObjectRuntime::make<java_lang_Integer>(1);
    const auto n = static_cast<int32_t>(state.range(0));
    runBeside(
        state, "x_std",
        [&] {
            auto* v = ObjectRuntime::make<java_util_Vector>();
            for (int32_t i = 0; i < n; ++i) v->addElement(element);
            benchmark::DoNotOptimize(v);
        },
        [&] {
            std::vector<Object*> v;
            for (int32_t i = 0; i < n; ++i) v.push_back(element);
            benchmark::DoNotOptimize(v.data());
        });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Vector_AddElement)->Arg(1000)->Arg(100000);

void BM_Vector_ElementAt(benchmark::State& state) {
    Runtime runtime;
    auto* element = ObjectRuntime::make<java_lang_Integer>(1);
    const auto n = static_cast<int32_t>(state.range(0));
    auto* v = ObjectRuntime::make<java_util_Vector>();
    for (int32_t i = 0; i < n; ++i) v->addElement(element);
    const std::vector<Object*> stdVector(static_cast<size_t>(n), element);
    runBeside(
        state, "x_std",
        [&] {
            for (int32_t i = 0; i < n; ++i) benchmark::DoNotOptimize(v->elementAt(i));
        },
        [&] {
            for (int32_t i = 0; i < n; ++i)
                benchmark::DoNotOptimize(stdVector.at(static_cast<size_t>(i)));
        });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Vector_ElementAt)->Arg(1000)->Arg(100000);

}  // namespace
