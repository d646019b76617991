// Arrays for pixel data: the array object from the object heap, its zeroed
// elements from the movable heap with the element pointer as their owner.
// The elements are null when no heap has room; users check before access.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"

namespace PixelArrays {

template <class A>
A* make(int32_t n) {
    A* array = ObjectRuntime::make<A>();
    if (array == nullptr) return nullptr;
    array->m_length = n;
    if (n > 0) {
        ObjectRuntime::allocateRaw(static_cast<size_t>(n) * sizeof(typename A::ElementType),
                                   &array->m_elements);
    }
    return array;
}

// The elements of a usable array of at least n elements, else null.
template <class A>
auto* elements(A* array, int64_t n) {
    using E = typename A::ElementType;
    if (array == nullptr || array->m_length < n || (n > 0 && array->m_elements == nullptr)) {
        return static_cast<E*>(nullptr);
    }
    return array->data();
}

}  // namespace PixelArrays
