/*
 * Checks how the print stream turns text into bytes, passes writes on and deals with exceptions
 * from the stream below it. Three kinds of sink are used in turn: a byte array shows the exact
 * bytes, a stream that raises on every operation shows which exceptions are dropped, and the
 * console stream is wrapped while the process output is captured.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/String.h"
#include "runtime/io/java_io_ByteArrayOutputStream.h"
#include "runtime/io/java_io_ConsoleOutputStream.h"
#include "runtime/io/java_io_EOFException.h"
#include "runtime/io/java_io_IOException.h"
#include "runtime/io/java_io_PrintStream.h"
#include "runtime/lang/java_lang_Exception.h"
#include "tests/runtime/io/StreamTestSupport.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClassIds.h"

namespace {

// Raises an exception made by m_raise from every operation and counts them.
class RaisingOutputStream : public java_io_OutputStream {
    MANAGED_CLASS(Object, TestClassId::kOutputStream)

    void close() override { raise(); }
    void flush() override { raise(); }
    void write(int32_t) override { raise(); }
    void write(ByteArray*, int32_t, int32_t) override { raise(); }
    void write(ByteArray*) override { raise(); }

    void raise() {
        // Counted before the exception is raised, so failing operations are included. Control then
        // returns normally to the print stream, which has to look for the pending exception
        // itself.
        ++m_calls;
        ObjectRuntime::throwException(m_raise());
    }

    // Must be set before the first operation, as raise() calls it unchecked. Being a function, it
    // gives each operation an exception object of its own.
    java_lang_Throwable* (*m_raise)();
    int32_t m_calls;
};

java_lang_Throwable* makeIOException() {
    return ObjectRuntime::make<java_io_IOException>();
}
java_lang_Throwable* makeEOFException() {
    return ObjectRuntime::make<java_io_EOFException>();
}
java_lang_Throwable* makeOtherException() {
    return ObjectRuntime::make<java_lang_Exception>();
}

class PrintStreams : public RuntimeFixture {};

TEST_F(PrintStreams, PrintWritesTheLowByteOfEachCharacter) {
    auto* sink = ObjectRuntime::make<java_io_ByteArrayOutputStream>();
    auto* out = ObjectRuntime::make<java_io_PrintStream>(sink);
    String* text = String::fromCString("Ab\xE9");
    text->m_chars[1] = 0x4162;  // a character above 0xFF keeps its low byte
    out->print(text);
    out->println(String::fromCString("z"));
    out->write(byteArrayOf({1, 2, 3}), 1, 2);
    out->write(byteArrayOf({4}));
    out->write(0x105);
    out->flush();
    // println ends its text with the single byte 10, and 0x105 is cut to 5.
    EXPECT_EQ(bytesOf(sink->m_buf, sink->size()),
              (std::vector<uint8_t>{'A', 0x62, 0xE9, 'z', 10, 2, 3, 4, 5}));
    out->close();
    EXPECT_EQ(sink->m_closed, 1);
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
}

// IOException and its subclasses are dropped at every operation; any other
// exception stays pending and println stops before its newline.
TEST_F(PrintStreams, DropsIOExceptionsOnly) {
    struct Case {
        java_lang_Throwable* (*raise)();
        bool dropped;
    } cases[] = {{makeIOException, true}, {makeEOFException, true}, {makeOtherException, false}};
    for (const Case& c : cases) {
        auto* sink = ObjectRuntime::make<RaisingOutputStream>();
        sink->m_raise = c.raise;
        auto* out = ObjectRuntime::make<java_io_PrintStream>(sink);
        out->println(String::fromCString("x"));
        // println sends the text and the newline as separate writes. A dropped exception lets both
        // through, giving 2; one that stays pending stops it after the first.
        EXPECT_EQ(sink->m_calls, c.dropped ? 2 : 1);
        // In the last case these calls run with the exception from println still pending, and it
        // must survive them all.
        out->write(1);
        out->write(byteArrayOf({1}), 0, 1);
        out->write(byteArrayOf({1}));
        out->flush();
        out->close();
        if (c.dropped) {
            EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
        } else {
            // The class id of the exception that makeOtherException builds.
            EXPECT_EQ(takePendingException(), 35);
        }
    }
}

TEST_F(PrintStreams, ConsoleOutputIsDiscarded) {
    auto* out = ObjectRuntime::make<java_io_PrintStream>(
        ObjectRuntime::make<java_io_ConsoleOutputStream>());
    ByteArray* large = ObjectRuntime::newByteArray(1300);
    for (int i = 0; i < 1300; ++i) large->data()[i] = 'x';
    // Both captures start before the first print, and each runs until its GetCaptured call below
    // ends it.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    out->println(String::fromCString("hello, console"));
    out->print(String::fromCString("no newline"));
    out->write(large);
    out->write(large, 10, 600);
    out->write('y');
    out->flush();
    out->close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
}

}  // namespace
