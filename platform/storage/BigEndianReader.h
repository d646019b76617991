// Big-endian reads from a file or a byte range. A read that would pass the end
// reads nothing and fails, so damaged input can stop a loader but never make
// it read out of bounds or wait for bytes that do not come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class BigEndianReader {
public:
    enum class Status { ok, end, badEncoding };

    BigEndianReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit BigEndianReader(FILE* file) : m_file(file) {}

    bool readBytes(uint8_t* out, size_t n);
    bool readByte(int8_t& value);
    bool readUnsignedShort(uint16_t& value);
    bool readShort(int16_t& value);
    bool readInt(int32_t& value);
    // A 16-bit byte length, then that many bytes of modified UTF-8.
    Status readUTF(std::u16string& value);

    // Moves past up to n bytes, stopping at the end; a count <= 0 moves nothing.
    void skip(int64_t n);

    // Bytes consumed so far.
    size_t position() const { return m_position; }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    FILE* m_file = nullptr;
    size_t m_position = 0;
};
