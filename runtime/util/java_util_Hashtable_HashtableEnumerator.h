// Enumerates a hashtable's keys or values: buckets from the highest index
// down, each chain from its head. It reads the table without the monitor.
#pragma once

#include <cstdint>

#include "runtime/Object.h"
#include "runtime/util/java_util_Enumeration.h"

class ObjectArray;
class java_util_Hashtable;
class java_util_HashtableEntry;

class java_util_Hashtable_HashtableEnumerator : public Object, public java_util_Enumeration {
    MANAGED_CLASS(Object, ClassId::java_util_Hashtable_HashtableEnumerator)
    static ReferenceFieldTable referenceFields();

    java_util_Hashtable_HashtableEnumerator(java_util_Hashtable* hashtable, ObjectArray* table,
                                            bool keys);

    // Answers java_util_Enumeration (59).
    void* getInterface(int32_t interfaceId) override;

    bool hasMoreElements() override;
    // Raises java_util_NoSuchElementException (string literal 176) when the
    // enumeration is exhausted.
    Object* nextElement() override;

    int32_t keys;   // 1: keys, 0: values
    int32_t index;  // the next bucket to look at, counting down
    ObjectArray* table;
    java_util_HashtableEntry* entry;  // the next entry to hand out
    java_util_Hashtable* hashtable;
};
