// One frame of paint in direct mode: the guard, the two clocks, the play
// time, the landscape screen, the fast-forward and failures in the frame.
#include <gtest/gtest.h>

#include <string>

#include "game/shell/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_Error.h"
#include "runtime/lang/java_lang_Exception.h"
#include "runtime/lang/java_lang_OutOfMemoryError.h"
#include "tests/support/GameFixture.h"
#include "tests/support/RuntimeChecks.h"

namespace {

class GameFrame : public DirectGameFixture {};

TEST_F(GameFrame, FrameTimeIsClampedButTheGameClockIsNot) {
    const int64_t before = game->currentTime;
    m_clock->advance(1500);
    paintFrame(game);
    // The same 1500 ms gap gives two results: the frame time in the statics stops at 1000, while
    // the game's own deltas and clock take the whole gap.
    EXPECT_EQ(statics().frameTime, 1000);
    EXPECT_EQ(game->rawFrameDelta, 1500);
    EXPECT_EQ(game->frameDelta, 1500);
    EXPECT_EQ(game->currentTime - before, 1500);
    EXPECT_EQ(game->stateChangeDelay, 20);
}

TEST_F(GameFrame, NoLogicTimeOnTheFrameAfterAStateRequest) {
    const int64_t before = game->currentTime;
    // The flag holds back the logic time of one frame only. That frame clears it and still moves
    // the game clock by 40, so the next frame gets its normal delta of 40 and no saved-up time.
    game->stateJustChanged = true;
    m_clock->advance(40);
    paintFrame(game);
    EXPECT_EQ(game->frameDelta, 0);
    EXPECT_FALSE(game->stateJustChanged);
    EXPECT_EQ(game->currentTime - before, 40);
    m_clock->advance(40);
    paintFrame(game);
    EXPECT_EQ(game->frameDelta, 40);
}

TEST_F(GameFrame, PlayTimeStopsAtTwentyFourHours) {
    game->playHours = 23;
    game->playMinutes = 59;
    // Ten milliseconds short of 24 hours. The 40 ms frame gives 59990 + 40 = 60030, which rolls
    // the minute and the hour over; the 30 ms left are dropped, since the time stops at exactly
    // 24:00.
    game->playMillis = 59990;
    m_clock->advance(40);
    paintFrame(game);
    EXPECT_EQ(game->playHours, 24);
    EXPECT_EQ(game->playMinutes, 0);
    EXPECT_EQ(game->playMillis, 0);
    // More than a whole minute, so time that was still counted would show in the minutes as well.
    m_clock->advance(70000);
    paintFrame(game);
    EXPECT_EQ(game->playHours, 24);
    EXPECT_EQ(game->playMinutes, 0);
    EXPECT_EQ(game->playMillis, 0);

    // A running script holds the play time.
    game->playHours = 1;
    // One hour is back under the limit, so only the script phase can be what holds the time now.
    statics().scriptPhase = 1;
    m_clock->advance(40);
    paintFrame(game);
    EXPECT_EQ(game->playMillis, 0);
}

TEST_F(GameFrame, PausedPaintTouchesNothing) {
    statics().appPaused = true;
    // The values are taken before the clock moves. A paused paint must leave even the last paint
    // time alone, or part of the 500 ms would be lost from the gap measured later.
    const int64_t paintTime = statics().lastPaintTime;
    const int32_t frames = statics().frameCount;
    const int64_t gameTime = game->currentTime;
    m_clock->advance(500);
    paintFrame(game);
    EXPECT_EQ(statics().lastPaintTime, paintTime);
    EXPECT_EQ(statics().frameCount, frames);
    EXPECT_EQ(game->currentTime, gameTime);
    EXPECT_FALSE(statics().inPaint);
}

TEST_F(GameFrame, TickWrapGivesTheLow32BitDifference) {
    // The tick and both saved times start level, 16 ms before the 32-bit tick wraps. After 32 ms
    // the tick reads 0x10, and the low 32 bits of 0x10 - 0xFFFFFFF0 are 0x20. The 64-bit game
    // clock does not wrap with it and goes on to 0x100000010.
    m_clock->set(0xFFFFFFF0u);
    game->currentTime = 0xFFFFFFF0ll;
    statics().lastPaintTime = 0xFFFFFFF0ll;
    m_clock->advance(0x20);  // the tick is now 0x10
    paintFrame(game);
    EXPECT_EQ(statics().frameTime, 0x20);
    EXPECT_EQ(game->rawFrameDelta, 0x20);
    EXPECT_EQ(game->currentTime, 0x100000010ll);
    // A second frame shows that the difference still comes out right once the game clock is above
    // 32 bits and the tick is small again.
    m_clock->advance(40);
    paintFrame(game);
    EXPECT_EQ(game->rawFrameDelta, 40);
    EXPECT_EQ(statics().frameTime, 40);
}

TEST_F(GameFrame, SkippedPassesRunAheadAndTheClockSnapsBackToTheTick) {
    statics().currentState = cGame::STATE_GAME;
    statics().subState = 0;
    // A script that is not running and does not chain: the skip ends on its
    // first pass, 9999 ms ahead of the tick.
    statics().fastForward = true;
    statics().scriptPhase = 2;
    statics().scriptId = 0;
    const int64_t before = game->currentTime;
    m_clock->advance(40);
    paintFrame(game);
    EXPECT_FALSE(statics().fastForward);
    // The skipped pass counts 9999 ms in place of the real 40 ms, not on top of them.
    EXPECT_EQ(game->currentTime, before + 9999);
    m_clock->advance(40);
    paintFrame(game);
    // The negative difference takes the game clock back to the tick.
    EXPECT_EQ(game->currentTime, int64_t{m_clock->now()});
    EXPECT_EQ(game->rawFrameDelta, 0);
}

TEST_F(GameFrame, NeverEndingFastForwardIsCutAfterTheCap) {
    statics().currentState = cGame::STATE_GAME;
    statics().subState = 0;
    statics().fastForward = true;
    statics().scriptPhase = 2;
    statics().scriptId = 171;  // chains on for ever
    statics().pendingSound = -1;
    const int64_t before = game->currentTime;
    const std::string log = logOf([&] { paintFrame(game); });
    EXPECT_FALSE(statics().fastForward);
    EXPECT_FALSE(statics().inPaint);
    EXPECT_EQ(occurrences(log, "fast-forward cut"), 1u) << log;
    // Each pass adds 9999 ms, so the distance the game clock has moved proves that exactly the
    // capped number of passes ran. The product is taken in 64 bits.
    EXPECT_EQ(game->currentTime - before, int64_t{9999} * cGame::kMaxFastForwardPasses);
}

TEST_F(GameFrame, FastForwardEndRules) {
    statics().currentState = cGame::STATE_GAME;
    statics().subState = 0;
    struct Case {
        int8_t phase;
        int16_t id;
        int32_t step;
        int8_t level;
        bool ends;
    };
    // Neighbouring rows differ in one value to pin each condition. In phase 1, script 540 ends at
    // step 31 but not at step 30, and script 100 does not end at step 31. In phase 2, scripts 171,
    // 172 and 182 go on while 180 ends.
    const Case cases[] = {
        {1, 540, 31, 1, true},  {1, 540, 30, 1, false}, {1, 100, 31, 1, false},
        {2, 171, 0, 1, false},  {2, 172, 0, 1, false},  {3, 181, 0, 1, false},
        {2, 182, 0, 1, false},  {2, 180, 0, 1, true},   {0, 0, 0, 1, true},
        // Step 24 on level 0 clears the flag, but a frame whose tests go on
        // still draws nothing.
        {1, 100, 24, 0, true},
    };
    for (const Case& c : cases) {
        // The flag and the other inputs are set again for each row, because the row before may
        // have cleared or changed them.
        statics().fastForward = true;
        statics().scriptPhase = c.phase;
        statics().scriptId = c.id;
        game->scriptStep = c.step;
        game->level = c.level;
        game->suppressSoftKeys = 0;
        game->shakeTimer = 0;
        // Calls the game painter directly to get the result of a single pass. A full paint would
        // repeat passes until the flag is off, at the latest at the cap, and so hide which rows go
        // on.
        game->paintGame(game->frameGraphics);
        EXPECT_EQ(!statics().fastForward, c.ends) << c.phase << " " << c.id << " " << c.step;
    }
}

// A game whose soft-key painter, called in every drawn frame, can throw,
// paint again or count.
class ProbeGame : public cGame {
public:
    using cGame::cGame;
    void paintSoftKeys() override {
        // Counts before anything is thrown, so a frame that fails here is still counted.
        ++softKeyPaints;
        if (throwError) ObjectRuntime::throwNew<java_lang_OutOfMemoryError>();
        if (throwException) ObjectRuntime::throwNew<java_lang_Exception>();
        // Paints again from inside a frame. The guard has to turn this call away, or it would come
        // back here without end.
        if (paintAgain) paint(static_cast<javax_microedition_lcdui_Graphics*>(cGameStatics().graphics));
    }
    int32_t softKeyPaints;
    // The switches have to be false from creation on, because the setup paints a frame before a
    // test sets one.
    bool throwError;
    bool throwException;
    bool paintAgain;
};

class GameFrameFailures : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame<ProbeGame>();
        ASSERT_NE(game, nullptr);
        statics().currentState = 1;  // main menu: a state that draws soft keys
        // Runs one good frame first and then resets the counter, so each test counts only the
        // frames it paints itself.
        paintFrame(game);
        game->softKeyPaints = 0;
    }
    cGame_Statics& statics() { return cGameStatics(); }
    ProbeGame* game = nullptr;
};

TEST_F(GameFrameFailures, AnExceptionInTheFrameEndsTheGameAndOpensTheGuard) {
    statics().runState = 0;
    game->throwException = true;
    paintFrame(game);
    // An exception takes the run state from 0 to -1, which ends the game. The error in the next
    // test leaves it at 0.
    EXPECT_EQ(statics().runState, -1);
    EXPECT_FALSE(statics().inPaint);
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
}

TEST_F(GameFrameFailures, AnErrorInTheFrameIsClearedAndLaterFramesRun) {
    statics().runState = 0;
    game->throwError = true;
    const std::string log = logOf([&] { paintFrame(game); });
    EXPECT_NE(log.find("uncaught"), std::string::npos) << log;
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
    EXPECT_FALSE(statics().inPaint);
    EXPECT_EQ(statics().runState, 0);
    game->throwError = false;
    paintFrame(game);
    // Two paints: the frame that failed and the one after it, which shows that the guard was
    // opened again.
    EXPECT_EQ(game->softKeyPaints, 2);
}

TEST_F(GameFrameFailures, APaintDuringARunningFrameReturnsAtOnce) {
    game->paintAgain = true;
    const int32_t frames = statics().frameCount;
    paintFrame(game);
    // The inner paint got no further than the guard: one soft-key paint, and the frame count up by
    // one.
    EXPECT_EQ(game->softKeyPaints, 1);
    EXPECT_EQ(statics().frameCount, frames + 1);
    EXPECT_FALSE(statics().inPaint);
}

// A canvas whose size the test turns.
class TurningGame : public cGame {
public:
    using cGame::cGame;
    int32_t getWidth() override { return landscape ? 800 : 480; }
    int32_t getHeight() override { return landscape ? 480 : 800; }
    void hideNotify() override {
        // Counts the call and then passes it on, so the game's real handling still runs.
        ++hides;
        cGame::hideNotify();
    }
    void showNotify() override {
        ++shows;
        cGame::showNotify();
    }
    bool landscape;
    int32_t hides;
    int32_t shows;
};

TEST_F(GameFixture, LandscapeRunsNoLogicThenOneHideAndShow) {
    TurningGame* game = makeDirectGame<TurningGame>();
    ASSERT_NE(game, nullptr);
    game->landscape = true;
    const int64_t before = game->currentTime;
    // The clock moves 120 ms over three landscape frames, yet the game clock must stand still and
    // the notifications must wait.
    for (int i = 0; i < 3; ++i) {
        m_clock->advance(40);
        paintFrame(game);
    }
    EXPECT_EQ(game->currentTime, before);
    EXPECT_EQ(cGameStatics().currentState, 0);  // the boot frame never ran
    EXPECT_EQ(game->hides, 0);
    game->landscape = false;
    m_clock->advance(40);
    paintFrame(game);
    // A second upright frame follows, so that a hide or show repeated on each frame would be
    // counted twice.
    m_clock->advance(40);
    paintFrame(game);
    EXPECT_EQ(game->hides, 1);
    EXPECT_EQ(game->shows, 1);
    EXPECT_GT(game->currentTime, before);
}

}  // namespace
