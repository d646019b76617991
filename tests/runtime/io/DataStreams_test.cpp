/*
 * Checks the data streams against recorded Java results and against small hand-made streams that
 * deliver short counts or fail on cue. For the recordings, each line is replayed and the outcome
 * is compared as text or bytes. The hand-made streams count the calls that reach them, which shows
 * where a loop stopped. Raising an exception does not unwind the C++ stack: it stays pending in
 * ObjectRuntime while the code returns normally, until takePendingException clears it and gives
 * its class id.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/String.h"
#include "runtime/io/java_io_ByteArrayInputStream.h"
#include "runtime/io/java_io_ByteArrayOutputStream.h"
#include "runtime/io/java_io_DataInputStream.h"
#include "runtime/io/java_io_DataOutputStream.h"
#include "runtime/io/java_io_EOFException.h"
#include "runtime/io/java_io_IOException.h"
#include "tests/runtime/io/StreamTestSupport.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClassIds.h"

namespace {

// Class ids as takePendingException returns them; they have to agree with the m_classId of the
// runtime's exception objects.
constexpr int kEOFException = 20;
constexpr int kIOException = 22;
constexpr int kUTFDataFormatException = 25;

// A stream whose read(b, off, len) gives a scripted series of counts (filling
// that many bytes with a running number); kThrow raises an IOException. The
// script's last entry repeats; a reader that keeps calling past kMaxCalls
// gets an IOException, so that a spinning loop fails instead of hanging.
class ScriptedInputStream : public java_io_InputStream {
    MANAGED_CLASS(Object, TestClassId::kInputStream)
    static constexpr int32_t kThrow = -100;
    static constexpr int32_t kMaxCalls = 16;

    int32_t read(ByteArray* b, int32_t off, int32_t) override {
        ++m_calls;
        // m_next stops at the last entry, so the script {2, 0} gives 2, 0, 0 and so on.
        const int32_t n = m_script[m_next < m_length - 1 ? m_next++ : m_next];
        if (n == kThrow || m_calls > kMaxCalls) {
            // The exception is only marked as pending and 0 is returned, so a caller must check
            // for it before it takes the 0 as a count.
            ObjectRuntime::throwNew<java_io_IOException>();
            return 0;
        }
        // For 0 and -1 the loop does not run and b stays untouched. The requested length is
        // ignored, so a script must not deliver more than the reader asked for.
        for (int32_t i = 0; i < n; ++i) b->data()[off + i] = static_cast<int8_t>(m_filled++);
        return n;
    }
    // Single-byte reads see the end at once, whatever the script says.
    int32_t read() override { return -1; }
    int64_t skip(int64_t) override { return 0; }
    int32_t available() override { return 0; }
    void close() override {}
    void mark(int32_t) override {}
    void reset() override {}
    bool markSupported() override { return false; }

    // The tests fill in m_script and m_length and count on the other fields starting at zero. A
    // script can have at most eight entries.
    int32_t m_script[8];
    int32_t m_length;
    int32_t m_next;
    int32_t m_calls;
    int32_t m_filled;
};

// Counts the bytes written and raises an IOException on write number m_failAt.
class FailingOutputStream : public java_io_OutputStream {
    MANAGED_CLASS(Object, TestClassId::kOutputStream)

    void close() override {}
    void flush() override {}
    void write(int32_t) override {
        // The count includes the failing write, so with m_failAt at 2 a writer that stops in time
        // leaves m_writes at 2. With m_failAt at 0 no write fails, as the first one already counts
        // as 1.
        if (++m_writes == m_failAt) {
            ObjectRuntime::throwNew<java_io_IOException>();
        }
    }
    // Only records the range it was given; it neither counts as a write nor fails.
    void write(ByteArray*, int32_t off, int32_t len) override {
        m_lastOff = off;
        m_lastLen = len;
    }

    int32_t m_writes;
    int32_t m_failAt;
    int32_t m_lastOff;
    int32_t m_lastLen;
};

std::string exceptionName(int classId) {
    switch (classId) {
        case kEOFException:
            return "EOFException";
        case kUTFDataFormatException:
            return "UTFDataFormatException";
        default:
            // An id without a name here still shows up in a mismatch, for example as class22 for
            // kIOException.
            return "class" + std::to_string(classId);
    }
}

// Writes each UTF-16 unit as four hex digits with dots between them: "Ab" becomes s:0041.0062. An
// empty string gives "s:", which keeps it apart from the empty token that stands for an exception.
std::string utfToken(String* s) {
    std::string token = "s:";
    for (int32_t i = 0; i < s->length(); ++i) {
        char unit[8];
        snprintf(unit, sizeof unit, i > 0 ? ".%04x" : "%04x", s->chars()[i]);
        token += unit;
    }
    return token;
}

// One call of the named reader, formatted as the generator writes it; an
// empty string when an exception is pending.
std::string readToken(java_io_DataInputStream* in, const std::string& reader) {
    std::string token;
    // A reader name that matches none of these leaves the token empty with nothing pending; the
    // caller then adds !class-1 and stops.
    if (reader == "readInt") token = std::to_string(in->readInt());
    if (reader == "readShort") token = std::to_string(in->readShort());
    if (reader == "readUnsignedShort") token = std::to_string(in->readUnsignedShort());
    if (reader == "readByte") token = std::to_string(in->readByte());
    if (reader == "readBoolean") token = in->readBoolean() ? "true" : "false";
    if (reader == "readUTF") {
        String* s = in->readUTF();
        if (s != nullptr) token = utfToken(s);
    }
    // The value a reader returns along with an exception means nothing, so it is dropped.
    return ObjectRuntime::pendingException() != nullptr ? std::string() : token;
}

class DataStreams : public RuntimeFixture {};

// Every reader over byte strings whose results OpenJDK 17 recorded: the same
// values, and the same exception class where Java raised one.
TEST_F(DataStreams, ReadersMatchTheJavaVectors) {
    std::ifstream vectors(std::string(IRONFALL_TEST_DATA) + "/streams/data_input.txt");
    ASSERT_TRUE(vectors) << "missing data_input.txt";
    int cases = 0;
    for (std::string line; std::getline(vectors, line); ++cases) {
        std::istringstream fields(line);
        std::string reader, hex;
        fields >> reader >> hex;
        auto* in = ObjectRuntime::make<java_io_DataInputStream>(
            ObjectRuntime::make<java_io_ByteArrayInputStream>(byteArrayOf(fromHex(hex))));
        // Rebuilds the line from its own reader and hex fields, so that the whole line can be
        // compared at the end.
        std::string actual = reader + " " + hex;
        // Calls the same reader until the data runs out, but at most 24 times, so a reader that
        // never raises an exception cannot keep the loop going.
        for (int i = 0; i < 24; ++i) {
            const std::string token = readToken(in, reader);
            if (token.empty()) {
                const int thrown = takePendingException();
                actual += " !" + exceptionName(thrown);
                // Reading goes on after a UTFDataFormatException, which also checks where a
                // malformed string leaves the stream. Any other exception ends the line.
                if (thrown != kUTFDataFormatException) break;
            } else {
                actual += " " + token;
            }
        }
        EXPECT_EQ(actual, line);
    }
    // Without this an empty vector file would pass.
    EXPECT_GT(cases, 0);
}

TEST_F(DataStreams, WriteIntMatchesTheJavaVectors) {
    std::ifstream vectors(std::string(IRONFALL_TEST_DATA) + "/streams/data_output.txt");
    ASSERT_TRUE(vectors) << "missing data_output.txt";
    // One sink takes the output of every line, so the bytes are compared once, after the loop.
    auto* sink = ObjectRuntime::make<java_io_ByteArrayOutputStream>();
    auto* out = ObjectRuntime::make<java_io_DataOutputStream>(sink);
    std::vector<uint8_t> expected;
    for (std::string line; std::getline(vectors, line);) {
        std::istringstream fields(line);
        std::string op, hex;
        int64_t value = 0;
        fields >> op >> value >> hex;
        // The value is parsed as 64 bits and cut to its low 32 for the call.
        out->writeInt(static_cast<int32_t>(value));
        const std::vector<uint8_t> bytes = fromHex(hex);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    ASSERT_GT(expected.size(), 0u);
    // The buffer is usually longer than what was written, so only the first size() bytes count.
    EXPECT_EQ(bytesOf(sink->m_buf, sink->size()), expected);
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
}

// A read that delivers nothing before the expected end, 0 as the file
// streams give at their end or -1, ends readFully with an EOFException
// instead of looping; other exceptions stay as raised.
TEST_F(DataStreams, ReadFullyEndsWhenTheStreamDeliversNothing) {
    constexpr int32_t T = ScriptedInputStream::kThrow;
    // An expectedException of -1 means none, as takePendingException returns it. For {2, 0} the
    // first call brings two of the four bytes and the second none, so the read ends after two
    // calls with an EOFException.
    struct Case {
        std::vector<int32_t> script;
        int expectedException;
        int32_t expectedCalls;
    } cases[] = {
        {{1, 1, 1, 1}, -1, 4},
        {{3, 1}, -1, 2},
        {{4}, -1, 1},
        {{0}, kEOFException, 1},
        {{2, 0}, kEOFException, 2},
        {{3, -1}, kEOFException, 2},
        {{1, T}, kIOException, 2},
    };
    for (const Case& c : cases) {
        auto* in = ObjectRuntime::make<ScriptedInputStream>();
        for (size_t i = 0; i < c.script.size(); ++i) in->m_script[i] = c.script[i];
        in->m_length = static_cast<int32_t>(c.script.size());
        auto* data = ObjectRuntime::make<java_io_DataInputStream>(in);
        // Four bytes go in at offset 1, so the first and last 9 show a write outside the range.
        // The running numbers 0 to 3 land in the same places however the script splits them.
        ByteArray* b = byteArrayOf({9, 9, 9, 9, 9, 9});
        data->readFully(b, 1, 4);
        EXPECT_EQ(takePendingException(), c.expectedException)
            << ::testing::PrintToString(c.script);
        EXPECT_EQ(in->m_calls, c.expectedCalls) << ::testing::PrintToString(c.script);
        // After a failure the array may be partly filled, so its contents are checked for complete
        // reads only.
        if (c.expectedException == -1) {
            EXPECT_EQ(bytesOf(b), (std::vector<uint8_t>{9, 0, 1, 2, 3, 9}));
        }
    }
}

TEST_F(DataStreams, InputOperationsForwardToTheWrappedStream) {
    auto* bytes =
        ObjectRuntime::make<java_io_ByteArrayInputStream>(byteArrayOf({1, 2, 3, 4, 5, 6, 7, 8}));
    auto* in = ObjectRuntime::make<java_io_DataInputStream>(bytes);
    EXPECT_TRUE(in->markSupported());
    EXPECT_EQ(in->read(), 1);
    // One byte has been read, so the mark is at 1. Skipping two moves to 3, which leaves 8 - 3 = 5
    // bytes.
    in->mark(0);
    EXPECT_EQ(in->skip(2), 2);
    EXPECT_EQ(in->available(), 5);
    ByteArray* b = byteArrayOf({0, 0, 0});
    EXPECT_EQ(in->read(b), 3);
    EXPECT_EQ(bytesOf(b), (std::vector<uint8_t>{4, 5, 6}));
    in->reset();
    // The position is checked on the wrapped stream itself, which shows that mark and reset were
    // passed on to it.
    EXPECT_EQ(bytes->m_pos, 1);
    EXPECT_EQ(in->read(b, 1, 2), 2);
    // b[0] still holds the 4 from the earlier read, since this one starts at offset 1.
    EXPECT_EQ(bytesOf(b), (std::vector<uint8_t>{4, 2, 3}));
    // Bytes 4 and 5 come next, high byte first.
    EXPECT_EQ(in->readShort(), 0x0405);
    in->close();
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
}

TEST_F(DataStreams, ReadersStopAtAPendingExceptionOfTheWrappedStream) {
    auto* in = ObjectRuntime::make<ScriptedInputStream>();
    in->m_script[0] = ScriptedInputStream::kThrow;
    in->m_length = 1;
    auto* data = ObjectRuntime::make<java_io_DataInputStream>(in);
    EXPECT_EQ(data->read(byteArrayOf({0, 0}), 0, 2), 0);
    // Takes the first exception away, so that the next check sees the one readUTF raises itself.
    EXPECT_EQ(takePendingException(), kIOException);
    EXPECT_EQ(data->readUTF(), nullptr);  // read() gives -1: the prefix is missing
    EXPECT_EQ(takePendingException(), kEOFException);
}

TEST_F(DataStreams, WriteIntStopsAtTheFirstPendingException) {
    auto* sink = ObjectRuntime::make<FailingOutputStream>();
    sink->m_failAt = 2;
    auto* out = ObjectRuntime::make<java_io_DataOutputStream>(sink);
    // An int goes out as four single-byte writes; the second one fails, so the third and fourth
    // must not be tried.
    out->writeInt(0x01020304);
    EXPECT_EQ(sink->m_writes, 2);
    EXPECT_EQ(takePendingException(), kIOException);

    out->write(byteArrayOf({1, 2, 3}));
    // The one-argument write has to arrive as the whole array, offset 0 and length 3.
    EXPECT_EQ(sink->m_lastOff, 0);
    EXPECT_EQ(sink->m_lastLen, 3);
}

}  // namespace
