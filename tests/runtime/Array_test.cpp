/*
 * Tests the runtime's arrays: creation, element access, literal tables, nested arrays and the
 * release of their storage. An array object keeps its length and a pointer to a separate element
 * block in the movable heap, so the block can move while the object stays put. Wrong accesses do
 * not stop the program: they are logged, stores change nothing and loads give 0 or null, so many
 * tests compare the log and then the untouched contents. The heap check at the end of several
 * tests confirms that the element blocks are still consistent.
 */
#include "runtime/Array.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/ApplicationImpl.h"
#include "runtime/MemoryManager.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "tests/support/CompactionTrap.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using testing::HasSubstr;

class ArrayTest : public RuntimeFixture {
protected:
    // The heap that holds element blocks; tests use it to measure usage and to see where a block
    // lies.
    MemoryManager* movableHeap() { return app()->m_movableHeap; }
};

TEST_F(ArrayTest, FactoriesMakeZeroedArraysWithOwnedMovableElements) {
    // Gives each factory one signature, so a single loop covers them; the lambdas turn the
    // different array types into Array.
    struct Case {
        Array* (*make)(int32_t);
        uint16_t classId;
        int32_t elementSize;
    } cases[] = {
        {[](int32_t n) -> Array* { return ObjectRuntime::newObjectArray(nullptr, n); }, 4,
         static_cast<int32_t>(sizeof(void*))},
        {[](int32_t n) -> Array* { return ObjectRuntime::newBooleanArray(n); }, 5, 1},
        {[](int32_t n) -> Array* { return ObjectRuntime::newByteArray(n); }, 6, 1},
        {[](int32_t n) -> Array* { return ObjectRuntime::newCharArray(n); }, 7, 2},
        {[](int32_t n) -> Array* { return ObjectRuntime::newShortArray(n); }, 8, 2},
        {[](int32_t n) -> Array* { return ObjectRuntime::newIntArray(n); }, 9, 4},
        {[](int32_t n) -> Array* { return ObjectRuntime::newLongArray(n); }, 10, 8},
        {[](int32_t n) -> Array* { return ObjectRuntime::newFloatArray(n); }, 11, 4},
        {[](int32_t n) -> Array* { return ObjectRuntime::newDoubleArray(n); }, 12, 8},
    };
    for (const Case& c : cases) {
        // Dirty the movable heap first, so that zeroing is really tested.
        void* dirty = movableHeap()->alloc(64);
        // A nonzero pattern, left behind in the freed block, would show in a new array that was
        // not cleared.
        memset(dirty, 0xA5, 64);
        movableHeap()->free(dirty);

        Array* array = c.make(5);
        ASSERT_NE(array, nullptr) << c.classId;
        EXPECT_EQ(array->m_classId, c.classId);
        EXPECT_EQ(array->m_length, 5);
        EXPECT_EQ(array->elementSize(), c.elementSize);
        EXPECT_EQ(Array::elementSizeOf(array), c.elementSize);
        EXPECT_EQ(ObjectRuntime::arrayLength(array), 5);
        EXPECT_TRUE(movableHeap()->contains(array->m_elements)) << c.classId;
        const auto* bytes = static_cast<const unsigned char*>(array->m_elements);
        // Checks the raw bytes, 5 elements times their size, so wide elements are covered to their
        // last byte: 40 bytes for longs.
        for (int32_t i = 0; i < 5 * c.elementSize; ++i) EXPECT_EQ(bytes[i], 0) << c.classId;
    }
    // checkInvariants also proves every element block's owner is its m_elements.
    expectHeapSound(movableHeap());
}

TEST_F(ArrayTest, EmptyAndNegativeLengths) {
    const intptr_t used = movableHeap()->heapUsed();
    // An empty array is a real object, but it has no element block and takes no space in the
    // movable heap.
    IntArray* empty = ObjectRuntime::newIntArray(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_length, 0);
    EXPECT_EQ(empty->m_elements, nullptr);
    EXPECT_EQ(movableHeap()->heapUsed(), used);
    empty->finalize();  // frees nothing
    EXPECT_EQ(movableHeap()->heapUsed(), used);

    ByteArray* negative = nullptr;
    // A negative length is reported, yet an array object still comes back.
    const std::string log = logOf([&] { negative = ObjectRuntime::newByteArray(-3); });
    EXPECT_EQ(log, "<1> length of array should be >= 0\n<1> stacktrace:\n\n");
    ASSERT_NE(negative, nullptr);
    // The length stays -3 and there are no elements, so the bounds check has to refuse even index
    // 0.
    EXPECT_EQ(negative->m_length, -3);
    EXPECT_EQ(negative->m_elements, nullptr);
    EXPECT_THAT(logOf([&] { EXPECT_EQ(Array::loadByte(negative, 0), 0); }),
                HasSubstr("ArrayIndexOutOfBounds"));
}

TEST_F(ArrayTest, AccessorsTruncateAsTheDeviceDid) {
    ByteArray* bytes = ObjectRuntime::newByteArray(2);
    BoolArray* bools = ObjectRuntime::newBooleanArray(2);
    CharArray* chars = ObjectRuntime::newCharArray(2);
    ShortArray* shorts = ObjectRuntime::newShortArray(2);
    IntArray* ints = ObjectRuntime::newIntArray(2);
    // Pairs a store with a load of the same width. Stores keep the low bits, and the load decides
    // how they are widened: byte and short keep the sign, char does not.
    struct Case {
        Array* array;
        void (*store)(Array*, int32_t, int32_t, const Array::Place&);
        int32_t stored;
        int32_t (*load)(Array*, int32_t, const Array::Place&);
        int32_t expected;
    } cases[] = {
        {bytes, Array::storeByte, 0x1FF, Array::loadByte, -1},
        {bytes, Array::storeByte, 0x80, Array::loadByte, -128},
        {bytes, Array::storeByte, 0x17F, Array::loadByte, 127},
        {bools, Array::storeByte, 1, Array::loadByte, 1},
        {bools, Array::storeByte, 0x100, Array::loadByte, 0},
        {chars, Array::storeShort, 0x18000, Array::loadChar, 0x8000},
        {chars, Array::storeShort, -1, Array::loadChar, 0xFFFF},
        {shorts, Array::storeShort, 0x18000, Array::loadShort, -32768},
        {shorts, Array::storeShort, 0xFFFF, Array::loadShort, -1},
        {shorts, Array::storeShort, 0x7FFF, Array::loadShort, 32767},
        {ints, Array::storeIntOrReference, INT32_MIN, Array::loadIntOrReference, INT32_MIN},
        {ints, Array::storeIntOrReference, -2, Array::loadIntOrReference, -2},
    };
    for (const Case& c : cases) {
        // Default arguments are lost in a call through a function pointer, so the place has to be
        // passed by hand.
        const Array::Place here = Array::Place::current();
        // For example, 0x1FF in a byte array keeps 0xFF, which loads as -1, and 0x18000 keeps
        // 0x8000, which is 32768 as a char but -32768 as a short.
        c.store(c.array, 1, c.stored, here);
        EXPECT_EQ(c.load(c.array, 1, here), c.expected)
            << "class " << c.array->m_classId << " stored " << c.stored;
        // The neighbour is untouched.
        EXPECT_EQ(c.load(c.array, 0, here), 0);
    }

    FloatArray* floats = ObjectRuntime::newFloatArray(1);
    const float value = 1.5f;
    int32_t bits;
    // Copies the float's bit pattern; a conversion would give the number 1 instead.
    memcpy(&bits, &value, sizeof bits);
    // Floats share the 4-byte accessors with ints, which move the bits unchanged.
    Array::storeIntOrReference(floats, 0, bits);
    EXPECT_EQ(floats->data()[0], 1.5f);
    EXPECT_EQ(Array::loadIntOrReference(floats, 0), bits);

    ObjectArray* refs = ObjectRuntime::newObjectArray(nullptr, 3);
    Array::storeReference(refs, 2, ints);
    EXPECT_EQ(Array::loadReference(refs, 2), ints);
    EXPECT_EQ(refs->data()[2], ints);
    // An element that was not stored reads as null.
    EXPECT_EQ(Array::loadReference(refs, 1), nullptr);
}

TEST_F(ArrayTest, NullArraysAreReportedAndSkipped) {
    const std::vector<std::function<void()>> accesses = {
        [] { EXPECT_EQ(Array::loadIntOrReference(nullptr, 0), 0); },
        [] { Array::storeIntOrReference(nullptr, 0, 1); },
        [] { EXPECT_EQ(Array::loadReference(nullptr, 0), nullptr); },
        [] { Array::storeReference(nullptr, 0, nullptr); },
        [] { EXPECT_EQ(Array::loadByte(nullptr, 0), 0); },
        [] { Array::storeByte(nullptr, 0, 1); },
        [] { EXPECT_EQ(Array::loadChar(nullptr, 0), 0); },
        [] { EXPECT_EQ(Array::loadShort(nullptr, 0), 0); },
        [] { Array::storeShort(nullptr, 0, 1); },
        [] { EXPECT_EQ(ObjectRuntime::arrayLength(nullptr), 0); },
        [] { EXPECT_EQ(Array::fillIntLiteral(static_cast<IntArray*>(nullptr), 1, 5), nullptr); },
    };
    // Comparing the whole log shows that each access makes exactly the one report and then goes on
    // with 0 or null.
    for (size_t i = 0; i < accesses.size(); ++i) EXPECT_EQ(logOf(accesses[i]), kNullReport) << i;
}

TEST_F(ArrayTest, IndicesOutsideTheArrayAreReportedAndSkipped) {
    ShortArray* shorts = ObjectRuntime::newShortArray(4);
    ByteArray* bytes = ObjectRuntime::newByteArray(3);
    // Covers the values just outside both ends and the two extremes, where a check that adds or
    // multiplies first could overflow.
    for (int32_t index : {-1, 4, 5, INT32_MAX, INT32_MIN}) {
        const std::string log = logOf([&] { Array::storeShort(shorts, index, 0x1234); });
        EXPECT_EQ(log, "<1> ArrayIndexOutOfBounds index=" + std::to_string(index) +
                           " length=4\n<1> stacktrace:\n\n");
        EXPECT_THAT(logOf([&] { EXPECT_EQ(Array::loadShort(shorts, index), 0); }),
                    HasSubstr("ArrayIndexOutOfBounds"));
    }
    // A 32-bit access to a byte array must stay inside its 3 bytes.
    EXPECT_THAT(logOf([&] { Array::storeIntOrReference(bytes, 0, -1); }),
                HasSubstr("ArrayIndexOutOfBounds index=0 length=3"));
    // The refused stores carried nonzero values, so a partial write would be visible here.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(shorts->data()[i], 0);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(bytes->data()[i], 0);
    expectHeapSound(movableHeap());
}

TEST_F(ArrayTest, ReferencesAndPlainValuesDoNotMix) {
    // On a 64-bit build a 32-bit store would cut a reference in half.
    ObjectArray* refs = ObjectRuntime::newObjectArray(nullptr, 2);
    IntArray* ints = ObjectRuntime::newIntArray(2);
    Array::storeReference(refs, 0, ints);
    // Refused loudly both ways: the line and the call trace, and a load
    // gives 0, never half a reference.
    const std::string refused = "<1> array of class 4 accessed as 4-byte elements\n<1> stacktrace:\n";
    EXPECT_EQ(logOf([&] { Array::storeIntOrReference(refs, 0, 7); }), refused + "\n");
    // Starts at -1 so that the 0 checked below must come from the load itself.
    int32_t loaded = -1;
    EXPECT_EQ(logOf([&] { loaded = Array::loadIntOrReference(refs, 0); }), refused + "\n");
    EXPECT_EQ(loaded, 0);
    EXPECT_THAT(logOf([&] { Array::storeByte(refs, 0, 7); }), HasSubstr("accessed as"));
    EXPECT_THAT(logOf([&] { Array::storeReference(ints, 0, refs); }),
                HasSubstr("array of class 9 accessed as"));
    // Each array still holds what it had before the refused stores.
    EXPECT_EQ(refs->data()[0], ints);
    EXPECT_EQ(ints->data()[0], 0);
    EXPECT_EQ(ints->data()[1], 0);
}

TEST_F(ArrayTest, LiteralTables) {
    IntArray* ints = ObjectRuntime::newIntArray(3);
    // The second argument is the number of values that follow. The array is returned, so a new
    // array can be filled and used in one expression.
    EXPECT_EQ(Array::fillIntLiteral(ints, 3, 7, 8, 9), ints);
    EXPECT_THAT(std::vector<int32_t>(ints->data(), ints->data() + 3),
                testing::ElementsAre(7, 8, 9));

    ByteArray* bytes = ObjectRuntime::newByteArray(4);
    // Values are cut to the element width as in single stores. Only three of the four elements are
    // given, and the fourth stays 0.
    Array::fillByteLiteral(bytes, 3, 0x1FF, 0x80, 5);
    EXPECT_THAT(std::vector<int8_t>(bytes->data(), bytes->data() + 4),
                testing::ElementsAre(-1, -128, 5, 0));

    ShortArray* shorts = ObjectRuntime::newShortArray(2);
    // Both values lose their upper 16 bits, leaving 0x8000 and 0xFFFF.
    Array::fillShortLiteral(shorts, 2, 0x18000, 0xFFFFFFFFu);
    EXPECT_THAT(std::vector<int16_t>(shorts->data(), shorts->data() + 2),
                testing::ElementsAre(-32768, -1));

    // A table longer than its array is reported and nothing is written.
    IntArray* small = ObjectRuntime::newIntArray(2);
    EXPECT_THAT(logOf([&] { EXPECT_EQ(Array::fillIntLiteral(small, 3, 1, 2, 3), small); }),
                HasSubstr("IndexOutOfBounds offset=0 count=3 length=2"));
    // The range is checked as a whole before writing; the two values that would fit are not stored
    // either.
    EXPECT_EQ(small->data()[0], 0);
    expectHeapSound(movableHeap());
}

// The class and length expected at every level of a multi-dimensional new.
struct MultiCase {
    // One bracket for each dimension, then the letter of the element type.
    const char* descriptor;
    // The sizes from the outermost level inwards; there may be fewer of them than brackets.
    std::vector<int32_t> counts;
    uint16_t leafClassId;  // class of the innermost arrays made
};

// Walks the nested arrays depth first. For sizes 3 and 4 it expects an object array of 3, then
// three leaf arrays of 4 zeroed elements. The path in where names the row that failed, such as
// [[I[2].
void expectLevels(Object* object, const MultiCase& c, size_t level, const std::string& where) {
    // A fatal assertion returns from this call only, so the other rows are still checked.
    ASSERT_NE(object, nullptr) << where;
    auto* array = static_cast<Array*>(object);
    const bool leaf = level + 1 == c.counts.size();
    // The outermost array always holds references, even if it is also the last level.
    EXPECT_EQ(array->m_classId, leaf && level > 0 ? c.leafClassId : ObjectArray::kClassId) << where;
    ASSERT_EQ(array->m_length, c.counts[level]) << where;
    if (leaf) {
        const auto* bytes = static_cast<const unsigned char*>(array->m_elements);
        // A null reference is all zero bytes too, so the same loop serves object arrays. With
        // length 0 it never touches the null element pointer.
        for (int32_t i = 0; i < array->m_length * array->elementSize(); ++i)
            EXPECT_EQ(bytes[i], 0) << where;
        return;
    }
    auto* outer = static_cast<ObjectArray*>(array);
    for (int32_t i = 0; i < outer->m_length; ++i)
        expectLevels(outer->data()[i], c, level + 1, where + "[" + std::to_string(i) + "]");
}

TEST_F(ArrayTest, MultiArraysFollowTheDescriptorLetters) {
    const MultiCase cases[] = {
        {"[[I", {3, 4}, IntArray::kClassId},
        {"[[I", {2, 0}, IntArray::kClassId},
        {"[[B", {2, 3}, ByteArray::kClassId},
        {"[[C", {1, 2}, CharArray::kClassId},
        {"[[D", {1, 2}, DoubleArray::kClassId},
        {"[[F", {1, 2}, FloatArray::kClassId},
        {"[[J", {1, 2}, Long64Array::kClassId},
        {"[[S", {2, 2}, ShortArray::kClassId},
        {"[[Z", {1, 2}, BoolArray::kClassId},
        {"[[Ljava/lang/String;", {2, 2}, ObjectArray::kClassId},
        {"[[[S", {2, 3, 4}, ShortArray::kClassId},
        // A trailing dimension without a size: the rows are reference arrays
        // of null elements.
        {"[[[B", {2, 5}, ObjectArray::kClassId},
        {"[[", {2, 1}, ObjectArray::kClassId},
    };
    for (const MultiCase& c : cases) {
        // The number of dimensions to build comes from the sizes passed, not from the brackets in
        // the descriptor.
        ObjectArray* array = ObjectRuntime::newMultiArray(
            c.descriptor, static_cast<int32_t>(c.counts.size()), c.counts.data());
        expectLevels(array, c, 0, c.descriptor);
    }
    expectHeapSound(movableHeap());
}

TEST_F(ArrayTest, MultiArrayWithMoreSizesThanDescriptorStaysInside) {
    const int32_t counts[] = {2, 2, 2};
    // Three sizes against one bracket: levels that the descriptor does not describe become object
    // arrays, without reading beyond the end of its text.
    ObjectArray* array = ObjectRuntime::newMultiArray("[I", 3, counts);
    ASSERT_NE(array, nullptr);
    auto* row = static_cast<Array*>(array->data()[1]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_classId, ObjectArray::kClassId);
    // With no sizes there is not even an outer array to make, so the result is null.
    EXPECT_EQ(ObjectRuntime::newMultiArray("[[I", 0, counts), nullptr);
}

TEST_F(ArrayTest, CharArrayToStringStopsAtTheFirstZero) {
    CharArray* chars = ObjectRuntime::newCharArray(5);
    // The zero at index 2 ends the string, although the array goes on with c and d.
    Array::fillShortLiteral(chars, 5, 'a', 'b', 0, 'c', 'd');
    String* s = chars->toString();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->length(), 2);
    EXPECT_EQ(s->chars()[1], 'b');
    // With the zero replaced, all five characters count, so the string is built from the array's
    // current contents at each call.
    Array::storeShort(chars, 2, 'x');
    EXPECT_EQ(chars->toString()->length(), 5);
}

TEST_F(ArrayTest, FinalizeReturnsTheElements) {
    const intptr_t used = movableHeap()->heapUsed();
    Long64Array* longs = ObjectRuntime::newLongArray(100);
    EXPECT_GT(movableHeap()->heapUsed(), used);
    longs->finalize();
    // The pointer is cleared along with the freed block, so the array does not keep an address
    // that may be given to something else.
    EXPECT_EQ(longs->m_elements, nullptr);
    EXPECT_EQ(movableHeap()->heapUsed(), used);
}

TEST_F(ArrayTest, FinalizersReleaseTheMonitorEntry) {
    // Arrays, strings and buffers free their storage in finalize; the monitor
    // entry must go too, or a later object at the same address inherits it.
    Object* objects[] = {
        ObjectRuntime::newIntArray(4),  ObjectRuntime::newObjectArray(nullptr, 0),
        ObjectRuntime::newCharArray(2), String::fromCString("a string longer than fourteen"),
        String::fromCString("short"),   ObjectRuntime::make<StringBuffer>(),
    };
    ApplicationImpl* impl = ApplicationImpl::instance();
    for (Object* object : objects) {
        ASSERT_TRUE(ObjectRuntime::monitorEnter(object));
        ObjectRuntime::monitorExit(object);
        // Leaving the monitor does not remove its entry: a result of 0 or more means that it is
        // still there, and only finalize takes it away.
        ASSERT_GE(impl->findMonitor(object, 0), 0) << object->m_classId;
        object->finalize();
        EXPECT_LT(impl->findMonitor(object, 0), 0) << object->m_classId;
    }
}

TEST_F(ArrayTest, ElementsMovedByCompactionAreReachedThroughTheArray) {
    IntArray* ints = nullptr;
    {
        // The trap exists only inside this block, so the values are read back after it is gone.
        CompactionTrap trap(1024);
        ints = ObjectRuntime::newIntArray(6);
        Array::fillIntLiteral(ints, 6, 1, 2, 3, 4, 5, 6);
        // Tells the trap which element block is expected to move.
        trap.victimMade(ints->m_elements);
        const void* before = ints->m_elements;
        // This allocation is the one that makes the heap compact itself and shift the elements.
        void* block = ObjectRuntime::allocateRaw(1024);
        EXPECT_TRUE(movableHeap()->contains(block));
        // The array's own pointer was updated by the move, while the copy in before is stale. Code
        // that keeps a raw element pointer across an allocation has to fetch it again.
        EXPECT_NE(ints->m_elements, before);
        ObjectRuntime::freeRaw(block);
    }
    // Reading through the array finds the values 1 to 6 at the new address.
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Array::loadIntOrReference(ints, i), i + 1);
    expectHeapSound(movableHeap());
}

}  // namespace
