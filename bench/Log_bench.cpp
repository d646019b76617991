// GetTickCount beside std::chrono::steady_clock::now(), in the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/RatioToBaseline.h"
#include "wince/WinCE.h"

// Times one tick read against one steady_clock read through runBeside; DoNotOptimize keeps both
// results alive so neither call can be dropped.
static void BM_GetTickCount(benchmark::State& state) {
    runBeside(
        state, "x_steady_clock", [] { benchmark::DoNotOptimize(GetTickCount()); },
        [] { benchmark::DoNotOptimize(std::chrono::steady_clock::now()); });
}
BENCHMARK(BM_GetTickCount);
