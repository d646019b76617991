/*
 * Turns a store's last id and id list into the bytes of its index file and back. encode lays down
 * the two header numbers and then the ids, and decode reads them in the same order. decode does
 * not fail outright: it returns what it could read, with a fault described in m_problem, and
 * leaves it to the caller to judge from that text whether to believe the ids.
 */
#include "platform/storage/RecordStoreIndex.h"

#include "platform/storage/BigEndianReader.h"

#include <set>

namespace {
void appendInt(std::vector<uint8_t>& out, int32_t value) {
    // The shifts work on the unsigned value, so a negative number gives its two's complement
    // bytes; 258 goes out as 00 00 01 02.
    const uint32_t u = static_cast<uint32_t>(value);
    out.push_back(static_cast<uint8_t>(u >> 24));
    out.push_back(static_cast<uint8_t>(u >> 16));
    out.push_back(static_cast<uint8_t>(u >> 8));
    out.push_back(static_cast<uint8_t>(u));
}
}  // namespace

std::vector<uint8_t> RecordStoreIndex::encode(int32_t lastRecordId,
                                              const std::vector<int32_t>& ids) {
    std::vector<uint8_t> out;
    out.reserve(8 + 4 * ids.size());
    appendInt(out, lastRecordId);
    appendInt(out, static_cast<int32_t>(ids.size()));
    for (int32_t id : ids) appendInt(out, id);
    return out;
}

RecordStoreIndex RecordStoreIndex::decode(const uint8_t* data, size_t size) {
    RecordStoreIndex index;
    BigEndianReader reader(data, size);
    int32_t count = 0;
    // A last id read before the damage stays, so that no id below it is
    // handed out again.
    if (!reader.readInt(index.m_lastRecordId)) {
        index.m_lastRecordId = 0;
        index.m_problem = "index shorter than its header";
        return index;
    }
    if (!reader.readInt(count)) {
        index.m_problem = "index ends before the record count";
        return index;
    }
    // Keeps the first fault only; running out of ids and a negative count overwrite it.
    auto note = [&index](const std::string& problem) {
        if (index.m_problem.empty()) index.m_problem = problem;
    };
    if (index.m_lastRecordId < 0) note("negative last record id");
    std::set<int32_t> seen;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id;
        if (!reader.readInt(id)) {
            index.m_problem =
                "index ends at id " + std::to_string(i) + " of " + std::to_string(count);
            break;
        }
        index.m_ids.push_back(id);
        if (id <= 0) note("record id " + std::to_string(id) + " below 1");
        if (!seen.insert(id).second) note("record id " + std::to_string(id) + " twice");
        // With a stored last id of 3 and the ids 1, 2, 5, the last id ends as 5 and the index
        // counts as damaged.
        if (id > index.m_lastRecordId) {
            note("id above the last record id");
            index.m_lastRecordId = id;
        }
    }
    if (count < 0) index.m_problem = "negative record count";
    // After an early stop the position says nothing about extra bytes, so this is checked only
    // while no fault is noted.
    if (index.m_problem.empty() && reader.position() != size) note("bytes after the last id");
    return index;
}
