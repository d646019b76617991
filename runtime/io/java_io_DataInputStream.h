// Big-endian readers over another input stream. The readers stop at the
// first pending exception and then return 0 (or null).
#pragma once

#include <cstdint>

#include "runtime/io/java_io_InputStream.h"

class String;

class java_io_DataInputStream : public java_io_InputStream {
    MANAGED_CLASS(java_io_InputStream, ClassId::java_io_DataInputStream)
    static ReferenceFieldTable referenceFields();

    explicit java_io_DataInputStream(java_io_InputStream* in) : m_in(in) {}

    // Forwarded to in; 0 when an exception is pending afterwards.
    int32_t read(ByteArray* b, int32_t off, int32_t len) override;
    int32_t read(ByteArray* b) override;
    int32_t read() override;
    int64_t skip(int64_t n) override;
    int32_t available() override;
    void close() override;
    void mark(int32_t readLimit) override;
    void reset() override;
    bool markSupported() override;

    virtual bool readBoolean();
    virtual int32_t readByte();
    virtual int32_t readShort();

    int32_t readUnsignedShort();
    int32_t readInt();
    // Fills b[off, off + len) or raises java_io_EOFException; a stream that
    // delivers nothing before the end (0 or -1) ends the loop.
    void readFully(ByteArray* b, int32_t off, int32_t len);
    // A length-prefixed modified UTF-8 string; malformed input raises
    // java_io_UTFDataFormatException after the whole body has been read.
    String* readUTF();

    java_io_InputStream* m_in;
};
