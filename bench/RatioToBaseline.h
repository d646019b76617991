// Benchmarks that report their time as a ratio to a baseline operation
// measured in the same run, so that the figure holds across machines.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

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

// Seconds that one call of body takes, for the parts of a benchmark that
// are timed by hand.
template <class Body>
double secondsOf(Body&& body) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    body();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs body in the benchmark loop, then reference as many times, and sets
// counter to body's time over the reference's.
template <class Body, class Reference>
void runBeside(benchmark::State& state, const char* counter, Body&& body, Reference&& reference) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
    const auto middle = Clock::now();
    const int64_t n = state.iterations();
    for (int64_t i = 0; i < n; ++i) {
        reference();
        benchmark::ClobberMemory();
    }
    const auto end = Clock::now();
    state.counters[counter] = std::chrono::duration<double>(middle - start).count() /
                              std::chrono::duration<double>(end - middle).count();
}

// A copy of bytes between two buffers of its own: the memory's limit for
// work that reads and writes as much. Both are 64-byte aligned: a source and
// destination 16 bytes apart in a line make the string copy many times slower.
class MemcpyOf {
public:
    explicit MemcpyOf(size_t bytes) : m_bytes(bytes), m_from(aligned(bytes)), m_to(aligned(bytes)) {
        memset(m_from.get(), 0x5A, bytes);
        memset(m_to.get(), 0, bytes);
    }
    void operator()() {
        memcpy(m_to.get(), m_from.get(), m_bytes);
        benchmark::DoNotOptimize(m_to.get());
    }

private:
    struct Free {
        void operator()(unsigned char* p) const { free(p); }
    };
    using Buffer = std::unique_ptr<unsigned char[], Free>;
    static Buffer aligned(size_t bytes) {
        return Buffer(static_cast<unsigned char*>(aligned_alloc(64, (bytes + 63) & ~size_t{63})));
    }
    size_t m_bytes;
    Buffer m_from, m_to;
};
