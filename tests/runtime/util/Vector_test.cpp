/*
 * Checks java_util_Vector and java_util_Stack: growth against recorded OpenJDK capacities, then
 * range errors, searching, removal and stack order by hand-worked cases. Many checks read
 * elementData directly, because its length and its unused slots do not show through size and
 * elementAt. Failing calls return null or an unfilled object and leave a pending exception, which
 * takePending must clear before the next error is provoked.
 */
#include <gtest/gtest.h>

#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/util/java_util_Stack.h"
#include "runtime/util/java_util_Vector.h"
#include "tests/runtime/util/ClassLibTestSupport.h"

namespace {

using ObjectRuntime::make;

class Vector : public ClassLibFixture {
protected:
    java_lang_Integer* integer(int32_t v) { return make<java_lang_Integer>(v); }

    // The monitor entry of object, or null when it has none.
    MonitorEntry* monitorOf(Object* object) {
        ApplicationImpl* impl = ApplicationImpl::instance();
        const int index = impl->findMonitor(object, 0);
        return index < 0 ? nullptr : &impl->monitorEntry(index);
    }
};

TEST_F(Vector, CapacityGrowsAsOpenJdk) {
    for (const std::string& line : classLibVectors("vector.txt")) {
        // vector INITIAL INCREMENT N : capacities
        const auto w = words(line);
        // Five words are the least a line can have, with N = 0 and nothing after the colon.
        ASSERT_GE(w.size(), 5u);
        const int32_t initial = std::stoi(w[1]);
        const int32_t increment = std::stoi(w[2]);
        const int n = std::stoi(w[3]);
        ASSERT_EQ(w.size(), 5u + n) << line;
        auto* v = make<java_util_Vector>(initial, increment);
        for (int i = 0; i < n; ++i) {
            v->addElement(integer(i));
            // Compared after every add, so the vectors fix which add makes the array grow and not
            // just its final length.
            ASSERT_EQ(v->elementData->m_length, std::stoi(w[5 + i]))
                << "(" << initial << ", " << increment << ") after " << i + 1 << " adds";
        }
        ASSERT_EQ(v->size(), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(static_cast<java_lang_Integer*>(v->elementAt(i))->value, i);
        }
    }
}

// An increment of 0 doubles the array, so the eleventh add takes it from 10 to 20. Null elements
// count towards the size like others.
TEST_F(Vector, DefaultIsTenDoubling) {
    auto* v = make<java_util_Vector>();
    EXPECT_EQ(v->elementData->m_length, 10);
    EXPECT_EQ(v->capacityIncrement, 0);
    EXPECT_TRUE(v->isEmpty());
    for (int i = 0; i < 11; ++i) v->addElement(nullptr);
    EXPECT_EQ(v->elementData->m_length, 20);
    EXPECT_EQ(v->size(), 11);
    EXPECT_FALSE(v->isEmpty());
}

// The constructor cannot abort the creation: make still returns an object, with no array and size
// 0. The add must therefore cope with a null elementData, and it gives it a length of 1.
TEST_F(Vector, NegativeCapacityRaisesIllegalArgument) {
    auto* v = make<java_util_Vector>(-1, 0);
    java_lang_Throwable* e = takePending();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_classId, ClassId::java_lang_IllegalArgumentException);
    EXPECT_EQ(e->message, ObjectRuntime::stringLiteral(152));
    EXPECT_EQ(v->elementData, nullptr);
    EXPECT_EQ(v->size(), 0);
    // Still usable: the first add makes room.
    v->addElement(integer(5));
    EXPECT_EQ(v->size(), 1);
    EXPECT_EQ(v->elementData->m_length, 1);
}

// The array has four slots but only two elements. Index 2 lies inside the array and must still be
// refused, so the limit is the size and not the capacity; 4 lies outside both. An entry count of 0
// shows that the error path gave up the monitor, which would otherwise stay held after the call.
TEST_F(Vector, ElementAtOutOfRangeRaisesAndLeavesTheMonitor) {
    auto* v = make<java_util_Vector>(4, 0);
    v->addElement(integer(1));
    v->addElement(integer(2));
    for (int32_t index : {-1, 2, 4, INT32_MIN}) {
        EXPECT_EQ(v->elementAt(index), nullptr);
        java_lang_Throwable* e = takePending();
        ASSERT_NE(e, nullptr) << index;
        EXPECT_EQ(e->m_classId, ClassId::java_lang_ArrayIndexOutOfBoundsException);
        EXPECT_EQ(textOf(e->message),
                  textOf(ObjectRuntime::stringLiteral(198)) + std::to_string(index));
        MonitorEntry* monitor = monitorOf(v);
        ASSERT_NE(monitor, nullptr);
        EXPECT_EQ(monitor->m_entryCount, 0) << index;
    }
    EXPECT_EQ(static_cast<java_lang_Integer*>(v->elementAt(1))->value, 2);
    EXPECT_EQ(takePending(), nullptr);
}

// The elements are 3, null, seven, another 7, null. Searching for seven from index 3 finds the
// other 7, so equality decides there too, while a null argument matches null slots.
TEST_F(Vector, IndexOfUsesTheArgumentsEquals) {
    auto* v = make<java_util_Vector>();
    java_lang_Integer* seven = integer(7);
    v->addElement(integer(3));
    v->addElement(nullptr);
    v->addElement(seven);
    v->addElement(integer(7));
    v->addElement(nullptr);

    EXPECT_EQ(v->indexOf(integer(7), 0), 2);  // an equal object, not the same one
    EXPECT_EQ(v->indexOf(seven, 3), 3);
    EXPECT_EQ(v->indexOf(integer(7), 4), -1);
    EXPECT_EQ(v->indexOf(nullptr, 0), 1);
    EXPECT_EQ(v->indexOf(nullptr, 2), 4);
    EXPECT_EQ(v->indexOf(integer(3), -5), 0);  // a negative start reads from 0
    EXPECT_EQ(v->indexOf(integer(3), 99), -1);
    EXPECT_TRUE(v->contains(integer(3)));
    EXPECT_FALSE(v->contains(integer(4)));
}

// Five adds grow the array from 2 to 4 to 8, and removal keeps that length. Every slot must be
// null afterwards, since a leftover reference would keep its object reachable.
TEST_F(Vector, RemoveAllElementsAndClearDropTheReferences) {
    auto* v = make<java_util_Vector>(2, 0);
    for (int i = 0; i < 5; ++i) v->addElement(integer(i));
    v->removeAllElements();
    EXPECT_EQ(v->size(), 0);
    EXPECT_EQ(v->elementData->m_length, 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(v->elementData->data()[i], nullptr);

    v->addElement(integer(9));
    v->clear();
    EXPECT_TRUE(v->isEmpty());
    EXPECT_EQ(v->elementData->data()[0], nullptr);
    EXPECT_EQ(v->indexOf(integer(9), 0), -1);
}

// Search counts from 1 at the top: the newest 1 is at position 1 and hides the equal a at the
// bottom, and b is at position 2.
TEST_F(Vector, StackIsLastInFirstOut) {
    auto* s = make<java_util_Stack>();
    EXPECT_TRUE(ObjectRuntime::instanceOf(s, ClassId::java_util_Vector));
    EXPECT_TRUE(s->empty());
    java_lang_Integer* a = integer(1);
    java_lang_Integer* b = integer(2);
    EXPECT_EQ(s->push(a), a);
    s->push(b);
    s->push(integer(1));
    EXPECT_EQ(s->search(integer(1)), 1);
    EXPECT_EQ(s->search(b), 2);
    EXPECT_EQ(s->search(integer(3)), -1);
    EXPECT_EQ(static_cast<java_lang_Integer*>(s->pop())->value, 1);
    EXPECT_EQ(s->peek(), b);
    EXPECT_EQ(s->pop(), b);
    EXPECT_EQ(s->elementData->data()[1], nullptr);  // the popped slot lets go
    EXPECT_EQ(s->pop(), a);
    EXPECT_TRUE(s->empty());
    EXPECT_EQ(takePending(), nullptr);
}

// The first round pops and the second peeks. The size must stay 0, as a pop that counted down
// before its check would leave it at -1.
TEST_F(Vector, EmptyStackPopAndPeekRaise) {
    auto* s = make<java_util_Stack>();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(round == 0 ? s->pop() : s->peek(), nullptr);
        java_lang_Throwable* e = takePending();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_classId, ClassId::java_util_EmptyStackException);
        EXPECT_EQ(s->size(), 0);
    }
}

}  // namespace
