// One key/value pair of a java_util_Hashtable bucket chain.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class java_util_HashtableEntry : public Object {
    MANAGED_CLASS(Object, ClassId::java_util_HashtableEntry)
    static ReferenceFieldTable referenceFields();

    java_util_HashtableEntry(int32_t h, Object* k, Object* v, java_util_HashtableEntry* n)
        : hash(h), key(k), value(v), next(n) {}

    int32_t hash;  // the key's hashCode
    Object* key;
    Object* value;
    java_util_HashtableEntry* next;
};
