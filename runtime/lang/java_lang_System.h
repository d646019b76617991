// The static services of java.lang.System: array copy, the millisecond clock,
// the collection request and the standard streams. The class has no
// instances; out, err and properties live in the statics block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/StaticClass.h"

class Object;

struct java_lang_System_Statics {
    Object* out;         // a java_io_PrintStream
    Object* err;         // the same object as out
    Object* properties;  // a java_util_Hashtable
};

class java_lang_System {
public:
    static constexpr uint16_t kClassId = ClassId::java_lang_System;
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
    static constexpr uint32_t kStaticReferences[] = {
        offsetof(java_lang_System_Statics, out), offsetof(java_lang_System_Statics, err),
        offsetof(java_lang_System_Statics, properties)};
    static constexpr StaticGroupInfo kStaticGroup =
        staticGroupInfo<java_lang_System_Statics>(StaticGroup::java_lang_System, kStaticReferences);
};

inline java_lang_System_Statics& java_lang_SystemStatics() {
    return staticFields<java_lang_System_Statics>(StaticGroup::java_lang_System);
}
