// The index at the start of the resource archive: a signed 16-bit count, then
// per entry a modified-UTF-8 name, a 32-bit offset and a 32-bit size, all
// big-endian. A damaged index keeps the entries read before the damage; an
// entry that runs past the end of the file is cut at the end, and one that
// starts past it (or has a negative offset or size) is kept but never matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BigEndianReader;

class ArchiveIndex {
public:
    struct Entry {
        std::u16string name;
        int32_t offset;
        int32_t size;
        bool usable;  // read whole, starting inside the file; size cut at its end
    };

    // Reads the index from the reader's position; fileLength is the archive's
    // length in bytes.
    static ArchiveIndex read(BigEndianReader& reader, int64_t fileLength);

    // Whether a requested name finds a stored one: ASCII letters without case,
    // other characters exactly, one leading '/' of the request ignored.
    template <class Stored, class Requested>
    static bool matches(const Stored* stored, size_t storedLength, const Requested* requested,
                        size_t requestedLength) {
        const size_t skip = (requestedLength > 0 && requested[0] == '/') ? 1 : 0;
        if (storedLength != requestedLength - skip) return false;
        for (size_t i = 0; i < storedLength; ++i) {
            if (lowerAscii(stored[i]) != lowerAscii(requested[i + skip])) return false;
        }
        return true;
    }
    // Index of the first usable entry the name matches, or -1.
    int find(const char16_t* name, size_t length) const;

    static uint32_t lowerAscii(uint32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

    // The count the file gives; 0 when it is negative or missing.
    int32_t m_count = 0;
    // The entries read, at most m_count of them.
    std::vector<Entry> m_entries;
    // What was wrong, empty for a whole index.
    std::string m_problem;
};
