// Writes typed-array records (little-endian): a tag (kind in bits 0-2, a
// 16-bit count when bit 3 is set, width code in bits 4-7), the count, then
// the elements or the nested records.
#pragma once

#include <cstdint>
#include <vector>

class TypedArrayWriter {
public:
    using Bytes = std::vector<uint8_t>;

    static uint8_t tag(int kind, int width, bool wideCount) {
        return static_cast<uint8_t>((kind & 7) | (wideCount ? 0x08 : 0) | (width << 4));
    }

    // kind 0 byte, 1 short, 2 int; each value written in the element width
    // that the kind and width code give.
    TypedArrayWriter& array(int kind, int width, const std::vector<int32_t>& values,
                            bool wideCount = false);
    // The header of an Object[count] (kind 3); the nested records follow.
    TypedArrayWriter& objects(int count, bool wideCount = false);
    TypedArrayWriter& raw(const Bytes& bytes);

    const Bytes& bytes() const { return m_bytes; }

private:
    void header(uint8_t t, int count, bool wideCount);
    Bytes m_bytes;
};
