/*
 * Builds stack operations on the vector's element array, with the top at elementCount - 1. Push
 * goes through addElement, which handles growth, while pop and peek work on the array directly
 * under the monitor.
 */
#include "runtime/util/java_util_Stack.h"

#include "runtime/Array.h"
#include "runtime/Monitor.h"
#include "runtime/PendingException.h"
#include "runtime/util/java_util_EmptyStackException.h"

Object* java_util_Stack::push(Object* item) {
    addElement(item);
    return item;
}

Object* java_util_Stack::pop() {
    Synchronized lock(this);
    Object* top = peek();
    // On an empty stack peek has already raised the exception, so the count must not drop below 0.
    // Clearing the slot stops the array from keeping the popped object reachable.
    if (elementCount > 0) elementData->data()[--elementCount] = nullptr;
    return top;
}

Object* java_util_Stack::peek() {
    Synchronized lock(this);
    if (elementCount == 0) {
        ObjectRuntime::throwNew<java_util_EmptyStackException>();
        return nullptr;
    }
    return elementData->data()[elementCount - 1];
}

bool java_util_Stack::empty() {
    return size() == 0;
}

int32_t java_util_Stack::search(Object* object) {
    Synchronized lock(this);
    for (int32_t i = elementCount - 1; i >= 0; --i) {
        Object* element = elementData->data()[i];
        if (matches(object, element)) {
            // With three elements, a match at index 2 gives 1 and one at index 0 gives 3.
            return elementCount - i;
        }
    }
    return -1;
}
