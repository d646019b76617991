// The nine array classes. The array object lives in the object heap; its
// elements in one movable-heap block owned by m_elements.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class Array : public Object {
public:
    virtual int32_t elementSize() = 0;
    void finalize() override;

    int32_t m_length;
    void* m_elements;
};

template <class Element, uint16_t Id>
class TypedArray : public Array {
    MANAGED_CLASS(Object, Id)
    using ElementType = Element;

    int32_t elementSize() override { return static_cast<int32_t>(sizeof(Element)); }
    Element* data() { return static_cast<Element*>(m_elements); }
    const Element* data() const { return static_cast<const Element*>(m_elements); }
};

class ObjectArray : public TypedArray<Object*, 4> {};
class BoolArray : public TypedArray<int8_t, 5> {};
class ByteArray : public TypedArray<int8_t, 6> {};
class CharArray : public TypedArray<uint16_t, 7> {};
class ShortArray : public TypedArray<int16_t, 8> {};
class IntArray : public TypedArray<int32_t, 9> {};
class Long64Array : public TypedArray<int64_t, 10> {};
class FloatArray : public TypedArray<float, 11> {};
class DoubleArray : public TypedArray<double, 12> {};
