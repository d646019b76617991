// Builds a string-literal pool byte for byte: a 32-bit count, then per string
// its readUTF form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LiteralPoolBuilder {
public:
    LiteralPoolBuilder& add(const std::u16string& text);
    // Makes literal n hold text, filling the literals before it with "".
    LiteralPoolBuilder& set(int n, const std::u16string& text);
    // Writes this count instead of the number of strings.
    LiteralPoolBuilder& setCount(int32_t count);

    std::vector<uint8_t> build() const;

private:
    std::vector<std::u16string> m_strings;
    std::optional<int32_t> m_count;
};
