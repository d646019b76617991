// An output stream into a byte array that grows by doubling.
#pragma once

#include <cstdint>

#include "runtime/io/java_io_OutputStream.h"

class String;

class java_io_ByteArrayOutputStream : public java_io_OutputStream {
    MANAGED_CLASS(java_io_OutputStream, ClassId::java_io_ByteArrayOutputStream)
    static constexpr int32_t kInitialCapacity = 32;
    static ReferenceFieldTable referenceFields();

    java_io_ByteArrayOutputStream();

    // The first count bytes as ISO-8859-1.
    String* toString() override;

    void close() override;
    void flush() override;
    void write(int32_t b) override;
    void write(ByteArray* b, int32_t off, int32_t len) override;
    using java_io_OutputStream::write;

    virtual void reset();
    virtual int32_t size();

    // buf itself once the stream is closed and full, else a copy of count bytes.
    ByteArray* toByteArray();

    ByteArray* m_buf;
    int32_t m_count;
    uint8_t m_closed;

private:
    // Makes room for count + extra bytes; false (after a report) when the
    // larger array cannot be made.
    bool ensureCapacity(int32_t extra);
};
