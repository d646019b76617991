/*
 * Walks a bucket array for a hashtable's keys or values. hasMoreElements moves to the next
 * non-empty bucket when no entry is waiting, and nextElement relies on it before handing out an
 * entry and stepping along its chain.
 */
#include "runtime/util/java_util_Hashtable_HashtableEnumerator.h"

#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/util/java_util_HashtableEntry.h"
#include "runtime/util/java_util_NoSuchElementException.h"

namespace {
constexpr int32_t kNoSuchElementLiteral = 176;
}  // namespace

ReferenceFieldTable java_util_Hashtable_HashtableEnumerator::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(java_util_Hashtable_HashtableEnumerator, table),
        MANAGED_FIELD_OFFSET(java_util_Hashtable_HashtableEnumerator, entry),
        MANAGED_FIELD_OFFSET(java_util_Hashtable_HashtableEnumerator, hashtable),
    };
    return {offsets, std::size(offsets)};
}

// index starts one past the last bucket because it is decremented before use: 11 buckets are read
// from 10 down to 0. A null array gives 0, so it is never read.
java_util_Hashtable_HashtableEnumerator::java_util_Hashtable_HashtableEnumerator(
    java_util_Hashtable* owner, ObjectArray* buckets, bool wantKeys)
    : keys(wantKeys ? 1 : 0),
      index(buckets != nullptr ? buckets->m_length : 0),
      table(buckets),
      entry(nullptr),
      hashtable(owner) {}

void* java_util_Hashtable_HashtableEnumerator::getInterface(int32_t interfaceId) {
    if (interfaceId == java_util_Enumeration::kClassId) {
        // The cast must come before the conversion to void*, since it adjusts the pointer to the
        // interface part of the object.
        return static_cast<java_util_Enumeration*>(this);
    }
    return nullptr;
}

// Repeated calls do not skip anything: a waiting entry stops the loop at once.
bool java_util_Hashtable_HashtableEnumerator::hasMoreElements() {
    while (entry == nullptr && index > 0) {
        entry = static_cast<java_util_HashtableEntry*>(table->data()[--index]);
    }
    return entry != nullptr;
}

Object* java_util_Hashtable_HashtableEnumerator::nextElement() {
    if (!hasMoreElements()) {
        ObjectRuntime::throwNew<java_util_NoSuchElementException>(
            ObjectRuntime::stringLiteral(kNoSuchElementLiteral));
        return nullptr;
    }
    java_util_HashtableEntry* handed = entry;
    entry = handed->next;
    return keys ? handed->key : handed->value;
}
