// The index file of a record store: last record id, record count, then the
// record ids, each a big-endian signed 32-bit number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class RecordStoreIndex {
public:
    static std::vector<uint8_t> encode(int32_t lastRecordId, const std::vector<int32_t>& ids);
    // A damaged or short file keeps the ids read before the damage, and the
    // last id is raised to the largest id read, so that a new record never
    // takes an id that is already in use. An id below 1, an id twice, a
    // negative last id or bytes after the ids also count as damage.
    static RecordStoreIndex decode(const uint8_t* data, size_t size);

    int32_t m_lastRecordId = 0;
    std::vector<int32_t> m_ids;
    // What was wrong, empty for a whole index.
    std::string m_problem;
};
