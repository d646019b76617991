// The class library's reference-field tables, checked by the stopped-world
// checker: every field that holds a managed object is listed, so that the
// collector follows it. Each workload fills every reference field of its
// classes with a registered object.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/Application.h"
#include "runtime/Array.h"
#include "runtime/Class.h"
#include "runtime/MemoryManager.h"
#include "runtime/ObjectManager.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/io/java_io_ByteArrayInputStream.h"
#include "runtime/io/java_io_ByteArrayOutputStream.h"
#include "runtime/io/java_io_DataInputStream.h"
#include "runtime/io/java_io_DataOutputStream.h"
#include "runtime/io/java_io_PrintStream.h"
#include "runtime/lang/java_lang_IllegalStateException.h"
#include "runtime/lang/java_lang_Thread.h"
#include "runtime/util/java_util_Hashtable.h"
#include "runtime/util/java_util_HashtableEntry.h"
#include "runtime/util/java_util_Hashtable_HashtableEnumerator.h"
#include "runtime/util/java_util_Stack.h"
#include "runtime/util/java_util_Vector.h"
#include "tests/support/StringLiteralsFixture.h"
#include "tests/support/WorldChecker.h"

namespace {

// One row of the table below. Both tests that check survival keep just the root that build
// returns, so the root must lead to every object the row wants kept alive. The two functions
// belong together: what intact reads back is what build stored.
struct Workload {
    const char* name;
    // Builds the objects and returns their root.
    std::function<Object*()> build;
    // The classes whose every listed field the objects fill.
    std::vector<uint16_t> classes;
    // True when the objects read back as built (after collections).
    std::function<bool(Object*)> intact;
};

String* text(const char* s) {
    return String::fromCString(s);
}

// Built on first use and shared by the tests. The functions capture nothing and the table holds no
// managed object, so it outlives the world of any one test. An entry's index is also the index of
// its root in the array made by buildAll, which is how a test pairs a root with its intact
// function.
const std::vector<Workload>& workloads() {
    static const std::vector<Workload> all = {
        {"Vector",
         [] {
             auto* vector = ObjectRuntime::make<java_util_Vector>();
             vector->addElement(text("first"));
             vector->addElement(text("second"));
             return vector;
         },
         {ClassId::java_util_Vector},
         [](Object* root) {
             auto* vector = static_cast<java_util_Vector*>(root);
             return vector->size() == 2 &&
                    static_cast<String*>(vector->elementAt(1))->equalsCString("second");
         }},
        {"Stack",
         [] {
             auto* stack = ObjectRuntime::make<java_util_Stack>();
             stack->push(text("bottom"));
             stack->push(text("top"));
             return stack;
         },
         {ClassId::java_util_Stack},
         [](Object* root) {
             return static_cast<String*>(static_cast<java_util_Stack*>(root)->peek())
                 ->equalsCString("top");
         }},
        {"Hashtable with a chained entry and an enumerator",
         [] {
             auto* table = ObjectRuntime::make<java_util_Hashtable>();
             // "a" (97) and "l" (108) share bucket 9 of 11: one entry's next
             // is the other.
             table->put(text("a"), text("first value"));
             table->put(text("l"), text("second value"));
             java_util_Hashtable_HashtableEnumerator* keys = table->keys();
             // The enumerator is stopped halfway through the chain of two. Run to the end, it
             // would have no further entry to refer to, and a field holding null cannot show that
             // its offset is missing from a table.
             keys->nextElement();  // the chained entry is the next one
             // A workload has one root, so the table and its enumerator go into an array together;
             // intact finds the table at index 0.
             ObjectArray* both = ObjectRuntime::newObjectArray(nullptr, 2);
             both->data()[0] = table;
             both->data()[1] = keys;
             return both;
         },
         {ClassId::java_util_Hashtable, ClassId::java_util_HashtableEntry,
          ClassId::java_util_Hashtable_HashtableEnumerator},
         [](Object* root) {
             auto* table = static_cast<java_util_Hashtable*>(static_cast<ObjectArray*>(root)->data()[0]);
             // Looking up "a" has to tell it from "l" in the shared bucket, so the chain itself
             // must have survived as well as the value.
             auto* value = static_cast<String*>(table->get(text("a")));
             return table->size() == 2 && value != nullptr && value->equalsCString("first value");
         }},
        {"Thrown exception",
         [] {
             auto* thrown = ObjectRuntime::make<java_lang_IllegalStateException>(text("why"));
             // The object is really thrown, since intact expects a stack trace beside the message.
             // The pending exception is then cleared so that it does not stay set while the next
             // workloads are built.
             ObjectRuntime::throwException(thrown);
             ObjectRuntime::clearPendingException();
             return thrown;
         },
         {ClassId::java_lang_IllegalStateException},
         [](Object* root) {
             auto* thrown = static_cast<java_lang_Throwable*>(root);
             return thrown->message->equalsCString("why") && thrown->stackTrace != nullptr;
         }},
        {"Streams over byte arrays",
         [] {
             auto* bytes = ObjectRuntime::make<java_io_ByteArrayOutputStream>();
             auto* data = ObjectRuntime::make<java_io_DataOutputStream>(bytes);
             data->writeInt(0x12345678);
             auto* print = ObjectRuntime::make<java_io_PrintStream>(bytes);
             // The input stream gets the bytes that the output stream holds at this moment, so
             // writeInt above has to come first: its four bytes are what intact reads back.
             auto* input = ObjectRuntime::make<java_io_DataInputStream>(
                 ObjectRuntime::make<java_io_ByteArrayInputStream>(bytes->toByteArray()));
             ObjectArray* all = ObjectRuntime::newObjectArray(nullptr, 3);
             all->data()[0] = data;
             all->data()[1] = print;
             all->data()[2] = input;
             return all;
         },
         {ClassId::java_io_ByteArrayOutputStream, ClassId::java_io_DataOutputStream,
          ClassId::java_io_PrintStream, ClassId::java_io_DataInputStream,
          ClassId::java_io_ByteArrayInputStream},
         [](Object* root) {
             auto* input =
                 static_cast<java_io_DataInputStream*>(static_cast<ObjectArray*>(root)->data()[2]);
             java_io_InputStream* in = input->m_in;
             auto* bytes = static_cast<java_io_ByteArrayInputStream*>(in);
             // readInt moves the position on by four. Putting it back afterwards leaves the stream
             // as it was found, so the same root can be checked again with the same result.
             const int32_t saved = bytes->m_pos;
             const bool ok = input->readInt() == 0x12345678;
             bytes->m_pos = saved;
             return ok;
         }},
        {"Thread with a target",
         [] {
             // Not started: a thread object of the heap with its target.
             return ObjectRuntime::make<java_lang_Thread>(ObjectRuntime::make<java_util_Vector>());
         },
         {ClassId::java_lang_Thread},
         [](Object* root) {
             // A target of another class would mean that the reference was not kept up with its
             // object, so the class id is compared and not just the pointer against null.
             Object* target = static_cast<java_lang_Thread*>(root)->target;
             return target != nullptr && target->m_classId == ClassId::java_util_Vector;
         }},
        {"StringBuffer and strings",
         [] {
             auto* buffer = ObjectRuntime::make<StringBuffer>();
             buffer->append(text("a text longer than the inline characters"));
             return buffer;
         },
         {},
         [](Object* root) {
             // The text has 40 characters, well past the 14 that a string keeps inline. This
             // workload lists no classes, so the test that cuts offsets skips it, while the
             // survival tests still use it.
             return static_cast<StringBuffer*>(root)->length() == 40;
         }},
    };
    return all;
}

class ReferenceFieldsTest : public StringLiteralsFixture {
protected:
    // Every workload's root, at the index of its workload.
    ObjectArray* buildAll() {
        ObjectArray* roots = ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(workloads().size()));
        // The array is hung on m_midlet before the first workload is built. A collection that
        // starts during a later build then reaches the earlier roots through it; set after the
        // loop, they would be unreachable in the meantime.
        app()->m_midlet = roots;
        for (size_t i = 0; i < workloads().size(); ++i) roots->data()[i] = workloads()[i].build();
        return roots;
    }
    void TearDown() override {
        app()->m_midlet = nullptr;
        // The hook of the last test writes through a static pointer to a vector on that test's
        // stack. It has to be gone before the base class tears the world down, where a collection
        // would otherwise use the dead vector.
        MemoryManager::setCollectHook(nullptr);
        StringLiteralsFixture::TearDown();
    }
};

TEST_F(ReferenceFieldsTest, EveryFieldOfTheClassLibraryIsListed) {
    ObjectArray* roots = buildAll();
    // The world is checked as built and again after a forced collection, so a problem that the
    // collection itself causes shows up in the second check alone.
    EXPECT_EQ(joinedProblems(checkStoppedWorld(app())), "");
    app()->m_objectManager->gc(ObjectManager::kCollectNow);
    EXPECT_EQ(joinedProblems(checkStoppedWorld(app())), "");
    for (size_t i = 0; i < workloads().size(); ++i)
        EXPECT_TRUE(workloads()[i].intact(roots->data()[i])) << workloads()[i].name;
}

// Cutting any one offset from a table is found: the workloads fill every
// listed field, and the checker reads every word of every object.
TEST_F(ReferenceFieldsTest, AFieldMissingFromATableIsFound) {
    // The returned array is not needed here, because m_midlet keeps it and with it the filled
    // fields that the checker has to find.
    buildAll();
    for (const Workload& workload : workloads()) {
        // The result is text that describes what went unnoticed, so an empty string means that
        // each cut in the table of this class was found.
        for (uint16_t id : workload.classes)
            EXPECT_EQ(fieldsTheCheckerMisses(app(), id), "") << workload.name;
    }
}

// The workloads again and again, the last of each kept, until the heaps have
// run dry a few times; the world is checked after every collection.
TEST_F(ReferenceFieldsTest, WorkloadsStayIntactThroughCollectionsUnderTheChecker) {
    // The hook is a lambda without captures and can reach its counter and its list only through
    // statics. They are set anew on each run, before the hook is installed, because they keep
    // their values from one run to the next.
    static int s_collections;
    static std::vector<std::string>* s_problems;
    std::vector<std::string> problems;
    s_collections = 0;
    s_problems = &problems;
    MemoryManager::setCollectHook([](int flags) {
        ++s_collections;
        // The hook carries out the collection itself, with the flags it was given, and checks the
        // world straight afterwards, before the program can go on to change anything.
        ObjectManager::instance()->gc(flags);
        for (std::string& line : checkWorldNow()) s_problems->push_back(line);
    });
    // Built after the hook is set, so that collections during the first builds are counted and
    // checked too.
    ObjectArray* roots = buildAll();
    // The loop stops at the third collection or at the first problem. The limit on rounds keeps it
    // from running on if the heaps never fill; the expectation on s_collections below then fails.
    for (int round = 0; round < 100000 && s_collections < 3 && problems.empty(); ++round) {
        // The rounds go through the table in turn: with seven workloads, round 9 builds index 2
        // again, the Hashtable. Storing the new root drops the old one, which becomes garbage for
        // the next collection.
        const size_t i = static_cast<size_t>(round) % workloads().size();
        Object* built = workloads()[i].build();
        // A build that gives null leaves the previous root in place, so intact still has an object
        // to look at in the end.
        if (built != nullptr) roots->data()[i] = built;
    }
    EXPECT_GE(s_collections, 3);
    RecordProperty("rounds", static_cast<int>(roots->m_length));
    EXPECT_EQ(joinedProblems(problems), "");
    for (size_t i = 0; i < workloads().size(); ++i)
        EXPECT_TRUE(workloads()[i].intact(roots->data()[i])) << workloads()[i].name;
}

}  // namespace
