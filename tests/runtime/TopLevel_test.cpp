// A throwable that reaches a thread's top level is logged and cleared there,
// so that the thread's later checked calls run.
#include <gtest/gtest.h>

#include <string>

#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/TopLevel.h"
#include "runtime/lang/java_lang_IllegalStateException.h"
#include "runtime/lang/java_lang_OutOfMemoryError.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/StringLiteralsFixture.h"

namespace {

class TopLevelTest : public StringLiteralsFixture {
protected:
    // A test that ends early at a failed ASSERT can leave its exception pending, which would then
    // cut short checked calls in the next test. It is cleared before the base fixture is taken
    // down.
    void TearDown() override {
        ObjectRuntime::clearPendingException();
        StringLiteralsFixture::TearDown();
    }
};

TEST_F(TopLevelTest, NothingPendingLogsNothing) {
    // Starts at 0 so that the -1 for "nothing pending" must come from the call itself.
    int32_t classId = 0;
    EXPECT_EQ(logOf([&] { classId = ObjectRuntime::clearAtTopLevel("keyPressed"); }), "");
    EXPECT_EQ(classId, -1);
}

TEST_F(TopLevelTest, PendingExceptionIsLoggedWithItsTraceAndCleared) {
    {
        // Both entries have left scope by the time the exception is logged, yet the expected trace
        // names them, innermost first.
        StackTraceEntry outer("cGame::keyPressed()");
        StackTraceEntry inner("cGame::handleKey()");
        ObjectRuntime::throwNew<java_lang_IllegalStateException>(String::fromCString("bad key"));
    }
    int32_t classId = 0;
    const std::string log = logOf([&] { classId = ObjectRuntime::clearAtTopLevel("keyPressed"); });
    // The class id of the cleared exception is returned, so a caller can still tell what was
    // pending after it is gone.
    EXPECT_EQ(classId, ClassId::java_lang_IllegalStateException);
    EXPECT_EQ(log,
              "<1> keyPressed: uncaught java_lang_IllegalStateException: bad key\n"
              "<1> stacktrace:\ncGame::handleKey()\ncGame::keyPressed()\n\n");
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
    // The main thread's next checked call is not cut short.
    EXPECT_EQ(ObjectRuntime::checkPendingException(1), 0);
}

TEST_F(TopLevelTest, PreallocatedOutOfMemoryErrorIsClearedWithTheDefaultMessage) {
    // An exception whose allocation failed: the preallocated error stands in.
    ObjectRuntime::throwException(nullptr);
    java_lang_Throwable* pending = ObjectRuntime::pendingException();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending, ApplicationImpl::instance()->preallocatedOutOfMemoryError());
    // The same literal object, compared by address; the log below shows its text as "default
    // message".
    EXPECT_EQ(pending->message, ObjectRuntime::stringLiteral(9));
    // An Error: a handler for Exception does not catch it.
    const ObjectRuntime::CatchRow exceptions[] = {{ClassId::java_lang_Exception, 0, 10},
                                                  {0, 0, 0}};
    ObjectRuntime::checkPendingException(1);
    // -1 means that no row matched, so the error stays pending and goes on to the top level.
    EXPECT_EQ(ObjectRuntime::findCatchHandler(exceptions), -1);
    int32_t classId = 0;
    std::string log;
    {
        // This entry opens only after the error was raised and is still in scope during the
        // logging, and the trace must name it.
        StackTraceEntry frame("cGame::paint()");
        log = logOf([&] { classId = ObjectRuntime::clearAtTopLevel("game frame"); });
    }
    EXPECT_EQ(classId, ClassId::java_lang_OutOfMemoryError);
    EXPECT_EQ(log,
              "<1> game frame: uncaught java_lang_OutOfMemoryError: default message\n"
              "<1> stacktrace:\ncGame::paint()\n\n");
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
}

}  // namespace
