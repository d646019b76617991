/*
 * Passes each operation to m_out after a null check; with a null m_out the call is reported and
 * writes nothing. writeInt uses this stream's single-byte write and stops at the first byte that
 * leaves an exception pending, so part of the int may already be out.
 */
#include "runtime/io/java_io_DataOutputStream.h"

#include "runtime/Array.h"
#include "runtime/PendingException.h"

ReferenceFieldTable java_io_DataOutputStream::referenceFields() {
    static constexpr uint32_t offsets[] = {MANAGED_FIELD_OFFSET(java_io_DataOutputStream, m_out)};
    return {offsets, std::size(offsets)};
}

void java_io_DataOutputStream::close() {
    if (!ObjectRuntime::isNullReported(m_out)) m_out->close();
}

void java_io_DataOutputStream::flush() {
    if (!ObjectRuntime::isNullReported(m_out)) m_out->flush();
}

void java_io_DataOutputStream::write(int32_t b) {
    if (!ObjectRuntime::isNullReported(m_out)) m_out->write(b);
}

void java_io_DataOutputStream::write(ByteArray* b, int32_t off, int32_t len) {
    if (!ObjectRuntime::isNullReported(m_out)) m_out->write(b, off, len);
}

void java_io_DataOutputStream::write(ByteArray* b) {
    if (ObjectRuntime::isNullReported(m_out) || ObjectRuntime::isNullReported(b)) return;
    m_out->write(b, 0, b->m_length);
}

void java_io_DataOutputStream::writeInt(int32_t v) {
    // 0x01020304 goes out as 1, 2, 3, 4. This shift keeps the sign, so a negative v passes a
    // negative int whose low eight bits are the byte.
    write(v >> 24);
    if (ObjectRuntime::checkPendingException(0)) return;
    write((v >> 16) & 0xFF);
    if (ObjectRuntime::checkPendingException(1)) return;
    write((v >> 8) & 0xFF);
    if (ObjectRuntime::checkPendingException(2)) return;
    write(v & 0xFF);
}
