// Hot loops built for AVX2 as well as the baseline, chosen at load time. The
// choice runs through an ifunc resolver before ThreadSanitizer's run time is
// up, so a ThreadSanitizer build keeps the baseline only.
#pragma once

#ifdef IRONFALL_NO_TARGET_CLONES
#define IRONFALL_AVX2_CLONES
#else
#define IRONFALL_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
