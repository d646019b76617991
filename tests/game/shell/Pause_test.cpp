// Interruption, the pause menu and the shift of the world's timers.
#include "game/render/QXLibPlayer.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "tests/game/shell/GameStateFixture.h"
#include "tests/support/RuntimeChecks.h"

namespace {

class Pause : public GameStateFixture {
protected:
    // A new game in play, with the script phase and living character that let pause() open its
    // menu. Tests that expect no menu change just one of these conditions.
    void SetUp() override {
        GameStateFixture::SetUp();
        logOf([this] { game->newGame(); });
        statics().subState = cGame::SUBSTATE_PLAY;
        statics().skipDisabled = true;
        statics().scriptPhase = 2;
        // Both are written directly, without a request, so that stopping the music shows as
        // currentMusic going to -1 while resumeMusic keeps 3.
        statics().currentMusic = 3;
        statics().resumeMusic = 3;
    }
    // The cast is unchecked, so i must be a slot of game->units that holds a unit.
    cGame_Unit* unit(int i) { return static_cast<cGame_Unit*>(Array::loadReference(game->units, i)); }
    // Requests reach the music channel.
    void soundOn() {
        statics().soundEnabled = 1;
        statics().soundChannel = 0;
    }
};

TEST_F(Pause, HidingTwiceOpensOneMenu) {
    logOf([&] { game->pause(); });
    EXPECT_TRUE(game->interrupted);
    EXPECT_TRUE(statics().paused);
    EXPECT_TRUE(statics().overlayMenuOpen);
    EXPECT_EQ(statics().menuKind, 2);
    EXPECT_EQ(statics().currentMusic, -1);
    EXPECT_EQ(statics().resumeMusic, 3);
    const int64_t started = game->pauseStartTime;
    // Both clocks move on, so a second pause that took a new start time would differ from the
    // first one.
    m_clock->advance(500);
    game->currentTime += 500;
    logOf([&] { game->pause(); });
    EXPECT_EQ(game->pauseStartTime, started);
    // The pause menu's items, 21 left out without a saved game.
    auto* items = static_cast<IntArray*>(statics().menuItems);
    EXPECT_EQ(statics().menuItemCount, 7);
    EXPECT_EQ(std::vector<int>(items->data(), items->data() + 7), (std::vector<int>{9, 11, 14, 20, 263, 22, 23}));
    // Opening it again while it is open keeps its start too.
    logOf([&] { game->openPauseMenu(); });
    EXPECT_EQ(game->pauseStartTime, started);
}

TEST_F(Pause, NoMenuDuringASkippableScriptOrWithTheCharacterDead) {
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        // The first pass leaves the game interrupted and the music stopped, so both are set back
        // before the second. resumeMusic needs no reset, since a pause leaves it at 3.
        game->interrupted = false;
        statics().paused = false;
        statics().overlayMenuOpen = false;
        statics().currentMusic = 3;
        if (c == 0) {
            statics().scriptPhase = 1;
            statics().skipAllowed = 1;
        } else {
            // Undoes the script case, leaving the dead character as the only reason for no menu.
            statics().scriptPhase = 2;
            statics().skipAllowed = 0;
            game->activePlayer->unit->hp = 0;
        }
        logOf([&] { game->pause(); });
        // The interruption and the stopped music do not depend on the menu: both happen even when
        // it stays closed.
        EXPECT_TRUE(game->interrupted);
        EXPECT_FALSE(statics().paused);
        EXPECT_FALSE(statics().overlayMenuOpen);
        EXPECT_EQ(statics().currentMusic, -1);
        EXPECT_EQ(statics().resumeMusic, 3);
    }
}

TEST_F(Pause, BackInTheMainMenuTheMusicResumesInPlayItStaysOff) {
    statics().currentState = cGame::STATE_MAIN_MENU;
    logOf([&] { game->pause(); });
    EXPECT_FALSE(statics().paused);
    // 0 differs both from the 3 that was playing and from the -1 of stopped music, so finding it
    // in currentMusic below proves a new request. Sound is turned on for that request to get
    // through.
    statics().resumeMusic = 0;
    soundOn();
    logOf([&] { game->resumeGame(); });
    EXPECT_FALSE(game->interrupted);
    EXPECT_FALSE(statics().paused);
    // The music to resume is asked for again.
    EXPECT_EQ(statics().currentMusic, 0);

    statics().currentState = cGame::STATE_GAME;
    // Set back to 3 so that the -1 at the end shows pause() stopped the music and resumeGame()
    // left it off.
    statics().currentMusic = 3;
    logOf([&] { game->pause(); });
    ASSERT_TRUE(statics().paused);
    logOf([&] { game->resumeGame(); });
    EXPECT_FALSE(game->interrupted);
    // resumeGame() ends only the interruption here; the pause menu stays open until
    // resumeFromPause() closes it.
    EXPECT_TRUE(statics().paused);
    EXPECT_EQ(statics().currentMusic, -1);
}

TEST_F(Pause, ThirtySecondsShiftTheTimersButNeverBeyondNow) {
    logOf([&] { game->openPauseMenu(); });
    game->currentTime += 30000;
    // The pause began at now - 30000. Unit times move forward by its 30000 ms but stop at now, so
    // a time from before the pause keeps its distance and one from during it ends at now.
    const int64_t now = game->currentTime;
    // 10 s before the pause began: now - 40000 + 30000 = now - 10000, short of the limit.
    unit(2)->actionTime = now - 40000;  // 30 s before the pause began... and more
    // Would land on now + 20000, so it is held at now. Unit 3 has the two cases swapped, which
    // shows that each field is limited on its own.
    unit(2)->attackTime = now - 10000;  // during the pause
    unit(3)->actionTime = now - 5000;
    unit(3)->attackTime = now - 40000;
    auto* projectile = ObjectRuntime::make<cGame_Projectile>(game);
    ASSERT_NE(projectile, nullptr);
    // Launched during the pause as well, yet it gets the full shift: now - 20000 + 30000 = now +
    // 10000.
    projectile->launchTime = now - 20000;
    Array::storeReference(game->projectiles, 1, projectile);
    const int64_t step = game->scriptStepTime;
    logOf([&] { game->resumeFromPause(); });
    EXPECT_FALSE(statics().paused);
    EXPECT_FALSE(statics().overlayMenuOpen);
    EXPECT_EQ(unit(2)->actionTime, now - 10000);
    EXPECT_EQ(unit(2)->attackTime, now);
    EXPECT_EQ(unit(3)->actionTime, now);
    EXPECT_EQ(unit(3)->attackTime, now - 10000);
    EXPECT_EQ(projectile->launchTime, now + 10000);  // not clamped
    EXPECT_EQ(game->scriptStepTime, step + 30000);
    // Closed, it does nothing.
    logOf([&] { game->resumeFromPause(); });
    // A second shift would have brought this to now and the script step to step + 60000.
    EXPECT_EQ(unit(2)->actionTime, now - 10000);
    EXPECT_EQ(game->scriptStepTime, step + 30000);
}

TEST_F(Pause, LeavingThePauseMenuAsksForTheMusicItStopped) {
    // With sound on, the request made on leaving the menu takes effect, and currentMusic returns
    // to the 3 that resumeMusic kept.
    soundOn();
    logOf([&] { game->openPauseMenu(); });
    EXPECT_EQ(statics().currentMusic, -1);
    logOf([&] { game->resumeFromPause(); });
    EXPECT_EQ(statics().currentMusic, 3);
}

TEST_F(Pause, ResumingSetsTheConfirmationAnswerBack) {
    // The script question goes back to answer 0; kind 3 stands for the other confirmations and
    // goes back to 1.
    for (auto [kind, answer] : {std::pair{cGame::CONFIRM_SCRIPT_QUESTION, 0}, {3, 1}}) {
        game->interrupted = true;
        statics().confirmKind = kind;
        // Starts from the opposite answer, so a resume that left it alone would fail.
        statics().confirmAnswer = 1 - answer;
        logOf([&] { game->resumeGame(); });
        EXPECT_EQ(statics().confirmAnswer, answer) << kind;
    }
}

TEST_F(Pause, APauseOverAMessageBoxMovesItsClockToo) {
    statics().subState = cGame::SUBSTATE_DIALOG;
    statics().dialogKind = 1;
    // The box has been up for 2000 ms when the pause begins. Moving its start by the 5000 ms spent
    // paused leaves it at 2000 ms again, so the pause does not use up its time.
    game->dialogStartTime = game->currentTime - 2000;
    const int64_t opened = game->dialogStartTime;
    logOf([&] { game->openPauseMenu(); });
    game->currentTime += 5000;
    logOf([&] { game->resumeFromPause(); });
    EXPECT_EQ(game->dialogStartTime, opened + 5000);
}

TEST_F(Pause, OutsideTheGameThePauseMenuDoesNotOpen) {
    // The fixture's other values would all allow the menu, so the state alone keeps it closed.
    // openPauseMenu() is called directly, which shows that it makes this check itself and does not
    // leave it to pause().
    for (int32_t state : {cGame::STATE_MAIN_MENU, cGame::STATE_SPLASH, cGame::STATE_LOAD_GAME}) {
        statics().currentState = state;
        logOf([&] { game->openPauseMenu(); });
        EXPECT_FALSE(statics().paused) << state;
        EXPECT_FALSE(statics().overlayMenuOpen) << state;
    }
}

}  // namespace
