// The resource package reader over archive part files (mode 1) and over an
// in-memory package (mode 3).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/io/java_io_ByteArrayInputStream.h"
#include "tests/support/PackageFixture.h"
#include "tools/builders/PackageSamples.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Byte i is entry * 31 + i modulo 256, so entry 2 starts 62, 63, 64. Different entries start with
// different bytes, and a read from the wrong place shows up in the comparison.
Bytes payload(int entry, size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(entry * 31 + i);
    return b;
}

// A byte stream that records the length asked of each array read.
class CountingStream : public java_io_ByteArrayInputStream {
    MANAGED_CLASS(java_io_InputStream, ClassId::java_io_ByteArrayInputStream)
    using java_io_ByteArrayInputStream::java_io_ByteArrayInputStream;
    using java_io_ByteArrayInputStream::read;
    int32_t read(ByteArray* b, int32_t off, int32_t len) override {
        // The length is noted before the base class reads, so it is what the caller asked for, not
        // what the stream delivered.
        if (calls < 8) asked[calls] = len;
        calls++;
        return java_io_ByteArrayInputStream::read(b, off, len);
    }
    int32_t asked[8];
    int32_t calls;
};

class PackageReader : public PackageFixture {
protected:
    // Opens a package of literal 100 in the given mode: from the archive, or
    // from its part 0 bytes placed after a few leading bytes.
    void open(int mode, const PackageBuilder& package) {
        // Mode 1 finds the package in the archive by its name, so no array is passed.
        if (mode == 1) {
            startWith({{100, package}});
            cGameStatics().packageMode = 1;
            cGame::openPackage(literal(100), nullptr, 0);
        } else {
            start(ArchiveBuilder());
            // The package starts at offset 3, so a reader that ignored the start offset would take
            // the 0xEE bytes for the header. Only part 0 is in memory; entries of later parts
            // cannot be read this way.
            Bytes memory{0xEE, 0xEE, 0xEE};
            const Bytes part0 = package.buildParts()[0];
            memory.insert(memory.end(), part0.begin(), part0.end());
            cGameStatics().packageMode = 3;
            cGame::openPackage(literal(100), bytes(memory), 3);
        }
    }
    // Keeps an absent entry (null, so no value) apart from an empty one (an array of length 0).
    std::optional<Bytes> entry(int n) {
        ByteArray* data = cGame::readPackageEntry(n);
        if (data == nullptr) return std::nullopt;
        return bytesOf(data);
    }
};

TEST_F(PackageReader, PackageWrittenByteByByte) {
    // N 3, P 1, first {0}; offsets 22, 26, 26, 29 (absolute, after the
    // header and table); entries: type 5 + "abc", an empty one, type 126 + "xy".
    const Bytes file = {3, 0, 1, 0, 0, 0,  22, 0, 0, 0, 26, 0, 0,   0,   26,
                        0, 0, 0, 29, 0, 0, 0,  5, 'a', 'b', 'c', 126, 'x', 'y'};
    // The builder is checked against bytes laid out by hand, since the other tests take their
    // packages from it. Six header bytes and four offsets of 4 bytes make 22, where entry 0
    // starts; its type byte and three letters end at 26.
    ASSERT_EQ(PackageBuilder().add(5, {'a', 'b', 'c'}).addEmpty().add(126, {'x', 'y'}).buildParts(),
              std::vector<Bytes>{file});
    start(ArchiveBuilder().add(packageName(100), file));
    cGameStatics().packageMode = 1;
    cGame::openPackage(literal(100), nullptr, 0);
    EXPECT_EQ(cGameStatics().packageEntryCount, 3);
    EXPECT_EQ(cGameStatics().packagePartCount, 1);
    EXPECT_EQ(entry(0), (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(cGameStatics().entryType, 5);
    // A seek gives 0 for an empty entry just as for an absent one. Only the read tells them apart:
    // an empty array here, null there.
    EXPECT_EQ(cGame::seekPackageEntry(1), 0);
    EXPECT_EQ(cGameStatics().entryType, 5);  // kept: no type byte read
    EXPECT_EQ(entry(1), Bytes{});
    EXPECT_EQ(entry(2), (Bytes{'x', 'y'}));
    // 126 is still a plain type, while a type byte of 127 reads back as packed type 0 in
    // EntriesInBothModes; the border lies between the two.
    EXPECT_EQ(cGameStatics().entryType, 126);
    EXPECT_FALSE(cGameStatics().entryPacked);
    EXPECT_EQ(cGameStatics().packagePosition, 29);
}

TEST_F(PackageReader, EntriesInBothModes) {
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        PackageBuilder package;
        // Lengths run from 40 to 740 bytes, so passing over the larger entries takes more than one
        // fill of the 256-byte skip buffer.
        for (int i = 0; i < 8; i++) package.add(i, payload(i, 40 + 100 * i));
        package.addEmpty();
        package.addPacked(2, PackageSamples::textLike(3000));
        package.addRaw({127});  // packed type 0 without a payload: damaged
        package.addRaw({127, 93, 0, 0, 1});  // a payload shorter than its header
        package.add(11, payload(11, 30));
        open(mode, package);
        // Forward, backward within the part, the zero-length and the packed one.
        for (int n : {5, 3, 7, 0, 8, 9, 2, 9, 1}) {
            // The order matters: 5 to 3 goes back within the part, 3 to 7 passes over unread
            // entries, and 9 to 2 goes back after a packed entry.
            SCOPED_TRACE(n);
            const std::optional<Bytes> data = entry(n);
            ASSERT_TRUE(data);
            if (n < 8) {
                EXPECT_EQ(*data, payload(n, 40 + 100 * n));
            } else if (n == 8) {
                EXPECT_TRUE(data->empty());
            } else {
                EXPECT_EQ(*data, PackageSamples::textLike(3000));
                EXPECT_EQ(cGameStatics().entryType, 2);
                EXPECT_TRUE(cGameStatics().entryPacked);
            }
        }
        EXPECT_FALSE(entry(10));
        // The type byte of entry 10 was read, so unlike for an empty entry the type and packed
        // flag are set, but no payload bytes are left after it.
        EXPECT_EQ(cGame::seekPackageEntry(10), 0);
        EXPECT_TRUE(cGameStatics().entryPacked);
        EXPECT_EQ(cGameStatics().entryType, 0);
        // Neither the packed entries read above nor the refused one may leave a reference to the
        // decoder's working arrays.
        EXPECT_EQ(cGameStatics().lzmaOutput, nullptr);
        EXPECT_EQ(cGameStatics().lzmaInput, nullptr);
        EXPECT_EQ(cGameStatics().lzmaProbs, nullptr);
        // The entry after a payload that was never read is still found.
        EXPECT_FALSE(entry(11));
        // The two raw entries took indices 10 and 11, so the last one added is entry 12, although
        // its type and bytes were made with 11.
        EXPECT_EQ(entry(12), payload(11, 30));
        // open() starts the game anew on each pass, so it is stopped before the next mode.
        stop();
    }
}

TEST_F(PackageReader, PartsOpenByNameAndReadTheirOwnTables) {
    PackageBuilder package;
    for (int i = 0; i < 9; i++) package.add(i, payload(i, 10 + i));
    package.splitAt({3, 6});
    startWith({{100, package}});
    cGameStatics().packageMode = 1;
    cGame::openPackage(literal(100), nullptr, 0);
    // The split leaves entries 0 to 2, 3 to 5 and 6 to 8 in three parts. This order visits parts
    // 0, 2, 1, 2, 0, 2, 0, so parts are both skipped and returned to.
    for (int n : {1, 7, 4, 8, 0, 6, 2}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(entry(n), payload(n, 10 + n));
        EXPECT_EQ(cGameStatics().currentPart, n / 3);
        // Three entries need four offsets, the last one marking the end of the third entry.
        EXPECT_EQ(cGameStatics().partOffsets->m_length, 4);
    }
    // Back on part 0 the header was read again.
    EXPECT_EQ(cGameStatics().packageEntryCount, 9);
    EXPECT_EQ(cGameStatics().packagePartCount, 3);

    // A closed stream reopens lazily; the same name does not reopen.
    cGame::closeResourceStream();
    EXPECT_EQ(cGameStatics().packageStream, nullptr);
    // A new String with the same text counts as the same package: names are compared by content
    // here, not by identity as in isSpriteEntryNeeded.
    cGame::openPackage(ObjectRuntime::make<String>(literal(100)), nullptr, 0);
    EXPECT_EQ(cGameStatics().packageStream, nullptr);
    // This read opens the stream again, on part 1, which holds entries 3 to 5.
    EXPECT_EQ(entry(5), payload(5, 15));
    const int32_t position = cGameStatics().packagePosition;
    cGame::openPackage(literal(100), nullptr, 0);
    // Opening the package that is already open must not move the read position.
    EXPECT_EQ(cGameStatics().packagePosition, position);
    EXPECT_EQ(cGameStatics().currentPart, 1);
}

TEST_F(PackageReader, ReadFromNamedOrOpenPackage) {
    PackageBuilder a, b;
    a.add(1, {1, 2, 3}).add(2, {4});
    b.add(3, {9, 9});
    startWith({{100, a}, {101, b}});
    cGameStatics().packageMode = 1;
    cGame::openPackage(literal(100), nullptr, 0);
    // With a null name the entry comes from the open package, and its stream stays open.
    EXPECT_EQ(bytesOf(cGame::readPackageEntryFrom(nullptr, 1)), Bytes{4});
    EXPECT_NE(cGameStatics().packageStream, nullptr);
    EXPECT_EQ(bytesOf(cGame::readPackageEntryFrom(literal(101), 0)), (Bytes{9, 9}));
    // With a name the stream is closed after the read, but the name stays set, so the package
    // counts as the current one.
    EXPECT_EQ(cGameStatics().packageStream, nullptr);
    EXPECT_EQ(cGameStatics().packageName, literal(101));
}

TEST_F(PackageReader, SkipsReadThroughOneBufferOf256) {
    start(ArchiveBuilder());
    struct Case {
        int32_t count;
        std::vector<int32_t> reads;
    };
    const Case cases[] = {{1, {1}}, {256, {256}}, {257, {256, 1}}, {512, {256, 256}},
                          {513, {256, 256, 1}}};
    for (const Case& c : cases) {
        // 2000 bytes are more than the longest skip of 513, so no read comes back short and the
        // lengths asked follow from the count alone.
        CountingStream* stream = ObjectRuntime::make<CountingStream>(bytes(Bytes(2000)));
        cGameStatics().packageMode = 1;
        // The stream is set directly, without openPackage, so no header or table read is among the
        // recorded calls.
        cGameStatics().packageStream = stream;
        cGameStatics().packagePosition = 0;
        cGame::skipPackageBytes(c.count);
        EXPECT_EQ(std::vector<int32_t>(stream->asked, stream->asked + stream->calls), c.reads);
        EXPECT_EQ(cGameStatics().packagePosition, c.count);
        EXPECT_EQ(stream->m_pos, c.count);
    }
    // The buffer keeps its full size even though the last read of the last case asked for a single
    // byte.
    EXPECT_EQ(cGameStatics().skipBuffer->m_length, 256);
}

TEST_F(PackageReader, StringTable) {
    // A count, then for each string its length in bytes and its UTF-8 text. The third has three
    // bytes but two characters, as C3 A9 is one.
    const Bytes table = {3, 2, 'h', 'i', 0, 3, 0xC3, 0xA9, '!'};
    start(ArchiveBuilder().add(u"strings", table).add(u"cut", Bytes{3, 1, 'a', 4, 'b'}));
    cGameStatics().packageMode = 1;
    cGame::loadStringTable(StorageFixture::string(u"strings"));
    EXPECT_EQ(text(cGame::getPackageEntryString(0)), u"hi");
    EXPECT_EQ(text(cGame::getPackageEntryString(1)), u"");
    EXPECT_EQ(text(cGame::getPackageEntryString(2)), u"\u00E9!");
    // An index outside the table, above or below, gives literal 9 itself; the comparison is by
    // pointer.
    EXPECT_EQ(cGame::getPackageEntryString(3), literal(9));
    EXPECT_EQ(cGame::getPackageEntryString(-1), literal(9));
    // Loaded once.
    cGame::loadStringTable(StorageFixture::string(u"cut"));
    EXPECT_EQ(text(cGame::getPackageEntryString(0)), u"hi");
    // The table is read only while packageEntries is null, so clearing it makes the next call load
    // the other file.
    cGameStatics().packageEntries = nullptr;
    cGame::loadStringTable(StorageFixture::string(u"cut"));
    EXPECT_EQ(text(cGame::getPackageEntryString(0)), u"a");
    // The second string announces four bytes but only one follows. The strings before the cut stay
    // usable and this one gives the literal.
    EXPECT_EQ(cGame::getPackageEntryString(1), literal(9));
}

// Damage: every case leaves the named entries absent (null, seek 0) or cut
// (null: the part ends inside them) and the others readable; nothing reads
// outside an array or through a null stream.
TEST_F(PackageReader, DamagedPackagesGiveAbsentEntries) {
    // Six plain entries of 20 bytes in one part. Six header bytes and seven offsets put entry 0 at
    // 34, and with its type byte each entry takes 21 bytes: 34, 55, 76, 97 and so on.
    auto good = [] {
        PackageBuilder p;
        for (int i = 0; i < 6; i++) p.add(i, payload(i, 20));
        return p;
    };
    struct Case {
        const char* what;
        PackageBuilder package;
        std::vector<int> absentEntries;
        std::vector<int> presentEntries;
        // Entries whose start is found but whose end lies past the file. The read gives null, but
        // nothing is claimed about the seek.
        std::vector<int> cutEntries = {};
    };
    std::vector<Case> cases;
    cases.push_back({"index outside", good(), {-1, 6, 32767, -32768}, {0, 5}});
    cases.push_back({"no parts", good().setPartCount(0), {0, 3}, {}});
    cases.push_back({"first entry not 0", good().setFirstEntries({1}), {0, 1}, {}});
    // 40000 fits an unsigned 16-bit field but would be -25536 in a signed one.
    cases.push_back({"count above 32767", good().setCount(40000), {0}, {}});
    cases.push_back({"first entries decrease", good().splitAt({4, 2}), {0, 5}, {}});
    cases.push_back({"first entry past N", good().setFirstEntries({0, 9}).setPartCount(2), {0}, {}});
    // Offset 2 is 76, so 40 for offset 3 goes backwards. One bad offset makes the whole part
    // unusable: entry 0 is absent too, although its own bounds are intact.
    cases.push_back({"offsets decrease", good().setOffset(0, 3, 40), {0, 4}, {}});
    cases.push_back({"offset inside the tables", good().setOffset(0, 0, 8), {0, 5}, {}});
    // Offset 6 is the end of entry 5, so only that entry is cut and the earlier ones stay
    // readable.
    cases.push_back({"entry past the file", good().setOffset(0, 6, 100000), {}, {0, 4}, {5}});
    // Offset 5 ends entry 4 and starts entry 5. At 99990 it stays below the end of 100000, so the
    // order holds; entry 4 is cut and entry 5 starts past the file.
    cases.push_back({"offset past the file", good().setOffset(0, 5, 99990).setOffset(0, 6, 100000),
                     {5}, {0, 3}, {4}});
    for (int mode : {1, 3}) {
        for (Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
            open(mode, c.package);
            for (int n : c.absentEntries) {
                EXPECT_FALSE(entry(n)) << n;
                EXPECT_EQ(cGame::seekPackageEntry(n), 0) << n;
                EXPECT_EQ(cGame::readTypedArrayEntry(n), nullptr) << n;
            }
            for (int n : c.cutEntries) EXPECT_FALSE(entry(n)) << n;
            for (int n : c.presentEntries) EXPECT_EQ(entry(n), payload(n, 20)) << n;
            stop();
        }
    }
}

TEST_F(PackageReader, MissingPackageOrPartHasNoEntries) {
    PackageBuilder package;
    for (int i = 0; i < 4; i++) package.add(i, payload(i, 5));
    package.splitAt({2});
    // Entries 0 and 1 are in part 0, entries 2 and 3 in part 1.
    const std::vector<Bytes> parts = package.buildParts();
    // Part 1 is not in the archive; package 101 not at all.
    start(ArchiveBuilder().add(packageName(100), parts[0]));
    cGameStatics().packageMode = 1;
    cGame::openPackage(literal(100), nullptr, 0);
    EXPECT_EQ(entry(1), payload(1, 5));
    EXPECT_FALSE(entry(2));
    EXPECT_FALSE(entry(3));
    // Failing to open part 1 must not spoil the package: going back to part 0 still works.
    EXPECT_EQ(entry(0), payload(0, 5));
    EXPECT_EQ(cGame::readPackageEntryFrom(literal(101), 0), nullptr);
    // The null name now means package 101, which the call before made current, so this is null as
    // well.
    EXPECT_EQ(cGame::readPackageEntryFrom(nullptr, 0), nullptr);
}

TEST_F(PackageReader, EntryCutShortByTheEndOfTheBytes) {
    // Mode 3: the skip past the array's end makes no progress and stops.
    PackageBuilder package;
    package.add(1, payload(1, 50)).add(2, payload(2, 50));
    start(ArchiveBuilder());
    Bytes part0 = package.buildParts()[0];
    // The part is 120 bytes: 18 of header and table, then two entries of 51. Cut to 60, it ends
    // inside entry 0, which needs bytes up to 69, and before entry 1 starts.
    part0.resize(part0.size() - 60);
    cGameStatics().packageMode = 3;
    cGame::openPackage(literal(100), bytes(part0), 0);
    EXPECT_FALSE(entry(0));
    EXPECT_FALSE(entry(1));
    // After both failures the call still answers the length asked for, 4.
    EXPECT_EQ(cGame::readPackageBytes(bytes(Bytes(4)), 0, 4), 4);
}

TEST_F(PackageReader, DamagedCorpusNeverCrashes) {
    PackageBuilder package;
    for (int i = 0; i < 12; i++) {
        if (i % 3 == 0) {
            package.addPacked(i, PackageSamples::textLike(200 + 50 * i, i));
        } else {
            package.add(i, payload(i, 30 + i));
        }
    }
    package.splitAt({4, 8});
    const std::vector<Bytes> clean = package.buildParts();
    // A xorshift generator with a fixed seed, so each run sees the same damage and a failing round
    // can be repeated.
    uint32_t s = 99;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    for (int round = 0; round < 30; round++) {
        std::vector<Bytes> parts = clean;
        for (Bytes& part : parts) {
            const int flips = 1 + static_cast<int>(next() % 6);
            for (int i = 0; i < flips; i++) {
                // Mostly the tables, where damage matters most.
                const size_t range = next() % 2 ? std::min<size_t>(part.size(), 64) : part.size();
                part[next() % range] = static_cast<uint8_t>(next());
            }
            // Cutting comes after the flips, because it may leave a part with no bytes at all and
            // the flips take a remainder by its size.
            if (next() % 4 == 0) part.resize(next() % part.size());
        }
        ArchiveBuilder archive;
        archive.add(packageName(100), parts[0]);
        // Part 0 goes by the plain package name; later parts add an underscore and their number.
        archive.add(packageName(100) + u"_1", parts[1]);
        archive.add(packageName(100) + u"_2", parts[2]);
        start(archive);
        // Odd rounds read the archive parts, even rounds the damaged part 0 from memory.
        cGameStatics().packageMode = round % 2 ? 1 : 3;
        cGame::openPackage(literal(100), round % 2 ? nullptr : bytes(parts[0]), 0);
        for (int i = 0; i < 20; i++) {
            // Gives -2 to 13, so indices on both sides of the valid 0 to 11 are tried. The results
            // are not checked, as damage may change any of them.
            const int n = static_cast<int>(next() % 16) - 2;
            cGame::readPackageEntry(n);
            if (i % 5 == 0) cGame::readTypedArrayEntry(n);
        }
        stop();
    }
}

}  // namespace

namespace {

// Counts occurrences of the text, so two on the same line count as two.
int countLines(const std::string& log, const std::string& what) {
    int n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) n++;
    return n;
}

TEST_F(PackageReader, DamageIsLoggedOncePerPackage) {
    PackageBuilder package;
    for (int i = 0; i < 4; i++) package.add(i, payload(i, 8));
    package.splitAt({2}).setOffset(0, 1, 2);
    startWith({{100, package}, {101, PackageBuilder().add(1, {1})}});
    cGameStatics().packageMode = 1;
    // Capturing starts before the package is opened, so a message logged while opening is counted
    // too.
    testing::internal::CaptureStdout();
    cGame::openPackage(literal(100), nullptr, 0);
    // Part 0 is damaged; going to part 1 and back re-reads the same package.
    for (int n : {0, 1, 2, 0, 9, -1, 3, 1}) cGame::readPackageEntry(n);
    cGame::openPackage(literal(101), nullptr, 0);
    cGame::readPackageEntry(5);
    cGame::readPackageEntry(6);
    const std::string log = testing::internal::GetCapturedStdout();
    // One message for each package: 100 reports once in spite of its bad table, the changes of
    // part and the indices 9 and -1, and 101 once for two indices past its only entry.
    EXPECT_EQ(countLines(log, "package:"), 2) << log;
}

}  // namespace

namespace {

TEST_F(PackageReader, SpriteEntryDecisions) {
    start(ArchiveBuilder());
    // Entries not loaded, by package literal and saved level (3 = any other).
    struct Skip {
        int package;
        int level;
        std::vector<int> entries;
    };
    // Each row names the entries left out. For package 105, level 0 skips 1 and 3, level 1 skips 0
    // and 2, and other levels skip all four.
    const Skip skips[] = {
        {100, 0, {6, 7, 8, 9, 10}}, {100, 1, {6, 9}}, {100, 2, {8, 10}}, {100, 3, {6, 7, 8, 9, 10}},
        {101, 0, {10}}, {101, 1, {10}}, {101, 2, {}}, {101, 3, {10}},
        {104, 0, {4}}, {104, 1, {4}}, {104, 2, {}}, {104, 3, {4}},
        {105, 0, {1, 3}}, {105, 1, {0, 2}}, {105, 2, {0, 1, 2, 3}}, {105, 3, {0, 1, 2, 3}},
        {102, 0, {}}, {103, 1, {}}, {97, 2, {}},
    };
    for (const Skip& s : skips) {
        for (int i = 0; i < 16; i++) {
            const bool skipped = std::find(s.entries.begin(), s.entries.end(), i) != s.entries.end();
            // Every index from 0 to 15 is asked, so an entry missing from a row is checked as
            // needed, not passed over.
            EXPECT_EQ(cGame::isSpriteEntryNeeded(literal(s.package), s.level, i), !skipped)
                << s.package << " level " << s.level << " entry " << i;
        }
    }
    // Identity with the literal, not equal text.
    EXPECT_TRUE(cGame::isSpriteEntryNeeded(ObjectRuntime::make<String>(literal(100)), 0, 6));

    struct Cache {
        int package;
        std::vector<int> entries;  // of 0..15
    };
    // The rows list the cached entries, the opposite sense of the skip table. Package 97 has no
    // exceptions and caches all sixteen.
    const Cache caches[] = {
        {100, {4, 9, 12, 13, 14, 15}}, {101, {11, 12, 13, 14, 15}},
        {102, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {103, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}, {104, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {105, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {97, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Cache& c : caches) {
        for (int i = 0; i < 16; i++) {
            const bool cached = std::find(c.entries.begin(), c.entries.end(), i) != c.entries.end();
            EXPECT_EQ(cGame::shouldCacheSpriteImages(literal(c.package), i), cached)
                << c.package << " entry " << i;
            // Takes no package, so the answer is the same on every pass of the outer loop.
            EXPECT_TRUE(cGame::shouldFreeSpriteData(i));
        }
    }
}

}  // namespace
