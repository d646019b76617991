/*
 * Exercises the in-memory byte streams: position, mark and end handling on the input side, buffer
 * growth and result copying on the output side. The tests build managed arrays with byteArrayOf,
 * run stream calls on them and compare the outcome through bytesOf. They also look straight at
 * fields such as m_pos, m_count and m_buf, so they depend on the streams' layout as well as on
 * their calls. Calls with bad ranges are wrapped in logOf, which hands back what was reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/String.h"
#include "runtime/io/java_io_ByteArrayInputStream.h"
#include "runtime/io/java_io_ByteArrayOutputStream.h"
#include "tests/runtime/io/StreamTestSupport.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/RuntimeFixture.h"

namespace {

class ByteArrayStreams : public RuntimeFixture {};

TEST_F(ByteArrayStreams, RangeConstructorClampsCountToTheArray) {
    ByteArray* a = byteArrayOf({0, 1, 2, 3, 4, 5, 6, 7, 0x88, 0xFF});
    // m_count is an end index and not a length: offset 8 plus length 5 would give 13, which is cut
    // to the array's 10, so two bytes remain.
    auto* in = ObjectRuntime::make<java_io_ByteArrayInputStream>(a, 8, 5);
    EXPECT_EQ(in->m_count, 10);
    EXPECT_EQ(in->m_pos, 8);
    EXPECT_EQ(in->m_mark, 8);
    // The array stores signed bytes, so read() has to widen them as unsigned. Otherwise 0xFF would
    // come back as -1 and look like the end of the stream.
    EXPECT_EQ(in->read(), 0x88);
    EXPECT_EQ(in->read(), 0xFF);
    EXPECT_EQ(in->read(), -1);
    EXPECT_EQ(in->read(byteArrayOf({0}), 0, 1), -1);

    // A length that would wrap past the 32-bit range still ends at the array.
    auto* wide = ObjectRuntime::make<java_io_ByteArrayInputStream>(a, 2, INT32_MAX);
    EXPECT_EQ(wide->m_count, 10);
    EXPECT_EQ(wide->available(), 8);
}

TEST_F(ByteArrayStreams, ReadsSkipsAndMarks) {
    auto* in = ObjectRuntime::make<java_io_ByteArrayInputStream>(byteArrayOf({1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(in->markSupported());
    EXPECT_EQ(in->skip(-5), 0);
    EXPECT_EQ(in->m_pos, 0);
    EXPECT_EQ(in->skip(2), 2);
    in->mark(1);  // the limit is ignored
    ByteArray* b = byteArrayOf({0, 0, 0, 0, 0, 0});
    // The position moves from 2 to 5, and the bytes land at b[1] to b[3]; the zeros around them
    // show that the offset and count were kept.
    EXPECT_EQ(in->read(b, 1, 3), 3);
    EXPECT_EQ(bytesOf(b), (std::vector<uint8_t>{0, 3, 4, 5, 0, 0}));
    EXPECT_EQ(in->read(b, 0, 0), 0);
    EXPECT_EQ(in->read(b, 0, 5), 1);  // only one byte is left
    // Returns to the marked position 2, which leaves 6 - 2 = 4 bytes.
    in->reset();
    EXPECT_EQ(in->available(), 4);
    EXPECT_EQ(in->read(b), 4);
    // At the end skip gives 0 while the array read gives -1; the two calls signal it differently.
    EXPECT_EQ(in->skip(100), 0);
    EXPECT_EQ(in->read(b), -1);
    in->close();
    // All six bytes were consumed before close(), so 0 is simply what remains.
    EXPECT_EQ(in->available(), 0);
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
}

// Offsets and lengths from the caller never take a copy outside either
// array: the call is reported and reads nothing.
TEST_F(ByteArrayStreams, BadRangesTouchNothing) {
    ByteArray* source = byteArrayOf({1, 2, 3, 4});
    ByteArray* b = byteArrayOf({0, 0});
    // The target holds two bytes: 1 + 2 runs past its end, -1 starts before it, 3 starts beyond
    // it, and the last case has no target.
    struct Case {
        ByteArray* target;
        int32_t off;
        int32_t len;
    } cases[] = {{b, 1, 2}, {b, -1, 1}, {b, 3, 1}, {nullptr, 0, 2}};
    for (const Case& c : cases) {
        // Each case gets a new stream, so a position other than 0 can only come from the rejected
        // call.
        auto* in = ObjectRuntime::make<java_io_ByteArrayInputStream>(source);
        EXPECT_NE(
            logOf([&] { EXPECT_EQ(in->read(c.target, c.off, c.len), 0) << c.off << "+" << c.len; }),
            "");
        EXPECT_EQ(in->m_pos, 0);
        EXPECT_EQ(bytesOf(b), (std::vector<uint8_t>{0, 0}));
    }

    // A negative offset in the constructor reads nothing before the array.
    auto* before = ObjectRuntime::make<java_io_ByteArrayInputStream>(source, -2, 4);
    EXPECT_EQ(before->read(), -1);
    // The array read reports a bad start with 0, where the single-byte read above gives -1.
    logOf([&] { EXPECT_EQ(before->read(b, 0, 2), 0); });

    auto* out = ObjectRuntime::make<java_io_ByteArrayOutputStream>();
    // The source has four bytes, so 2 + 3 runs past its end; the other two writes start before it
    // or have no source. The size of 0 below covers all three.
    EXPECT_NE(logOf([&] {
                  out->write(source, 2, 3);
                  out->write(source, -1, 2);
                  out->write(nullptr, 0, 1);
              }),
              "");
    EXPECT_EQ(out->size(), 0);
}

TEST_F(ByteArrayStreams, OutputGrowsByDoubling) {
    auto* out = ObjectRuntime::make<java_io_ByteArrayOutputStream>();
    ASSERT_EQ(out->m_buf->m_length, 32);
    // Writes 0x100 to 0x11F, stored as 0 to 31. This fills the buffer exactly, and a full buffer
    // must not grow until another byte arrives.
    for (int i = 0; i < 32; ++i) out->write(i + 0x100);  // only the low 8 bits count
    EXPECT_EQ(out->m_buf->m_length, 32);
    out->write(0x20);
    EXPECT_EQ(out->m_buf->m_length, 64);
    EXPECT_EQ(out->size(), 33);
    std::vector<uint8_t> expected;
    for (int i = 0; i <= 32; ++i) expected.push_back(static_cast<uint8_t>(i));
    EXPECT_EQ(bytesOf(out->toByteArray()), expected);

    auto* big = ObjectRuntime::make<java_io_ByteArrayOutputStream>();
    ByteArray* hundred = ObjectRuntime::newByteArray(100);
    for (int i = 0; i < 100; ++i) hundred->data()[i] = static_cast<int8_t>(i);
    big->write(hundred, 0, 0);
    EXPECT_EQ(big->m_buf->m_length, 32);
    // Doubling 32 gives 64, which is too small for 100 bytes, so the buffer grows to exactly what
    // is needed. The next byte needs 101, and there doubling to 200 wins.
    big->write(hundred, 0, 100);
    EXPECT_EQ(big->m_buf->m_length, 100);
    big->write(hundred, 99, 1);
    EXPECT_EQ(big->m_buf->m_length, 200);
    EXPECT_EQ(big->size(), 101);
    EXPECT_EQ(bytesOf(big->m_buf, 101).back(), 99);
}

TEST_F(ByteArrayStreams, ToByteArrayCopiesUnlessClosedAndFull) {
    auto* out = ObjectRuntime::make<java_io_ByteArrayOutputStream>();
    ByteArray* data = ObjectRuntime::newByteArray(32);
    out->write(data);
    ByteArray* copy = out->toByteArray();
    // While the stream is open the result must be a separate array, since later writes go on
    // changing the buffer.
    EXPECT_NE(copy, out->m_buf);
    EXPECT_EQ(copy->m_length, 32);
    out->close();
    // Closed with 32 of 32 bytes used, the stream hands out its own buffer, so the caller and the
    // stream share one array.
    EXPECT_EQ(out->toByteArray(), out->m_buf);

    auto* partial = ObjectRuntime::make<java_io_ByteArrayOutputStream>();
    partial->write(7);
    partial->close();
    ByteArray* one = partial->toByteArray();
    // One byte in a 32-byte buffer still needs a copy after close(), because the buffer's length
    // would not match the size.
    EXPECT_NE(one, partial->m_buf);
    EXPECT_EQ(bytesOf(one), (std::vector<uint8_t>{7}));
    partial->reset();
    EXPECT_EQ(partial->size(), 0);
    EXPECT_EQ(partial->toByteArray()->m_length, 0);
}

TEST_F(ByteArrayStreams, ToStringReadsTheBytesAsLatin1) {
    auto* out = ObjectRuntime::make<java_io_ByteArrayOutputStream>();
    out->write(byteArrayOf({'A', 0xE9, 0xFF}));
    out->flush();
    String* s = out->toString();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->length(), 3);
    // Bytes from 0x80 up are negative in the array, so each must be zero-extended: 0xE9 has to
    // become 0x00E9 and not 0xFFE9.
    EXPECT_EQ(s->chars()[0], 'A');
    EXPECT_EQ(s->chars()[1], 0xE9);
    EXPECT_EQ(s->chars()[2], 0xFF);
}

}  // namespace
