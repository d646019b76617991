// Unpacking packed entries through the game's statics: python3-made
// fixtures, damaged payloads, and packed entries inside packages.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/io/java_io_ByteArrayInputStream.h"
#include "tests/support/PackageFixture.h"
#include "tools/builders/PackageSamples.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The whole file as bytes. A file that cannot be opened gives an empty vector instead of an error,
// which the size check in PythonFixtures catches for the packed side.
Bytes fixture(const std::string& name) {
    std::ifstream in(std::string(IRONFALL_TEST_DATA) + "/lzma/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PackedEntries : public PackageFixture {
protected:
    void SetUp() override { start(ArchiveBuilder()); }
    // decompressPackageEntry over the payload; the output when it unpacked.
    std::optional<Bytes> unpack(const Bytes& payload, int32_t length = -1) {
        auto* in = ObjectRuntime::make<java_io_ByteArrayInputStream>(bytes(payload));
        // A negative length stands for the payload's own size; a larger one claims more bytes than
        // the stream holds.
        const int32_t n = length < 0 ? static_cast<int32_t>(payload.size()) : length;
        const bool ok = cGame::decompressPackageEntry(in, n);
        // The result comes back through a static, which is cleared here so that the next call
        // cannot pick up this output.
        ByteArray* out = cGameStatics().lzmaOutput;
        cGameStatics().lzmaOutput = nullptr;
        // Checked before looking at ok, because the working buffers must be released after a
        // failed unpack as well.
        EXPECT_EQ(cGameStatics().lzmaInput, nullptr);
        EXPECT_EQ(cGameStatics().lzmaProbs, nullptr);
        if (!ok) {
            EXPECT_EQ(out, nullptr);
            return std::nullopt;
        }
        return bytesOf(out);
    }
};

TEST_F(PackedEntries, PythonFixtures) {
    for (const char* name : {"text", "runs", "one", "empty", "wide"}) {
        SCOPED_TRACE(name);
        const Bytes packed = fixture(std::string(name) + ".lzma");
        // The header alone takes 13 bytes: one of properties, four of dictionary size, eight of
        // unpacked size.
        ASSERT_GT(packed.size(), 13u);
        const std::optional<Bytes> out = unpack(packed);
        ASSERT_TRUE(out);
        EXPECT_EQ(*out, fixture(std::string(name) + ".raw"));
    }
    // The empty one still took its five code bytes.
    unpack(fixture("empty.lzma"));
    // 13 header bytes and the 5 that start the range decoder make 18, read even though no output
    // follows.
    EXPECT_EQ(cGameStatics().lzmaInputPos, 18);
}

TEST_F(PackedEntries, DamagedPayloadsGiveNoEntry) {
    const Bytes good = fixture("text.lzma");
    Bytes props = good;
    // The property byte is (pb * 5 + lp) * 9 + lc, at most (4 * 5 + 4) * 9 + 8 = 224, so 225 is
    // the first value out of range.
    props[0] = 225;
    Bytes huge = good;
    huge[8] = 0x80;  // S = 2^31 + ...
    Bytes noRoom = good;
    // Bytes 5 to 8 are the size's low half, lowest byte first, giving at least 0x7FFFFFFF here:
    // still positive as an int32_t, unlike huge.
    noRoom[5] = noRoom[6] = noRoom[7] = 0xFF, noRoom[8] = 0x7F;  // more than any heap
    // Ends inside the compressed data, while tiny is one byte short of a header.
    const Bytes cut(good.begin(), good.begin() + 40);
    const Bytes tiny(good.begin(), good.begin() + 12);
    for (const Bytes& damaged : {props, huge, noRoom, cut, tiny}) EXPECT_FALSE(unpack(damaged));
    // The stream ends before the length the entry claims.
    EXPECT_FALSE(unpack(good, static_cast<int32_t>(good.size()) + 10));
}

TEST_F(PackedEntries, PackedEntriesOfEverySetting) {
    PackageBuilder package;
    const Bytes data = PackageSamples::textLike(2000);
    // The pairs with lc + lp <= 4 number 5 + 4 + 3 + 2 + 1 = 15, the count the reading loop below
    // relies on. The last setting follows their sum, so it takes each value from 0 to 4.
    for (int lc = 0; lc <= 4; lc++) {
        for (int lp = 0; lc + lp <= 4; lp++) package.addPacked(lc, data, lc, lp, (lc + lp) % 5);
    }
    // SetUp already started an empty archive; it has to end before one holding the package can
    // start. The package's key, 120, must match the literal opened below.
    stop();
    startWith({{120, package}});
    cGameStatics().packageMode = 1;
    cGame::openPackage(literal(120), nullptr, 0);
    for (int n = 0; n < 15; n++) {
        ByteArray* out = cGame::readPackageEntry(n);
        ASSERT_NE(out, nullptr) << n;
        EXPECT_EQ(bytesOf(out), data) << n;
    }
}

}  // namespace
