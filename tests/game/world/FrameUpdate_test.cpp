// The logic step of a frame pass on a small world: the script skip and the
// pause menu by the left soft key and its zone, the splash timer, and the
// end of the game when the controlled character dies, also under a screen
// that stops the world.
#include <gtest/gtest.h>

#include "game/shell/SensibleRectangle.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/ControlFrames.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"

namespace {

// Sets the shared statics by hand, runs the game's logic step and reads back what it changed, so
// that rules depending on several flags at once can be checked. Script, screen and keys are put in
// first and update() is called after, because it decides from what it finds at that moment. Where
// the order of logic and world matters, pass() runs both halves and looks at the event ring
// between them. The statics outlive a single update, so leftovers have to be reset before the next
// check.
constexpr int32_t kGameOver = 732;

class FrameUpdate : public ControlWorld {
protected:
    void SetUp() override {
        ControlWorld::SetUp();
        game->keyTestMode = true;
    }
    static cGame_Statics& s() { return cGameStatics(); }
    // Marks the key as both newly pressed and held, as in the frame it goes down; the bits are
    // ORed in and stay until releaseKeys() clears them.
    static void press(int32_t key) {
        s().keysPressed |= cGame::keyBit(key);
        s().keysHeld |= cGame::keyBit(key);
    }
    static void releaseKeys() { s().keysPressed = s().keysHeld = 0; }
    void runScript(int32_t id, int32_t step) {
        s().scriptId = static_cast<int16_t>(id);
        s().scriptPhase = cGame::SCRIPT_PHASE_RUNNING;
        game->scriptStep = step;
    }
    void pass() {
        control_frames::logic(game, *m_clock);
        // The sample has to be taken here: the world half that follows may take the start out of
        // the ring, and a look after the pass would then find nothing.
        queuedAfterUpdate = game->isScriptStartQueued(kGameOver);
        control_frames::world(game);
    }
    int queuedStartsOf(int32_t id) {
        int n = 0;
        for (int i = 0; i < cGame::kEventRingSize; ++i) {
            auto* e = Array::elementOr<cGame_Event>(game->eventQueue, i);
            if (e != nullptr && e->kind == cGame::EVENT_START_SCRIPT && e->param1 == id) ++n;
        }
        return n;
    }

    bool queuedAfterUpdate = false;
};

TEST_F(FrameUpdate, TheLeftSoftKeySkipsWhereAllowedElseOpensThePauseMenu) {
    struct Case {
        const char* what;
        int32_t script, step, subState;
        bool fastForward, byZone;
        bool skips, pauses;
    };
    // Script 540 can still be skipped at step 31; one step later the same key opens the pause menu
    // instead.
    const Case cases[] = {
        {"540 at step 31", 540, 31, 384, false, false, true, false},
        {"540 at step 32", 540, 32, 384, false, false, false, true},
        {"the soft-key zone", 300, 0, 384, false, true, true, false},
        {"a running skip", 300, 0, 384, true, false, false, false},
        {"code entry", 300, 0, 137, false, false, false, false},
        {"dial", 300, 0, 139, false, false, false, false},
        {"the game over", kGameOver, 0, 384, false, false, false, true},
        {"no script", 0, 0, 384, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runScript(c.script, c.step);
        if (c.script == 0) s().scriptPhase = cGame::SCRIPT_PHASE_IDLE;
        s().subState = c.subState;
        s().fastForward = c.fastForward;
        s().overlayMenuOpen = s().paused = false;
        s().skipDisabled = true;  // the key may open the pause menu
        // A marker: a skip has to drop the waiting sound and leave -1, the other outcomes have to
        // leave the 5 alone.
        s().pendingSound = 5;
        s().touchKey = 0;
        releaseKeys();
        if (c.byZone) {
            auto* zone = ObjectRuntime::make<SensibleRectangle>(0, 760, 100, 40, 1001);
            s().touchedZone2 = zone;
            s().touchReleased = true;
        } else {
            press(cGame::KEY_SOFT_LEFT);
        }
        EXPECT_EQ(game->update(), 0);
        EXPECT_EQ(s().skipAllowed, c.skips ? 1 : 0);
        EXPECT_EQ(s().fastForward, c.skips || c.fastForward);
        EXPECT_EQ(s().pendingSound, c.skips ? -1 : 5);
        EXPECT_EQ(s().overlayMenuOpen, c.pauses);
        // The zone must not reach the next row, where the touch would count beside the key.
        s().touchedZone2 = nullptr;
        s().touchReleased = false;
    }
}

TEST_F(FrameUpdate, TheOverlayHoldsEverythingAndTheSplashEndsPastTenSeconds) {
    s().currentState = cGame::STATE_SPLASH;
    game->splashTime = 9960;
    s().overlayMenuOpen = true;
    pass();
    EXPECT_EQ(game->splashTime, 9960) << "the overlay returns before the splash timer";
    s().overlayMenuOpen = false;
    // 9960 + 40 gives exactly 10000, which is not yet past the limit; the 1 ms after it makes
    // 10001, and update() returns 1 to announce the pending state.
    s().frameTime = 40;
    EXPECT_EQ(game->update(), 0) << "10 000 ms exactly";
    EXPECT_EQ(game->splashTime, 10000);
    s().frameTime = 1;
    EXPECT_EQ(game->update(), 1);
    EXPECT_EQ(game->pendingState, cGame::STATE_MAIN_MENU);

    // In play the overlay keeps the controller from the keys.
    s().currentState = cGame::STATE_GAME;
    s().subState = cGame::SUBSTATE_PLAY;
    s().overlayMenuOpen = true;
    press(cGame::KEY_NUM4);
    s().controlScheme = true;
    game->update();
    EXPECT_EQ(hero->action, cGame::ACTION_IDLE);
}

TEST_F(FrameUpdate, ADeadCharacterEndsAnyScriptAndQueuesTheGameOverOnce) {
    // A move that never ends holds the ring, so the start stays queued.
    frame_world::makeEvents(game, 1);
    cGame_Event* move = frame_world::event(game, 0);
    move->kind = cGame::EVENT_MOVE_UNIT;
    move->subject = 0;
    game->pushEvent(move);
    game->eventQueueState = cGame::QUEUE_WAITING;
    hero->targetX = 9;
    hero->targetY = 9;
    game->setUnitAction(hero, cGame::ACTION_DEAD);
    // Thirty different scripts, 300 to 329, have to be ended within one update each. The hero is
    // dead in all of these frames, so the death is seen thirty times and must still leave a single
    // start in the ring.
    for (int i = 0; i < 30; ++i) {
        runScript(300 + i, 0);
        game->currentTime += 40;
        game->update();
        ASSERT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE) << i;
    }
    EXPECT_EQ(queuedStartsOf(kGameOver), 1);

    // With 732 current, confirm (or the whole-screen zone) goes back to
    // play for the script to go on.
    runScript(kGameOver, 3);
    s().subState = cGame::SUBSTATE_DIALOG;
    game->update();
    EXPECT_EQ(s().subState, cGame::SUBSTATE_DIALOG);
    press(cGame::KEY_FIRE);
    game->update();
    EXPECT_EQ(s().subState, cGame::SUBSTATE_PLAY);
    EXPECT_EQ(s().scriptId, kGameOver);
}

TEST_F(FrameUpdate, DyingUnderAMessageBoxOpenedInTheSameFrameStillReachesTheGameOver) {
    control_frames::queueDeathUnderABox(game);
    s().subState = cGame::SUBSTATE_PLAY;
    pass();
    ASSERT_EQ(hero->action, cGame::ACTION_DYING);
    ASSERT_EQ(s().subState, cGame::SUBSTATE_DIALOG);

    bool started = false;
    // The bound of 500 passes turns a start that never comes into a failure instead of an endless
    // loop. Nothing is pressed meanwhile, so the death has to run on to its end without the player
    // closing the box.
    for (int i = 0; i < 500 && !started; ++i) {
        pass();
        // The update queued the start and the world's runner took it.
        started = queuedAfterUpdate && !game->isScriptStartQueued(kGameOver);
    }
    EXPECT_TRUE(started);
    EXPECT_EQ(hero->action, cGame::ACTION_DEAD);
}

}  // namespace
