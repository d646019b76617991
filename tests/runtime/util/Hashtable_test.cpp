/*
 * Checks java_util_Hashtable and its enumerator, first against recorded OpenJDK results and then
 * on small cases worked out by hand. The fixture's helpers wrap plain numbers and texts as runtime
 * objects, and results are compared as Java text, as objects, or through the table's bucket count
 * and threshold. A null value or an exhausted enumeration does not throw in C++: the call returns
 * null or false and leaves a pending exception, which takePending reads and clears. A test that
 * provokes two errors therefore takes the first before it makes the second call.
 */
#include <gtest/gtest.h>

#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/util/java_util_Hashtable.h"
#include "runtime/util/java_util_Hashtable_HashtableEnumerator.h"
#include "tests/runtime/util/ClassLibTestSupport.h"
#include "tests/support/RuntimeChecks.h"

namespace {

using ObjectRuntime::make;

class Hashtable : public ClassLibFixture {
protected:
    java_lang_Integer* integer(int32_t v) { return make<java_lang_Integer>(v); }
    String* string(const std::string& s) { return String::fromCString(s.c_str()); }

    // Uses up the enumerator, so a second listing needs a new one. A space goes before every
    // element, the first included: 5, 14, 3 gives " 5 14 3", and an empty table gives an empty
    // text.
    static std::string enumerate(java_util_Hashtable_HashtableEnumerator* e) {
        std::string out;
        while (e->hasMoreElements()) out += " " + javaString(e->nextElement());
        return out;
    }
};

// Replays the OpenJDK runs of random puts and removes: every result, the
// size, the key and value enumeration orders and toString.
TEST_F(Hashtable, MatchesOpenJdkAfterRandomPutsAndRemoves) {
    // Null outside a case: a case line makes the table and the end line drops it, so a stray
    // operation fails the assertion below instead of running on an old table.
    java_util_Hashtable* table = nullptr;
    bool stringKeys = false;
    std::string name;
    int checks = 0;
    for (const std::string& line : classLibVectors("hashtable.txt")) {
        const auto w = words(line);
        const std::string& op = w[0];
        // Keeps the space after the operation word, so that it compares directly with what
        // enumerate returns. A line of one word has no space; substr from the line's size is valid
        // and gives the empty text expected of an empty table.
        const std::string rest =
            line.substr(line.find(' ') == std::string::npos ? line.size() : line.find(' '));
        if (op == "case") {
            name = w[1];
            stringKeys = w[2] == "S";
            const int capacity = std::stoi(w[3]);
            // A negative capacity in the vectors selects the default constructor and is not passed
            // on.
            table =
                capacity < 0 ? make<java_util_Hashtable>() : make<java_util_Hashtable>(capacity);
            continue;
        }
        ASSERT_NE(table, nullptr);
        SCOPED_TRACE(name + ": " + line);
        // Integer keys are made anew at each call, so an entry can be found only by equal value,
        // not by being the same object.
        auto key = [&](const std::string& k) -> Object* {
            return stringKeys ? static_cast<Object*>(string(k)) : integer(std::stoi(k));
        };
        if (op == "put") {
            Object* value =
                stringKeys ? static_cast<Object*>(integer(std::stoi(w[2]))) : string(w[2]);
            // The last word is the value the key had before, or null. The assertion ends the
            // replay at the first mismatch, because later lines build on the state this one
            // leaves.
            ASSERT_EQ(javaString(table->put(key(w[1]), value)), w[3]);
        } else if (op == "remove") {
            ASSERT_EQ(javaString(table->remove(key(w[1]))), w[2]);
        } else if (op == "size") {
            ASSERT_EQ(table->size(), std::stoi(w[1]));
        } else if (op == "keys") {
            ASSERT_EQ(enumerate(table->keys()), rest);
            ++checks;
        } else if (op == "elements") {
            ASSERT_EQ(enumerate(table->elements()), rest);
        } else if (op == "string") {
            // The text has spaces after its commas, so it is compared with the whole tail of the
            // line and not with a single word.
            ASSERT_EQ(" " + textOf(table->toString()), rest);
        } else if (op == "end") {
            // Every key still present is found with its value.
            for (auto* e = table->keys(); e->hasMoreElements();) {
                Object* k = e->nextElement();
                EXPECT_NE(table->get(k), nullptr);
            }
            table = nullptr;
        }
    }
    // A vector file without operations would pass the loop unnoticed, so a minimum number of key
    // listings is required.
    EXPECT_GT(checks, 30);
    EXPECT_EQ(takePending(), nullptr);
}

// The threshold is three quarters of the bucket count, rounded down: 11 gives 8, 23 gives 17 and 4
// gives 3. Eight entries fit in 11 buckets; the ninth put takes the table to 2 * 11 + 1 = 23. The
// lookups afterwards show that no entry was lost in the move.
TEST_F(Hashtable, RehashesAtTheThresholdToTwiceAndOne) {
    auto* table = make<java_util_Hashtable>();
    EXPECT_EQ(table->table->m_length, 11);
    EXPECT_EQ(table->threshold, 8);
    for (int i = 0; i < 8; ++i) table->put(integer(i), integer(i));
    EXPECT_EQ(table->table->m_length, 11);
    table->put(integer(8), integer(8));
    EXPECT_EQ(table->table->m_length, 23);
    EXPECT_EQ(table->threshold, 17);
    EXPECT_EQ(table->size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(static_cast<java_lang_Integer*>(table->get(integer(i)))->value, i);
    }

    auto* fonts = make<java_util_Hashtable>(4);
    EXPECT_EQ(fonts->threshold, 3);
}

// One bucket gives a threshold of 0, so the table has to grow from its smallest size. Key 57 is
// the last one put, 19 * 3, and so carries the value 19.
TEST_F(Hashtable, CapacityBelowOneIsTakenAsOne) {
    for (int32_t capacity : {0, -7}) {
        auto* table = make<java_util_Hashtable>(capacity);
        ASSERT_EQ(table->table->m_length, 1) << capacity;
        EXPECT_EQ(table->threshold, 0);
        for (int i = 0; i < 20; ++i) table->put(integer(i * 3), integer(i));
        EXPECT_EQ(table->size(), 20);
        EXPECT_EQ(static_cast<java_lang_Integer*>(table->get(integer(57)))->value, 19);
        EXPECT_EQ(table->remove(integer(57)) != nullptr, true);
        EXPECT_EQ(table->get(integer(57)), nullptr);
    }
}

// The second put must return the very object it displaced, not just an equal one. Clearing empties
// the buckets but keeps the array of 11.
TEST_F(Hashtable, PutReplacesAndRemoveOfMissingKeyIsNull) {
    auto* table = make<java_util_Hashtable>();
    java_lang_Integer* first = integer(1);
    EXPECT_EQ(table->put(string("k"), first), nullptr);
    EXPECT_EQ(table->put(string("k"), integer(2)), first);
    EXPECT_EQ(table->size(), 1);
    EXPECT_EQ(table->remove(string("missing")), nullptr);
    EXPECT_EQ(table->size(), 1);
    EXPECT_TRUE(table->contains(integer(2)));
    EXPECT_FALSE(table->contains(integer(1)));
    table->clear();
    EXPECT_TRUE(table->isEmpty());
    EXPECT_EQ(table->get(string("k")), nullptr);
    EXPECT_EQ(table->table->m_length, 11);
}

// A null from put can also mean that the key had no earlier value, so only the pending exception
// tells the error apart. The size of 1 shows that key 2 was not entered.
TEST_F(Hashtable, NullValueRaisesNullPointerException) {
    auto* table = make<java_util_Hashtable>();
    table->put(integer(1), integer(1));
    EXPECT_EQ(table->put(integer(2), nullptr), nullptr);
    java_lang_Throwable* e = takePending();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_classId, ClassId::java_lang_NullPointerException);
    EXPECT_EQ(e->message, ObjectRuntime::stringLiteral(9));
    EXPECT_EQ(table->size(), 1);

    EXPECT_FALSE(table->contains(nullptr));
    e = takePending();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_classId, ClassId::java_lang_NullPointerException);
}

// Unlike a null value, a null key leaves no pending exception: the calls return null, the log
// mentions NullPointer and the table keeps its one entry.
TEST_F(Hashtable, NullKeyIsReportedAndSkipped) {
    auto* table = make<java_util_Hashtable>();
    table->put(integer(1), integer(1));
    const std::string log = logOf([&] {
        EXPECT_EQ(table->put(nullptr, integer(2)), nullptr);
        EXPECT_EQ(table->get(nullptr), nullptr);
        EXPECT_EQ(table->remove(nullptr), nullptr);
    });
    EXPECT_NE(log.find("NullPointer"), std::string::npos);
    EXPECT_EQ(table->size(), 1);
    EXPECT_EQ(takePending(), nullptr);
}

TEST_F(Hashtable, EmptyEnumerationRaisesNoSuchElement) {
    auto* table = make<java_util_Hashtable>();
    java_util_Hashtable_HashtableEnumerator* keys = table->keys();
    EXPECT_TRUE(ObjectRuntime::instanceOf(keys, ClassId::java_util_Enumeration));
    EXPECT_EQ(keys->getInterface(59), static_cast<java_util_Enumeration*>(keys));
    EXPECT_EQ(keys->getInterface(47), nullptr);
    java_util_Enumeration* e = static_cast<java_util_Enumeration*>(keys->getInterface(59));
    EXPECT_FALSE(e->hasMoreElements());
    EXPECT_EQ(e->nextElement(), nullptr);
    java_lang_Throwable* pending = takePending();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->m_classId, ClassId::java_util_NoSuchElementException);
    EXPECT_EQ(pending->message, ObjectRuntime::stringLiteral(176));
    EXPECT_EQ(textOf(table->toString()), "{}");
}

// With 11 buckets key 14 falls into bucket 14 - 11 = 3, on top of key 3, while 5 has a higher
// bucket of its own. Three draws use up the entries without an exception, and the fourth raises
// one.
TEST_F(Hashtable, EnumeratorRunsDryAfterTheLastEntry) {
    auto* table = make<java_util_Hashtable>();
    table->put(integer(3), string("c"));
    table->put(integer(14), string("n"));  // same bucket as 3
    table->put(integer(5), string("e"));
    // Buckets from the highest down, each chain from its head (the newest).
    EXPECT_EQ(enumerate(table->keys()), " 5 14 3");
    EXPECT_EQ(enumerate(table->elements()), " e n c");
    auto* values = table->elements();
    for (int i = 0; i < 3; ++i) values->nextElement();
    EXPECT_EQ(takePending(), nullptr);
    EXPECT_EQ(values->nextElement(), nullptr);
    EXPECT_NE(takePending(), nullptr);
    EXPECT_EQ(textOf(table->toString()), "{5=e, 14=n, 3=c}");
}

}  // namespace
