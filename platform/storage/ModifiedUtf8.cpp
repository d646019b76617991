/*
 * Decodes one, two and three-byte sequences into UTF-16 units and stops at the first malformed
 * one, leaving the units decoded so far in out.
 */
#include "platform/storage/ModifiedUtf8.h"

namespace {
bool isContinuation(uint8_t b) {
    return (b & 0xC0) == 0x80;
}
}  // namespace

bool ModifiedUtf8::decode(const uint8_t* bytes, size_t length, std::u16string& out) {
    out.clear();
    // Each unit takes at least one byte, so length is enough room.
    out.reserve(length);
    size_t i = 0;
    while (i < length) {
        const uint8_t b = bytes[i];
        if (b < 0x80) {
            out.push_back(b);
            i += 1;
        } else if (b >= 0xC0 && b <= 0xDF) {
            if (i + 2 > length || !isContinuation(bytes[i + 1])) return false;
            // C3 A9 gives 0xC0 | 0x29 = U+00E9; C0 80 gives U+0000.
            out.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (bytes[i + 1] & 0x3F)));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (i + 3 > length || !isContinuation(bytes[i + 1]) || !isContinuation(bytes[i + 2])) {
                return false;
            }
            out.push_back(static_cast<char16_t>(((b & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                                (bytes[i + 2] & 0x3F)));
            i += 3;
        } else {
            // Stray continuation bytes and leads from 0xF0 up fail.
            return false;
        }
    }
    return true;
}
