// The visited record, the shortcut link from the properties and the opening
// of a link through the platform's request, which asks first.
#include <thread>

#include "platform/host/HostGlobals.h"
#include "platform/host/HostMessages.h"
#include "runtime/ApplicationImpl.h"
#include "tests/game/promo/PromoFixture.h"
#include "wince/Process.h"
#include "wince/Shell.h"
#include "wince/WinCE.h"
#include "wince/Windows.h"

namespace {

using namespace promo;

// Tests the visited record, the shortcut link and the opening of links against packs and
// properties built in memory. The tests start the module with startModule, drive it with
// enterLinkMode or update, and let a paint make the request for the pending link. That paint
// sleeps on the manual clock, so paintOpeningLink supplies the time it waits for. Results are read
// from the shared IMarquee statics, the message box count, the recording launcher and the
// application's running flag, and restart separates the cases of a loop.
class MarqueeLink : public PromoFixture {
protected:
    // startWith has to come first: initModule works on the pack and the properties that it sets
    // up.
    void startModule(const Properties& properties = standardLinks(), PromoPackBuilder pack = standardPack()) {
        startWith(pack.build(), properties);
        initModule();
    }
    void TearDown() override {
        // The answer is held by wince::Shell and not by the fixture, so it is put back here or it
        // would reach into later tests.
        wince::Shell::setYesNoAnswer(0);
        PromoFixture::TearDown();
    }
    // The paint that opens the pending link; it sleeps 200 ms after the
    // request, which a helper lets pass on the manual clock.
    void paintOpeningLink() {
        // The clock has to be advanced from a second thread, because paint blocks this one while
        // it sleeps. Waiting for the sleeper first keeps the 200 ms from passing before the sleep
        // has begun.
        std::thread helper([this] {
            if (m_clock->waitForSleeper()) m_clock->advance(200);
        });
        IMarquee::paint(screen());
        helper.join();
    }
    static bool programEnded() { return ApplicationImpl::instance()->m_running.load() == 0; }
};

TEST_F(MarqueeLink, VisitedSurvivesARestart) {
    startModule();
    EXPECT_FALSE(IMarquee::wasVisited());
    // The flag tells that the record was looked for, not that it was found: it is set although the
    // answer was no.
    EXPECT_TRUE(IMarqueeStatics().visitedLookedUp);
    enterAndLoad();
    EXPECT_TRUE(IMarquee::wasVisited());
    restart();
    startModule();
    // The flag is clear again after the restart, so the true that follows comes from a new lookup
    // and not from a value kept in memory.
    EXPECT_FALSE(IMarqueeStatics().visitedLookedUp);
    EXPECT_TRUE(IMarquee::wasVisited());
    // No badge any more.
    auto* icon = javax_microedition_lcdui_Image::createImage(4, 4);
    EXPECT_FALSE(IMarquee::drawNewIcon(screen(), icon, 0, 0, 20));
}

TEST_F(MarqueeLink, ShortcutLinkFromTheProperties) {
    struct Case {
        const char* what;
        Properties extra;
        std::vector<std::string> languages;
        const char* link;  // null: none
    };
    // With parameters present, the shortcut property is not a fallback: "LINK" alone gives no link
    // although Promo-Shortcut is set. The marker must occur twice with more text after it, so
    // "LINK;LINK;" counts and "LINK;LINK" does not. The character between the copies may also be
    // "=", as in the counted case, where LINK replaces {id}.
    const Case cases[] = {
        {"the marker pair gives the base link", {{"Promo-Params", "x=1;LINK;LINK;"}}, {"en"}, "https://example.org/"},
        {"counted: the base with its suffix, the placeholder the marker",
         {{"Promo-Params", "LINK=LINK;"}, {"Promo-Template", "https://example.org/{n}"},
          {"Promo-Base", "https://example.org/{id}"}},
         {"en"}, "https://example.org/LINK?src=ironfall"},
        {"the marker once", {{"Promo-Params", "LINK"}, {"Promo-Shortcut", "https://example.org/s"}}, {"en"}, nullptr},
        {"the second copy cut short", {{"Promo-Params", "LINK;LIN"}}, {"en"}, nullptr},
        {"a pair ending at the very end", {{"Promo-Params", "LINK;LINK"}}, {"en"}, nullptr},
        {"no parameters: the shortcut property", {{"Promo-Shortcut", "https://example.org/s"}}, {"en"}, "https://example.org/s"},
        {"no shortcut at all", {}, {"en"}, nullptr},
        {"a pack without that language", {{"Promo-Shortcut", "https://example.org/s"}}, {"fr"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Properties properties = standardLinks();
        // The extras follow the standard properties, and the counted case relies on its own
        // Promo-Base taking effect.
        properties.insert(properties.end(), c.extra.begin(), c.extra.end());
        PromoPackBuilder pack = standardPack();
        pack.languages(c.languages);
        startModule(properties, pack);
        EXPECT_EQ(IMarquee::readLinkProperty(), c.link != nullptr);
        if (c.link != nullptr) {
            EXPECT_EQ(textOf(static_cast<String*>(IMarqueeStatics().linkUrl)), c.link);
            EXPECT_EQ(IMarqueeStatics().linkAvailable, 1);
        }
        restart();
    }
}

// A link reaches the browser only through the platform's request, after
// the question, and the program ends whatever the answer.
TEST_F(MarqueeLink, LinksOpenOnlyThroughThePlatformsQuestion) {
    startModule();
    enterAndLoad();
    showGame();
    IMarquee_Statics& s = IMarqueeStatics();
    wince::ScopedRecordingLauncher launcher;
    struct Case {
        int answer;
        int launches;
    };
    for (const Case& c : {Case{IDYES, 1}, Case{IDNO, 0}}) {
        SCOPED_TRACE(c.answer);
        showGame();
        wince::Shell::setYesNoAnswer(c.answer);
        // The launcher records across both passes, so only the difference counts: 1 - 0 after yes,
        // 1 - 1 after no.
        const size_t before = launcher->launches().size();
        s.state = IMarquee::kBrowsing;
        // Selecting only leaves the browsing state; the request is made by the paint after the
        // next update, which then returns the module to browsing.
        IMarquee::update(IMarquee::kActionSelect);
        IMarquee::update(0);
        paintOpeningLink();
        EXPECT_EQ(s.pendingLink, nullptr);
        EXPECT_EQ(s.state, IMarquee::kBrowsing);
        EXPECT_EQ(wince::Shell::messageBoxCount(), 1);
        ASSERT_EQ(launcher->launches().size() - before, static_cast<size_t>(c.launches));
        if (c.launches == 1) {
            EXPECT_EQ(launcher->launches().back().arguments, std::vector<std::string>{"https://example.org/alpha"});
        }
        EXPECT_TRUE(programEnded());
    }
}

TEST_F(MarqueeLink, CraftedLinksAreRefusedBeforeTheQuestion) {
    const char* crafted[] = {
        "https://example.org/a b", "https://example.org/a; rm -rf ~", "https://example.org/\"x", "javascript:alert(1)",
    };
    std::vector<std::string> links(std::begin(crafted), std::end(crafted));
    // 20 + 280 = 300 plain characters, so that only the length can be the reason for the refusal.
    links.push_back("https://example.org/" + std::string(280, 'a'));
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        startModule({{"Promo-Shortcut", link}});
        showGame();
        wince::ScopedRecordingLauncher launcher;
        wince::Shell::setYesNoAnswer(IDYES);
        // The main menu's shortcut: link mode, one update, one paint.
        IMarquee::enterLinkMode();
        ASSERT_EQ(IMarqueeStatics().state, IMarquee::kLinkMode);
        // The update returns false while the link still waits for its paint. The paint then sets
        // kExit, and the next update returns true to end the screen.
        EXPECT_FALSE(IMarquee::update(0));
        paintOpeningLink();
        EXPECT_EQ(wince::Shell::messageBoxCount(), 0);
        EXPECT_TRUE(launcher->launches().empty());
        EXPECT_EQ(IMarqueeStatics().state, IMarquee::kExit);
        EXPECT_TRUE(IMarquee::update(0));
        EXPECT_TRUE(programEnded());
        restart();
    }
}

TEST_F(MarqueeLink, LinkModeWithoutALinkDoesNothing) {
    startModule();
    showGame();
    IMarquee::enterLinkMode();
    EXPECT_TRUE(IMarqueeStatics().linkMode);
    EXPECT_EQ(IMarqueeStatics().pendingLink, nullptr);
    // Without a link the first update already reports the end, and the paint needs no clock helper
    // because it makes no request.
    EXPECT_TRUE(IMarquee::update(0));
    IMarquee::paint(screen());
    EXPECT_FALSE(programEnded());
    EXPECT_EQ(wince::Shell::messageBoxCount(), 0);
}

}  // namespace
