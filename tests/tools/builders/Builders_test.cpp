// The data builders against bytes written once by java.io.DataOutputStream
// (tools/StorageFixtures.java).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tools/builders/ArchiveBuilder.h"
#include "tools/builders/LiteralPoolBuilder.h"

namespace {

// A file that can't be opened gives an empty vector, not an error, so each test asserts that its
// fixture is non-empty before comparing. Binary mode keeps the bytes free of line-end translation.
std::vector<uint8_t> fixture(const char* name) {
    std::ifstream file(std::string(IRONFALL_TEST_DATA) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Keep in step with tools/StorageFixtures.java.
const std::u16string kPool[] = {
    u"",           std::u16string(1, u'\0'),
    u"\u00e9",     u"\u20ac",
    u"A",          std::u16string(u"mixed \u00e9\u20ac") + u'\0' + u" end",
    u"\U0001F600", std::u16string(300, u'x'),
};

// Adds the strings in table order; the comparison is byte for byte, so reordering the table breaks
// both tests.
LiteralPoolBuilder pool() {
    LiteralPoolBuilder builder;
    for (const std::u16string& s : kPool) builder.add(s);
    return builder;
}

TEST(Builders, LiteralPoolMatchesDataOutputStream) {
    const std::vector<uint8_t> expected = fixture("storage_pool.bin");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(pool().build(), expected);
}

TEST(Builders, ArchiveMatchesDataOutputStream) {
    const std::vector<uint8_t> expected = fixture("storage_archive.bin");
    ASSERT_FALSE(expected.empty());
    std::vector<uint8_t> ten;
    for (uint8_t i = 0; i < 10; ++i) ten.push_back(i);
    ArchiveBuilder archive;
    // The whole built pool is nested as the first entry's content. The fourth name is joined from
    // pieces because a plain literal would end at its embedded zero; the last entry has neither
    // name nor content.
    archive.add(u"constants.bin", pool().build())
        .add(u"app.jad", std::string("MIDlet-Name: Ironfall\r\nMIDlet-Vendor: Pebblark\n"))
        .add(u"Menu.png", ten)
        .add(std::u16string(u"\u00e9\u20ac") + u'\0' + u".txt", std::string("x"))
        .add(u"", std::string());
    EXPECT_EQ(archive.build(), expected);
}

}  // namespace
