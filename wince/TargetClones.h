// Hot loops built for AVX2 as well as the baseline, chosen at load time. The
// choice runs through an ifunc resolver before ThreadSanitizer's run time is
// up, so a ThreadSanitizer build keeps the baseline only. Loops written by
// hand for AVX2 are chosen at run time through cpuHasAvx2.
#pragma once

#ifdef IRONFALL_NO_TARGET_CLONES
#define IRONFALL_AVX2_CLONES
#else
#define IRONFALL_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// The processor's answer, asked once.
inline bool cpuHasAvx2() {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}
