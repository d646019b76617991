// The entry decoder on its own, against liblzma on the same streams.
#include "game/shell/LzmaDecoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tools/builders/PackageBuilder.h"
#include "tools/builders/PackageSamples.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One run's outcome. decode() clears the decoder's array pointers before handing it back, so only
// its plain fields, such as outPos and failed, may be looked at afterwards; the decoded bytes are
// in output.
struct Decoded {
    bool ok;
    Bytes output;
    int32_t inputPos;
    LzmaDecoder decoder;
};

// What the game's entry unpacking does, over plain vectors.
std::optional<Decoded> decode(const Bytes& payload) {
    int32_t lc, lp, pb;
    uint32_t size;
    const int32_t length = static_cast<int32_t>(payload.size());
    // An empty result means the header alone was refused. Damage found later comes back as a value
    // with ok false, and the tests below rely on telling the two apart.
    if (!LzmaDecoder::readHeader(payload.data(), length, lc, lp, pb, size)) return std::nullopt;
    Bytes input(payload);
    // The array is one byte longer than the inputLength set below, because the decoder may step
    // one past the payload, as the trimmed stream test shows.
    input.push_back(0);
    std::vector<uint16_t> probs(LzmaDecoder::probabilityCount(lc, lp));
    Decoded d{false, Bytes(size), 0, {}};
    d.decoder.input = input.data();
    d.decoder.inputLength = length;
    d.decoder.probs = probs.data();
    d.decoder.probCount = static_cast<int32_t>(probs.size());
    d.decoder.output = d.output.data();
    d.decoder.size = size;
    // The first argument is the table size in bytes, two for each 16-bit probability: 7990 entries
    // give 15980. probCount above is the same size in entries.
    d.ok = d.decoder.lzmaDecode(static_cast<int32_t>(2 * probs.size()), lc, lp, pb);
    d.inputPos = d.decoder.inputPos;
    // input and probs end with this function, so the decoder handed back must not keep pointers to
    // them.
    d.decoder.input = nullptr;
    d.decoder.probs = nullptr;
    d.decoder.output = nullptr;
    return d;
}

void expectRoundTrip(const Bytes& data, int lc, int lp, int pb) {
    const Bytes stream = PackageBuilder::lzmaPack(data, lc, lp, pb);
    const std::optional<Decoded> ours = decode(stream);
    ASSERT_TRUE(ours);
    EXPECT_TRUE(ours->ok);
    EXPECT_TRUE(ours->output == data) << "lc " << lc << " lp " << lp << " pb " << pb;
    const std::optional<Bytes> theirs = PackageBuilder::lzmaUnpack(stream);
    ASSERT_TRUE(theirs);
    EXPECT_TRUE(*theirs == ours->output);
}

TEST(LzmaDecoder, EveryLiteralAndPositionSetting) {
    const Bytes kinds[] = {PackageSamples::random(3000), PackageSamples::textLike(20000),
                           PackageSamples::runHeavy(20000)};
    // liblzma takes lc + lp up to 4, which leaves 15 pairs; with five values of pb and three kinds
    // of data that makes 225 round trips.
    for (int lc = 0; lc <= 4; lc++) {
        for (int lp = 0; lc + lp <= 4; lp++) {
            for (int pb = 0; pb <= 4; pb++) {
                for (const Bytes& data : kinds) expectRoundTrip(data, lc, lp, pb);
            }
        }
    }
}

TEST(LzmaDecoder, SizesUpToOneMebibyte) {
    for (size_t n : {size_t{0}, size_t{1}, size_t{2}, size_t{4097}, size_t{1} << 20}) {
        expectRoundTrip(PackageSamples::random(n), 3, 0, 2);
        expectRoundTrip(PackageSamples::textLike(n), 3, 0, 2);
        expectRoundTrip(PackageSamples::runHeavy(n), 3, 0, 2);
    }
}

TEST(LzmaDecoder, EmptyOutputStillTakesTheFiveCodeBytes) {
    const std::optional<Decoded> d = decode(PackageBuilder::lzmaPack({}));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->ok);
    // The range coder loads five bytes before the first symbol, so they are used up even when the
    // size is 0.
    EXPECT_EQ(d->inputPos, LzmaDecoder::kHeaderSize + 5);
}

TEST(LzmaDecoder, SmallerSizeCutsTheMatch) {
    // One literal, then a single long match of the same byte.
    Bytes data(2000, 'a');
    data[0] = 'b';
    Bytes stream = PackageBuilder::lzmaPack(data);
    for (uint32_t cut : {2u, 3u, 700u, 1999u}) {
        // Only the size field changes, little-endian from byte 5: 700 goes in as BC 02 00 00. The
        // code bytes still describe 2000 bytes, so decoding must stop at the size and clip a match
        // that runs over it.
        for (int i = 0; i < 4; i++) stream[5 + i] = static_cast<uint8_t>(cut >> (8 * i));
        const std::optional<Decoded> d = decode(stream);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->ok);
        EXPECT_EQ(d->decoder.outPos, cut);
        EXPECT_TRUE(d->output == Bytes(data.begin(), data.begin() + cut)) << cut;
    }
}

TEST(LzmaDecoder, SizeIsTheUnsignedLowHalfAndTheOtherFieldsAreIgnored) {
    const Bytes data = PackageSamples::textLike(5000);
    Bytes stream = PackageBuilder::lzmaPack(data);
    // Bytes 1 to 4 hold the dictionary size and 9 to 12 the upper half of the 64-bit size; neither
    // may influence the output.
    for (int i : {1, 2, 3, 4, 9, 10, 11, 12}) stream[i] = 0xA5;
    const std::optional<Decoded> d = decode(stream);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->output == data);

    // As a signed number this size would be negative. unpackedSize still reports it, while
    // readHeader refuses the same size in DamageStopsTheDecoding.
    const uint8_t big[13] = {93, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x80};
    EXPECT_EQ(LzmaDecoder::unpackedSize(big), 0x80000000u);
}

TEST(LzmaDecoder, PropertiesAndTableSizes) {
    struct Case {
        int32_t d, lc, lp, pb, count;
    };
    // The byte is (pb * 5 + lp) * 9 + lc, so 93 is (2 * 5 + 0) * 9 + 3. The count is 1846 + (768
    // << (lc + lp)), for 93 1846 + 6144 = 7990.
    const Case cases[] = {{93, 3, 0, 2, 7990}, {0, 0, 0, 0, 2614}, {224, 8, 4, 4, 1846 + (768 << 12)},
                          {44, 8, 4, 0, 1846 + (768 << 12)}, {45, 0, 0, 1, 2614}};
    for (const Case& c : cases) {
        int32_t lc, lp, pb;
        ASSERT_TRUE(LzmaDecoder::splitProperties(c.d, lc, lp, pb));
        EXPECT_EQ(lc, c.lc);
        EXPECT_EQ(lp, c.lp);
        EXPECT_EQ(pb, c.pb);
        EXPECT_EQ(LzmaDecoder::probabilityCount(lc, lp), c.count) << c.d;
    }
    int32_t lc, lp, pb;
    // There are 9 * 5 * 5 = 225 combinations, so 224 is the last valid byte.
    EXPECT_FALSE(LzmaDecoder::splitProperties(225, lc, lp, pb));
    EXPECT_FALSE(LzmaDecoder::splitProperties(255, lc, lp, pb));
}

TEST(LzmaDecoder, TrimmedStreamReadsTheExtraByte) {
    // The encoder's flush leaves bytes the decoder does not need; trimmed off,
    // the last normalisation reads the extra 0xFF past the payload.
    bool sawExtra = false;
    for (uint32_t seed = 1; seed <= 8 && !sawExtra; seed++) {
        const Bytes data = PackageSamples::textLike(3000, seed);
        const Bytes full = PackageBuilder::lzmaPack(data);
        for (size_t trim = 1; trim < 12; trim++) {
            const Bytes cut(full.begin(), full.end() - static_cast<std::ptrdiff_t>(trim));
            const std::optional<Decoded> d = decode(cut);
            ASSERT_TRUE(d);
            // Once the output is wrong, trimming more cannot help, so the next seed is tried.
            // Whether the extra byte still gives the right output depends on the data.
            if (!d->ok || d->output != data) break;
            if (d->inputPos == static_cast<int32_t>(cut.size()) + 1) sawExtra = true;
        }
    }
    EXPECT_TRUE(sawExtra);
}

TEST(LzmaDecoder, DamageStopsTheDecoding) {
    int32_t lc, lp, pb;
    uint32_t size;
    // Three headers are refused before any decoding: one byte short of 13, a properties byte of
    // 225, and a size with its top bit set.
    const Bytes shortPayload(12, 0);
    EXPECT_FALSE(LzmaDecoder::readHeader(shortPayload.data(), 12, lc, lp, pb, size));
    Bytes header{225, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(LzmaDecoder::readHeader(header.data(), 13, lc, lp, pb, size));
    header = {93, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0};
    EXPECT_FALSE(LzmaDecoder::readHeader(header.data(), 13, lc, lp, pb, size));

    // A payload that ends long before its size: input runs out.
    const Bytes data = PackageSamples::textLike(4000);
    const Bytes stream = PackageBuilder::lzmaPack(data);
    const Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(stream.size() / 2));
    std::optional<Decoded> d = decode(cut);
    // The header survived the cut, so there is a result; the failure shows only in ok and failed.
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->ok);
    EXPECT_TRUE(d->decoder.failed);

    // Code bytes of all ones: the first symbol is a match with nothing before it.
    Bytes ones{93, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0};
    ones.insert(ones.end(), 64, 0xFF);
    d = decode(ones);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->ok);
    EXPECT_LE(d->decoder.outPos, 100u);
}

TEST(LzmaDecoder, CorruptCorpusNeverRunsOutsideTheArrays) {
    // Flipped bytes, cut streams and noise; run under the sanitizers this
    // shows every read and write stays inside input, output and table.
    const Bytes data = PackageSamples::textLike(6000);
    const Bytes stream = PackageBuilder::lzmaPack(data);
    uint32_t s = 12345;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    int failures = 0;
    for (int round = 0; round < 400; round++) {
        Bytes damaged = stream;
        const int flips = 1 + static_cast<int>(next() % 4);
        for (int i = 0; i < flips; i++) {
            // Flips start after the header, so its properties and size stay valid and the damage
            // reaches the decoding loop.
            const size_t at = LzmaDecoder::kHeaderSize + next() % (damaged.size() - 13);
            damaged[at] = static_cast<uint8_t>(next());
        }
        if (round % 3 == 0) damaged.resize(13 + next() % (damaged.size() - 13));
        if (round % 7 == 0) damaged = PackageSamples::random(13 + next() % 500, round);
        if (round % 7 == 0) damaged[0] = static_cast<uint8_t>(next() % 225);
        // Noise needs a usable header: a properties byte below 225, and size bytes that give 4096
        // to 4351.
        if (round % 7 == 0) damaged[5] = static_cast<uint8_t>(next()), damaged[6] = 0x10, damaged[7] = 0, damaged[8] = 0;
        const std::optional<Decoded> d = decode(damaged);
        // A damaged stream may still decode to its full size with wrong bytes, as this format has
        // no checksum. Such rounds and refused headers are not counted.
        if (d && !d->ok) failures++;
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
