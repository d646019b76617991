// The output stream of a file opened for writing (a native
// java_io_OutputStream). The data reach the file at the latest at close.
#pragma once

#include <cstdint>
#include <cstdio>

#include "runtime/io/java_io_OutputStream.h"

class FileOutputStream : public java_io_OutputStream {
    // Carries the output stream's own class id.
    MANAGED_CLASS(Object, ClassId::java_io_OutputStream)

    explicit FileOutputStream(FILE* file) : file(file) {}

    void finalize() override;

    // A write the file does not take raises java_io_IOException; a range
    // outside the array is reported and skipped.
    using java_io_OutputStream::write;
    void close() override;
    void flush() override;
    void write(int32_t b) override;
    void write(ByteArray* b, int32_t off, int32_t len) override;

    FILE* file;
};
