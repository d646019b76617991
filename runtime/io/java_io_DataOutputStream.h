// Big-endian writers over another output stream; a pending exception of the
// wrapped stream propagates.
#pragma once

#include <cstdint>

#include "runtime/io/java_io_OutputStream.h"

class java_io_DataOutputStream : public java_io_OutputStream {
    MANAGED_CLASS(java_io_OutputStream, ClassId::java_io_DataOutputStream)
    static ReferenceFieldTable referenceFields();

    explicit java_io_DataOutputStream(java_io_OutputStream* out) : m_out(out) {}

    void close() override;
    void flush() override;
    void write(int32_t b) override;
    void write(ByteArray* b, int32_t off, int32_t len) override;
    void write(ByteArray* b) override;

    // The four bytes, high first, through this stream's own write(int).
    void writeInt(int32_t v);

    java_io_OutputStream* m_out;
};
