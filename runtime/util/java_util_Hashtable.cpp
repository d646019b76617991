/*
 * Implements a chained hash table over an array of bucket heads. A key's hashCode picks its
 * bucket, and the entry keeps that hash so that lookups can skip unequal keys cheaply and rehash
 * need not ask the keys again. Put looks for the key first, grows the table once count reaches
 * threshold, and links a new entry at the head of its chain. Errors are raised as pending
 * exceptions, so the code returns explicitly after raising one.
 */
#include "runtime/util/java_util_Hashtable.h"

#include <algorithm>

#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/lang/java_lang_NullPointerException.h"
#include "runtime/util/java_util_HashtableEntry.h"
#include "runtime/util/java_util_Hashtable_HashtableEnumerator.h"

namespace {

constexpr int32_t kOpenLiteral = 173;
constexpr int32_t kEqualsLiteral = 22;
constexpr int32_t kSeparatorLiteral = 174;
constexpr int32_t kCloseLiteral = 175;

java_util_HashtableEntry* bucket(ObjectArray* table, int32_t index) {
    return static_cast<java_util_HashtableEntry*>(table->data()[index]);
}

}  // namespace

ReferenceFieldTable java_util_Hashtable::referenceFields() {
    static constexpr uint32_t offsets[] = {MANAGED_FIELD_OFFSET(java_util_Hashtable, table)};
    return {offsets, std::size(offsets)};
}

java_util_Hashtable::java_util_Hashtable() : java_util_Hashtable(kDefaultCapacity) {}

// The threshold follows the clamped capacity, not the argument. With capacity 1 it is 0, so the
// first put already grows the table, to 3 buckets with a threshold of 2.
java_util_Hashtable::java_util_Hashtable(int32_t initialCapacity) {
    const int32_t capacity = initialCapacity < 1 ? 1 : initialCapacity;
    table = ObjectRuntime::newObjectArray(nullptr, capacity);
    count = 0;
    threshold = thresholdOf(capacity);
}

// Three quarters of the capacity, rounded down: 11 buckets give 825 / 100 = 8. The product is
// taken in 64 bits because capacity * 75 would overflow 32 bits for large tables.
int32_t java_util_Hashtable::thresholdOf(int32_t capacity) {
    return static_cast<int32_t>(static_cast<int64_t>(capacity) * 75 / 100);
}

int32_t java_util_Hashtable::size() {
    return count;
}

bool java_util_Hashtable::isEmpty() {
    return count == 0;
}

// Needs a non-null key and table, which get and put check first. The stored hash is compared
// before equals, so equals runs only for keys whose full hash matches, not for everything sharing
// the bucket.
java_util_HashtableEntry* java_util_Hashtable::find(Object* key, int32_t hash) {
    for (java_util_HashtableEntry* e = bucket(table, bucketIndex(hash, table->m_length));
         e != nullptr; e = e->next) {
        if (e->hash == hash && e->key->equals(key)) return e;
    }
    return nullptr;
}

Object* java_util_Hashtable::get(Object* key) {
    Synchronized lock(this);
    if (ObjectRuntime::isNullReported(key) || ObjectRuntime::isNullReported(table)) return nullptr;
    // Put refuses null values, so a null from a lookup that ran means that the key is absent.
    java_util_HashtableEntry* e = find(key, key->hashCode());
    return e != nullptr ? e->value : nullptr;
}

Object* java_util_Hashtable::put(Object* key, Object* value) {
    Synchronized lock(this);
    if (value == nullptr) {
        ObjectRuntime::throwNew<java_lang_NullPointerException>();
        return nullptr;
    }
    if (ObjectRuntime::isNullReported(key) || ObjectRuntime::isNullReported(table)) return nullptr;
    const int32_t hash = key->hashCode();
    // An existing key has its value replaced in its entry, which keeps the old key object and
    // leaves count alone, so replacing never grows the table.
    if (java_util_HashtableEntry* e = find(key, hash)) {
        Object* old = e->value;
        e->value = value;
        return old;
    }
    if (count >= threshold) {
        ObjectArray* before = table;
        // Growing changes the bucket index, so the put starts over on the new table. The nested
        // call takes the monitor again, which relies on it being re-entrant. With 11 buckets this
        // happens on adding a ninth key.
        rehash();
        // When the larger table could not be made the entry still goes into
        // the old one, rather than trying to grow again forever.
        if (table != before) return put(key, value);
    }
    const int32_t index = bucketIndex(hash, table->m_length);
    // The new entry points at the old chain head before it becomes the head itself, so the chain
    // stays whole if the entry cannot be made.
    auto* e = ObjectRuntime::make<java_util_HashtableEntry>(hash, key, value, bucket(table, index));
    if (e == nullptr) return nullptr;
    table->data()[index] = e;
    ++count;
    return nullptr;
}

void java_util_Hashtable::rehash() {
    const int32_t oldCapacity = table->m_length;
    // Computed in 64 bits and capped, so that doubling cannot overflow: 11 becomes 23, then 47.
    const int32_t newCapacity = static_cast<int32_t>(
        std::min<int64_t>(static_cast<int64_t>(oldCapacity) * 2 + 1, INT32_MAX));
    ObjectArray* grown = ObjectRuntime::newObjectArray(nullptr, newCapacity);
    // Nothing has been moved yet, so returning here leaves table and threshold as they were; put
    // notices the unchanged table pointer.
    if (grown == nullptr || grown->m_elements == nullptr) {
        logMessage("java_util_Hashtable: no room for %d buckets", newCapacity);
        return;
    }
    for (int32_t i = oldCapacity - 1; i >= 0; --i) {
        java_util_HashtableEntry* e = bucket(table, i);
        while (e != nullptr) {
            // Relinking overwrites e->next, so the rest of the old chain has to be saved first.
            java_util_HashtableEntry* next = e->next;
            // The stored hash gives the new place: hash 24 moves from bucket 24 % 11 = 2 to 24 %
            // 23 = 1. Head insertion reverses the order of entries that stay together.
            const int32_t index = bucketIndex(e->hash, newCapacity);
            e->next = bucket(grown, index);
            grown->data()[index] = e;
            e = next;
        }
    }
    table = grown;
    threshold = thresholdOf(newCapacity);
}

// Walks the chain itself instead of calling find, because unlinking needs the entry before the
// match. The removed entry keeps its own next pointer, so an enumerator standing on it can still
// go on down the chain.
Object* java_util_Hashtable::remove(Object* key) {
    Synchronized lock(this);
    if (ObjectRuntime::isNullReported(key) || ObjectRuntime::isNullReported(table)) return nullptr;
    const int32_t hash = key->hashCode();
    const int32_t index = bucketIndex(hash, table->m_length);
    java_util_HashtableEntry* previous = nullptr;
    for (java_util_HashtableEntry* e = bucket(table, index); e != nullptr; e = e->next) {
        if (e->hash == hash && e->key->equals(key)) {
            if (previous != nullptr) {
                previous->next = e->next;
            } else {
                table->data()[index] = e->next;
            }
            --count;
            return e->value;
        }
        previous = e;
    }
    return nullptr;
}

// Scans all buckets, since values are not hashed. The stored values need no null check because put
// refuses null.
bool java_util_Hashtable::contains(Object* value) {
    Synchronized lock(this);
    if (value == nullptr) {
        ObjectRuntime::throwNew<java_lang_NullPointerException>();
        return false;
    }
    if (ObjectRuntime::isNullReported(table)) return false;
    for (int32_t i = table->m_length - 1; i >= 0; --i) {
        for (java_util_HashtableEntry* e = bucket(table, i); e != nullptr; e = e->next) {
            if (e->value->equals(value)) return true;
        }
    }
    return false;
}

// Drops the chains but keeps the bucket array and threshold, so a table that has grown stays at
// that size.
void java_util_Hashtable::clear() {
    Synchronized lock(this);
    if (table != nullptr) {
        for (int32_t i = table->m_length - 1; i >= 0; --i) table->data()[i] = nullptr;
    }
    count = 0;
}

// Keys and values share one enumerator class; the flag picks which half of each entry is handed
// out.
java_util_Hashtable_HashtableEnumerator* java_util_Hashtable::keys() {
    Synchronized lock(this);
    return ObjectRuntime::make<java_util_Hashtable_HashtableEnumerator>(this, table, true);
}

java_util_Hashtable_HashtableEnumerator* java_util_Hashtable::elements() {
    Synchronized lock(this);
    return ObjectRuntime::make<java_util_Hashtable_HashtableEnumerator>(this, table, false);
}

String* java_util_Hashtable::toString() {
    Synchronized lock(this);
    StringBuffer* text = ObjectRuntime::make<StringBuffer>();
    if (text == nullptr) return nullptr;
    text->append(ObjectRuntime::stringLiteral(kOpenLiteral));
    int32_t written = 0;
    // A missing table starts the index at -1, which skips the loop. The walk ends as soon as count
    // entries are written, without visiting the remaining empty buckets.
    for (int32_t i = table != nullptr ? table->m_length - 1 : -1; i >= 0 && written < count; --i) {
        for (java_util_HashtableEntry* e = bucket(table, i); e != nullptr && written < count;
             e = e->next) {
            if (written++ > 0) text->append(ObjectRuntime::stringLiteral(kSeparatorLiteral));
            text->append(e->key->toString());
            text->append(ObjectRuntime::stringLiteral(kEqualsLiteral));
            text->append(e->value->toString());
        }
    }
    text->append(ObjectRuntime::stringLiteral(kCloseLiteral));
    return text->toString();
}
