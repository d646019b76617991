// The text package and text lookup: decoding, the cache and formatText.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/io/java_io_ByteArrayInputStream.h"
#include "tests/support/PackageFixture.h"
#include "tests/support/RuntimeChecks.h"
#include "tools/builders/TextPackageBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds small text packages in memory, loads them through the archive or parses them from a
// stream, and checks what getText returns. Lookups go to the raw data block after parseTextPackage
// and to the string cache after cacheAllTexts or loadTextPackage, and both ways must agree. The
// texts live in the game's statics, so a test that parses a second package frees the cache first.
// Decoding and placeholder formatting are checked directly on their own inputs.
class Texts : public PackageFixture {
protected:
    void SetUp() override { start(ArchiveBuilder()); }
    // SetUp has already started the fixture, so this stops it before starting again with the new
    // archive. That also lets one test load several packages in turn.
    void load(const TextPackageBuilder& texts, bool packed) {
        stop();
        PackageBuilder package;
        if (packed) {
            package.addPacked(0, texts.build());
        } else {
            package.add(0, texts.build());
        }
        package.add(1, {1, 2, 3});
        // The key 117 has to match the literal passed to loadTextPackage below. The texts are
        // entry 0; entry 1 is three bytes that do not belong to them.
        startWith({{117, package}});
        cGame::loadTextPackage(literal(117), 0);
    }
    // decodeUTF8 answers bad input with the literal 9 object itself, so the test is by pointer. It
    // is shown as <9> to let one table hold both outcomes.
    std::u16string decode(const Bytes& b) {
        String* s = cGame::decodeUTF8(bytes(b), 0, static_cast<int32_t>(b.size()));
        return s == literal(9) ? u"<9>" : text(s);
    }
    // Slot i holds values[i], so %s0 in a text finds the first value.
    static ObjectArray* args(const std::vector<std::u16string>& values) {
        ObjectArray* a = ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(values.size()));
        for (size_t i = 0; i < values.size(); i++) {
            Array::storeReference(a, static_cast<int32_t>(i), string(values[i]));
        }
        return a;
    }
};

TEST_F(Texts, LoadPlainAndPackedIntoTheCache) {
    for (bool packed : {false, true}) {
        load(TextPackageBuilder().add("Start").add("").add("Caf\xC3\xA9").add("x"), packed);
        const cGame_Statics& s = cGameStatics();
        EXPECT_EQ(s.textCount, 4);
        // The raw block and its offsets are dropped once the cache is filled, so the lookups below
        // can only be served by textCache.
        EXPECT_EQ(s.textData, nullptr);
        EXPECT_EQ(s.textOffsets, nullptr);
        ASSERT_NE(s.textCache, nullptr);
        EXPECT_EQ(text(cGame::getText(0)), u"Start");
        // An empty text comes back as null, not as an empty string, though it still counts among
        // the four.
        EXPECT_EQ(cGame::getText(1), nullptr);
        EXPECT_EQ(text(cGame::getText(2)), u"Caf\u00E9");
        // 4 equals the count and is the first index past the end.
        EXPECT_EQ(cGame::getText(4), nullptr);
        EXPECT_EQ(cGame::getText(-1), nullptr);
        EXPECT_EQ(s.packageStream, nullptr);
    }
    cGame::freeTextCache();
    EXPECT_EQ(cGameStatics().textCache, nullptr);
    EXPECT_EQ(cGameStatics().textCount, 0);
    // The count went to 0 with the cache, so a lookup after freeing gives null.
    EXPECT_EQ(cGame::getText(0), nullptr);
}

TEST_F(Texts, ParseAndRawLookupEqualTheCache) {
    const TextPackageBuilder builder =
        TextPackageBuilder().add("one").add("").add("\xE2\x82\xAC 5").add("\x80").add("last");
    const Bytes raw = builder.build();
    auto* in = ObjectRuntime::make<java_io_ByteArrayInputStream>(bytes(raw));
    // The result is the number of bytes read, here the whole package.
    EXPECT_EQ(cGame::parseTextPackage(in), static_cast<int32_t>(raw.size()));
    std::vector<String*> direct;
    // No cache exists yet, so these strings are decoded from the raw block and kept for comparison
    // with the cached ones.
    for (int i = 0; i < 5; i++) direct.push_back(cGame::getText(i));
    // The lone byte 0x80 cannot be decoded, and only this text suffers: its neighbours stay
    // readable.
    EXPECT_EQ(direct[3], literal(9));
    cGame::cacheAllTexts();
    for (int i = 0; i < 5; i++) {
        String* cached = cGame::getText(i);
        // Text 1 is empty and must be null both ways. The others are compared by content, since
        // the two lookups need not give the same object.
        if (direct[i] == nullptr) {
            EXPECT_EQ(cached, nullptr);
        } else {
            EXPECT_TRUE(cached->equals(direct[i])) << i;
        }
    }

    // n = 0: the offsets are {0} and the data block empty.
    cGame::freeTextCache();
    in = ObjectRuntime::make<java_io_ByteArrayInputStream>(bytes(TextPackageBuilder().build()));
    // A package without texts is 4 bytes long, and its offsets array still has one element.
    EXPECT_EQ(cGame::parseTextPackage(in), 4);
    ASSERT_NE(cGameStatics().textOffsets, nullptr);
    EXPECT_EQ(cGameStatics().textOffsets->m_length, 1);
    EXPECT_EQ(cGameStatics().textData->m_length, 0);
}

TEST_F(Texts, CountsAndOffsetsOutsideTheEntryGiveNullTexts) {
    // A count that cannot fit: no texts at all.
    load(TextPackageBuilder().add("a").add("b").setCount(0x40000000), false);
    // The count is not cut down to the two texts that are there; the whole package counts as
    // empty.
    EXPECT_EQ(cGameStatics().textCount, 0);
    EXPECT_EQ(cGame::getText(0), nullptr);
    // An end offset past the data: those texts only.
    load(TextPackageBuilder().add("aa").add("bb").add("cc").setEndOffset(1, 1000), false);
    // The ends are 2, 1000 and 6 over six bytes: text 0 is 0..2, text 1 would run from 2 to 1000,
    // and text 2 would start at 1000.
    EXPECT_EQ(text(cGame::getText(0)), u"aa");
    EXPECT_EQ(cGame::getText(1), nullptr);
    EXPECT_EQ(cGame::getText(2), nullptr);  // starts past the data
    // Decreasing offsets: ends 5, 4, 6.
    load(TextPackageBuilder().add("aa").add("bb").add("cc").setEndOffset(0, 5), false);
    // Text 0 covers 0..5 of aabbcc, text 1 would run from 5 back to 4 and is null, and text 2
    // covers 4..6.
    EXPECT_EQ(text(cGame::getText(0)), u"aabbc");
    EXPECT_EQ(cGame::getText(1), nullptr);
    EXPECT_EQ(text(cGame::getText(2)), u"cc");
    // The package is not there.
    stop();
    start(ArchiveBuilder());
    cGame::loadTextPackage(literal(117), 0);
    EXPECT_EQ(cGame::getText(0), nullptr);
}

// A painter asks for its texts every frame: one outside the package is
// logged once, then counted.
TEST_F(Texts, ATextOutsideThePackageIsLoggedOnceThenCounted) {
    load(TextPackageBuilder().add("a"), false);
    std::string log;
    // The index alternates between 7 and -1, so both sides of the range fall under the same
    // message.
    for (int i = 0; i < 100; ++i)
        log += logOf([i] { EXPECT_EQ(cGame::getText(i % 2 == 0 ? 7 : -1), nullptr); });
    size_t lines = 0;
    // Each search starts one past the last hit, so that every occurrence is counted once.
    for (size_t at = log.find("outside 0..0"); at != std::string::npos;
         at = log.find("outside 0..0", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_NE(log.find("text outside the package at game/render/cGame_textsLookup.cpp:"),
              std::string::npos)
        << log;
    // The total takes in the call that was logged and both indices.
    EXPECT_NE(log.find(": 100 times"), std::string::npos) << log;
}

TEST_F(Texts, DecodesUtf8WithBytesUnsigned) {
    struct Case {
        Bytes bytes;
        std::u16string text;
    };
    // 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9. When the third byte of a 0xE2 sequence is absent or
    // no continuation, the first two are decoded as a pair: (2 << 6) | 2 = 0x82, and a following x
    // is kept. Any other stray or cut sequence here turns the whole text into literal 9, even with
    // good letters around it.
    const Case cases[] = {
        {{'A', 'z'}, u"Az"},
        {{0xC3, 0xA9}, u"\u00E9"},
        {{0xE2, 0x82, 0xAC}, u"\u20AC"},
        {{0xE2, 0x82, 'x'}, std::u16string(1, char16_t(((0xE2 & 0x1F) << 6) | 0x02)) + u"x"},
        {{0x80}, u"<9>"},
        {{'a', 0x80, 'b'}, u"<9>"},
        {{0xC3}, u"<9>"},
        {{0xE2, 0x82}, std::u16string(1, char16_t(((0xE2 & 0x1F) << 6) | 0x02))},
        {{0xC3, 'a'}, u"<9>"},
        {{}, u""},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.text);
}

TEST_F(Texts, ValidBmpUtf8DecodesAsTheStringClassDoes) {
    std::string all;
    // Every seventh code point from 1 samples the one-, two- and three-byte forms in one long
    // string.
    for (uint32_t c = 1; c < 0x10000; c += 7) {
        // Surrogates have no valid UTF-8 form of their own.
        if (c >= 0xD800 && c < 0xE000) continue;
        if (c < 0x80) {
            all += static_cast<char>(c);
        } else if (c < 0x800) {
            all += static_cast<char>(0xC0 | (c >> 6));
            all += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            all += static_cast<char>(0xE0 | (c >> 12));
            all += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            all += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    const Bytes b(all.begin(), all.end());
    ByteArray* array = bytes(b);
    String* ours = cGame::decodeUTF8(array, 0, static_cast<int32_t>(b.size()));
    String* theirs = ObjectRuntime::make<String>(array, literal(56));
    // Checked first, so that refused input is not reported as a mere difference in text.
    ASSERT_NE(ours, literal(9));
    EXPECT_TRUE(ours->equals(theirs));
}

TEST_F(Texts, FormatText) {
    String* plain = string(u"no placeholder");
    // Compared by pointer: a text without placeholders comes back as the same object.
    EXPECT_EQ(cGame::formatText(plain, args({u"x"})), plain);
    struct Case {
        std::u16string text;
        std::u16string result;
    };
    // A placeholder is %s and a single digit, so %s12 is argument 1 followed by a plain 2, giving
    // y2. In %%s0 the first percent sign is copied and the rest replaced, giving %x.
    const Case cases[] = {
        {u"%s0", u"x"},
        {u"a %s0 b %s1!", u"a x b y!"},
        {u"%sa%", u"%sa%"},
        {u"%s12", u"y2"},
        {u"100%", u"100%"},
        {u"%s", u"%s"},
        {u"%s5 left", u"%s5 left"},  // no such argument: as written
        {u"<%s2>", u"<%s2>"},        // the first index past the arguments
        {u"%%s0", u"%x"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(text(cGame::formatText(string(c.text), args({u"x", u"y"}))) == c.result);
    }
    ObjectArray* withNull = args({u"x"});
    // A null argument is written out as the word null.
    Array::storeReference(withNull, 0, nullptr);
    EXPECT_EQ(text(cGame::formatText(string(u"<%s0>"), withNull)), u"<null>");
}

}  // namespace
