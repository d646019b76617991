/*
 * Creates managed arrays, gives each its element block and checks each read or write of an
 * element. The newXArray functions go through newArray, which turns an array left without its
 * block into null. Loads and stores all meet in elementAt; a refused access is reported and then
 * yields zero or writes nothing, so callers go on without a crash. Blocks can move when an
 * allocation compacts the heap, so a pointer into one is good only until the next allocation,
 * while the array object is the lasting way to reach it.
 */
#include "runtime/Array.h"

#include <cstring>

#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/MemoryManager.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"

namespace {

void reportIndex(int32_t index, int32_t length) {
    ObjectRuntime::report("ArrayIndexOutOfBounds index=%d length=%d", index, length);
}

// The descriptor of the next level down; a short descriptor stays at its end.
const char* oneLevelDown(const char* descriptor) {
    return descriptor[0] == '\0' ? descriptor : descriptor + 1;
}

// How an accessor reaches an element: references and the plain widths never
// mix, since on a 64-bit build a reference is wider than an int.
enum class Access { kReference, kPlain };

// The address of an access of width bytes at index, or null after a report.
unsigned char* elementAt(Array* array, int32_t index, int32_t width, Access access,
                         const std::source_location& place) {
    // This comes first because the size lookup below already reads the array's class id.
    if (ObjectRuntime::isNullReported(array, place)) return nullptr;
    const int32_t size = Array::elementSizeOf(array);
    const bool isReferenceArray = array->m_classId == ObjectArray::kClassId;
    if (size == 0 || isReferenceArray != (access == Access::kReference)) {
        ObjectRuntime::report("array of class %d accessed as %d-byte elements", array->m_classId,
                              width);
        return nullptr;
    }
    // Checked in bytes, so that a byte access to a wider array also stays
    // inside the block.
    const int64_t bytes = array->m_elements == nullptr ? 0 : int64_t{array->m_length} * size;
    // The index counts units of width, not elements of the array. With an int array of length 3
    // (12 bytes), byte index 11 passes since 12 > 12 is false, while int index 3 needs 16 bytes
    // and is refused. The negative test must stand alone, as index -1 would give 0 bytes and pass
    // the second one. The 64-bit arithmetic keeps the largest index from wrapping round.
    if (index < 0 || (int64_t{index} + 1) * width > bytes) {
        reportIndex(index, array->m_length);
        return nullptr;
    }
    return static_cast<unsigned char*>(array->m_elements) + int64_t{index} * width;
}

template <class T>
T load(Array* array, int32_t index, const std::source_location& place,
       Access access = Access::kPlain) {
    // A refused access returns this zero or null, which the caller can't tell from a stored zero.
    // Nothing allocates between elementAt and the copy, so the address stays good.
    T value{};
    if (unsigned char* at = elementAt(array, index, sizeof(T), access, place))
        memcpy(&value, at, sizeof value);
    return value;
}

template <class T>
void store(Array* array, int32_t index, T value, const std::source_location& place,
           Access access = Access::kPlain) {
    if (unsigned char* at = elementAt(array, index, sizeof(T), access, place))
        memcpy(at, &value, sizeof value);
}

}  // namespace

// Gives 0 for a class id that is not an array's, which elementAt relies on to refuse the object.
// The table is indexed by distance from ObjectArray's id, so its order must follow the class ids;
// the assertion checks only the number of entries.
int32_t Array::elementSizeOf(uint16_t classId) {
    // From the real element types: reference elements are a machine word,
    // not the device's 4 bytes.
    static constexpr int32_t kElementSizes[] = {
        sizeof(ObjectArray::ElementType), sizeof(BoolArray::ElementType),
        sizeof(ByteArray::ElementType),   sizeof(CharArray::ElementType),
        sizeof(ShortArray::ElementType),  sizeof(IntArray::ElementType),
        sizeof(Long64Array::ElementType), sizeof(FloatArray::ElementType),
        sizeof(DoubleArray::ElementType),
    };
    static_assert(DoubleArray::kClassId - ObjectArray::kClassId + 1 == std::size(kElementSizes));
    if (classId < ObjectArray::kClassId || classId > DoubleArray::kClassId) return 0;
    return kElementSizes[classId - ObjectArray::kClassId];
}

// A negative length is reported but kept, with no block. After a failed allocation m_length still
// holds n while m_elements is null, the state newArray looks for.
void Array::construct(int32_t n) {
    m_length = n;
    if (n < 0) {
        ObjectRuntime::report("length of array should be >= 0");
    }
    m_elements = nullptr;
    if (n > 0) {
        m_elements = allocateElements(this);
        registerElementsOwner(this);
    }
}

void* Array::allocateElements(Array* array) {
    // Keeps a negative length from turning into a huge size in the casts below.
    if (array->m_length < 1) return nullptr;
    return ObjectRuntime::allocateRaw(static_cast<size_t>(array->m_length) *
                                      static_cast<size_t>(array->elementSize()));
}

// Hands the movable heap the address of the m_elements field itself, not just its value, so that
// the field can follow the block when compaction moves it. The array must therefore be registered
// again if it ever gets another block.
void Array::registerElementsOwner(Array* array) {
    Application* app = Application::instance();
    if (app == nullptr || app->m_movableHeap == nullptr || array->m_elements == nullptr) return;
    app->m_movableHeap->setOwner(array->m_elements, &array->m_elements);
}

void Array::finalize() {
    ObjectRuntime::freeRaw(m_elements);
    // With a null block elementAt counts 0 bytes, so a later access is refused instead of reaching
    // freed memory.
    m_elements = nullptr;
    ObjectRuntime::releaseMonitor(this);
}

// Handles plain 32-bit values only: a reference array is refused here and must go through
// loadReference.
int32_t Array::loadIntOrReference(Array* array, int32_t index, const Place& place) {
    return load<int32_t>(array, index, place);
}
void Array::storeIntOrReference(Array* array, int32_t index, int32_t value, const Place& place) {
    store(array, index, value, place);
}
Object* Array::loadReference(Array* array, int32_t index, const Place& place) {
    return load<Object*>(array, index, place, Access::kReference);
}
void Array::storeReference(Array* array, int32_t index, Object* value, const Place& place) {
    store(array, index, value, place, Access::kReference);
}
// Sign-extends, so a stored 0xFF comes back as -1.
int32_t Array::loadByte(Array* array, int32_t index, const Place& place) {
    return load<int8_t>(array, index, place);
}
// Keeps the low 8 bits: 300 is stored as 44.
void Array::storeByte(Array* array, int32_t index, int32_t value, const Place& place) {
    store(array, index, static_cast<int8_t>(value), place);
}
// Zero-extends, so 0xFFFF reads as 65535, where loadShort gives -1.
int32_t Array::loadChar(Array* array, int32_t index, const Place& place) {
    return load<uint16_t>(array, index, place);
}
int32_t Array::loadShort(Array* array, int32_t index, const Place& place) {
    return load<int16_t>(array, index, place);
}
void Array::storeShort(Array* array, int32_t index, int32_t value, const Place& place) {
    store(array, index, static_cast<int16_t>(value), place);
}

void Array::fillLiteral(Array* array, int32_t count, int32_t width, const int32_t* values,
                        size_t given) {
    if (ObjectRuntime::isNullReported(array)) return;
    // Takes the smaller of the two counts: count 5 with 3 given values writes 3. A negative count
    // becomes huge as size_t, so given wins.
    const int32_t n = static_cast<size_t>(count) < given ? count : static_cast<int32_t>(given);
    // The whole range is checked before the first write, so an array that is too short is left
    // unchanged.
    if (ObjectRuntime::isRangeReported(0, n, array->m_length)) return;
    for (int32_t i = 0; i < n; ++i) {
        if (width == 1)
            storeByte(array, i, values[i]);
        else if (width == 2)
            storeShort(array, i, values[i]);
        else
            storeIntOrReference(array, i, values[i]);
    }
}

// The text ends at the first zero char or at the array's end: 'a', 'b', 0, 'c' gives "ab". The
// array and a count are passed on, not a data pointer, since making the String may move the block.
String* CharArray::toString() {
    int32_t n = 0;
    while (n < m_length && data()[n] != 0) ++n;
    String* s = ObjectRuntime::make<String>();
    if (s != nullptr) s->initFromCharArray(this, 0, n);
    return s;
}

namespace ObjectRuntime {

namespace {
template <class A>
A* newArray(int32_t n) {
    A* array = make<A>(n);
    if (array == nullptr) return nullptr;
    // Both heaps and the C heap failed: an array without its elements would
    // be a trap for every later access.
    if (n > 0 && array->m_elements == nullptr) return nullptr;
    return array;
}
}  // namespace

ObjectArray* newObjectArray(const void*, int32_t n) {
    return newArray<ObjectArray>(n);
}
BoolArray* newBooleanArray(int32_t n) {
    return newArray<BoolArray>(n);
}
ByteArray* newByteArray(int32_t n) {
    return newArray<ByteArray>(n);
}
CharArray* newCharArray(int32_t n) {
    return newArray<CharArray>(n);
}
ShortArray* newShortArray(int32_t n) {
    return newArray<ShortArray>(n);
}
IntArray* newIntArray(int32_t n) {
    return newArray<IntArray>(n);
}
Long64Array* newLongArray(int32_t n) {
    return newArray<Long64Array>(n);
}
FloatArray* newFloatArray(int32_t n) {
    return newArray<FloatArray>(n);
}
DoubleArray* newDoubleArray(int32_t n) {
    return newArray<DoubleArray>(n);
}

// A null array counts as length 0 after the report, so a loop over it makes no pass.
int32_t arrayLength(Array* array, const std::source_location& place) {
    if (isNullReported(array, place)) return 0;
    return array->m_length;
}

namespace {
Array* newArrayOfType(char type, int32_t n) {
    switch (type) {
        case 'B':
            return newByteArray(n);
        case 'C':
            return newCharArray(n);
        case 'D':
            return newDoubleArray(n);
        case 'F':
            return newFloatArray(n);
        case 'I':
            return newIntArray(n);
        case 'J':
            return newLongArray(n);
        case 'S':
            return newShortArray(n);
        case 'Z':
            return newBooleanArray(n);
        default:
            // Covers class types, nested arrays ('[') and the '\0' of a descriptor that ran out.
            return newObjectArray(nullptr, n);
    }
}
}  // namespace

// counts must hold dims entries. For "[[I" with counts 2 and 3, the outer array gets 2 references,
// then fillMultiArray receives "[I", one level and the count 3, and makes two int arrays of 3.
ObjectArray* newMultiArray(const char* descriptor, int32_t dims, const int32_t* counts) {
    if (dims < 1 || descriptor == nullptr || counts == nullptr) return nullptr;
    ObjectArray* outer = newObjectArray(nullptr, counts[0]);
    if (outer == nullptr) return nullptr;
    // The outer array's elements have the type one level down.
    fillMultiArray(outer, oneLevelDown(descriptor), dims - 1, counts + 1);
    return outer;
}

// Recurses once per remaining level; only the last level uses the type letter. An inner array that
// can't be made leaves a null element and the loop goes on, so the result may be partly filled.
void fillMultiArray(ObjectArray* array, const char* descriptor, int32_t levels,
                    const int32_t* counts) {
    if (levels < 1 || array == nullptr) return;
    // A short descriptor ends in '\0', which makes reference arrays.
    const char type = *oneLevelDown(descriptor);
    for (int32_t i = 0; i < array->m_length; ++i) {
        // Each new array can collect and compact: the element block is
        // reached through the array again after it.
        if (levels == 1) {
            Array* element = newArrayOfType(type, counts[0]);
            array->data()[i] = element;
        } else {
            ObjectArray* element = newObjectArray(nullptr, counts[0]);
            array->data()[i] = element;
            if (element != nullptr)
                fillMultiArray(element, oneLevelDown(descriptor), levels - 1, counts + 1);
        }
    }
}

// True means the index was refused and reported, and the caller must not go on with the access.
bool isIndexReported(int32_t index, int32_t length) {
    if (index >= 0 && index < length) return false;
    reportIndex(index, length);
    return true;
}

bool isRangeReported(int32_t offset, int64_t count, int32_t length) {
    if (rangeInside(offset, count, length)) return false;
    ObjectRuntime::report("IndexOutOfBounds offset=%d count=%lld length=%d", offset,
                          static_cast<long long>(count), length);
    return true;
}

}  // namespace ObjectRuntime
