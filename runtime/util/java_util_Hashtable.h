// A chained hash table of key/value pairs. The synchronized operations hold
// the table's monitor and leave it on every path; size and isEmpty read
// without it.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class ObjectArray;
class java_util_HashtableEntry;
class java_util_Hashtable_HashtableEnumerator;

class java_util_Hashtable : public Object {
    MANAGED_CLASS(Object, ClassId::java_util_Hashtable)
    static constexpr int32_t kDefaultCapacity = 11;
    static ReferenceFieldTable referenceFields();

    java_util_Hashtable();
    // A capacity below 1 is taken as 1: the bucket index divides by it.
    explicit java_util_Hashtable(int32_t initialCapacity);

    // "{key=value, ...}" from string literals 173, 22, 174 and 175, in
    // enumeration order.
    String* toString() override;

    virtual int32_t size();
    virtual bool isEmpty();
    // A null value raises java_lang_NullPointerException.
    virtual bool contains(Object* value);
    virtual void clear();

    // A null key is reported as a null reference: get, put and remove then
    // do nothing and return null.
    Object* get(Object* key);
    // A null value raises java_lang_NullPointerException. Returns the value
    // the key had, or null.
    Object* put(Object* key, Object* value);
    Object* remove(Object* key);
    // Called with the monitor held: capacity 2n + 1, the entries moved bucket
    // by bucket from the last. The table stays as it was when the larger one
    // cannot be made.
    void rehash();
    java_util_Hashtable_HashtableEnumerator* keys();
    java_util_Hashtable_HashtableEnumerator* elements();

    // The bucket of a hash code in a table of the given length.
    static int32_t bucketIndex(int32_t hash, int32_t length) {
        return (hash & 0x7FFFFFFF) % length;
    }

    ObjectArray* table;  // bucket heads
    int32_t count;
    int32_t threshold;

private:
    java_util_HashtableEntry* find(Object* key, int32_t hash);
    static int32_t thresholdOf(int32_t capacity);
};
