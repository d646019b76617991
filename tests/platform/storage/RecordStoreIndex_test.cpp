/*
 * Checks the byte form of a record store's index: the last record id, the number of ids and then
 * the ids, each a big-endian 32-bit word. encode and decode are compared with bytes written out by
 * hand, then decode is given damaged input.
 */
#include <gtest/gtest.h>

#include "platform/storage/RecordStoreIndex.h"

namespace {

TEST(RecordStoreIndex, EncodesBigEndianWords) {
    EXPECT_EQ(RecordStoreIndex::encode(1, {1}),
              (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
    // -2 is stored in two's complement as FF FF FF FE.
    EXPECT_EQ(RecordStoreIndex::encode(0x01020304, {-2, 7}),
              (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 7}));
    const std::vector<uint8_t> bytes = RecordStoreIndex::encode(9, {3, 1, 9});
    const RecordStoreIndex index = RecordStoreIndex::decode(bytes.data(), bytes.size());
    EXPECT_EQ(index.m_lastRecordId, 9);
    EXPECT_EQ(index.m_ids, (std::vector<int32_t>{3, 1, 9}));
    EXPECT_TRUE(index.m_problem.empty());
}

// decode keeps each whole word it could read and tells of the damage in m_problem. Cutting 2 of
// the 20 bytes loses only the third id. A count of 0x7FFFFFFF ends with the bytes, after one id. A
// last id of 2 beside an id of 7 is raised to 7.
TEST(RecordStoreIndex, DamagedIndexesAreToldAndKeepTheIdsRead) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t lastRecordId;
        std::vector<int32_t> ids;
    };
    const std::vector<uint8_t> whole = RecordStoreIndex::encode(3, {1, 2, 3});
    const Case cases[] = {
        {"empty", {}, 0, {}},
        {"half a last id", {0, 0, 5}, 0, {}},
        {"no count", {0, 0, 0, 5}, 5, {}},
        {"half a count", {0, 0, 0, 5, 0, 0, 1}, 5, {}},
        {"cut after two ids", std::vector<uint8_t>(whole.begin(), whole.end() - 2), 3, {1, 2}},
        {"count too large", {0, 0, 0, 1, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1}, 1, {1}},
        {"negative count", {0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF}, 4, {}},
        {"last id behind the ids", RecordStoreIndex::encode(2, {1, 7, 3}), 7, {1, 7, 3}},
        {"negative last id", RecordStoreIndex::encode(-712424683, {}), -712424683, {}},
        {"id below 1", RecordStoreIndex::encode(1, {0, 1}), 1, {0, 1}},
        {"an id twice", RecordStoreIndex::encode(2, {2, 2}), 2, {2, 2}},
        {"bytes after the ids", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordStoreIndex index = RecordStoreIndex::decode(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(index.m_lastRecordId, c.lastRecordId);
        EXPECT_EQ(index.m_ids, c.ids);
        EXPECT_FALSE(index.m_problem.empty());
    }
}

}  // namespace
