#include <benchmark/benchmark.h>

#include "wince/WinCE.h"

static void BM_GetTickCount(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(GetTickCount());
}
BENCHMARK(BM_GetTickCount);
