/*
 * Appends values to one growing byte buffer, high byte first. Text is encoded by a static method,
 * so a caller can measure a name before writing it.
 */
#include "tools/builders/DataWriter.h"

void DataWriter::writeShort(int value) {
    // writeByte keeps the low 8 bits, so 0x1234 becomes 12 34.
    writeByte(value >> 8);
    writeByte(value);
}

void DataWriter::writeInt(int32_t value) {
    const uint32_t u = static_cast<uint32_t>(value);
    writeByte(static_cast<int>(u >> 24));
    writeByte(static_cast<int>(u >> 16));
    writeByte(static_cast<int>(u >> 8));
    writeByte(static_cast<int>(u));
}

std::vector<uint8_t> DataWriter::modifiedUtf8(const std::u16string& text) {
    std::vector<uint8_t> out;
    for (char16_t c : text) {
        // Zero fails this test and becomes C0 80, so encoded text holds no zero byte.
        if (c >= 0x01 && c <= 0x7F) {
            out.push_back(static_cast<uint8_t>(c));
        } else if (c <= 0x7FF) {
            out.push_back(static_cast<uint8_t>(0xC0 | (c >> 6)));
            out.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
        } else {
            // Surrogates are encoded one by one, so a pair takes six bytes.
            out.push_back(static_cast<uint8_t>(0xE0 | (c >> 12)));
            out.push_back(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

void DataWriter::writeUTF(const std::u16string& text) {
    const std::vector<uint8_t> encoded = modifiedUtf8(text);
    // The length counts encoded bytes, not characters: U+00E9 alone gives 00 02 C3 A9.
    writeShort(static_cast<int>(encoded.size()));
    writeBytes(encoded);
}

void DataWriter::writeBytes(const std::vector<uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}
