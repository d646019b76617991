/*
 * Collects written bytes in an array that is replaced by a larger one when full. Both write
 * methods call ensureCapacity before they touch m_buf, and m_count advances only after the bytes
 * are stored, so a write that finds no room is dropped and the earlier content stays. Closing does
 * not stop writes; it only allows toByteArray to hand out the array itself.
 */
#include "runtime/io/java_io_ByteArrayOutputStream.h"

#include <algorithm>

#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_System.h"

ReferenceFieldTable java_io_ByteArrayOutputStream::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(java_io_ByteArrayOutputStream, m_buf)};
    return {offsets, std::size(offsets)};
}

java_io_ByteArrayOutputStream::java_io_ByteArrayOutputStream()
    : m_buf(ObjectRuntime::newByteArray(kInitialCapacity)), m_count(0), m_closed(0) {}

bool java_io_ByteArrayOutputStream::ensureCapacity(int32_t extra) {
    // A buffer that could not be made counts as empty and is made again here.
    const int64_t length = m_buf != nullptr ? m_buf->m_length : 0;
    const int64_t needed = int64_t{m_count} + extra;
    if (length >= needed) return true;
    // With 30 of 32 bytes used, 5 more need 35 and the array grows to 64; 100 more need 130, which
    // exceeds the doubled size and is used as it is.
    const int64_t grown = std::max(2 * length, needed);
    if (grown > INT32_MAX) {
        logMessage("ByteArrayOutputStream full at %d bytes", m_count);
        return false;
    }
    ByteArray* larger = ObjectRuntime::newByteArray(static_cast<int32_t>(grown));
    if (ObjectRuntime::isNullReported(larger)) return false;
    // When the first array could not be made m_count is still 0, so the null m_buf is not copied
    // from.
    if (m_count > 0) java_lang_System::arraycopy(m_buf, 0, larger, 0, m_count);
    m_buf = larger;
    return true;
}

void java_io_ByteArrayOutputStream::write(int32_t b) {
    Synchronized lock(this);
    if (!ensureCapacity(1)) return;
    m_buf->data()[m_count] = static_cast<int8_t>(b);
    ++m_count;
}

void java_io_ByteArrayOutputStream::write(ByteArray* b, int32_t off, int32_t len) {
    Synchronized lock(this);
    // Comes before the null test, so writing 0 bytes from a null array is not reported.
    if (len == 0) return;
    if (ObjectRuntime::isNullReported(b) || ObjectRuntime::isRangeReported(off, len, b->m_length) ||
        !ensureCapacity(len)) {
        return;
    }
    java_lang_System::arraycopy(b, off, m_buf, m_count, len);
    m_count += len;
}

void java_io_ByteArrayOutputStream::reset() {
    Synchronized lock(this);
    // The array is kept and filled again from the start.
    m_count = 0;
}

int32_t java_io_ByteArrayOutputStream::size() {
    return m_count;
}

void java_io_ByteArrayOutputStream::flush() {}

void java_io_ByteArrayOutputStream::close() {
    Synchronized lock(this);
    m_closed = 1;
}

ByteArray* java_io_ByteArrayOutputStream::toByteArray() {
    Synchronized lock(this);
    // Only a full array can stand for the content, since its length is all that tells the caller
    // how many bytes there are.
    if (m_closed && m_buf != nullptr && m_count == m_buf->m_length) return m_buf;
    ByteArray* copy = ObjectRuntime::newByteArray(m_count);
    if (copy != nullptr && m_count > 0) java_lang_System::arraycopy(m_buf, 0, copy, 0, m_count);
    return copy;
}

String* java_io_ByteArrayOutputStream::toString() {
    // Each byte becomes one character, so multi-byte sequences are not decoded.
    return ObjectRuntime::make<String>(m_buf, 0, m_count);
}
