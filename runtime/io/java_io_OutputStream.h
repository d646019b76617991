// The abstract byte output stream. Its virtual operations follow the six
// common ones in this fixed order, which every output stream (the file
// stream included) keeps.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class ByteArray;

class java_io_OutputStream : public Object {
    MANAGED_CLASS(Object, ClassId::java_io_OutputStream)

    virtual void close() = 0;
    virtual void flush() = 0;
    virtual void write(int32_t b) = 0;
    virtual void write(ByteArray* b, int32_t off, int32_t len) = 0;
    // Shared by the streams that take the whole array: write(b, 0, b's length).
    virtual void write(ByteArray* b);
};
