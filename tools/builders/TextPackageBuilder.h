// Builds a text package (little-endian): the count n, n end offsets relative
// to the data block, then the texts back to back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TextPackageBuilder {
public:
    using Bytes = std::vector<uint8_t>;

    TextPackageBuilder& add(const std::string& utf8);
    TextPackageBuilder& addBytes(const Bytes& text);
    // Damage: this count, or this end offset of text i, is written instead.
    TextPackageBuilder& setCount(uint32_t n);
    TextPackageBuilder& setEndOffset(int i, uint32_t value);

    Bytes build() const;

private:
    std::vector<Bytes> m_texts;
    std::optional<uint32_t> m_count;
    std::vector<std::pair<int, uint32_t>> m_offsetPatches;
};
