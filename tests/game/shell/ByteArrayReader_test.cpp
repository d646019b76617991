/*
 * Checks how big-endian values, flags and ISO-8859-1 text are read from a byte array, and what a
 * read past its end gives. A helper copies a vector into a runtime byte array and wraps a reader
 * around it. The reads in a test share the reader's position, so their order matters: each
 * expectation depends on the bytes taken before it.
 */
#include "game/shell/ByteArrayReader.h"

#include <gtest/gtest.h>

#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include <cstring>

#include "tests/support/StorageFixture.h"

namespace {

class ByteArrayReaderTest : public StorageFixture {
protected:
    void SetUp() override { start(); }
    ByteArrayReader* reader(const std::vector<uint8_t>& data) {
        ByteArray* a = ObjectRuntime::newByteArray(static_cast<int32_t>(data.size()));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!data.empty()) std::memcpy(a->data(), data.data(), data.size());
        return ObjectRuntime::make<ByteArrayReader>(a);
    }
};

TEST_F(ByteArrayReaderTest, Reads) {
    ByteArrayReader* r = reader({0xFF, 0xFE, 0x01, 0x00, 0x80, 0x80, 0x07, 0x00, 'a', 0xE9});
    EXPECT_EQ(r->length->data()[0], 10);
    EXPECT_EQ(r->readShort(), -2);
    EXPECT_EQ(r->readShort(), 256);
    EXPECT_EQ(r->readByte(), -128);
    EXPECT_EQ(r->readUnsignedByte(), 128);
    EXPECT_TRUE(r->readBoolean());
    EXPECT_FALSE(r->readBoolean());
    EXPECT_EQ(text(r->readString(0)), u"");
    EXPECT_EQ(r->position, 8);
    EXPECT_EQ(text(r->readString(2)), u"a\u00E9");  // ISO-8859-1
    EXPECT_EQ(r->position, 10);
    EXPECT_FALSE(r->overrun);
}

TEST_F(ByteArrayReaderTest, PastTheEndReadsZeroAndFlagsTheOverrun) {
    ByteArrayReader* r = reader({0x12, 0x34, 'x', 'y'});
    // One byte is left here. The short still moves the position by its full two bytes, 3 to 5, and
    // the three single-byte reads then take it to 8.
    r->position = 3;
    EXPECT_EQ(r->readShort(), 0);  // one byte there is not a short
    EXPECT_EQ(r->position, 5);
    EXPECT_TRUE(r->overrun);
    EXPECT_EQ(r->readByte(), 0);
    EXPECT_EQ(r->readUnsignedByte(), 0);
    EXPECT_FALSE(r->readBoolean());
    EXPECT_EQ(r->position, 8);

    r = reader({'a', 'b', 'c'});
    r->position = 1;
    EXPECT_EQ(text(r->readString(5)), u"bc");
    EXPECT_EQ(r->position, 6);
    EXPECT_TRUE(r->overrun);
    EXPECT_EQ(text(r->readString(2)), u"");

    r = reader({'a'});
    // A negative length gives an empty string and leaves the position alone, but still counts as
    // an overrun.
    EXPECT_EQ(text(r->readString(-1)), u"");
    EXPECT_EQ(r->position, 0);
    EXPECT_TRUE(r->overrun);

    r = reader({});
    EXPECT_EQ(r->readShort(), 0);
    EXPECT_TRUE(r->overrun);
}

}  // namespace
