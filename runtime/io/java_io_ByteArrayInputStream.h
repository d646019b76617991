// An input stream over a byte array, from pos up to count.
#pragma once

#include <cstdint>

#include "runtime/io/java_io_InputStream.h"

class java_io_ByteArrayInputStream : public java_io_InputStream {
    MANAGED_CLASS(java_io_InputStream, ClassId::java_io_ByteArrayInputStream)
    static ReferenceFieldTable referenceFields();

    explicit java_io_ByteArrayInputStream(ByteArray* a);
    // count = min(offset + length, a's length).
    java_io_ByteArrayInputStream(ByteArray* a, int32_t offset, int32_t length);

    using java_io_InputStream::read;
    int32_t read(ByteArray* b, int32_t off, int32_t len) override;
    int32_t read() override;
    int64_t skip(int64_t n) override;
    int32_t available() override;
    void close() override;
    // The limit is ignored: the whole array stays readable.
    void mark(int32_t readLimit) override;
    void reset() override;
    bool markSupported() override;

    ByteArray* m_buf;
    int32_t m_pos;
    int32_t m_mark;
    int32_t m_count;
};
