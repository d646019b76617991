// The module's pack: the container, the field readers, the staged loader
// and damaged packs.
#include <fstream>
#include <iterator>

#include "tests/game/promo/PromoFixture.h"
#include "tests/support/RuntimeChecks.h"

namespace {

using namespace promo;

// Tests the reading of the pack from its raw offsets up to a complete staged load. The low-level
// tests call loadPackIndex before readPackEntry, or hand a byte array to the field readers, which
// share one read position in the IMarquee statics. The staged tests go through initModule and
// enter, then run one load step with each update. Damaged packs are made by replacing offsets,
// cutting the file or flipping bits, and the reader is expected to answer with absent or empty
// values.
class MarqueePack : public PromoFixture {
protected:
    // An absent entry comes back as empty bytes too; tests that must tell the two apart call
    // readPackEntry themselves.
    Bytes entryBytes(int k) {
        ByteArray* bytes = IMarquee::readPackEntry(k);
        if (bytes == nullptr) return {};
        return Bytes(bytes->data(), bytes->data() + bytes->m_length);
    }
    ByteArray* managed(const Bytes& bytes) {
        ByteArray* a = ObjectRuntime::newByteArray(static_cast<int32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(a->data()));
        return a;
    }
};

// A file that can't be opened gives empty bytes, so a comparison with a built pack fails instead
// of passing unnoticed.
Bytes fixture(const char* name) {
    std::ifstream in(std::string(IRONFALL_TEST_DATA) + "/promo/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The same content as the python script writes from the pack's tables.
PromoPackBuilder scriptPack(bool large) {
    // The fixture files hold exactly this content, so a change here needs the same change in the
    // script's output. The x of glyph 66 is 300 in the large pack because that does not fit in one
    // byte; the normal pack stays at 200.
    PromoPackBuilder pack;
    pack.languages({"en", "fr"}).games({"g1", "g2"}).list(0, {"a", "b"}).list(1, {"c"});
    pack.version(large ? "1.1L" : "1.0").texts({{"Alpha", "", "G\xC3\xA4mma"}, {"Un"}});
    const std::string png = "\x89PNG font";
    pack.font(Bytes(png.begin(), png.end()), 66, {{65, 1, 2, 3, 4}, {66, large ? 300 : 200, 7, 5, 6}}, large);
    for (int k = 3; k < 9; ++k) pack.images(k, {{uint8_t(k), 0}, {uint8_t(k), 1}});
    return pack;
}

// The other tests trust the builder for the format. Comparing it with the script's files keeps a
// mistake shared by builder and reader from passing.
TEST(PromoPackBuilder, WritesThePackAsTheScriptDoes) {
    EXPECT_EQ(scriptPack(false).build(), fixture("pack_normal.bin"));
    EXPECT_EQ(scriptPack(true).build(), fixture("pack_large.bin"));
}

TEST_F(MarqueePack, EntriesAreRangesOfTheDataArea) {
    PromoPackBuilder pack = scriptPack(false);
    startWith(pack.build());
    ASSERT_TRUE(IMarquee::loadPackIndex());
    // Entry k lies between offsets k and k + 1, so ten offsets bound the nine entries 0 to 8.
    EXPECT_EQ(IMarqueeStatics().packOffsetCount, 10);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(entryBytes(k), pack.entry(k)) << k;
    // Outside the index.
    EXPECT_EQ(IMarquee::readPackEntry(9), nullptr);
    EXPECT_EQ(IMarquee::readPackEntry(-1), nullptr);
}

TEST_F(MarqueePack, OffsetsCountFromTheEndOfTheIndex) {
    // Eleven offsets: entry 3 starts at 2 + 44 + 500 = 546.
    Bytes data(600, 0);
    data[500] = 0xAB;
    data[501] = 0xCD;
    PromoPackBuilder pack;
    // The raw offsets replace those the builder would write. Entry 3 covers 500 to 502, which are
    // the two marked bytes.
    pack.entryCount(1).rawEntry(0, data).rawOffsets({0, 0, 0, 500, 502, 502, 502, 502, 502, 502, 600});
    const Bytes file = pack.build();
    ASSERT_EQ(file[546], 0xAB);
    startWith(file);
    ASSERT_TRUE(IMarquee::loadPackIndex());
    EXPECT_EQ(entryBytes(3), (Bytes{0xAB, 0xCD}));
    // Equal offsets: absent, entry 0 too.
    EXPECT_EQ(IMarquee::readPackEntry(0), nullptr);
    EXPECT_EQ(IMarquee::readPackEntry(4), nullptr);
    // The last entry runs from 502 to 600, hence 98 bytes.
    EXPECT_EQ(entryBytes(9).size(), 98u);
}

TEST_F(MarqueePack, DamagedIndexesAndRanges) {
    struct Case {
        const char* what;
        std::vector<uint32_t> offsets;
        int dataBytes;
        bool indexLoads;
        std::vector<int> present;  // entries that read
    };
    // A bad range costs only its own entry, not the index. In the reversed case entry 0 is 0 to 8
    // and entry 2 is 4 to 8, while entry 1 would run from 8 back to 4. An end of 100 lies past the
    // 8 data bytes, and 0x80000000 would be negative as a signed 32-bit number. Fewer than two
    // offsets bound no entry at all.
    const Case cases[] = {
        {"no offsets", {}, 0, true, {}},
        {"one offset", {0}, 8, true, {}},
        {"reversed range", {0, 8, 4, 8}, 8, true, {0, 2}},
        {"range past the pack", {0, 4, 100}, 8, true, {0}},
        {"offset above 2^31", {0, 4, 0x80000000u}, 8, true, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PromoPackBuilder pack;
        pack.entryCount(1).rawEntry(0, Bytes(c.dataBytes, 7)).rawOffsets(c.offsets);
        startWith(pack.build());
        EXPECT_EQ(IMarquee::loadPackIndex(), c.indexLoads);
        for (int k = 0; k < 4; ++k) {
            const bool expected = std::find(c.present.begin(), c.present.end(), k) != c.present.end();
            EXPECT_EQ(IMarquee::readPackEntry(k) != nullptr, expected) << k;
        }
        restart();
    }
}

TEST_F(MarqueePack, AnIndexCutShortFailsAndLeavesNoIndex) {
    Bytes file = scriptPack(false).build();
    file.resize(2 + 4 * 5);  // five of the ten offsets
    startWith(file);
    const std::string log = logOf([] { EXPECT_FALSE(IMarquee::loadPackIndex()); });
    EXPECT_NE(log.find("damaged pack"), std::string::npos);
    // The count goes back to 0, so that later reads don't use a half-filled index.
    EXPECT_EQ(IMarqueeStatics().packOffsetCount, 0);
    EXPECT_EQ(IMarquee::readPackEntry(0), nullptr);
}

TEST_F(MarqueePack, MissingPackFailsTheIndex) {
    startWith({});
    EXPECT_FALSE(IMarquee::loadPackIndex());
    EXPECT_EQ(IMarquee::readPackEntry(0), nullptr);
}

TEST_F(MarqueePack, FieldReadersShareTheReadPositionAndStayInside) {
    startWith({});
    // The fields are written in the order in which they are read below, since each reader starts
    // where the previous one stopped. The 2 before the texts is the count that readStringArray
    // takes first.
    Bytes data;
    PromoPackBuilder::u16(data, 0xBEEF);
    PromoPackBuilder::block(data, {1, 2, 3});
    PromoPackBuilder::u16(data, 2);
    PromoPackBuilder::text(data, "ab");
    PromoPackBuilder::text(data, "\xE9");
    PromoPackBuilder::block(data, PromoPackBuilder::solidPng(3, 2, 0xFF0000));
    ByteArray* bytes = managed(data);
    IMarquee_Statics& s = IMarqueeStatics();
    s.readPosition = 0;
    EXPECT_EQ(IMarquee::readUnsignedShort(bytes), 0xBEEF);
    ByteArray* block = IMarquee::readByteArray(bytes);
    ASSERT_EQ(block->m_length, 3);
    EXPECT_EQ(block->data()[2], 3);
    ObjectArray* strings = IMarquee::readStringArray(bytes);
    ASSERT_EQ(strings->m_length, 2);
    EXPECT_EQ(textAt(strings, 0), "ab");
    EXPECT_EQ(static_cast<String*>(strings->data()[1])->chars()[0], 0xE9);  // one byte a character
    javax_microedition_lcdui_Image* image = IMarquee::readImage(bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 3);
    // All readers together used up exactly the written bytes; a reader that took too much or too
    // little would show here.
    EXPECT_EQ(s.readPosition, static_cast<int32_t>(data.size()));

    // Past the entry: 0, an empty array, an absent image, an empty array.
    EXPECT_EQ(IMarquee::readUnsignedShort(bytes), 0);
    // The length announces 50 bytes, but only one follows.
    Bytes cut;
    PromoPackBuilder::u16(cut, 50);
    cut.push_back(1);
    ByteArray* short1 = managed(cut);
    // The position is shared, so it is put back to the start before each reader gets the same
    // bytes.
    s.readPosition = 0;
    EXPECT_EQ(IMarquee::readByteArray(short1)->m_length, 0);
    s.readPosition = 0;
    EXPECT_EQ(IMarquee::readImage(short1), nullptr);
    s.readPosition = 0;
    EXPECT_EQ(IMarquee::readStringArray(short1)->m_length, 0);
    // The position stops at the end of the three bytes instead of moving on by the announced
    // count.
    EXPECT_EQ(s.readPosition, 3);
}

// Which steps a screen start runs (-1 up to slotCount + 3) and what each
// one reads, by game count and option.
TEST_F(MarqueePack, LoadStepsByGameCountAndOption) {
    struct Case {
        int games;
        bool option;
        int optionalStep, releaseStep, stepCount;
        bool indexKeptAfterLoading;
    };
    // The slots are the games plus 4, plus 1 with the option, and the step count is the slots plus
    // 4: three games give 7 and 11, with the option 8 and 12. An optionalStep of -2 never runs, as
    // the steps begin at -1. The index is released only if releaseStep is below the step count: 9
    // < 11 releases it, while one game with 9 steps ends before step 9 and keeps it.
    const Case cases[] = {
        {0, false, -2, 9, 8, true},  {1, false, -2, 9, 9, true},   {3, false, -2, 9, 11, false},
        {0, true, 9, 10, 9, true},   {1, true, 9, 10, 10, true},   {3, true, 9, 10, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.games << " games, option " << c.option);
        PromoPackBuilder pack = standardPack();
        std::vector<std::string> keys = {"alpha", "beta", "gamma"};
        keys.resize(c.games);
        pack.games(keys).option(c.option);
        std::vector<Bytes> games(c.games, PromoPackBuilder::solidPng(7, 7, 0x123456));
        // The sizes differ so that a width tells where an image came from: 7 for a game, 9 for the
        // optional page.
        pack.images(4, games).images(9, {PromoPackBuilder::solidPng(9, 9, 0x654321)});
        startWith(pack.build());
        initModule();
        IMarquee_Statics& s = IMarqueeStatics();
        ASSERT_TRUE(s.available);
        EXPECT_EQ(marquee::intAt(s.optionalStep, 0), c.optionalStep);
        EXPECT_EQ(s.releaseStep, c.releaseStep);
        // loadData released the index again.
        EXPECT_EQ(s.packOffsets, nullptr);
        IMarquee::enter(string(u"Loading"), 0);
        EXPECT_EQ(s.loadStepCount, c.stepCount);
        // Each update runs one step and moves loadStep on by one. After the last step the state is
        // still loading; it takes one more update to begin browsing.
        for (int step = -1; step < c.stepCount; ++step) {
            ASSERT_EQ(s.loadStep, step);
            IMarquee::update(0);
        }
        EXPECT_EQ(s.state, IMarquee::kLoading);
        IMarquee::update(0);
        EXPECT_EQ(s.state, IMarquee::kBrowsing);
        EXPECT_EQ(s.packOffsets != nullptr, c.indexKeptAfterLoading);
        EXPECT_NE(marquee::uiImage(13), nullptr);
        for (int i = 0; i < c.games; ++i) EXPECT_EQ(marquee::widthOf(marquee::elementAt(s.slotImages, i)), 7);
        // The optional page's image only when its step runs.
        const bool optionalRan = c.option && c.games >= 1;
        EXPECT_EQ(marquee::elementAt(s.slotImages, s.slotOptional) != nullptr, optionalRan);
        // The special pages' images come with step 8, which runs for one
        // game or with the option.
        EXPECT_EQ(marquee::elementAt(s.slotImages, s.slotLink) != nullptr, c.games >= 1 || c.option);
        restart();
    }
}

TEST_F(MarqueePack, StepsReadTheChosenLanguageAndBothGlyphLayouts) {
    for (bool large : {false, true}) {
        SCOPED_TRACE(large ? "large glyphs" : "normal glyphs");
        PromoPackBuilder pack = standardPack();
        pack.languages({"en", "fr", "ja"}).version(large ? "1.1L" : "1.0");
        pack.texts({{"e0"}, {"f0"}, {"j0", "", "j2"}});
        // 260 and 270 need more than one byte. The large layout returns them whole, the normal one
        // only their low bytes, 4 and 14.
        pack.font(fontPng(), 300, {{32, 1, 2, 4, 13}, {65, 260, 270, 9, 11}}, large);
        // The first image is not a language's: language 2 gets the fourth, which is 13 wide.
        pack.images(5, {PromoPackBuilder::solidPng(5, 5, 1), PromoPackBuilder::solidPng(11, 1, 1),
                        PromoPackBuilder::solidPng(12, 1, 1), PromoPackBuilder::solidPng(13, 1, 1)});
        startWith(pack.build());
        initModule();
        IMarquee::enter(string(u"Loading"), 2);
        for (int i = 0; i < 10; ++i) IMarquee::update(0);
        IMarquee_Statics& s = IMarqueeStatics();
        EXPECT_EQ(s.languageIndex, 2);
        EXPECT_EQ(marquee::widthOf(s.languageImage), 13);
        EXPECT_EQ(textAt(s.strings, 0), "j0");
        EXPECT_EQ(marquee::elementAt(s.strings, 1), nullptr);  // a text of no bytes stays absent
        EXPECT_EQ(textAt(s.strings, 2), "j2");
        EXPECT_EQ(IMarquee::getGlyphValue(65, s.glyphFieldX), large ? 260 : 260 & 0xFF);
        EXPECT_EQ(IMarquee::getGlyphValue(65, s.glyphFieldY), large ? 270 : 270 & 0xFF);
        EXPECT_EQ(IMarquee::getGlyphValue(65, s.glyphFieldWidth), 9);
        EXPECT_EQ(IMarquee::getGlyphValue(65, s.glyphFieldHeight), 11);
        // Codes 0 to 300 take 301 rows, of 6 bytes each in the large layout and 4 in the normal
        // one: 1806 or 1204 bytes.
        EXPECT_EQ(marquee::lengthOf(s.glyphTable), 301 * (large ? 6 : 4));
        EXPECT_EQ(s.fontHeight, 13);
        EXPECT_EQ(s.charSpacingAdjust, 0);
        // The extra picture of entry 8 is for two language codes only.
        EXPECT_NE(s.extraLanguageImage, nullptr);
        restart();
    }
}

TEST_F(MarqueePack, DamagedEntryDataNeverWritesPastTheTables) {
    PromoPackBuilder pack = standardPack();
    // Texts: a count above the text length and a reversed range; glyphs: a
    // code above the highest; a list without keys.
    Bytes texts;
    PromoPackBuilder::u16(texts, 0);
    PromoPackBuilder::u16(texts, 4);
    texts.insert(texts.end(), {'a', 'b', 'c', 'd'});
    PromoPackBuilder::u16(texts, 0);
    PromoPackBuilder::u16(texts, 7);
    // Each value ends one text and starts the next. Over "abcd" this gives "ab" for 0 to 2,
    // nothing for 2 to 1 and "bc" for 1 to 3. The announced count of 7 exceeds the four bytes of
    // text, and the table gets 4 entries.
    for (int end : {2, 1, 3, 4, 4, 4}) PromoPackBuilder::u16(texts, end);
    pack.rawEntry(1, texts).list(1, {});
    // Code 200 lies above the highest code, 120, and has to be dropped. Glyph 33 stands after it
    // to show that reading goes on with the next glyph.
    pack.font(fontPng(), 120, {{32, 0, 0, 4, 13}, {200, 0, 0, 6, 13}, {33, 0, 0, 5, 13}, {'a', 0, 0, 6, 13},
                               {'b', 0, 0, 6, 13}, {'c', 0, 0, 6, 13}});
    startWith(pack.build());
    initModule();
    std::string log = logOf([this] { enterAndLoad(); });
    EXPECT_NE(log.find("damaged pack"), std::string::npos);
    IMarquee_Statics& s = IMarqueeStatics();
    ASSERT_EQ(marquee::lengthOf(s.strings), 4);
    EXPECT_EQ(textAt(s.strings, 0), "ab");
    EXPECT_EQ(marquee::elementAt(s.strings, 1), nullptr);  // 2 .. 1 reversed
    EXPECT_EQ(textAt(s.strings, 2), "bc");
    EXPECT_EQ(IMarquee::getGlyphValue(33, s.glyphFieldWidth), 5);
    EXPECT_EQ(IMarquee::getGlyphValue(200, s.glyphFieldWidth), 0);
    // getString outside the texts gives the empty literal.
    EXPECT_EQ(textOf(IMarquee::getString(99)), "");
    // The list without keys has no row images and no last-row image.
    EXPECT_EQ(marquee::lengthOf(marquee::elementAt(s.listImages, 1)), 0);
}

// Flipped and cut packs: whatever the damage, loading, browsing and
// painting go on without a crash.
TEST_F(MarqueePack, DamagedPackCorpusNeverCrashes) {
    const Bytes good = standardPack().build();
    std::vector<Bytes> corpus;
    for (size_t cut : {size_t{1}, size_t{3}, size_t{41}, good.size() / 3, good.size() / 2, good.size() - 1}) {
        corpus.emplace_back(good.begin(), good.begin() + static_cast<long>(cut));
    }
    // The fixed seed builds the same corpus on each run, so the index in a failure message always
    // names the same pack.
    uint32_t seed = 12345;
    for (int n = 0; n < 24; ++n) {
        Bytes b = good;
        // One to four flips for each pack, each of a single bit: the position comes from the whole
        // seed, the bit from its upper half.
        for (int k = 0; k < 1 + n % 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            // Damage lands in the index and header as often as in the data.
            const size_t at = n % 2 == 0 ? seed % 200 : seed % b.size();
            b[at] ^= static_cast<uint8_t>(1u << (seed >> 16) % 8);
        }
        corpus.push_back(b);
    }
    for (size_t i = 0; i < corpus.size(); ++i) {
        SCOPED_TRACE(i);
        startWith(corpus[i]);
        initModule();
        enterAndLoad();
        for (int action : {24, 24, 32, 21, 23, 25, 0}) {
            IMarquee::update(action);
            // Dropping the link keeps the paint from making a request, whose sleep on the manual
            // clock no helper would end here.
            IMarqueeStatics().pendingLink = nullptr;
            IMarquee::paint(screen());
            IMarquee::hitTestTouch(240, 400);
        }
        IMarquee::update(26);
        IMarquee::update(0);
        restart();
    }
}

}  // namespace
