// The nine array classes. The array object lives in the object heap; its
// elements in one movable-heap block owned by m_elements, so that compaction
// can move them. Compaction runs while the world is stopped, and another
// thread's collection stops it at any park point, so never keep a pointer to
// the elements across a call that can allocate or park (a blocking monitor
// enter, a sleep, a wait): read m_elements again after it.
#pragma once

#include <cstdint>
#include <source_location>

#include "runtime/Object.h"
#include "runtime/WordSize.h"

class Array : public Object {
public:
    virtual int32_t elementSize() = 0;
    void finalize() override;

    // The element size of an array class, from its element type (0 for a
    // class that is not an array class); the array factory and arraycopy
    // both size elements by it.
    static int32_t elementSizeOf(uint16_t classId);
    static int32_t elementSizeOf(const Array* array) { return elementSizeOf(array->m_classId); }

    // A zeroed block of length x elementSize bytes from the movable heap, or
    // from the C heap when that fails; null when the length is below 1.
    static void* allocateElements(Array* array);
    // Records m_elements as the owner of a movable-heap element block.
    static void registerElementsOwner(Array* array);

    // Element accessors. A null array is reported as "NullPointer"; an index
    // outside 0..length-1 is reported too (the device did not check). Either
    // way the access is skipped and a load gives 0. References are 8 bytes on
    // a 64-bit build, so they have their own pair; the others refuse an
    // ObjectArray, where they would cut a reference in half.
    // A null array's report counts against the caller's place.
    using Place = std::source_location;
    static int32_t loadIntOrReference(Array* array, int32_t index,  // int, float bits
                                      const Place& place = Place::current());
    static void storeIntOrReference(Array* array, int32_t index, int32_t value,
                                    const Place& place = Place::current());
    static Object* loadReference(Array* array, int32_t index,
                                 const Place& place = Place::current());
    static void storeReference(Array* array, int32_t index, Object* value,
                               const Place& place = Place::current());
    static int32_t loadByte(Array* array, int32_t index,  // sign-extended
                            const Place& place = Place::current());
    static void storeByte(Array* array, int32_t index, int32_t value,  // low 8 bits
                          const Place& place = Place::current());
    static int32_t loadChar(Array* array, int32_t index,  // zero-extended
                            const Place& place = Place::current());
    static int32_t loadShort(Array* array, int32_t index,  // sign-extended
                             const Place& place = Place::current());
    static void storeShort(Array* array, int32_t index, int32_t value,  // low 16 bits
                           const Place& place = Place::current());

    // Element i of a reference array as T, or fallback when the array is
    // null or not a reference array, or i lies outside it. For tables read
    // from data, where an absent entry is skipped rather than reported.
    template <class T = Object>
    static T* elementOr(Object* array, int32_t index, T* fallback = nullptr);

    // Constant tables: stores the values into elements 0..count-1 as bytes,
    // 16-bit or 32-bit values and returns the array. Only the values given
    // are stored; a table longer than the array is reported and skipped.
    template <class A, class... Values>
    static A* fillByteLiteral(A* array, int32_t count, Values... values) {
        return fill(array, count, 1, {static_cast<int32_t>(values)..., 0}, sizeof...(Values));
    }
    template <class A, class... Values>
    static A* fillShortLiteral(A* array, int32_t count, Values... values) {
        return fill(array, count, 2, {static_cast<int32_t>(values)..., 0}, sizeof...(Values));
    }
    template <class A, class... Values>
    static A* fillIntLiteral(A* array, int32_t count, Values... values) {
        return fill(array, count, 4, {static_cast<int32_t>(values)..., 0}, sizeof...(Values));
    }

    int32_t m_length;
    void* m_elements;

protected:
    // The constructor body shared by the nine classes.
    void construct(int32_t n);

private:
    template <class A, size_t N>
    static A* fill(A* array, int32_t count, int32_t width, const int32_t (&values)[N],
                   size_t given) {
        fillLiteral(array, count, width, values, given);
        return array;
    }
    static void fillLiteral(Array* array, int32_t count, int32_t width, const int32_t* values,
                            size_t given);
};

template <class Element, uint16_t Id>
class TypedArray : public Array {
    MANAGED_CLASS(Object, Id)
    using ElementType = Element;

    explicit TypedArray(int32_t n) { construct(n); }
    // Length 0 and no elements (the block is zeroed), for arrays whose
    // elements are set up by hand, such as one laid over foreign memory.
    TypedArray() {}

    int32_t elementSize() override { return static_cast<int32_t>(sizeof(Element)); }
    Element* data() { return static_cast<Element*>(m_elements); }
    const Element* data() const { return static_cast<const Element*>(m_elements); }
};

class ObjectArray : public TypedArray<Object*, ClassId::ObjectArray> {
public:
    using TypedArray::TypedArray;
};
class BoolArray : public TypedArray<int8_t, ClassId::BoolArray> {
public:
    using TypedArray::TypedArray;
};
class ByteArray : public TypedArray<int8_t, ClassId::ByteArray> {
public:
    using TypedArray::TypedArray;
};
class CharArray : public TypedArray<uint16_t, ClassId::CharArray> {
public:
    using TypedArray::TypedArray;
    // A new String of the characters up to the first 0, or all of them.
    String* toString() override;
};
class ShortArray : public TypedArray<int16_t, ClassId::ShortArray> {
public:
    using TypedArray::TypedArray;
};
class IntArray : public TypedArray<int32_t, ClassId::IntArray> {
public:
    using TypedArray::TypedArray;
};
class Long64Array : public TypedArray<int64_t, ClassId::Long64Array> {
public:
    using TypedArray::TypedArray;
};
class FloatArray : public TypedArray<float, ClassId::FloatArray> {
public:
    using TypedArray::TypedArray;
};
class DoubleArray : public TypedArray<double, ClassId::DoubleArray> {
public:
    using TypedArray::TypedArray;
};

static_assert(sizeof(ObjectArray::ElementType) == ObjectRuntime::kReferenceSize);

namespace ObjectRuntime {

// Factories: a new array of n zeroed elements, or null when the object heap
// (or, for the elements, every heap) is exhausted. A negative n is logged as
// "length of array should be >= 0" and gives an array without elements.
ObjectArray* newObjectArray(const void* elementType, int32_t n);  // elementType is unused
BoolArray* newBooleanArray(int32_t n);
ByteArray* newByteArray(int32_t n);
CharArray* newCharArray(int32_t n);
ShortArray* newShortArray(int32_t n);
IntArray* newIntArray(int32_t n);
Long64Array* newLongArray(int32_t n);
FloatArray* newFloatArray(int32_t n);
DoubleArray* newDoubleArray(int32_t n);

// The array's length; 0 after reporting a null array.
int32_t arrayLength(Array* array,
                    const std::source_location& place = std::source_location::current());

// new T[c0][c1]...: descriptor is the whole array's type ("[[I" for int[][]),
// counts the dims sizes, outermost first. Levels past the last size stay null.
ObjectArray* newMultiArray(const char* descriptor, int32_t dims, const int32_t* counts);
// Fills every element of array with a new array; descriptor is the type of
// the elements ("[I" for the rows of an int[][]), levels the sizes in counts.
void fillMultiArray(ObjectArray* array, const char* descriptor, int32_t levels,
                    const int32_t* counts);

// True, after logging the index and length and the stack trace, when index
// is outside 0..length-1.
bool isIndexReported(int32_t index, int32_t length);
// True when [offset, offset + count) lies inside 0..length and count is not
// negative; every range test of the class library and the platform uses it.
constexpr bool rangeInside(int32_t offset, int64_t count, int32_t length) {
    return offset >= 0 && count >= 0 && offset + count <= length;
}
// True, after the same report as isIndexReported, when the range is not
// inside (rangeInside).
bool isRangeReported(int32_t offset, int64_t count, int32_t length);

}  // namespace ObjectRuntime

template <class T>
T* Array::elementOr(Object* array, int32_t index, T* fallback) {
    if (array == nullptr || array->m_classId != ClassId::ObjectArray) return fallback;
    auto* objects = static_cast<ObjectArray*>(array);
    if (index < 0 || index >= objects->m_length) return fallback;
    return static_cast<T*>(objects->data()[index]);
}
