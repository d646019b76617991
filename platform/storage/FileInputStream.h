// The input stream of an open file (a native java_io_InputStream).
#pragma once

#include <cstdint>
#include <cstdio>

#include "runtime/io/java_io_InputStream.h"

class FileInputStream : public java_io_InputStream {
    // Carries the input stream's own class id.
    MANAGED_CLASS(Object, ClassId::java_io_InputStream)

    // Takes the file; measures its length.
    explicit FileInputStream(FILE* file);
    // The length of an open file, leaving it at its start.
    static int32_t measure(FILE* file);

    void finalize() override;

    using java_io_InputStream::read;
    // -1 at the end of the file, so that read loops stop there.
    int32_t read(ByteArray* b, int32_t off, int32_t len) override;
    int32_t read() override;
    // A count of 0 or less skips nothing and gives 0.
    int64_t skip(int64_t n) override;
    int32_t available() override;
    void close() override;
    void mark(int32_t readLimit) override;
    void reset() override;
    bool markSupported() override;

    FILE* file;
    int32_t markPosition;
    int32_t length;
};
