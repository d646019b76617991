// The static services of java.lang.System: array copy, the millisecond clock,
// the collection request and the standard streams. The class has no
// instances; out, err and properties live in the statics block.
#pragma once

#include <cstdint>

class Object;

class java_lang_System {
public:
    static constexpr uint16_t kClassId = 51;
    java_lang_System() = delete;

    // Copies length elements from src at srcPos to dst at dstPos, correctly
    // for overlapping ranges of one array. A null or non-array argument,
    // arrays of different classes and ranges outside either array are
    // reported and copy nothing.
    static void arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos, int32_t length);
    // The tick count, zero-extended: it wraps after 2^32 ms.
    static int64_t currentTimeMillis();
    // A periodic collection (at most one per 2000 ms).
    static void gc();
    // out and err (one print stream over the console stream, which discards
    // everything) and the properties table.
    static void staticInit();
};
