// A last-in first-out stack on a vector: the top is the last element.
#pragma once

#include <cstdint>

#include "runtime/util/java_util_Vector.h"

class java_util_Stack : public java_util_Vector {
    MANAGED_CLASS(java_util_Vector, ClassId::java_util_Stack)

    Object* push(Object* item);
    // pop and peek of an empty stack raise java_util_EmptyStackException.
    Object* pop();
    Object* peek();
    bool empty();
    // 1-based distance of the topmost element that equals object from the
    // top, -1 when there is none.
    int32_t search(Object* object);
};
