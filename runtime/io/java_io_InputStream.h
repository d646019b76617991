// The abstract byte input stream. Its virtual operations follow the six
// common ones in this fixed order, which every input stream (the file and
// resource streams included) keeps.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class ByteArray;

class java_io_InputStream : public Object {
    MANAGED_CLASS(Object, ClassId::java_io_InputStream)

    virtual int32_t read(ByteArray* b, int32_t off, int32_t len) = 0;
    // Shared by the streams that take the whole array: read(b, 0, b's
    // length), or 0 when an exception is pending.
    virtual int32_t read(ByteArray* b);
    virtual int32_t read() = 0;
    virtual int64_t skip(int64_t n) = 0;
    virtual int32_t available() = 0;
    virtual void close() = 0;
    virtual void mark(int32_t readLimit) = 0;
    virtual void reset() = 0;
    virtual bool markSupported() = 0;
};
