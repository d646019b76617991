/*
 * Reads bytes in order from an array that it refers to and does not copy, so later changes to the
 * array show in the stream. The position runs up to m_count, which is an end index in the array
 * and not a length. Reads and skip advance the position, and reset takes it back to the last mark,
 * or to the starting offset when none was set.
 */
#include "runtime/io/java_io_ByteArrayInputStream.h"

#include <algorithm>

#include "runtime/Array.h"
#include "runtime/Monitor.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_System.h"

ReferenceFieldTable java_io_ByteArrayInputStream::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(java_io_ByteArrayInputStream, m_buf)};
    return {offsets, std::size(offsets)};
}

java_io_ByteArrayInputStream::java_io_ByteArrayInputStream(ByteArray* a)
    : m_buf(a), m_pos(0), m_mark(0), m_count(0) {
    // For a null array the count stays 0, so reads end before they touch m_buf.
    if (!ObjectRuntime::isNullReported(a)) m_count = a->m_length;
}

java_io_ByteArrayInputStream::java_io_ByteArrayInputStream(ByteArray* a, int32_t offset,
                                                           int32_t length)
    : m_buf(a), m_pos(offset), m_mark(offset), m_count(0) {
    if (ObjectRuntime::isNullReported(a)) return;
    // In 64 bits, so that a large length cannot wrap below the array's end.
    const int64_t end = std::min<int64_t>(int64_t{offset} + length, a->m_length);
    // Two negative arguments can add up to less than an int32_t holds, hence the lower clamp. With
    // an array of 10, offset 4 and length 3 end at 7, and length 100 ends at 10.
    m_count = static_cast<int32_t>(std::max<int64_t>(end, INT32_MIN));
}

int32_t java_io_ByteArrayInputStream::read() {
    Synchronized lock(this);
    // A negative offset given to the constructor reads nothing rather than
    // before the array.
    if (m_pos < 0 || m_pos >= m_count) return -1;
    // Unsigned, so that a stored 0xFF is returned as 255 and not as the end marker -1.
    return static_cast<uint8_t>(m_buf->data()[m_pos++]);
}

int32_t java_io_ByteArrayInputStream::read(ByteArray* b, int32_t off, int32_t len) {
    Synchronized lock(this);
    // The end is tested before the length, so at the end even a request for 0 bytes gives -1.
    if (m_pos >= m_count) return -1;
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(len, int64_t{m_count} - m_pos));
    if (n <= 0) return 0;
    // The range is tested with n, not len: with 3 bytes left, a request for 10 into an array of 5
    // at offset 0 passes and reads 3.
    if (m_pos < 0 || ObjectRuntime::isNullReported(b) ||
        ObjectRuntime::isRangeReported(off, n, b->m_length)) {
        return 0;
    }
    java_lang_System::arraycopy(m_buf, m_pos, b, off, n);
    m_pos += n;
    return n;
}

int64_t java_io_ByteArrayInputStream::skip(int64_t n) {
    Synchronized lock(this);
    const int64_t k = std::min<int64_t>(n, int64_t{m_count} - m_pos);
    // A negative n never moves the position back.
    if (k < 0) return 0;
    m_pos = static_cast<int32_t>(m_pos + k);
    return k;
}

int32_t java_io_ByteArrayInputStream::available() {
    Synchronized lock(this);
    // Wraps like the device's 32-bit subtraction instead of overflowing.
    return static_cast<int32_t>(static_cast<uint32_t>(m_count) - static_cast<uint32_t>(m_pos));
}

void java_io_ByteArrayInputStream::close() {
    Synchronized lock(this);
}

void java_io_ByteArrayInputStream::mark(int32_t) {
    m_mark = m_pos;
}

void java_io_ByteArrayInputStream::reset() {
    Synchronized lock(this);
    m_pos = m_mark;
}

bool java_io_ByteArrayInputStream::markSupported() {
    return true;
}
