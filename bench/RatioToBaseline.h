// Benchmarks that report their time as a ratio to a baseline operation
// measured in the same run, so that the figure holds across machines.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// Runs body per iteration and sets counter to its time over baseline
// seconds.
template <class Body>
void runAsRatio(benchmark::State& state, double baseline, const char* counter, Body body) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) body();
    const double each = std::chrono::duration<double>(Clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.counters[counter] = each / baseline;
}

// Seconds of one call of body, over rounds calls.
template <class Body>
double secondsEach(int rounds, Body body) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) body();
    return std::chrono::duration<double>(Clock::now() - start).count() / rounds;
}
