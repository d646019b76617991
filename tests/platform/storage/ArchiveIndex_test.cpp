/*
 * Checks reading an archive's index and looking names up in it. The builder lays out a big-endian
 * 16-bit record count, then for each record a 16-bit name length, the name, a 32-bit offset and a
 * 32-bit size, and the contents after all records. Tests change or cut these bytes, read them
 * through a reader and compare the entries, the stated count and the problem text. find gives an
 * entry's position in the index, or -1.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/storage/ArchiveIndex.h"
#include "platform/storage/BigEndianReader.h"
#include "tools/builders/ArchiveBuilder.h"

namespace {

// A negative fileLength stands for the size of the bytes. Passing another length lets a test cut
// the index while the entries are still measured against the full file.
ArchiveIndex indexOf(const std::vector<uint8_t>& bytes, int64_t fileLength = -1) {
    BigEndianReader reader(bytes.data(), bytes.size());
    return ArchiveIndex::read(reader,
                              fileLength >= 0 ? fileLength : static_cast<int64_t>(bytes.size()));
}

int find(const ArchiveIndex& index, const std::u16string& name) {
    return index.find(name.data(), name.size());
}

TEST(ArchiveIndex, ReadsEveryRecord) {
    const std::vector<uint8_t> bytes = ArchiveBuilder()
                                           .add(u"constants.bin", std::string("pool"))
                                           .add(u"Menu.png", std::string("png!!"))
                                           .build();
    const ArchiveIndex index = indexOf(bytes);
    ASSERT_EQ(index.m_count, 2);
    ASSERT_EQ(index.m_entries.size(), 2u);
    EXPECT_TRUE(index.m_problem.empty());
    EXPECT_EQ(index.m_entries[1].name, u"Menu.png");
    EXPECT_EQ(index.m_entries[1].size, 5);
    const int32_t offset = index.m_entries[1].offset;
    // Offsets count from the start of the file, not from the end of the index.
    EXPECT_EQ(std::string(bytes.begin() + offset, bytes.begin() + offset + 5), "png!!");
}

TEST(ArchiveIndex, NamesMatchWithoutCaseAndOneLeadingSlash) {
    const ArchiveIndex index = indexOf(ArchiveBuilder()
                                           .add(u"constants.bin", std::string("a"))
                                           .add(u"Menu.png", std::string("b"))
                                           .add(u"\u00e9t\u00e9", std::string("c"))
                                           .build());
    struct Case {
        std::u16string name;
        int expected;
    };
    for (const Case& c :
         {Case{u"/constants.bin", 0}, Case{u"constants.bin", 0}, Case{u"/CONSTANTS.BIN", 0},
          Case{u"//constants.bin", -1}, Case{u"/menu.png", 1}, Case{u"/menu.pn", -1},
          Case{u"menu.pngx", -1}, Case{u"\u00e9T\u00e9", 2}, Case{u"\u00c9t\u00e9", -1},
          Case{u"", -1}, Case{u"/", -1}}) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        EXPECT_EQ(find(index, c.name), c.expected);
    }
}

TEST(ArchiveIndex, FirstMatchWins) {
    // The two names differ only in case, so both fit the lookup and the order in the file decides.
    const ArchiveIndex index = indexOf(
        ArchiveBuilder().add(u"a.bin", std::string("1")).add(u"A.BIN", std::string("2")).build());
    EXPECT_EQ(find(index, u"/a.bin"), 0);
}

// Records read in full before the damage stay usable, and the damaged one is dropped whole.
// m_count keeps the number the file states, even 32767 with one record present, but a negative one
// becomes 0; loops over the entries therefore need m_entries.size().
TEST(ArchiveIndex, DamagedIndexesKeepWhatWasRead) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t entries;
        int32_t count;
    };
    const std::vector<uint8_t> whole =
        ArchiveBuilder().add(u"one", std::string("1")).add(u"two", std::string("2")).build();
    std::vector<uint8_t> badName = whole;
    // 2 bytes of count, then the first record with 2 of name length, 3 of name and 8 of offset and
    // size, then the 2-byte length of the second name: index 17.
    badName[2 + 2 + 3 + 8 + 2] = 0xFF;  // first byte of the second name
    const Case cases[] = {
        {"empty file", {}, 0, 0},
        {"half a count", {0x00}, 0, 0},
        {"negative count", ArchiveBuilder().add(u"one", std::string("1")).setCount(-1).build(), 0,
         0},
        {"count beyond the records",
         ArchiveBuilder().add(u"one", std::string("1")).setCount(32767).build(), 1, 32767},
        {"cut inside the second name",
         std::vector<uint8_t>(whole.begin(), whole.begin() + 2 + 13 + 3), 1, 2},
        {"cut inside the second size",
         std::vector<uint8_t>(whole.begin(), whole.begin() + 2 + 13 + 2 + 3 + 6), 1, 2},
        {"bad encoding in the second name", badName, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index is damaged; the file is as long as the whole one.
        const ArchiveIndex index = indexOf(c.bytes, static_cast<int64_t>(whole.size()));
        EXPECT_EQ(index.m_entries.size(), c.entries);
        EXPECT_EQ(index.m_count, c.count);
        EXPECT_FALSE(index.m_problem.empty());
        EXPECT_EQ(find(index, u"two"), -1);
        EXPECT_EQ(find(index, u"one"), c.entries > 0 ? 0 : -1);
    }
}

// Entries that cannot be used keep their place in m_entries, so the positions of the others do not
// shift; only find passes them over. For "wraps", offset plus size is 4294967294, which in 32 bits
// would turn into -2 and seem to lie inside the file.
TEST(ArchiveIndex, EntriesPastTheEndAreCutOrNeverMatch) {
    const std::vector<uint8_t> bytes = ArchiveBuilder()
                                           .addRaw(u"negative.offset", -1, 1)
                                           .addRaw(u"negative.size", 0, -1)
                                           .addRaw(u"runs.past", 5, 100000)
                                           .addRaw(u"wraps", 0x7FFFFFFF, 0x7FFFFFFF)
                                           .addRaw(u"ends.at.end", 0, 0)
                                           .addRaw(u"starts.past", 0, 0)
                                           .build();
    // The file is as long as the index; "starts.past" then begins one byte
    // after its end, and an entry at the very end is empty but found.
    std::vector<uint8_t> patched = bytes;
    const int64_t length = static_cast<int64_t>(bytes.size());
    // addRaw adds no contents, so the file ends with the last record's 4-byte offset and 4-byte
    // size.
    const size_t lastOffset = bytes.size() - 8;
    // Writes the offset with its highest byte first: the shifts are 24, 16, 8 and 0.
    for (int k = 0; k < 4; ++k)
        patched[lastOffset + k] = static_cast<uint8_t>((length + 1) >> (24 - 8 * k));
    const ArchiveIndex index = indexOf(patched);
    ASSERT_EQ(index.m_entries.size(), 6u);
    for (const char16_t* name : {u"negative.offset", u"negative.size", u"wraps", u"starts.past"}) {
        EXPECT_EQ(find(index, name), -1);
    }
    ASSERT_EQ(find(index, u"runs.past"), 2);
    // 100000 bytes from offset 5 are cut to those that remain.
    EXPECT_EQ(index.m_entries[2].size, length - 5);
    EXPECT_EQ(find(index, u"ends.at.end"), 4);
    EXPECT_FALSE(index.m_problem.empty());

    // Starting exactly at the end: found, and empty.
    std::vector<uint8_t> atEnd = bytes;
    for (int k = 0; k < 4; ++k)
        atEnd[lastOffset + k] = static_cast<uint8_t>(length >> (24 - 8 * k));
    // Gives the entry a size of 9, so that the 0 expected below comes from cutting and not from
    // the record.
    for (int k = 0; k < 4; ++k) atEnd[lastOffset + 4 + k] = k == 3 ? 9 : 0;
    const ArchiveIndex end = indexOf(atEnd);
    ASSERT_EQ(find(end, u"starts.past"), 5);
    EXPECT_EQ(end.m_entries[5].size, 0);
}

TEST(ArchiveIndex, ReadsFromAFileAsFromBytes) {
    const std::vector<uint8_t> bytes = ArchiveBuilder().add(u"x", std::string("data")).build();
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    // The writes left the position at the end, where the reader would find nothing.
    rewind(file);
    BigEndianReader reader(file);
    const ArchiveIndex index = ArchiveIndex::read(reader, static_cast<int64_t>(bytes.size()));
    // Closed before the lookup: the index holds its names itself and no longer needs the file.
    fclose(file);
    ASSERT_EQ(index.m_entries.size(), 1u);
    EXPECT_EQ(find(index, u"/X"), 0);
}

}  // namespace
