// Strings and objects of the runtime beside their std counterparts doing the
// same in the same run ("x_std": ours over theirs).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/RatioToBaseline.h"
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
        m_restartSeconds += secondsOf([] {
            quietly([] {
                processImpl().shutdownRuntime();
                processImpl().startRuntime();
            });
        });
        m_allocations = 0;
        state.ResumeTiming();
    }
    // Seconds spent restarting, outside the benchmark's timing.
    double restartSeconds() const { return m_restartSeconds; }

private:
    int m_allocations = 0;
    double m_restartSeconds = 0;
};

// Runs body with its allocations counted, then reference as many times, and
// sets "x_std" to body's time, restarts left out, over the reference's.
template <class Body, class Reference>
void allocationsBeside(benchmark::State& state, Runtime& runtime, Body body, Reference reference) {
    const double ours = secondsOf([&] {
        for (auto _ : state) {
            body();
            runtime.countAllocation(state);
        }
    });
    const int64_t n = state.iterations();
    const double theirs = secondsOf([&] {
        for (int64_t i = 0; i < n; ++i) reference();
    });
    state.counters["x_std"] = (ours - runtime.restartSeconds()) / theirs;
}

void BM_NewSmallObject(benchmark::State& state) {
    Runtime runtime;
    allocationsBeside(
        state, runtime, [] { benchmark::DoNotOptimize(ObjectRuntime::make<Object>()); },
        [] {
            void* block = std::malloc(sizeof(Object));
            benchmark::DoNotOptimize(block);
            std::free(block);
        });
}
BENCHMARK(BM_NewSmallObject);

void BM_NewString(benchmark::State& state) {
    Runtime runtime;
    const std::string text(static_cast<size_t>(state.range(0)), 'x');
    allocationsBeside(
        state, runtime, [&] { benchmark::DoNotOptimize(String::fromCString(text.c_str())); },
        [&] {
            std::u16string s(text.begin(), text.end());
            benchmark::DoNotOptimize(s.data());
        });
}
// Inline (14 characters) and with a movable block (15 and 64).
BENCHMARK(BM_NewString)->Arg(14)->Arg(15)->Arg(64);

void BM_StringHashCode(benchmark::State& state) {
    Runtime runtime;
    String* s = String::fromCString(std::string(static_cast<size_t>(state.range(0)), 'h').c_str());
    const std::u16string same(static_cast<size_t>(state.range(0)), u'h');
    runBeside(
        state, "x_std", [&] { benchmark::DoNotOptimize(s->hashCode()); },
        [&] {
            // The same 31-based hash in a plain loop.
            const std::u16string* chars = &same;
            benchmark::DoNotOptimize(chars);
            uint32_t h = 0;
            for (char16_t c : *chars) h = 31 * h + c;
            benchmark::DoNotOptimize(h);
        });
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
    const std::u16string stdHaystack(haystack.begin(), haystack.end());
    const std::u16string stdNeedle = u"needle";
    runBeside(
        state, "x_std", [&] { benchmark::DoNotOptimize(s->indexOf(needle, 0)); },
        [&] { benchmark::DoNotOptimize(stdHaystack.find(stdNeedle)); });
}
BENCHMARK(BM_StringIndexOf);

void BM_StringBufferAppend(benchmark::State& state) {
    Runtime runtime;
    StringBuffer* buffer = ObjectRuntime::make<StringBuffer>(128);
    String* label = String::fromCString("score ");
    std::u16string stdBuffer;
    stdBuffer.reserve(128);
    runBeside(
        state, "x_std",
        [&] {
            buffer->setLength(0);
            buffer->append(label)
                ->append(static_cast<int32_t>(-1234567))
                ->append(static_cast<uint16_t>('/'));
            benchmark::DoNotOptimize(buffer->m_chars);
        },
        [&] {
            stdBuffer.clear();
            stdBuffer += u"score ";
            const std::string number = std::to_string(-1234567);
            stdBuffer.append(number.begin(), number.end());
            stdBuffer += u'/';
            benchmark::DoNotOptimize(stdBuffer.data());
        });
}
BENCHMARK(BM_StringBufferAppend);

}  // namespace
