// Modified UTF-8 as DataInputStream.readUTF reads it: one to three bytes per
// 16-bit character, U+0000 as C0 80, no four-byte forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ModifiedUtf8 {
public:
    // False (out unspecified) for a malformed sequence.
    static bool decode(const uint8_t* bytes, size_t length, std::u16string& out);
};
