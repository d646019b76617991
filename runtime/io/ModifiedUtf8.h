// Modified UTF-8 as DataInputStream.readUTF reads it: one to three bytes per
// 16-bit character, U+0000 as C0 80, no four-byte forms. The stream reader
// and the storage parsers decode with this one routine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ModifiedUtf8 {
public:
    // Decodes length bytes into out, which has room for length characters;
    // the number of characters, or -1 for a malformed sequence.
    template <class Char>
    static int64_t decode(const uint8_t* bytes, size_t length, Char* out);
    // False (out unspecified) for a malformed sequence.
    static bool decode(const uint8_t* bytes, size_t length, std::u16string& out) {
        out.resize(length);
        const int64_t count = decode(bytes, length, out.data());
        if (count < 0) return false;
        out.resize(static_cast<size_t>(count));
        return true;
    }

private:
    static bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }
};

template <class Char>
int64_t ModifiedUtf8::decode(const uint8_t* bytes, size_t length, Char* out) {
    int64_t count = 0;
    size_t i = 0;
    while (i < length) {
        const uint32_t b = bytes[i];
        if (b < 0x80) {
            out[count++] = static_cast<Char>(b);
            i += 1;
        } else if (b >= 0xC0 && b <= 0xDF && i + 2 <= length && isContinuation(bytes[i + 1])) {
            out[count++] = static_cast<Char>(((b & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF && i + 3 <= length && isContinuation(bytes[i + 1]) &&
                   isContinuation(bytes[i + 2])) {
            out[count++] = static_cast<Char>(((b & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                             (bytes[i + 2] & 0x3F));
            i += 3;
        } else {
            return -1;
        }
    }
    return count;
}
