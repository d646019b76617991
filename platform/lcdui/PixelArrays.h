// Access to the elements of the arrays that hold pixels. An array whose
// elements could not be allocated has a length but no elements; users check
// before access.
#pragma once

#include <cstdint>

#include "runtime/Array.h"

namespace PixelArrays {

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
