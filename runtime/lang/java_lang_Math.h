// Integer functions of java.lang.Math. The class has no instances.
#pragma once

#include <cstdint>

#include "runtime/ClassTable.h"

class java_lang_Math {
public:
    static constexpr uint16_t kClassId = ClassId::java_lang_Math;
    java_lang_Math() = delete;

    // The smallest int has no positive counterpart and is returned unchanged.
    static int32_t abs(int32_t a) {
        return a < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(a)) : a;
    }
    static int32_t max(int32_t a, int32_t b) { return a >= b ? a : b; }
    static int32_t min(int32_t a, int32_t b) { return a <= b ? a : b; }
    static int64_t max(int64_t a, int64_t b) { return a >= b ? a : b; }
    static int64_t min(int64_t a, int64_t b) { return a <= b ? a : b; }
};
