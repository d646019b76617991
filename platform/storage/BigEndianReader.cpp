/*
 * Decodes big-endian values from either a FILE or a block of memory. The number and text readers
 * all fetch through readBytes, which hides the source and advances the position. A failed read
 * does not rewind, so a caller should stop at the first failure.
 */
#include "platform/storage/BigEndianReader.h"

#include <cstring>
#include <vector>

#include "runtime/io/ModifiedUtf8.h"

bool BigEndianReader::readBytes(uint8_t* out, size_t n) {
    if (m_file != nullptr) {
        // A short file read still consumes and counts the bytes it got, and out may be partly
        // filled.
        const size_t got = fread(out, 1, n, m_file);
        m_position += got;
        return got == n;
    }
    // Written as a subtraction because m_position + n could wrap for a huge n; m_position never
    // passes m_size here.
    if (n > m_size - m_position) {
        m_position = m_size;
        return false;
    }
    // An empty range may have a null m_data, which memcpy must not be given even for 0 bytes.
    if (n != 0) memcpy(out, m_data + m_position, n);
    m_position += n;
    return true;
}

bool BigEndianReader::readByte(int8_t& value) {
    uint8_t b;
    if (!readBytes(&b, 1)) return false;
    value = static_cast<int8_t>(b);
    return true;
}

void BigEndianReader::skip(int64_t n) {
    if (n <= 0) return;
    if (m_file == nullptr) {
        const size_t left = m_size - m_position;
        m_position += static_cast<uint64_t>(n) < left ? static_cast<size_t>(n) : left;
        return;
    }
    // The file is read and discarded rather than seeked, since a seek can pass the end unnoticed
    // and the position must count real bytes.
    uint8_t scratch[512];
    while (n > 0) {
        const size_t want =
            n < static_cast<int64_t>(sizeof scratch) ? static_cast<size_t>(n) : sizeof scratch;
        const size_t got = fread(scratch, 1, want, m_file);
        m_position += got;
        n -= static_cast<int64_t>(got);
        if (got < want) return;
    }
}

bool BigEndianReader::readUnsignedShort(uint16_t& value) {
    uint8_t b[2];
    if (!readBytes(b, 2)) return false;
    // Bytes 0x12 0x34 give 0x1234, that is 4660.
    value = static_cast<uint16_t>((b[0] << 8) | b[1]);
    return true;
}

bool BigEndianReader::readShort(int16_t& value) {
    uint16_t u;
    if (!readUnsignedShort(u)) return false;
    value = static_cast<int16_t>(u);
    return true;
}

bool BigEndianReader::readInt(int32_t& value) {
    uint8_t b[4];
    if (!readBytes(b, 4)) return false;
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 does not fit a
    // signed int.
    value = static_cast<int32_t>((static_cast<uint32_t>(b[0]) << 24) |
                                 (static_cast<uint32_t>(b[1]) << 16) |
                                 (static_cast<uint32_t>(b[2]) << 8) | b[3]);
    return true;
}

BigEndianReader::Status BigEndianReader::readUTF(std::u16string& value) {
    uint16_t length;
    if (!readUnsignedShort(length)) return Status::end;
    std::vector<uint8_t> bytes(length);
    if (!readBytes(bytes.data(), length)) return Status::end;
    // The name's bytes are consumed even when the encoding is bad.
    return ModifiedUtf8::decode(bytes.data(), length, value) ? Status::ok : Status::badEncoding;
}
