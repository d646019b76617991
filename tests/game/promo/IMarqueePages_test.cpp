// The page model: text ids, slots, list rows and links from the header and
// the properties.
#include "tests/game/promo/PromoFixture.h"
#include "tests/support/RuntimeChecks.h"

namespace {

using namespace promo;

// Tests how the header's game and list keys, together with the properties, become text ids, slots,
// rows and links. Some tests call assignTextIds, lookupParameter or isStringUsable directly; the
// others set up a pack and properties with startWith, run initModule and read the tables in the
// IMarquee statics. The slot order matters throughout: the games come first, then the
// property-link page, the two lists and the base-link page, and with the option the optional page
// last.
class MarqueePages : public PromoFixture {
protected:
    ObjectArray* keys(const std::vector<std::string>& texts) {
        ObjectArray* a = ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i) {
            // The characters are widened one by one, which is right for ASCII keys only.
            Array::storeReference(a, static_cast<int32_t>(i), string(std::u16string(texts[i].begin(), texts[i].end())));
        }
        return a;
    }
    static std::string link(int slot) { return textAt(IMarqueeStatics().slotLinks, slot); }
    // One value for each slot, so comparing the result with an expected vector checks the number
    // of slots as well.
    static std::vector<bool> present() {
        std::vector<bool> out;
        for (int i = 0; i < marquee::lengthOf(IMarqueeStatics().slotPresent); ++i) {
            out.push_back(marquee::boolAt(IMarqueeStatics().slotPresent, i));
        }
        return out;
    }
    static std::string rowLink(int list, int row) {
        return textAt(marquee::elementAt(IMarqueeStatics().listRowLinks, list), row);
    }
};

TEST_F(MarqueePages, TextIdsByGameAndListCounts) {
    struct Case {
        int games, keys0, keys1;
        int uiText0, textConfirm, first0, last0, first1, last1, uiText13, wait;
    };
    // The ids follow each other, so each count shifts what comes after it. For 3 games and lists
    // of 4 and 2, textConfirm is 7 + 12 = 19, list 0 takes 20 to 23, list 1 takes 24 and 25, and
    // the last two ids are 26 and 27. A list of no key or one key takes a single id, its last, and
    // its first id stays 0. No game and one game give the same ids.
    const Case cases[] = {
        {0, 0, 0, 5, 17, 0, 18, 0, 19, 20, 21},
        {1, 1, 1, 5, 17, 0, 18, 0, 19, 20, 21},
        {3, 4, 2, 7, 19, 20, 23, 24, 25, 26, 27},
        {3, 2, 4, 7, 19, 20, 21, 22, 25, 26, 27},
        {3, 0, 2, 7, 19, 0, 20, 21, 22, 23, 24},
    };
    startWith({});
    IMarquee_Statics& s = IMarqueeStatics();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.games << " games, lists of " << c.keys0 << " and " << c.keys1);
        // A short list expects 0 here, so ids of the case before must not linger: the fourth case
        // gives list 0 the first id 20, the fifth expects 0.
        s.list0FirstText = 0;
        s.list1FirstText = 0;
        s.list0Keys = keys(std::vector<std::string>(c.keys0, "k"));
        s.list1Keys = keys(std::vector<std::string>(c.keys1, "k"));
        IMarquee::assignTextIds(keys(std::vector<std::string>(c.games, "g")));
        EXPECT_EQ(s.uiText0, c.uiText0);
        EXPECT_EQ(s.textLinkButton, c.uiText0 + 8);
        EXPECT_EQ(s.textConfirm, c.textConfirm);
        EXPECT_EQ(s.list0FirstText, c.first0);
        EXPECT_EQ(s.list0LastText, c.last0);
        EXPECT_EQ(s.list1FirstText, c.first1);
        EXPECT_EQ(s.list1LastText, c.last1);
        EXPECT_EQ(s.uiText13, c.uiText13);
        EXPECT_EQ(s.textPleaseWait, c.wait);
    }
}

TEST_F(MarqueePages, PlainLinksMakeEveryPagePresent) {
    Properties links = standardLinks();
    links.push_back({"Promo-Headline", "Play more"});
    startWith(standardPack().build(), links);
    initModule();
    IMarquee_Statics& s = IMarqueeStatics();
    ASSERT_TRUE(s.available);
    // Three games and the four other pages.
    EXPECT_EQ(s.slotCount, 7);
    EXPECT_EQ(present(), std::vector<bool>(7, true));
    EXPECT_EQ(s.presentCount, 7);
    EXPECT_EQ(s.gameSlotCount, 3);
    EXPECT_EQ(marquee::intAt(s.slotTypes, 2), 4);
    EXPECT_EQ(marquee::intAt(s.slotTypes, 3), 0);
    EXPECT_EQ(link(1), "https://example.org/beta");
    EXPECT_EQ(link(3), "https://example.org/special");
    EXPECT_EQ(link(6), "https://example.org/");
    EXPECT_EQ(textOf(static_cast<String*>(s.headline)), "Play more");
    // List 1 lacks its first row's link: its last row is the only one kept.
    EXPECT_EQ(marquee::intAt(s.listRowCounts, 0), 3);
    EXPECT_EQ(rowLink(0, 2), "https://example.org/list0");
    EXPECT_EQ(marquee::intAt(s.listRowCounts, 1), 2);
    // Rows are stored without gaps: the first link found takes row 0, and the list's own link
    // follows as the last row.
    EXPECT_EQ(rowLink(1, 0), "https://example.org/s1");
    EXPECT_EQ(rowLink(1, 1), "https://example.org/list1");
    Object* ids0 = marquee::elementAt(s.listKeyTextIds, 0);
    // These are the ids that assignTextIds gives for three games: textConfirm is 19, so the rows
    // of list 0 begin at 20.
    EXPECT_EQ(marquee::intAt(ids0, 0), 20);
    EXPECT_EQ(marquee::intAt(ids0, 2), 22);
    EXPECT_EQ(IMarquee::firstFlaggedEntry(), 0);
}

TEST_F(MarqueePages, SlotsAndRowsByProperties) {
    struct Case {
        const char* what;
        Properties properties;
        std::vector<std::string> games, list0, list1;
        bool option;
        std::vector<bool> present;
    };
    // Slots are the games plus 4, plus 1 with the option, so five games give 9 values and one game
    // with the option gives 6. The value " off " is trimmed before it is compared. In the second
    // case list 1 stays absent although "list1-x" has a link, because a single key keeps only the
    // last row, whose link would be "list1". With the option, the links for the special page, list
    // 0 and the base are there but their slots stay absent.
    const Case cases[] = {
        {"marker values and blanks leave slots absent",
         {{"Promo-Game-a", "none"}, {"Promo-Game-b", " off "}, {"Promo-Game-c", "0"}, {"Promo-Game-d", "  "},
          {"Promo-Game-e", "https://example.org/e"}},
         {"a", "b", "c", "d", "e"}, {}, {}, false,
         {false, false, false, false, true, false, false, false, false}},
        {"a list of one key keeps only its last row",
         {{"list0", "https://example.org/l0"}, {"list1-x", "https://example.org/x"}},
         {}, {"only"}, {"x"}, false, {false, true, false, false}},
        {"no games, no links: nothing to show", {}, {}, {"a", "b"}, {"c"}, false, {false, false, false, false}},
        {"with the option only games and the optional page",
         {{"Promo-Game-a", "https://example.org/a"}, {"Promo-Base", "https://example.org/"},
          {"Promo-Special", "https://example.org/s"}, {"list0", "https://example.org/l"}},
         {"a"}, {"k"}, {}, true, {true, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PromoPackBuilder pack = standardPack();
        pack.games(c.games).list(0, c.list0).list(1, c.list1).option(c.option);
        startWith(pack.build(), c.properties);
        initModule();
        EXPECT_EQ(present(), c.present);
        // The expected count comes from the table itself; the module must count the same and be
        // available only if at least one slot is present.
        const int count = static_cast<int>(std::count(c.present.begin(), c.present.end(), true));
        EXPECT_EQ(IMarquee::countFlaggedEntries(), count);
        EXPECT_EQ(IMarqueeStatics().available, count > 0);
        restart();
    }
}

TEST_F(MarqueePages, CountedTemplateNumbersThePresentGames) {
    std::vector<std::string> games;
    std::string params;
    for (int i = 0; i < 11; ++i) {
        games.push_back("g" + std::to_string(i));
        // The second game has no value: the numbers count present games.
        params += "g" + std::to_string(i) + "=" + (i == 1 ? "NONE" : "v" + std::to_string(i)) + ";";
    }
    PromoPackBuilder pack = standardPack();
    pack.games(games);
    // The blanks around the template are trimmed. {n} stays in the link as it is, and the number
    // is appended as "&n=" with two digits.
    startWith(pack.build(), {{"Promo-Template", " https://example.org/{id}?c={n} "},
                             {"Promo-Games", params},
                             {"Promo-Base", "https://example.org/base/{id}"},
                             {"Promo-Params", "special=sp;r3=last;base=yes"},
                             {"Promo-List0", "r1=one;more=x"}});
    initModule();
    IMarquee_Statics& s = IMarqueeStatics();
    EXPECT_TRUE(s.linkTemplateCounted);
    EXPECT_EQ(link(0), "https://example.org/v0?c={n}&n=01");
    EXPECT_FALSE(marquee::boolAt(s.slotPresent, 1));
    // Game 1 is absent, so game 3 gets 03 and game 10 gets 10 without a gap in the numbers.
    EXPECT_EQ(link(3), "https://example.org/v3?c={n}&n=03");  // the third present game
    EXPECT_EQ(link(10), "https://example.org/v10?c={n}&n=10");  // the tenth
    const int n = 11;
    // The property-link page from the special parameters, on the counted base.
    EXPECT_EQ(link(n), "https://example.org/base/sp?src=ironfall");
    // List 0: r1 from its parameters, r2 absent, the last row from the
    // special parameters.
    EXPECT_EQ(marquee::intAt(s.listRowCounts, 0), 2);
    // Rows of the list use the same template, but only games get the appended number.
    EXPECT_EQ(rowLink(0, 0), "https://example.org/one?c={n}");
    EXPECT_EQ(rowLink(0, 1), "https://example.org/base/last?src=ironfall");
    // The base-link page takes the base with its counted suffix.
    EXPECT_EQ(link(n + 3), "https://example.org/base/{id}&all=1");
}

TEST_F(MarqueePages, LookupParameterCases) {
    startWith({});
    struct Case {
        const char16_t* params;
        const char16_t* key;
        const char16_t* base;
        const char* result;
    };
    // The value replaces {id} in the base after both are trimmed; a base without {id} comes back
    // unchanged, and a blank one gives an empty result. "0" and "Off" count as no value, but
    // "none" is returned itself instead of being put into the base. The value of "base" is
    // likewise returned as it stands.
    const Case cases[] = {
        {nullptr, u"a", u"https://x/{id}", ""},
        {u"a=1;b=2", u"b", u"https://x/{id}", "https://x/2"},
        {u"a=1", u"c", u"https://x/{id}", ""},
        {u"a= 1 ;b=2", u"a", u"  https://x/{id}/y ", "https://x/1/y"},
        {u"a=;b=2", u"a", u"https://x/{id}", ""},
        {u"a=0", u"a", u"https://x/{id}", ""},
        {u"a=Off", u"a", u"https://x/{id}", ""},
        {u"a=none", u"a", u"https://x/{id}", "none"},
        {u"base=https://b/", u"base", u"https://x/{id}", "https://b/"},
        {u"xa=1", u"a", u"https://x/{id}", "https://x/1"},  // part of a longer key matches
        {u"a=1", u"a", u"https://plain/", "https://plain/"},
        {u"a=1", u"a", u"   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        String* params = c.params != nullptr ? string(c.params) : nullptr;
        EXPECT_EQ(textOf(IMarquee::lookupParameter(params, string(c.key), string(c.base))), c.result);
    }
    struct Usable {
        const char16_t* text;
        int flags;
        bool usable;
    };
    // Each flag bit switches on one refusal. Without bit 1 a null is usable (7 against 6), without
    // bit 2 "none" is (7 against 5), and without bit 4 "0" is (7 against 3).
    const Usable usable[] = {{nullptr, 7, false}, {nullptr, 6, true}, {u"", 7, false}, {u" x ", 7, true},
                             {u"none", 7, false}, {u"none", 5, true}, {u"off", 7, false},
                             {u"0", 7, false},    {u"0", 3, true}};
    for (const Usable& u : usable) {
        EXPECT_EQ(IMarquee::isStringUsable(u.text ? string(u.text) : nullptr, u.flags), u.usable)
            << (u.text ? textOf(string(u.text)) : "null") << " " << u.flags;
    }
}

TEST_F(MarqueePages, NoPackLeavesTheModuleUnavailableWithOneLogLine) {
    startWith({});
    const std::string log = logOf([this] { initModule(); });
    EXPECT_NE(log.find("no cross-promotion pack"), std::string::npos);
    EXPECT_FALSE(IMarqueeStatics().available);
    // Without tables: no slots, no first slot.
    EXPECT_EQ(IMarquee::countFlaggedEntries(), 0);
    EXPECT_EQ(IMarquee::firstFlaggedEntry(), -1);
    // An unavailable module reports the end on its first update, so the screen can't get stuck.
    EXPECT_TRUE(IMarquee::update(0));
}

TEST_F(MarqueePages, InitRunsOnceAndNeedsADisplay) {
    startWith(standardPack().build());
    // Without a display only the metrics are set. The module stays unavailable, but a later call
    // with a display can still complete the start.
    IMarquee::init(midlet, nullptr, 240, 320, nullptr);
    IMarquee_Statics& s = IMarqueeStatics();
    EXPECT_EQ(s.screenWidth, 240);
    // Integer division: 29760 / 100 gives 297.
    EXPECT_EQ(s.bottomY, 320 * 93 / 100);
    EXPECT_FALSE(s.available);
    initModule();
    EXPECT_TRUE(s.available);
    EXPECT_EQ(s.halfHeight, 400);
    EXPECT_EQ(s.topMargin, 40);
    // A marker value: running the whole start again would count the slots anew and overwrite the
    // 99.
    s.presentCount = 99;
    initModule(360, 640);  // the metrics only
    EXPECT_EQ(s.screenWidth, 360);
    EXPECT_EQ(s.presentCount, 99);
}

}  // namespace
