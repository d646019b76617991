/*
 * Keeps references in an array whose first elementCount slots are in use. Adding goes through
 * ensureCapacityHelper, which swaps in a larger array when the current one is full, while reads
 * are bounded by elementCount, not by the array's length. Methods that hold the monitor call
 * others that take it too, so it has to be re-entrant.
 */
#include "runtime/util/java_util_Vector.h"

#include <algorithm>

#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_ArrayIndexOutOfBoundsException.h"
#include "runtime/lang/java_lang_IllegalArgumentException.h"
#include "runtime/lang/java_lang_System.h"

namespace {
constexpr int32_t kNegativeCapacityLiteral = 152;
}  // namespace

ReferenceFieldTable java_util_Vector::referenceFields() {
    static constexpr uint32_t offsets[] = {MANAGED_FIELD_OFFSET(java_util_Vector, elementData)};
    return {offsets, std::size(offsets)};
}

java_util_Vector::java_util_Vector() : java_util_Vector(kDefaultCapacity, 0) {}

java_util_Vector::java_util_Vector(int32_t initialCapacity, int32_t increment) {
    // The fields are set before the capacity check so that the early return leaves a vector with a
    // count of 0 and no stray pointer.
    elementData = nullptr;
    elementCount = 0;
    capacityIncrement = increment;
    if (initialCapacity < 0) {
        ObjectRuntime::throwNew<java_lang_IllegalArgumentException>(
            ObjectRuntime::stringLiteral(kNegativeCapacityLiteral));
        return;
    }
    elementData = ObjectRuntime::newObjectArray(nullptr, initialCapacity);
}

int32_t java_util_Vector::size() {
    return elementCount;
}

bool java_util_Vector::isEmpty() {
    return elementCount == 0;
}

// Takes no monitor itself; indexOf holds it for the search.
bool java_util_Vector::contains(Object* object) {
    return indexOf(object, 0) >= 0;
}

void java_util_Vector::clear() {
    Synchronized lock(this);
    removeAllElements();
}

bool java_util_Vector::ensureCapacityHelper(int32_t minCapacity) {
    const int64_t oldCapacity = elementData != nullptr ? elementData->m_length : 0;
    if (oldCapacity >= minCapacity) return true;
    // In 64 bits, so growth cannot wrap. A full vector of 10 goes to 20, or to 15 with an
    // increment of 5.
    int64_t newCapacity = capacityIncrement > 0 ? oldCapacity + capacityIncrement : oldCapacity * 2;
    // Doubling a capacity of 0 gives 0, so the lower bound is what lets such a vector grow, to 1
    // for the first element.
    newCapacity = std::clamp<int64_t>(newCapacity, minCapacity, INT32_MAX);
    ObjectArray* grown = ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(newCapacity));
    if (grown == nullptr || grown->m_elements == nullptr) {
        logMessage("java_util_Vector: no room for %d elements", static_cast<int32_t>(newCapacity));
        return false;
    }
    // The elements are copied before elementData changes, so a failed allocation above leaves the
    // vector on its old array.
    java_lang_System::arraycopy(elementData, 0, grown, 0, elementCount);
    elementData = grown;
    return true;
}

void java_util_Vector::addElement(Object* object) {
    Synchronized lock(this);
    // When no room can be made the vector stays unchanged, and the only trace left here is the
    // helper's log line.
    if (!ensureCapacityHelper(elementCount + 1)) return;
    elementData->data()[elementCount] = object;
    ++elementCount;
}

Object* java_util_Vector::elementAt(int32_t index) {
    Synchronized lock(this);
    // Slots past elementCount may exist in the array but count as out of range: with 3 elements in
    // 10 slots, index 3 raises.
    if (index < 0 || index >= elementCount) {
        ObjectRuntime::throwNew<java_lang_ArrayIndexOutOfBoundsException>(index);
        return nullptr;
    }
    return elementData->data()[index];
}

int32_t java_util_Vector::indexOf(Object* object, int32_t from) {
    Synchronized lock(this);
    // A negative start would read before the elements; i >= from holds from 0.
    for (int32_t i = std::max(from, 0); i < elementCount; ++i) {
        Object* element = elementData->data()[i];
        if (matches(object, element)) return i;
    }
    return -1;
}

// Clearing the used slots releases the objects to the collector; the array itself is kept, so
// refilling needs no new allocation up to the old capacity.
void java_util_Vector::removeAllElements() {
    Synchronized lock(this);
    for (int32_t i = 0; i < elementCount; ++i) elementData->data()[i] = nullptr;
    elementCount = 0;
}
