// The game's side of the module: state 12's frame (keys to actions, the
// return to the menu), the pointer handlers' module step and the menu's
// shortcut to the link.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/host/HostGlobals.h"
#include "platform/host/HostMessages.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/lang/java_lang_Thread.h"
#include "tests/game/promo/PromoFixture.h"
#include "tests/support/ManagedThreads.h"
#include "wince/Process.h"
#include "wince/Shell.h"
#include "wince/WinCE.h"
#include "wince/Windows.h"

namespace {

using namespace promo;

class CrossPromotionScreen : public LoadedPromoFixture {
protected:
    void SetUp() override {
        LoadedPromoFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        cGameStatics().graphics = screen();
        cGameStatics().currentState = cGame::STATE_CROSS_PROMOTION;
    }
    void TearDown() override {
        wince::Shell::setYesNoAnswer(0);
        LoadedPromoFixture::TearDown();
    }
    // One frame of state 12 with the given game keys released.
    void frame(uint32_t released) {
        cGameStatics().keysReleased = static_cast<int32_t>(released);
        game->updateCrossPromotionScreen();
    }
    void browse(int slot) {
        IMarqueeStatics().state = IMarquee::kBrowsing;
        showSlot(slot);
    }

    cGame* game = nullptr;
};

TEST_F(CrossPromotionScreen, TheHighestReleasedKeyBecomesTheAction) {
    IMarquee_Statics& m = IMarqueeStatics();
    struct Case {
        uint32_t keys;
        int slot;   // after the frame, from slot 0
        int state;  // the module's
    };
    const Case cases[] = {
        {1u << 4, 1, 1},                    // right
        {1u << 12, 1, 1},                   // keypad 6
        {1u << 3, 6, 1},                    // left, wrapping to the last slot
        {1u << 10, 6, 1},                   // keypad 4
        {1u << 5, 0, 6},                    // fire selects
        {1u << 11, 0, 6},                   // keypad 5
        {1u << 18, 0, 6},                   // left soft key
        {1u << 19, 0, 4},                   // right soft key: back
        {(1u << 4) | (1u << 19), 0, 4},     // the highest key wins
        {1u << 20, 0, 1},                   // a key without an action
        {1u << 24, 0, 1},                   // beyond the game keys
    };
    for (const Case& c : cases) {
        browse(0);
        frame(c.keys);
        EXPECT_EQ(m.currentSlot, c.slot) << c.keys;
        EXPECT_EQ(m.state, c.state) << c.keys;
        m.pendingLink = nullptr;
    }
    // Up and down move the selection of a list page.
    browse(m.slotList0);
    frame(1u << 2);
    frame(1u << 14);
    EXPECT_EQ(m.touchItem, 2);
    frame(1u << 8);
    EXPECT_EQ(m.touchItem, 1);
}

TEST_F(CrossPromotionScreen, FinishingReturnsToTheMenuWithItsMusic) {
    cGame_Statics& s = cGameStatics();
    s.resumeMusic = 5;
    browse(0);
    frame(1u << 19);
    EXPECT_TRUE(IMarqueeStatics().active);
    frame(0);
    EXPECT_FALSE(IMarqueeStatics().active);
    EXPECT_EQ(game->pendingState, cGame::STATE_MAIN_MENU);
    EXPECT_EQ(s.pendingSubState, cGame::SUBSTATE_MAIN_MENU);
    EXPECT_EQ(s.currentMusic, -1);
    EXPECT_EQ(s.resumeMusic, 0);  // the menu music asked for
}

// A touch released on the page button reaches the next frame and wins
// over the key of that frame.
TEST_F(CrossPromotionScreen, ReleasedTouchOnTheButtonSelects) {
    IMarquee_Statics& m = IMarqueeStatics();
    browse(0);
    IMarquee::paint(screen());
    const int x = m.buttonX + 1;
    const int y = m.buttonY + 1;
    game->pointerPressed(x, y);
    EXPECT_EQ(m.pointerAction, IMarquee::kActionButton);
    game->pointerReleased(x, y);
    EXPECT_EQ(m.touchAction, IMarquee::kActionButton);
    EXPECT_TRUE(m.touchActionPending);
    EXPECT_EQ(m.pointerAction, 0);
    frame(1u << 19);
    EXPECT_EQ(m.state, IMarquee::kOpenLink);
    EXPECT_FALSE(m.touchActionPending);
}

TEST_F(CrossPromotionScreen, TheMenuShortcutAsksAndEndsTheProgram) {
    restart();
    Properties links = standardLinks();
    links.push_back({"Promo-Shortcut", "https://example.org/shortcut"});
    startWith(standardPack().build(), links);
    initModule();
    game = makeDirectGame();
    cGameStatics().graphics = screen();
    showGame();
    wince::ScopedRecordingLauncher launcher;
    wince::Shell::setYesNoAnswer(IDYES);
    std::thread clock([this] {
        if (m_clock->waitForSleeper()) m_clock->advance(200);
    });
    game->openCrossPromotionLink();
    clock.join();
    EXPECT_EQ(wince::Shell::messageBoxCount(), 1);
    ASSERT_EQ(launcher->launches().size(), 1u);
    EXPECT_EQ(launcher->launches()[0].arguments, std::vector<std::string>{"https://example.org/shortcut"});
    EXPECT_EQ(ApplicationImpl::instance()->m_running.load(), 0);
}

// The question of a link blocks the frame, which holds the input lock; a
// stylus event from another thread meanwhile waits for the frame and then
// takes effect.
TEST_F(CrossPromotionScreen, AStylusEventDuringTheQuestionWaitsAndLands) {
    showGame();
    // The browser start blocks until the other thread is on its way.
    class SlowLauncher final : public wince::ProcessLauncher {
    public:
        bool launch(const std::string&, const std::vector<std::string>&) override {
            entered.store(true);
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!stylusSent.load() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return true;
        }
        std::atomic<bool> entered{false};
        std::atomic<bool> stylusSent{false};
    } launcher;
    wince::Process::setLauncher(&launcher);
    wince::Shell::setYesNoAnswer(IDYES);
    cGame* g = game;
    std::function<void()> stylus = [g, &launcher] {
        ApplicationImpl::parked([&launcher] { waitUntil([&launcher] { return launcher.entered.load(); }); });
        launcher.stylusSent.store(true);
        g->pointerPressed(100, 100);
    };
    java_lang_Thread* other = startManagedThread(stylus);
    browse(0);
    IMarquee::update(IMarquee::kActionSelect);
    IMarquee::update(0);
    std::thread clock([this] {
        if (m_clock->waitForSleeper()) m_clock->advance(200);
    });
    {
        cGame::InputLock frameLock(game);
        IMarquee::paint(screen());
    }
    clock.join();
    EXPECT_TRUE(joinManagedThread(other));
    wince::Process::setLauncher(nullptr);
    EXPECT_TRUE(cGameStatics().pointerDown);
    EXPECT_EQ(cGameStatics().pointerX, 100);
}

}  // namespace
