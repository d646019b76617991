// The stream behind java_lang_System's out and err: it discards everything,
// so nothing printed there is shown or stored.
#pragma once

#include <cstdint>

#include "runtime/io/java_io_OutputStream.h"

class java_io_ConsoleOutputStream : public java_io_OutputStream {
    MANAGED_CLASS(java_io_OutputStream, ClassId::java_io_ConsoleOutputStream)
    static constexpr int32_t kPieceSize = 512;

    void close() override;
    void flush() override;
    void write(int32_t b) override;
    void write(ByteArray* b, int32_t off, int32_t len) override;
    // Hands the bytes on in pieces of 512, which are discarded.
    void write(ByteArray* b) override;
};
