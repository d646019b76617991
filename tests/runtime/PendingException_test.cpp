/*
 * Exercises how exceptions are raised, noticed and caught without C++ exceptions, and how the
 * runtime reports nulls and call traces. A throw makes an exception pending for the current
 * thread, checkPendingException notes the site where it was noticed, and findCatchHandler then
 * searches a table of rows by site and class. That order matters, since the search takes its site
 * from the check. A match returns the row's index and clears the exception, while -1 leaves it
 * pending. Other tests cover default messages, the shared call trace, a full heap and threads
 * outside the runtime's table.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <thread>

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/io/java_io_EOFException.h"
#include "runtime/io/java_io_IOException.h"
#include "runtime/io/java_io_UTFDataFormatException.h"
#include "runtime/lang/java_lang_ArithmeticException.h"
#include "runtime/lang/java_lang_ArrayIndexOutOfBoundsException.h"
#include "runtime/lang/java_lang_ArrayStoreException.h"
#include "runtime/lang/java_lang_ClassNotFoundException.h"
#include "runtime/lang/java_lang_IllegalArgumentException.h"
#include "runtime/lang/java_lang_IllegalStateException.h"
#include "runtime/lang/java_lang_InterruptedException.h"
#include "runtime/lang/java_lang_NullPointerException.h"
#include "runtime/lang/java_lang_NumberFormatException.h"
#include "runtime/lang/java_lang_OutOfMemoryError.h"
#include "runtime/lang/java_lang_Thread.h"
#include "runtime/util/java_util_EmptyStackException.h"
#include "runtime/util/java_util_NoSuchElementException.h"
#include "tests/support/ManagedThreads.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/StringLiteralsFixture.h"

namespace {

using ObjectRuntime::CatchRow;

class PendingExceptionTest : public StringLiteralsFixture {
protected:
    void TearDown() override {
        // Tests such as the one for a full heap end with an exception still pending; clearing it
        // here keeps it from reaching the next test.
        ObjectRuntime::clearPendingException();
        StringLiteralsFixture::TearDown();
    }
    // Raises an exception of class T as noticed at site.
    template <class T>
    T* raiseAt(int32_t site) {
        T* exception = ObjectRuntime::make<T>();
        ObjectRuntime::throwException(exception);
        // Throwing does not say where the exception was noticed. This call supplies the site and
        // returns 1 because something is pending, so it has to precede findCatchHandler.
        EXPECT_EQ(ObjectRuntime::checkPendingException(site), 1);
        return exception;
    }
};

TEST_F(PendingExceptionTest, CatchRowsMatchTheSiteRangeAndSubclasses) {
    // A java_lang_Exception (or below) noticed at sites 2, 3 or 4.
    const CatchRow table[] = {{ClassId::java_lang_Exception, 2, 5}, {0, 0, 0}};
    // The range is half open: with 2 and 5 in the row, site 4 is caught and site 5 is not. The
    // expected value is a row index, or -1 for no handler.
    struct Case {
        int32_t site;
        int expected;
    } cases[] = {{1, -1}, {2, 0}, {4, 0}, {5, -1}, {6, -1}};
    for (const Case& c : cases) {
        java_lang_IllegalStateException* raised = raiseAt<java_lang_IllegalStateException>(c.site);
        EXPECT_EQ(ObjectRuntime::findCatchHandler(table), c.expected) << "site " << c.site;
        // Without a handler the exception stays pending.
        EXPECT_EQ(ObjectRuntime::pendingException(), c.expected < 0 ? raised : nullptr);
        // Needed for the sites without a handler, whose exception would otherwise still be pending
        // in the next round.
        ObjectRuntime::clearPendingException();
    }
}

TEST_F(PendingExceptionTest, FirstMatchingRowWinsAndTheEndRowNeverMatches) {
    // The end row is given a range that covers every site used here, and class 0 is Object, the
    // root of all exceptions. It would match anything if the search did not stop at it.
    const CatchRow table[] = {{ClassId::java_lang_IllegalArgumentException, 0, 10},
                              {ClassId::java_lang_RuntimeException, 0, 10},
                              {ClassId::java_lang_Throwable, 20, 30},
                              {0, 0, 100}};
    // Rows 0 and 1 both fit, as 37 is itself below RuntimeException; the earlier one is taken.
    raiseAt<java_lang_NumberFormatException>(3);  // 45 -> 37
    EXPECT_EQ(ObjectRuntime::findCatchHandler(table), 0);
    raiseAt<java_util_EmptyStackException>(3);  // 58 -> 49
    EXPECT_EQ(ObjectRuntime::findCatchHandler(table), 1);
    // The Throwable row fits by class, but its range starts at 20 and the site is 3.
    raiseAt<java_io_EOFException>(3);  // 20 -> 22 -> 35: no row
    EXPECT_EQ(ObjectRuntime::findCatchHandler(table), -1);
    ObjectRuntime::clearPendingException();
    // An Error is not an Exception but is a Throwable, and 25 lies within 20 to 30, so row 2 takes
    // it.
    raiseAt<java_lang_OutOfMemoryError>(25);
    EXPECT_EQ(ObjectRuntime::findCatchHandler(table), 2);

    // The second row would match, but the end row before it stops the search.
    const CatchRow emptyFirst[] = {{0, 0, 100}, {ClassId::java_lang_Exception, 0, 100}};
    raiseAt<java_lang_IllegalStateException>(4);
    EXPECT_EQ(ObjectRuntime::findCatchHandler(emptyFirst), -1);
    ObjectRuntime::clearPendingException();

    // Nothing pending: nothing to check and nothing to catch.
    EXPECT_EQ(ObjectRuntime::checkPendingException(4), 0);
    EXPECT_EQ(ObjectRuntime::findCatchHandler(table), -1);
}

TEST_F(PendingExceptionTest, MessagesComeFromTheLiterals) {
    String* defaultMessage = ObjectRuntime::stringLiteral(9);
    // Compares String pointers, so message and toString must give the literal object itself, not
    // an equal copy. The trace is null because these exceptions are made but not thrown. A failed
    // ASSERT_NE leaves just this lambda.
    auto checkDefault = [&](java_lang_Throwable* t, uint16_t classId) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->m_classId, classId);
        EXPECT_TRUE(ObjectRuntime::instanceOf(t, java_lang_Throwable::kClassId));
        EXPECT_EQ(t->message, defaultMessage) << classId;
        EXPECT_EQ(t->toString(), defaultMessage) << classId;
        EXPECT_EQ(t->stackTrace, nullptr);
    };
    // T appears in no parameter and cannot be deduced, hence the explicit operator() calls below.
    auto check = [&]<class T>() { checkDefault(ObjectRuntime::make<T>(), T::kClassId); };
    check.operator()<java_lang_NullPointerException>();
    check.operator()<java_lang_IllegalArgumentException>();
    check.operator()<java_lang_NumberFormatException>();
    check.operator()<java_lang_ArithmeticException>();
    check.operator()<java_lang_ArrayStoreException>();
    check.operator()<java_lang_ArrayIndexOutOfBoundsException>();
    check.operator()<java_lang_ClassNotFoundException>();
    check.operator()<java_lang_InterruptedException>();
    check.operator()<java_lang_OutOfMemoryError>();
    check.operator()<java_io_IOException>();
    check.operator()<java_io_EOFException>();
    check.operator()<java_io_UTFDataFormatException>();
    check.operator()<java_util_NoSuchElementException>();

    String* given = String::fromCString("given");
    EXPECT_EQ(ObjectRuntime::make<java_lang_IllegalStateException>(given)->toString(), given);

    // INT_MIN has no positive counterpart in 32 bits, so it shows whether the number is formatted
    // without negating it in that width.
    for (int32_t index : {42, -7, INT_MIN}) {
        auto* e = ObjectRuntime::make<java_lang_ArrayIndexOutOfBoundsException>(index);
        EXPECT_EQ(textOf(e->message), "Array index out of range: " + std::to_string(index));
    }
}

TEST_F(PendingExceptionTest, ThrowingRecordsTheCallTrace) {
    {
        // Each entry pushes its name when built and pops it at the end of the block. The trace
        // must therefore be turned into text during the throw, since both entries are gone when it
        // is read below.
        StackTraceEntry outer("outer()");
        StackTraceEntry inner("inner()");
        ObjectRuntime::throwNew<java_lang_IllegalStateException>();
    }
    java_lang_Throwable* pending = ObjectRuntime::pendingException();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(textOf(pending->stackTrace), "stacktrace:\ninner()\nouter()\n");
    EXPECT_EQ(app()->m_stackTraceDepth, 0);
}

TEST_F(PendingExceptionTest, NullReportLogsExactly) {
    EXPECT_EQ(logOf([] { ObjectRuntime::reportNull(); }), kNullReport);

    // A freed object reads as null; a live one is not reported.
    Object* object = ObjectRuntime::make<Object>();
    EXPECT_EQ(logOf([&] { EXPECT_FALSE(ObjectRuntime::isNullReported(object)); }), "");
    // Imitates a freed object by changing its header alone; the memory stays valid. The id is put
    // back to 0 afterwards so that later code meets an ordinary Object.
    object->m_classId = Object::kFreedClassId;
    // Every isNullReported call in this test stands on a line of its own, so each is the first
    // from its place and logs in full.
    EXPECT_EQ(logOf([&] { EXPECT_TRUE(ObjectRuntime::isNullReported(object)); }), kNullReport);
    EXPECT_EQ(logOf([] { EXPECT_TRUE(ObjectRuntime::isNullReported(nullptr)); }), kNullReport);
    object->m_classId = 0;

    // With entries the trace lists them newest first.
    StackTraceEntry outer("ObjectManager::gc()");
    StackTraceEntry inner("inner()");
    EXPECT_EQ(logOf([] { ObjectRuntime::reportNull(); }),
              "<1> NullPointer\n<1> stacktrace:\ninner()\nObjectManager::gc()\n\n");
}

// A null met every frame at one place is logged once, then counted; each
// place has its own count.
TEST_F(PendingExceptionTest, RepeatedNullReportsFromOnePlaceAreCounted) {
    // The lambda holds the one call, so all 100 reports share a file and line. The first logs in
    // full, the 10th and 100th log a count, and the others log nothing. The expected line number
    // is computed as __LINE__ - 5, so the distance from this lambda to that statement must stay at
    // five lines.
    auto atOnePlace = [] { ObjectRuntime::isNullReported(nullptr); };
    EXPECT_EQ(logOf(atOnePlace), kNullReport);
    std::string later;
    for (int i = 2; i <= 100; ++i) later += logOf(atOnePlace);
    const std::string file = "tests/runtime/PendingException_test.cpp";
    const std::string line = std::to_string(__LINE__ - 5);
    EXPECT_EQ(later, "<1> NullPointer at " + file + ":" + line + ": 10 times\n<1> NullPointer at " +
                         file + ":" + line + ": 100 times\n");
    // A call on another line starts a fresh count and gets the full report again.
    EXPECT_EQ(logOf([] { ObjectRuntime::isNullReported(nullptr); }), kNullReport);
}

TEST_F(PendingExceptionTest, LongTraceIsCutToItsBuffer) {
    static char names[60][48];
    // Each name has 37 characters and takes 38 with its newline, so 60 of them need 2280. After
    // the 12 characters of the heading, a text of 511 has room for 13 whole names and part of
    // another.
    for (int i = 0; i < 60; ++i) {
        snprintf(names[i], sizeof names[i], "a_method_with_a_rather_long_name_%02d()", i);
        app()->pushStackTrace(names[i]);
    }
    const std::string log = logOf([] { ObjectRuntime::printStackTrace(); });
    const std::string start =
        std::string("<1> stacktrace:\n") + names[59] + "\n" + names[58] + "\n";
    // rfind with position 0 tests for a prefix: the newest names come first, so the cut falls on
    // the oldest.
    EXPECT_EQ(log.rfind(start, 0), 0u) << log;
    // The bound is the level prefix, 511 characters of text and the newline that ends the log
    // entry.
    EXPECT_LE(log.size(), std::string("<1> ").size() + 511 + 1);
    String* text = app()->buildStackTraceString();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->length(), 511);
    // These names were pushed by hand with no StackTraceEntry to pop them, so the depth has to be
    // brought back here.
    for (int i = 0; i < 60; ++i) app()->popStackTrace();
}

// Collections started on two threads at once both push on the one call trace
// before they queue for the collector, while a third thread reports a null.
TEST_F(PendingExceptionTest, CallTraceStaysWholeUnderConcurrentPushes) {
    constexpr int kRounds = 100000;
    auto collectLikeGc = [] {
        // The entry lives for one round, so each round is one push and one pop.
        for (int i = 0; i < kRounds; ++i) StackTraceEntry trace("ObjectManager::gc()");
    };
    std::atomic<bool> stop{false};
    testing::internal::CaptureStdout();
    std::thread reporter([&] {
        // The limit of 2000 bounds the captured output, and the flag ends the reports early once
        // both pushing threads are done.
        for (int i = 0; i < 2000 && !stop; ++i) ObjectRuntime::printStackTrace();
    });
    std::thread first(collectLikeGc);
    std::thread second(collectLikeGc);
    first.join();
    second.join();
    stop = true;
    reporter.join();
    const std::string log = testing::internal::GetCapturedStdout();
    // A slot that was counted before its name was stored could print as "(null)", the usual printf
    // text for a null string.
    EXPECT_EQ(log.find("(null)"), std::string::npos);
    // Pushes and pops balance, so a lost update to the depth would show here as a value other than
    // 0.
    EXPECT_EQ(app()->m_stackTraceDepth, 0);
    EXPECT_EQ(logOf([] { ObjectRuntime::reportNull(); }), kNullReport);
}

TEST_F(PendingExceptionTest, FailedAllocationMakesThePreallocatedErrorPending) {
    testing::internal::CaptureStdout();
    // Fill the object heap with objects that are never collected.
    for (size_t size = size_t{1} << 20; size >= sizeof(Object); size /= 2) {
        // Takes blocks of one size until the heap refuses, then halves the size, from 1 MiB down,
        // so that smaller blocks fill the gaps left by larger ones.
        while (void* block = ObjectRuntime::newObject(size, 0)) {
            ObjectRuntime::stampHeader(block, Object::kClassId);
            ::new (block) Object;
            // Nothing refers to these blocks, so it is this flag that keeps a collection from
            // freeing them and making room again.
            static_cast<Object*>(block)->m_collectable = 0;
        }
    }
    // There is no room for the requested exception, so the error made in advance becomes pending
    // in its place.
    ObjectRuntime::throwNew<java_lang_IllegalArgumentException>();
    testing::internal::GetCapturedStdout();

    java_lang_Throwable* pending = ObjectRuntime::pendingException();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending, ApplicationImpl::instance()->preallocatedOutOfMemoryError());
    EXPECT_EQ(pending->m_classId, java_lang_OutOfMemoryError::kClassId);
    // A trace would need a new String, and the heap is full.
    EXPECT_EQ(pending->stackTrace, nullptr);
    EXPECT_EQ(ObjectRuntime::checkPendingException(1), 1);
    // OutOfMemoryError descends from Error, not Exception, so row 0 is passed over and row 1
    // catches it.
    const CatchRow errors[] = {
        {ClassId::java_lang_Exception, 0, 10}, {ClassId::java_lang_Error, 0, 10}, {0, 0, 0}};
    EXPECT_EQ(ObjectRuntime::findCatchHandler(errors), 1);
}

TEST_F(PendingExceptionTest, EachThreadHasItsOwnPendingException) {
    ObjectRuntime::throwNew<java_lang_IllegalStateException>();
    java_lang_Throwable* mine = ObjectRuntime::pendingException();
    ASSERT_NE(mine, nullptr);

    // Starts as a non-null value, so the null expected later proves that the new thread read its
    // own empty record.
    java_lang_Throwable* seenAtStart = mine;
    java_lang_Throwable* theirs = nullptr;
    std::function<void()> body = [&] {
        seenAtStart = ObjectRuntime::pendingException();
        ObjectRuntime::throwNew<java_lang_IllegalArgumentException>();
        theirs = ObjectRuntime::pendingException();
    };
    // The body writes to this function's locals by reference, so they may be read only after the
    // join.
    ASSERT_TRUE(joinManagedThread(startManagedThread(body)));
    EXPECT_EQ(seenAtStart, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->m_classId, java_lang_IllegalArgumentException::kClassId);
    EXPECT_EQ(ObjectRuntime::pendingException(), mine);

    // A thread outside the table uses the application's record; it may not
    // make objects, so the preallocated error stands in for its exception.
    const std::string log = logOf([] {
        std::thread([] { ObjectRuntime::throwNew<java_lang_ArithmeticException>(); }).join();
    });
    EXPECT_NE(log.find("allocation refused on a thread that is not registered"), std::string::npos);
    ASSERT_NE(app()->m_pendingException, nullptr);
    EXPECT_EQ(app()->m_pendingException, ApplicationImpl::instance()->preallocatedOutOfMemoryError());
    EXPECT_EQ(ObjectRuntime::pendingException(), mine);
    // This thread's own record is a different one and still holds mine, so the application's
    // record is reset separately.
    app()->m_pendingException = nullptr;
}

}  // namespace
