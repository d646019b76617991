// The 48-bit linear congruential generator of java.util.Random. The class has
// no virtual operations of its own: the game seeds and steps the seed itself,
// under the object's monitor, with the helpers below.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class java_util_Random : public Object {
    MANAGED_CLASS(Object, ClassId::java_util_Random)
    static constexpr uint64_t kMultiplier = 0x5DEECE66Dull;
    static constexpr uint64_t kAddend = 0xBull;
    static constexpr uint64_t kMask = (1ull << 48) - 1;

    java_util_Random() {}
    explicit java_util_Random(int64_t seed) { setSeed(seed); }

    // Stores (seed XOR the multiplier) masked to 48 bits.
    void setSeed(int64_t seed) { store((static_cast<uint64_t>(seed) ^ kMultiplier) & kMask); }
    uint64_t seed() const { return (static_cast<uint64_t>(seedHigh & 0xFFFF) << 32) | seedLow; }
    // One step of the generator; returns the new 48-bit seed.
    uint64_t step() {
        store((seed() * kMultiplier + kAddend) & kMask);
        return seed();
    }
    // The top bits of the next seed, as java.util.Random's next(bits).
    int32_t next(int bits) {
        return static_cast<int32_t>(static_cast<uint32_t>(step() >> (48 - bits)));
    }
    int32_t nextInt() { return next(32); }

    uint32_t seedLow;
    int32_t seedHigh;  // the top 16 bits of the seed

private:
    void store(uint64_t s) {
        seedLow = static_cast<uint32_t>(s);
        seedHigh = static_cast<int32_t>(s >> 32);
    }
};
