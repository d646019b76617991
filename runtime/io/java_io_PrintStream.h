// Prints strings as the low byte of each character. A java_io_IOException of
// the wrapped stream is dropped; other exceptions stay pending.
#pragma once

#include <cstdint>

#include "runtime/io/java_io_OutputStream.h"

class String;

class java_io_PrintStream : public java_io_OutputStream {
    MANAGED_CLASS(java_io_OutputStream, ClassId::java_io_PrintStream)
    static ReferenceFieldTable referenceFields();

    explicit java_io_PrintStream(java_io_OutputStream* out) : m_out(out) {}

    void close() override;
    void flush() override;
    void write(int32_t b) override;
    void write(ByteArray* b, int32_t off, int32_t len) override;
    using java_io_OutputStream::write;

    void print(String* s);
    // print(s), then the byte 10.
    void println(String* s);

    java_io_OutputStream* m_out;
};
