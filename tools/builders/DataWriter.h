// Big-endian bytes as java.io.DataOutputStream writes them, for building
// data files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DataWriter {
public:
    void writeByte(int value) { m_bytes.push_back(static_cast<uint8_t>(value)); }
    void writeShort(int value);
    void writeInt(int32_t value);
    // Modified UTF-8 of the characters, after their 16-bit byte length.
    void writeUTF(const std::u16string& text);
    void writeBytes(const std::vector<uint8_t>& bytes);

    static std::vector<uint8_t> modifiedUtf8(const std::u16string& text);

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};
