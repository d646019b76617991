// The MIDlet and the game thread: in the whole program on the headless
// host, and in direct mode where the test drives the MIDlet itself.
#include <gtest/gtest.h>

#include "game/shell/GameLayer.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "runtime/Application.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameSessionFixture.h"
#include "tools/builders/PackageBuilder.h"
#include "tools/builders/TextPackageBuilder.h"

namespace {

class GameProgram : public GameSessionFixture {};

TEST_F(GameProgram, TwoHundredFiftyFramesInTenSecondsOnOneGameThread) {
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(stepFrame());
    const int32_t first = frameCount();
    const uint32_t start = session().now();
    session().run(10000);
    EXPECT_EQ(frameCount() - first, 250);
    EXPECT_EQ(session().now() - start, 10000u);
    EXPECT_EQ(gameThreadCount(), 1);
    EXPECT_EQ(cGameStatics().runState, 0);
    EXPECT_FALSE(cGameStatics().appPaused);
}

TEST_F(GameProgram, HideAndShowKeepTheOneGame) {
    ASSERT_TRUE(startGame());
    cGame* first = game();
    session().focus(false);
    session().run(100);
    EXPECT_TRUE(cGameStatics().appPaused);
    // Hidden, the thread idles and paints nothing.
    const int32_t frames = frameCount();
    session().run(200);
    EXPECT_EQ(frameCount(), frames);
    session().focus(true);
    ASSERT_TRUE(stepFrame(3));
    EXPECT_EQ(game(), first);
    EXPECT_FALSE(cGameStatics().appPaused);
    EXPECT_EQ(gameThreadCount(), 1);
    // Starting a running game again does nothing.
    const int threads = threadCount();
    game()->start();
    session().run(100);
    EXPECT_EQ(threadCount(), threads);
    EXPECT_EQ(gameThreadCount(), 1);
}

TEST_F(GameProgram, DestroyAppEndsThePassAndTheProgram) {
    ASSERT_TRUE(startGame(true));
    ASSERT_TRUE(stepFrame(2));
    midlet()->destroyApp(true);
    ASSERT_TRUE(session().runUntil([&] { return session().ended(); }, 2000));
    EXPECT_EQ(session().exitCode(), 0);
    // The ended game thread was not waited for as if it would sleep again.
    EXPECT_EQ(session().settleTimeouts(), 0);
    endProgram();
    EXPECT_EQ(log().find("uncaught"), std::string::npos) << log();
}

// Without a usable text package no screen can be shown: the program ends
// with one line naming the package and what is wrong, and the start-failure
// code.
TEST_F(GameProgram, AnUnusableTextPackageEndsTheProgram) {
    struct Case {
        const char* what;
        std::vector<uint8_t> entry;  // empty: no text package at all
        std::string problem;
    } cases[] = {
        {"no package", {}, "missing"},
        {"a cut count", {1, 0}, "no text count"},
        {"no texts", TextPackageBuilder().build(), "holds no texts"},
    };
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveBuilder archive;
        archive.add(u"constants.bin",
                    GameFixture::gamePool().set(LiteralId::kTextPackage, u"texts").build());
        if (!c.entry.empty()) PackageBuilder().add(0, c.entry).addTo(archive, u"texts", u"_");
        startGame(archive, true);
        ASSERT_TRUE(session().runUntil([&] { return session().ended(); }, 2000));
        EXPECT_EQ(session().exitCode(), -1);
        endProgram();
        const std::string text = log().substr(seen);
        seen = log().size();
        const std::string line =
            "cannot start: text package texts (entry 0) in " + m_device.path() +
            "/Program Files/Pebblark/Dread Harbour(R) Ironfall/data.bar: " + c.problem;
        EXPECT_NE(text.find(line), std::string::npos) << text;
        EXPECT_EQ(text.find("cannot start"), text.rfind("cannot start")) << text;
        TearDown();
    }
}

class GameMIDlet : public GameFixture {
protected:
    void SetUp() override {
        registerGameLayer();
        start(startableArchive());
    }
    TivroKOVA* makeMIDlet() {
        auto* midlet = static_cast<TivroKOVA*>(TivroKOVA::create());
        Application::instance()->m_midlet = midlet;  // a root
        return midlet;
    }
};

TEST_F(GameMIDlet, DestroyAppBeforeStartAppDoesNothing) {
    TivroKOVA* midlet = makeMIDlet();
    ASSERT_NE(midlet, nullptr);
    midlet->destroyApp(true);
    midlet->pauseApp();
    EXPECT_EQ(TivroKOVAStatics().game, nullptr);
    EXPECT_EQ(cGameStatics().runState, -1);
}

TEST_F(GameMIDlet, AfterQuittingForGoodNothingRestartsTheGame) {
    TivroKOVA* midlet = makeMIDlet();
    midlet->startApp();
    cGame* game = static_cast<cGame*>(TivroKOVAStatics().game);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(cGameStatics().runState, 0);
    ASSERT_TRUE(waitForGameThreadSleeping());

    EXPECT_EQ(game->quitApplication(true), 0);
    EXPECT_EQ(TivroKOVAStatics().game, nullptr);
    EXPECT_EQ(cGameStatics().runState, -1);
    midlet->pauseApp();
    midlet->destroyApp(true);
    midlet->startApp();
    EXPECT_EQ(TivroKOVAStatics().game, nullptr);
    cGameStatics().packageEntries = ObjectRuntime::newObjectArray(nullptr, 1);
    ASSERT_TRUE(waitForGameThreadEnd(*m_clock));
    // The thread's stop steps ran, and no second game thread came.
    EXPECT_EQ(cGameStatics().packageEntries, nullptr);
    EXPECT_EQ(TivroKOVAStatics().game, nullptr);
}

TEST_F(GameMIDlet, ALongPassIsFollowedByAOneMillisecondSleep) {
    TivroKOVA* midlet = makeMIDlet();
    midlet->startApp();
    ASSERT_TRUE(waitForGameThreadSleeping());
    // Every tick read now moves the clock on by 50 ms: each pass takes
    // longer than the frame period.
    m_clock->setStepOnRead(50);
    ASSERT_TRUE(stepFrame(3));
    EXPECT_EQ(m_clock->lastSleep(), 1u);
    m_clock->setStepOnRead(0);
    ASSERT_TRUE(stepFrame(2));
    EXPECT_EQ(m_clock->lastSleep(), 40u);
    cGameStatics().runState = -1;
    ASSERT_TRUE(waitForGameThreadEnd(*m_clock));
}

TEST_F(GameMIDlet, HideWhileHiddenAndShowWhileShown) {
    cGame* game = makeDirectGame();
    ASSERT_NE(game, nullptr);
    cGame_Statics& s = cGameStatics();
    s.touchKey = 5;
    game->onShow();  // not hidden: only the resume
    EXPECT_EQ(s.touchKey, 5);
    const int64_t paintTime = s.lastPaintTime;
    game->onHide();
    EXPECT_TRUE(s.appPaused);
    EXPECT_EQ(s.touchKey, 0);
    s.touchKey = 7;
    m_clock->advance(100);
    game->onHide();  // already hidden: the touch state only
    EXPECT_TRUE(s.appPaused);
    EXPECT_EQ(s.touchKey, 0);
    EXPECT_EQ(s.lastPaintTime, paintTime);
    m_clock->advance(100);
    game->onShow();
    EXPECT_FALSE(s.appPaused);
    EXPECT_EQ(s.lastPaintTime, paintTime + 200);
    EXPECT_EQ(game->lastTickTime, paintTime + 200);
}

}  // namespace
