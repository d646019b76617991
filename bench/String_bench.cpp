#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

namespace {

ApplicationImpl& processImpl() {
    static ApplicationImpl impl;
    return impl;
}

// Start-up and shut-down log a few lines; keep them out of the report.
template <class F>
void quietly(F body) {
    fflush(stdout);
    const int saved = dup(1);
    FILE* sink = fopen("/dev/null", "w");
    if (sink) dup2(fileno(sink), 1);
    body();
    fflush(stdout);
    if (saved >= 0) {
        dup2(saved, 1);
        close(saved);
    }
    if (sink) fclose(sink);
}

// A running runtime for one benchmark. Allocation benchmarks restart it every
// kBatch objects, outside the timing, so that the heaps never fill.
class Runtime {
public:
    static constexpr int kBatch = 50000;

    Runtime() {
        quietly([] { processImpl().startRuntime(); });
    }
    ~Runtime() {
        quietly([] { processImpl().shutdownRuntime(); });
    }

    void countAllocation(benchmark::State& state) {
        if (++m_allocations < kBatch) return;
        state.PauseTiming();
        quietly([] {
            processImpl().shutdownRuntime();
            processImpl().startRuntime();
        });
        m_allocations = 0;
        state.ResumeTiming();
    }

private:
    int m_allocations = 0;
};

void BM_NewSmallObject(benchmark::State& state) {
    Runtime runtime;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ObjectRuntime::make<Object>());
        runtime.countAllocation(state);
    }
}
BENCHMARK(BM_NewSmallObject);

void BM_NewString(benchmark::State& state) {
    Runtime runtime;
    const std::string text(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(String::fromCString(text.c_str()));
        runtime.countAllocation(state);
    }
}
// Inline (14 characters) and with a movable block (15 and 64).
BENCHMARK(BM_NewString)->Arg(14)->Arg(15)->Arg(64);

void BM_StringHashCode(benchmark::State& state) {
    Runtime runtime;
    String* s = String::fromCString(std::string(static_cast<size_t>(state.range(0)), 'h').c_str());
    for (auto _ : state) benchmark::DoNotOptimize(s->hashCode());
}
BENCHMARK(BM_StringHashCode)->Arg(16)->Arg(256);

void BM_StringIndexOf(benchmark::State& state) {
    Runtime runtime;
    // The needle's first character recurs everywhere, its end only once.
    std::string haystack;
    while (haystack.size() < 1000) haystack += "needl ";
    haystack += "needle";
    String* s = String::fromCString(haystack.c_str());
    String* needle = String::fromCString("needle");
    for (auto _ : state) benchmark::DoNotOptimize(s->indexOf(needle, 0));
}
BENCHMARK(BM_StringIndexOf);

void BM_StringBufferAppend(benchmark::State& state) {
    Runtime runtime;
    StringBuffer* buffer = ObjectRuntime::make<StringBuffer>(128);
    String* label = String::fromCString("score ");
    for (auto _ : state) {
        buffer->setLength(0);
        buffer->append(label)
            ->append(static_cast<int32_t>(-1234567))
            ->append(static_cast<uint16_t>('/'));
        benchmark::DoNotOptimize(buffer->m_chars);
    }
}
BENCHMARK(BM_StringBufferAppend);

}  // namespace
