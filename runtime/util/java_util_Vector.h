// A growable array of references. The synchronized operations hold the
// vector's monitor and leave it on every path.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class ObjectArray;

class java_util_Vector : public Object {
    MANAGED_CLASS(Object, ClassId::java_util_Vector)
    static constexpr int32_t kDefaultCapacity = 10;
    static ReferenceFieldTable referenceFields();

    java_util_Vector();
    // A negative initial capacity raises java_lang_IllegalArgumentException
    // (string literal 152) and leaves the vector without elements.
    java_util_Vector(int32_t initialCapacity, int32_t capacityIncrement);

    // Neither takes the monitor.
    virtual int32_t size();
    virtual bool isEmpty();
    virtual bool contains(Object* object);
    virtual void clear();

    // Called with the monitor held: grows by capacityIncrement when it is
    // positive, else doubles, and to at least minCapacity. False when the new
    // element array could not be made.
    bool ensureCapacityHelper(int32_t minCapacity);
    void addElement(Object* object);
    // Raises java_lang_ArrayIndexOutOfBoundsException outside 0..size-1.
    Object* elementAt(int32_t index);
    // The first index from `from` on whose element object equals (a null
    // object finds the first null element); -1 when there is none.
    int32_t indexOf(Object* object, int32_t from);
    void removeAllElements();

    // The search rule of indexOf: object equals element, or both are null.
    static bool matches(Object* object, Object* element) {
        return object == nullptr ? element == nullptr : object->equals(element);
    }

    ObjectArray* elementData;
    int32_t elementCount;
    int32_t capacityIncrement;
};
