// Typed-array records read through the counted stream readers.
#include <gtest/gtest.h>

#include <vector>

#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/io/java_io_ByteArrayInputStream.h"
#include "tests/support/PackageFixture.h"
#include "tools/builders/TypedArrayWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

class TypedArrays : public PackageFixture {
protected:
    void SetUp() override { start(ArchiveBuilder()); }
    Object* read(const Bytes& record) {
        auto* in = ObjectRuntime::make<java_io_ByteArrayInputStream>(bytes(record));
        cGameStatics().streamBytesRead = 0;
        return cGame::readTypedArray(in);
    }
    // The elements of a byte, short or int array, widened.
    static std::vector<int32_t> values(Object* a) {
        std::vector<int32_t> out;
        // Null and an object array give an empty result, just like an array of length 0, so a test
        // has to check the pointer and the class for itself.
        if (a == nullptr) return out;
        Array* array = static_cast<Array*>(a);
        for (int32_t i = 0; i < array->m_length; i++) {
            if (a->m_classId == ClassId::ByteArray) out.push_back(Array::loadByte(array, i));
            if (a->m_classId == ClassId::ShortArray) out.push_back(Array::loadShort(array, i));
            if (a->m_classId == ClassId::IntArray) out.push_back(Array::loadIntOrReference(array, i));
        }
        return out;
    }
};

TEST_F(TypedArrays, KindsAndWidths) {
    struct Case {
        Bytes record;
        uint16_t classId;
        std::vector<int32_t> values;
    };
    // The low digit of the tag gives the element type (0 byte, 1 short, 2 int) and the high digit
    // the stored width (0 one byte, 1 two, 2 four). 0x21 and 0x10 show that the width is capped at
    // the element's own. In 0x12 the bytes 01 80 form 0x8001, low byte first, and widen to -32767.
    // The byte count must equal the record's size, which catches a wrong width even where the
    // values agree.
    const Case cases[] = {
        {{0x12, 3, 0x01, 0x80, 0xFF, 0x7F, 0x00, 0x80}, ClassId::IntArray, {-32767, 32767, -32768}},
        {{0x01, 1, 0xFE}, ClassId::ShortArray, {-2}},
        {{0x11, 1, 0xFE, 0xFF}, ClassId::ShortArray, {-2}},
        {{0x21, 1, 0xFE, 0xFF}, ClassId::ShortArray, {-2}},
        {{0x22, 2, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}, ClassId::IntArray,
         {0x12345678, -1}},
        {{0x02, 2, 0x80, 0x7F}, ClassId::IntArray, {-128, 127}},
        {{0x10, 2, 0x80, 0x7F}, ClassId::ByteArray, {-128, 127}},
        {{0x00, 0}, ClassId::ByteArray, {}},
    };
    for (const Case& c : cases) {
        Object* a = read(c.record);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->m_classId, c.classId);
        EXPECT_EQ(values(a), c.values);
        EXPECT_EQ(cGameStatics().streamBytesRead, static_cast<int32_t>(c.record.size()));
    }
    // Tag bit 0x08 makes the count two bytes long, low byte first: 00 01 is 256, more than a
    // single byte can hold.
    Bytes wide{0x08, 0x00, 0x01};
    wide.resize(3 + 256, 7);
    Object* a = read(wide);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(static_cast<Array*>(a)->m_length, 256);
}

TEST_F(TypedArrays, NestedRecords) {
    TypedArrayWriter w;
    w.objects(2).array(0, 0, {1, 2}).objects(1).array(2, 2, {-5});
    Object* a = read(w.bytes());
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->m_classId, ClassId::ObjectArray);
    ObjectArray* outer = static_cast<ObjectArray*>(a);
    ASSERT_EQ(outer->m_length, 2);
    EXPECT_EQ(values(Array::loadReference(outer, 0)), (std::vector<int32_t>{1, 2}));
    Object* inner = Array::loadReference(outer, 1);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(values(Array::loadReference(static_cast<ObjectArray*>(inner), 0)),
              (std::vector<int32_t>{-5}));
}

TEST_F(TypedArrays, EndOfStreamOrDeepNestingGivesNull) {
    const Bytes cases[] = {
        {},                          // no tag
        {0x12},                      // no count
        {0x12, 3, 0x01, 0x80},       // elements cut
        {0x00, 4, 1, 2},             // bytes cut
        {0xFF, 0xFF, 0xFF},          // 65535 nested records, none there
        {0x03, 2, 0x00, 1, 5},       // second nested record missing
    };
    // A cut gives null for the whole record and not a shortened array. In the last case the first
    // nested array, {5}, is complete, yet the outer record is dropped along with the missing
    // second one.
    for (const Bytes& record : cases) EXPECT_EQ(read(record), nullptr);
    // Seventeen levels of Object[1] around an empty byte[].
    Bytes deep;
    // The data is complete, so only the depth can be the reason for null: 16 object arrays around
    // the innermost array are accepted and 17 are not.
    for (int i = 0; i < 17; i++) deep.insert(deep.end(), {0x03, 1});
    deep.insert(deep.end(), {0x00, 0});
    EXPECT_EQ(read(deep), nullptr);
    // Sixteen levels are fine.
    Bytes ok;
    for (int i = 0; i < 16; i++) ok.insert(ok.end(), {0x03, 1});
    ok.insert(ok.end(), {0x00, 0});
    EXPECT_NE(read(ok), nullptr);
}

TEST_F(TypedArrays, EntriesPlainAndPacked) {
    // SetUp has started an empty archive, so it is stopped here before one with package 99 takes
    // its place. Entry 0 holds the record plain, entry 1 the same record packed, and entry 2
    // promises three two-byte values but has one byte.
    stop();
    TypedArrayWriter w;
    w.objects(2).array(1, 1, {300, -300}).array(2, 0, {-1});
    PackageBuilder package;
    package.add(0, w.bytes()).addPacked(0, w.bytes()).add(0, {0x12, 3, 1});
    startWith({{99, package}});
    cGameStatics().packageMode = 1;
    cGame::openPackage(literal(99), nullptr, 0);
    for (int n : {0, 1}) {
        Object* a = cGame::readTypedArrayEntry(n);
        // The record filled its entry: the position is at the next one.
        if (n == 0) {
            EXPECT_EQ(cGameStatics().packagePosition, cGameStatics().partOffsets->data()[1]);
        }
        ASSERT_NE(a, nullptr) << n;
        ObjectArray* outer = static_cast<ObjectArray*>(a);
        EXPECT_EQ(values(Array::loadReference(outer, 0)), (std::vector<int32_t>{300, -300}));
        EXPECT_EQ(values(Array::loadReference(outer, 1)), (std::vector<int32_t>{-1}));
    }
    // Cut by the end of the part.
    EXPECT_EQ(cGame::readTypedArrayEntry(2), nullptr);
}

}  // namespace

namespace {

TEST_F(TypedArrays, CountedReadersAreLittleEndianAndCountOnlyRealBytes) {
    auto* in = ObjectRuntime::make<java_io_ByteArrayInputStream>(
        bytes({0x34, 0x12, 0x78, 0x56, 0x34, 0x92, 0xCD, 0xAB}));
    cGameStatics().streamBytesRead = 0;
    // 34 12 gives 0x1234 and 78 56 34 92 gives 0x92345678, negative as an int32_t. The last two
    // bytes, CD AB, are filled up with two 0xFF, so the value alone does not tell the end of the
    // stream from real data.
    EXPECT_EQ(cGame::readStreamU16(in), 0x1234);
    EXPECT_EQ(cGame::readStreamU32(in), static_cast<int32_t>(0x92345678u));
    // Past the end a missing byte reads as -1, masked to 0xFF.
    EXPECT_EQ(cGame::readStreamU32(in), static_cast<int32_t>(0xFFFFABCDu));
    EXPECT_EQ(cGame::readStreamU16(in), 0xFFFF);
    EXPECT_EQ(cGame::readStreamByte(in), -1);
    EXPECT_EQ(cGameStatics().streamBytesRead, 8);
}

}  // namespace

namespace {

TEST_F(TypedArrays, NoiseEndsInARecordOrNull) {
    // A fixed non-zero seed gives the same noise on each run; from 0 this generator would only
    // yield zeros.
    uint32_t s = 7;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    for (int round = 0; round < 300; round++) {
        Bytes noise(1 + next() % 64);
        for (uint8_t& b : noise) b = static_cast<uint8_t>(next());
        auto* in = ObjectRuntime::make<java_io_ByteArrayInputStream>(bytes(noise));
        Object* record = cGame::readTypedArray(in);
        // The check runs one way only. Null without reaching the end is allowed, since noise can
        // also nest deeper than the limit.
        if (cGameStatics().streamAtEnd) {
            EXPECT_EQ(record, nullptr);
        }
    }
}

}  // namespace
