// Builds a resource archive byte for byte: the index (16-bit count, then per
// entry name, offset and size), then the entries' data in the order added.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ArchiveBuilder {
public:
    ArchiveBuilder& add(const std::u16string& name, const std::vector<uint8_t>& data);
    ArchiveBuilder& add(const std::u16string& name, const std::string& data);
    // An index record whose offset and size are given as they are, with no
    // data of its own (for damaged indexes).
    ArchiveBuilder& addRaw(const std::u16string& name, int32_t offset, int32_t size);
    // Writes this count instead of the number of entries.
    ArchiveBuilder& setCount(int count);

    std::vector<uint8_t> build() const;
    // Writes build() to a host file; false when it cannot.
    bool writeTo(const std::string& hostPath) const;

private:
    struct Entry {
        std::u16string name;
        std::vector<uint8_t> data;
        bool raw;
        int32_t offset;
        int32_t size;
    };
    std::vector<Entry> m_entries;
    std::optional<int> m_count;
};

// Writes bytes to a host file, making its folders; false when it cannot.
bool writeHostFile(const std::string& hostPath, const std::vector<uint8_t>& bytes);
