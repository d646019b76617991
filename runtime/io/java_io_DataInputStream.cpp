/*
 * Passes the plain stream operations to m_in and builds numbers, byte blocks and strings on top of
 * them. The number readers fetch their bytes through this object's own virtual read(), so
 * overriding it changes them too; readUTF takes its length from readUnsignedShort and its body
 * from readFully. The readers look for a pending exception after each read, before they use the
 * result. A negative result is the end of the stream and becomes a java_io_EOFException.
 */
#include "runtime/io/java_io_DataInputStream.h"

#include "runtime/Array.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/io/ModifiedUtf8.h"
#include "runtime/io/java_io_EOFException.h"
#include "runtime/io/java_io_UTFDataFormatException.h"

ReferenceFieldTable java_io_DataInputStream::referenceFields() {
    static constexpr uint32_t offsets[] = {MANAGED_FIELD_OFFSET(java_io_DataInputStream, m_in)};
    return {offsets, std::size(offsets)};
}

int32_t java_io_DataInputStream::read(ByteArray* b, int32_t off, int32_t len) {
    // A null m_in answers -1, the same value as the end of the stream.
    if (ObjectRuntime::isNullReported(m_in)) return -1;
    const int32_t n = m_in->read(b, off, len);
    if (ObjectRuntime::checkPendingException(0)) return 0;
    return n;
}

int32_t java_io_DataInputStream::read(ByteArray* b) {
    if (ObjectRuntime::isNullReported(m_in)) return -1;
    if (ObjectRuntime::isNullReported(b)) return 0;
    const int32_t n = m_in->read(b, 0, b->m_length);
    if (ObjectRuntime::checkPendingException(0)) return 0;
    return n;
}

int32_t java_io_DataInputStream::read() {
    if (ObjectRuntime::isNullReported(m_in)) return -1;
    const int32_t n = m_in->read();
    if (ObjectRuntime::checkPendingException(0)) return 0;
    return n;
}

int64_t java_io_DataInputStream::skip(int64_t n) {
    if (ObjectRuntime::isNullReported(m_in)) return 0;
    const int64_t skipped = m_in->skip(n);
    if (ObjectRuntime::checkPendingException(0)) return 0;
    return skipped;
}

int32_t java_io_DataInputStream::available() {
    if (ObjectRuntime::isNullReported(m_in)) return 0;
    const int32_t n = m_in->available();
    if (ObjectRuntime::checkPendingException(0)) return 0;
    return n;
}

void java_io_DataInputStream::close() {
    if (ObjectRuntime::isNullReported(m_in)) return;
    m_in->close();
}

void java_io_DataInputStream::mark(int32_t readLimit) {
    // The lock on this object keeps mark and reset from running at the same time; the reads do not
    // take it.
    Synchronized lock(this);
    if (ObjectRuntime::isNullReported(m_in)) return;
    m_in->mark(readLimit);
}

void java_io_DataInputStream::reset() {
    Synchronized lock(this);
    if (ObjectRuntime::isNullReported(m_in)) return;
    m_in->reset();
}

bool java_io_DataInputStream::markSupported() {
    if (ObjectRuntime::isNullReported(m_in)) return false;
    return m_in->markSupported();
}

bool java_io_DataInputStream::readBoolean() {
    const int32_t v = read();
    if (ObjectRuntime::checkPendingException(0)) return false;
    if (v < 0) {
        ObjectRuntime::throwNew<java_io_EOFException>();
        return false;
    }
    return v != 0;
}

int32_t java_io_DataInputStream::readByte() {
    const int32_t v = read();
    if (ObjectRuntime::checkPendingException(0)) return 0;
    if (v < 0) {
        ObjectRuntime::throwNew<java_io_EOFException>();
        return 0;
    }
    // The cast restores the sign: a byte read as 200 is returned as -56.
    return static_cast<int8_t>(v);
}

int32_t java_io_DataInputStream::readUnsignedShort() {
    const int32_t a = read();
    if (ObjectRuntime::checkPendingException(0)) return 0;
    const int32_t b = read();
    if (ObjectRuntime::checkPendingException(1)) return 0;
    // A -1 from either read sets the sign bit of the OR, so one test covers both.
    if ((a | b) < 0) {
        ObjectRuntime::throwNew<java_io_EOFException>();
        return 0;
    }
    // 0x12 then 0x34 gives 0x1200 + 0x34 = 4660.
    return static_cast<int32_t>((static_cast<uint32_t>(a) << 8) + static_cast<uint32_t>(b));
}

int32_t java_io_DataInputStream::readShort() {
    const int32_t v = readUnsignedShort();
    if (ObjectRuntime::checkPendingException(0)) return 0;
    // The upper half of the range turns negative: 65534 becomes -2.
    return static_cast<int16_t>(v);
}

int32_t java_io_DataInputStream::readInt() {
    uint32_t value = 0;
    int32_t seen = 0;
    for (int32_t site = 0; site < 4; ++site) {
        const int32_t b = read();
        if (ObjectRuntime::checkPendingException(site)) return 0;
        // seen collects the sign bits of the four reads, so an end in the middle is noticed after
        // the loop and value is then dropped.
        seen |= b;
        // The shifts are 24, 16, 8 and 0, so 01 02 03 04 gives 0x01020304.
        value += static_cast<uint32_t>(b) << (24 - 8 * site);
    }
    if (seen < 0) {
        ObjectRuntime::throwNew<java_io_EOFException>();
        return 0;
    }
    return static_cast<int32_t>(value);
}

void java_io_DataInputStream::readFully(ByteArray* b, int32_t off, int32_t len) {
    int32_t done = 0;
    // A length of zero or less reads nothing and leaves b unchecked.
    while (done < len) {
        // With len 10 and a first read of 4, the next asks for 6 bytes at off + 4.
        const int32_t n = read(b, off + done, len - done);
        if (ObjectRuntime::checkPendingException(0)) return;
        // A stream that returns 0 at its end (the file streams do) would
        // otherwise keep this loop turning for ever.
        if (n <= 0) {
            ObjectRuntime::throwNew<java_io_EOFException>();
            return;
        }
        done += n;
    }
}

String* java_io_DataInputStream::readUTF() {
    const int32_t length = readUnsignedShort();
    if (ObjectRuntime::checkPendingException(0)) return nullptr;
    // A character takes at least one byte in modified UTF-8, so length elements are room enough
    // for the text.
    CharArray* chars = ObjectRuntime::newCharArray(length);
    ByteArray* bytes = ObjectRuntime::newByteArray(length);
    if (ObjectRuntime::isNullReported(chars) || ObjectRuntime::isNullReported(bytes)) {
        return nullptr;
    }
    readFully(bytes, 0, length);
    if (ObjectRuntime::checkPendingException(1)) return nullptr;

    // Nothing below allocates until the string is made, so the element
    // pointers stay valid.
    const int64_t count = ModifiedUtf8::decode(reinterpret_cast<const uint8_t*>(bytes->data()),
                                               static_cast<size_t>(length), chars->data());
    if (count < 0) {
        ObjectRuntime::throwNew<java_io_UTFDataFormatException>();
        return nullptr;
    }
    // count can be smaller than length, as a two-byte character fills one element; only the first
    // count elements go into the string.
    return ObjectRuntime::make<String>(chars, 0, static_cast<int32_t>(count));
}
