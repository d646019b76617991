// Touch from stylus messages to the game: zones and their hit test, the
// pointer handlers and the module's fields, the dial, steering, the keys
// touch presses, the delayed activation and the two clearings.
#include <gtest/gtest.h>

#include <cstddef>

#include "game/promo/IMarquee.h"
#include "game/render/IDefines.h"
#include "game/render/ITouch.h"
#include "game/render/QXLibPlayer.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/util/java_util_Vector.h"
#include "tests/game/shell/InputFixture.h"

namespace {

using Touch = InputFixture;

int32_t zoneCount(Object* zones) { return static_cast<java_util_Vector*>(zones)->size(); }

// Strict comparisons pin the order of the fields but not their offsets. Height comes before width
// here, while addTouchZone takes width before height, so code that fills the struct by position
// would swap the two on a zone that is not square.
TEST(SensibleRectangleLayout, FieldsKeepTheDeclaredOrder) {
    EXPECT_LT(offsetof(SensibleRectangle, x), offsetof(SensibleRectangle, y));
    EXPECT_LT(offsetof(SensibleRectangle, y), offsetof(SensibleRectangle, height));
    EXPECT_LT(offsetof(SensibleRectangle, height), offsetof(SensibleRectangle, width));
    EXPECT_LT(offsetof(SensibleRectangle, width), offsetof(SensibleRectangle, reserved));
    EXPECT_LT(offsetof(SensibleRectangle, reserved), offsetof(SensibleRectangle, id));
}

TEST_F(Touch, ZonesTakeEachArgumentInTheFieldOfItsNameAndHoldOnlyInnerPoints) {
    cGame::addTouchZone(10, 20, 30, 40, 7);
    auto* zone = static_cast<SensibleRectangle*>(
        static_cast<java_util_Vector*>(statics().touchZones)->elementAt(0));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->x, 10);
    EXPECT_EQ(zone->y, 20);
    EXPECT_EQ(zone->width, 30);
    EXPECT_EQ(zone->height, 40);
    EXPECT_EQ(zone->reserved, 0);
    EXPECT_EQ(zone->id, 7);
    struct Case {
        int x, y;
        bool inside;
    };
    // The zone spans x 10 to 40 and y 20 to 60, and contains() leaves its edges out: 11,21 and
    // 39,59 are the outermost corners that count, while x = 10, x = 10 + 30, y = 20 and y = 20 +
    // 40 miss.
    const Case cases[] = {{11, 21, true},  {39, 59, true},  {10, 30, false}, {40, 30, false},
                          {20, 20, false}, {20, 60, false}, {25, 45, true}};
    for (const Case& c : cases) EXPECT_EQ(zone->contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(Touch, AWideZoneIsHitAcrossItsWidthAndMissedBelowItsHeight) {
    // A zone 400 wide and 40 high tells the two sizes apart: with them swapped, x = 200 would miss
    // and y = 141 would hit. The right edge at x = 400 is excluded.
    cGame::addTouchZone(0, 100, 400, 40, 50);
    for (int x : {1, 200, 399}) {
        press(x, 120);
        ASSERT_NE(touched(), nullptr) << x;
        EXPECT_EQ(touched()->id, 50);
        release(x, 120);
    }
    press(200, 141);
    EXPECT_EQ(touched(), nullptr);
    press(400, 120);
    EXPECT_EQ(touched(), nullptr);
}

TEST_F(Touch, TheLaterZoneWinsAndALockedListTakesNothing) {
    cGame::addTouchZone(0, 0, 200, 200, 1);
    // The zones overlap from 50 to 200 on both axes, so 100,100 lies in both and 20,20 only in the
    // first. A zone that should win an overlap must be added last.
    cGame::addTouchZone(50, 50, 200, 200, 2);
    press(100, 100);
    ASSERT_NE(touched(), nullptr);
    EXPECT_EQ(touched()->id, 2);
    press(20, 20);
    ASSERT_NE(touched(), nullptr);
    EXPECT_EQ(touched()->id, 1);

    // A registration forgets the zone under the pointer; a locked list
    // takes no registration.
    cGame::addTouchZone(300, 300, 10, 10, 3);
    EXPECT_EQ(touched(), nullptr);
    statics().touchZonesLocked = true;
    cGame::addTouchZone(0, 0, 480, 800, 4);
    EXPECT_EQ(zoneCount(statics().touchZones), 3);
    press(100, 100);
    EXPECT_EQ(touched()->id, 2);

    // The soft-key list is tested on its own.
    cGame::addSoftKeyTouchZone(0, 700, 100, 100, 1001);
    // touchZonesLocked is still set at this point, yet the soft-key zone was taken: each list has
    // its own lock and its own touched zone.
    press(50, 750);
    ASSERT_NE(statics().touchedZone2, nullptr);
    EXPECT_EQ(static_cast<SensibleRectangle*>(statics().touchedZone2)->id, 1001);
    statics().touchZones2Locked = true;
    cGame::addSoftKeyTouchZone(380, 700, 100, 100, 1002);
    EXPECT_EQ(zoneCount(statics().touchZones2), 1);
}

TEST_F(Touch, HandlersSetThePointerStateAndTheModuleFields) {
    IMarquee_Statics& m = IMarqueeStatics();
    m.touchAction = 5;
    m.pointerAction = 7;
    m.touchActionPending = false;
    m_clock->advance(123);
    press(30, 40);
    EXPECT_TRUE(statics().pointerDown);
    EXPECT_FALSE(statics().touchDragged);
    EXPECT_FALSE(statics().touchReleased);
    EXPECT_EQ(statics().pointerPressTime, static_cast<int64_t>(m_clock->now()));
    EXPECT_EQ(statics().pointerPressY, 40);
    EXPECT_EQ(statics().pointerX, 30);
    // Outside the module screen the module answers 0: a press leaves its
    // fields, a drag clears the actions, a release the pointer action.
    EXPECT_EQ(m.pointerAction, 7);
    EXPECT_EQ(m.touchAction, 5);
    drag(35, 45);
    // The flags hand over from one stage to the next: a press sets pointerDown, a drag swaps it
    // for touchDragged and a release swaps that for touchReleased. Code that asks whether the
    // pointer is held must look at pointerDown and touchDragged together.
    EXPECT_FALSE(statics().pointerDown);
    EXPECT_TRUE(statics().touchDragged);
    EXPECT_EQ(m.touchAction, 0);
    EXPECT_EQ(m.pointerAction, 0);
    m.pointerAction = 7;
    statics().controlScheme = false;
    statics().touchFireLatch = true;
    release(36, 46);
    EXPECT_FALSE(statics().touchDragged);
    EXPECT_TRUE(statics().touchReleased);
    EXPECT_TRUE(statics().controlScheme);
    EXPECT_FALSE(statics().touchFireLatch);
    EXPECT_EQ(m.pointerAction, 0);
    EXPECT_FALSE(m.touchActionPending);
    EXPECT_EQ(statics().pointerY, 46);
}

TEST_F(Touch, APressOutsideEveryZoneStartsTheFeedbackOnce) {
    auto* player = ObjectRuntime::make<QXLibPlayer>();
    ASSERT_NE(player, nullptr);
    statics().touchFeedbackPlayer = player;
    statics().touchMoveEnabled = true;
    cGame::addTouchZone(0, 0, 100, 100, 14);
    press(50, 50);  // on a zone
    EXPECT_FALSE(statics().touchFeedbackShown);
    EXPECT_EQ(player->animation, -1);
    press(300, 300);
    EXPECT_TRUE(statics().touchFeedbackShown);
    EXPECT_EQ(player->animation, 2);
    EXPECT_EQ(player->repeatCount, 0);  // played once
    release(300, 300);
    EXPECT_FALSE(statics().touchFeedbackShown);

    // Releasing on the action button ends its touch key.
    press(50, 50);
    statics().touchKey = cGame::KEYS_FIRE;
    release(50, 50);
    EXPECT_EQ(statics().touchKey, 0);
}

TEST_F(Touch, TheDialHasTwelveSectors) {
    // The layout of the 480-pixel canvas.
    ITouch::fill(ITouchStatics(), 480, 800);
    IDefines::fill(IDefinesStatics(), 480);
    const int32_t cy = IDefinesStatics().dialCenterY;
    const int32_t inner = ITouchStatics().dialInnerRadius;
    const int32_t outer = ITouchStatics().dialOuterRadius;
    ASSERT_GT(inner, 10);
    ASSERT_GT(outer, inner + 20);
    const int32_t d = inner + 10;  // past the inner radius, inside the outer
    struct Case {
        int32_t dx, dy, position;
    };
    // Positions run clockwise from 0 at the top, with 3 right, 6 down and 9 left, because dy grows
    // downwards. r is the slope |dy| * 65536 / |dx|, rounded down: 26 * 65536 / 100 gives 17039,
    // below 17040 and so position 3; 32 * 65536 / 123 gives 17050 and so position 2. The point
    // {inner, inner} is refused although it lies about 1.41 inner radii from the centre, while {d,
    // -d}, 10 further out on each axis, counts: the inner bound is no circle.
    const Case table[] = {
        {0, -d, 0},         {0, d, 6},          {d, 0, 3},          {-d, 0, 9},
        {d / 2, -d, 1},     {d, -d / 2, 2},     {d, d / 2, 4},      {d / 2, d, 5},
        {-d / 2, d, 7},     {-d, d / 2, 8},     {-d, -d / 2, 10},   {-d / 2, -d, 11},
        {1, -d, 0},         {d, 1, 3},          {d, -d, 2},         // r = 65536: lower band
        // Closest to the level band's bound of 17040 the dial reaches:
        // r = 17039 and r = 17050.
        {100, -26, 3},      {123, -32, 2},
        {inner, inner, -1},  // inside the inner radius
        {outer, outer, -1},  // past the outer radius
        {0, outer, 6},       // on the outer radius
    };
    for (const Case& c : table) {
        EXPECT_EQ(cGame::dialPositionAt(c.dx, c.dy), c.position) << c.dx << "," << c.dy;
    }

    // Through a release in the dial's sub-state, from setting 2.
    statics().subState = cGame::SUBSTATE_DIAL;
    // The release stores the distance from this setting to the touched position, and -1 means that
    // no turn is pending. From 2 to 0 at the top is 2 steps with dialDirection false; from 2 to 9
    // at the left is 7 steps with it true, although the other way round would take 5.
    game->storyState[15] = 2;
    game->dialPosition = -1;
    press(240, cy - d);
    EXPECT_EQ(game->dialPosition, -1);  // a press does not turn it
    release(240, cy - d);
    EXPECT_EQ(game->dialPosition, 2);
    EXPECT_FALSE(statics().dialDirection);
    EXPECT_EQ(statics().dialStepTime, static_cast<int64_t>(m_clock->now()));
    // A turn pending takes no new one; then clockwise to 9.
    release(240 - d, cy);
    EXPECT_EQ(game->dialPosition, 2);
    game->dialPosition = -1;
    release(240 - d, cy);
    EXPECT_EQ(game->dialPosition, 7);
    EXPECT_TRUE(statics().dialDirection);
    // Not with the in-game menu open, nor in another sub-state.
    game->dialPosition = -1;
    statics().overlayMenuOpen = true;
    release(240, cy - d);
    EXPECT_EQ(game->dialPosition, -1);
    statics().overlayMenuOpen = false;
    statics().subState = cGame::SUBSTATE_PLAY;
    release(240, cy - d);
    EXPECT_EQ(game->dialPosition, -1);
}

TEST_F(Touch, SteeringByQuadrantAroundTheCharactersCell) {
    cGame_Unit* unit = game->player1->unit;
    ASSERT_NE(unit, nullptr);
    game->activePlayer = game->player1;
    unit->cellX = 5;
    unit->cellY = 3;
    game->isoOriginX = 540;
    game->cameraX = 400;
    game->cameraY = 0;
    // The character's cell on the screen: 540 + (5 - 3) * 54 - 400 = 248 across and (5 + 3 + 1) *
    // 27 = 243 down. The offsets in the table count from this point.
    const int32_t cx = 540 + 2 * 54 - 400;
    const int32_t cy = 9 * 27;
    struct Case {
        int32_t dx, dy, touchKey;  // -1: unchanged
    };
    // Up to 27 across and 13 down, the touch is on the character and changes nothing; past either
    // limit it steers. Upper right gives up, upper left gives left, lower left gives down and
    // lower right gives right. On an axis, dx = 0 counts as right, so 0,-20 is up, and dy = 0
    // counts as below, so -28,0 is down.
    const Case cases[] = {
        {10, -5, -1},   {27, 13, -1},   {-27, -13, -1},
        {40, -20, cGame::KEYS_UP},      {-40, -20, cGame::KEYS_LEFT},
        {-40, 20, cGame::KEYS_DOWN},    {40, 20, cGame::KEYS_RIGHT},
        {0, -20, cGame::KEYS_UP},       {28, 0, cGame::KEYS_RIGHT},
        {-28, 0, cGame::KEYS_DOWN},
    };
    statics().touchMoveEnabled = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        statics().touchKey = cGame::KEYS_FIRE;
        press(cx + c.dx, cy + c.dy);
        game->touchToDirectionKey();
        EXPECT_EQ(statics().touchKey, c.touchKey == -1 ? cGame::KEYS_FIRE : c.touchKey);
        // Just pressed: a tap.
        EXPECT_TRUE(statics().dialTouched);
        EXPECT_FALSE(statics().controlScheme);
        release(cx + c.dx, cy + c.dy);
    }
    // A longer press steers with the other scheme; a drag steers too.
    press(cx + 40, cy - 20);
    m_clock->advance(200);
    // The press alone would steer up and the drag steers left, so the key follows the latest
    // position, not the pressed one. At 200 ms after the press the touch no longer counts as a
    // tap, hence dialTouched is false and controlScheme true.
    drag(cx - 40, cy - 20);
    game->touchToDirectionKey();
    EXPECT_EQ(statics().touchKey, cGame::KEYS_LEFT);
    EXPECT_FALSE(statics().dialTouched);
    EXPECT_TRUE(statics().controlScheme);
    // A release ends it.
    release(cx - 40, cy - 20);
    game->touchToDirectionKey();
    EXPECT_EQ(statics().touchKey, 0);

    // A zone under a pointer that is up ends it; the action, second action,
    // soft-key and steering-stop zones end it while pressed.
    cGame::addTouchZone(0, 0, 100, 100, 12);
    cGame::addTouchZone(200, 700, 100, 100, 999);
    statics().touchKey = cGame::KEYS_UP;
    press(50, 50);
    game->touchToDirectionKey();
    EXPECT_EQ(statics().touchKey, cGame::KEYS_UP);
    press(250, 750);
    game->touchToDirectionKey();
    EXPECT_EQ(statics().touchKey, 0);
}

TEST_F(Touch, TheDelayedActivationNeedsMoreThan400Ms) {
    statics().longPressArmed = true;
    // The wait counts from the clock value of this frame, so its own 40 ms are not part of it. If
    // that value is T, the frame at T + 400 leaves the activation armed and the one at T + 401
    // fires it, which also disarms it and sets the start time back to 0.
    frame(40);  // the first frame that sees it armed takes its time
    EXPECT_EQ(statics().longPressStart, static_cast<int64_t>(m_clock->now()));
    frame(400);
    EXPECT_FALSE(statics().longPressed);
    EXPECT_TRUE(statics().longPressArmed);
    frame(1);
    EXPECT_TRUE(statics().longPressed);
    EXPECT_FALSE(statics().longPressArmed);
    EXPECT_EQ(statics().longPressStart, 0);
}

// Lays out the buttons of the play screen: zones 10 to 13 form a cross of left, up, right and
// down, 14 is the action button and 15 the second one. The tests press a zone at its middle, such
// as 25,625 for zone 10, which spans x 0 to 50 and y 600 to 650.
class TouchKeys : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        statics().touchMoveEnabled = true;
        statics().subState = cGame::SUBSTATE_PLAY;
        cGame::addTouchZone(0, 600, 50, 50, 10);
        cGame::addTouchZone(50, 550, 50, 50, 11);
        cGame::addTouchZone(100, 600, 50, 50, 12);
        cGame::addTouchZone(50, 650, 50, 50, 13);
        cGame::addTouchZone(300, 600, 50, 50, 14);
        cGame::addTouchZone(400, 600, 50, 50, 15);
    }
    // One pass of the game thread: touch keys, then the next snapshot.
    int32_t pass() {
        // The touch keys go first because rollKeyStates takes the snapshot: a key injected after
        // it would show up one pass late. The result is 1 only when keypad five is newly pressed,
        // so adding up the results counts presses and not the time held.
        game->updateTouchKeys();
        game->rollKeyStates();
        return cGame::isKeyPressed(cGame::KEY_NUM5) ? 1 : 0;
    }
};

TEST_F(TouchKeys, ThePadSetsThePairsWhileHeld) {
    struct Case {
        int x, y;
        int32_t touchKey;
    };
    const Case cases[] = {{25, 625, cGame::KEYS_LEFT},
                          {75, 575, cGame::KEYS_UP},
                          {125, 625, cGame::KEYS_RIGHT},
                          {75, 675, cGame::KEYS_DOWN}};
    for (const Case& c : cases) {
        press(c.x, c.y);
        pass();
        EXPECT_EQ(statics().touchKey, c.touchKey);
        EXPECT_TRUE(game->testKey(c.touchKey));
        drag(c.x + 1, c.y + 1);
        pass();
        EXPECT_EQ(statics().touchKey, c.touchKey);
        // A touch key that is set keeps its zone from being consumed, so it is cleared by hand
        // here to let the release empty touchedZone and touchReleased.
        statics().touchKey = 0;
        release(c.x, c.y);
        pass();
        // Nothing left: the zone is consumed.
        EXPECT_EQ(statics().touchedZone, nullptr);
        EXPECT_FALSE(statics().touchReleased);
    }
}

TEST_F(TouchKeys, TheSecondButtonGivesTheRightSoftKeyOnRelease) {
    press(425, 625);
    pass();
    EXPECT_EQ(statics().touchKey, 0);
    release(425, 625);
    pass();
    EXPECT_EQ(statics().touchKey, cGame::KEY_SOFT_RIGHT);
    // A touch key keeps the zone.
    EXPECT_NE(statics().touchedZone, nullptr);
}

TEST_F(TouchKeys, FireHeldWhileAimingPressesKeypadFiveOnce) {
    statics().subState = cGame::SUBSTATE_AIM;
    press(325, 625);
    int32_t presses = 0;
    // Ten passes with the finger down must add up to one press, or holding the button would fire
    // again and again. touchInjectedKey remembers the key code that was put in and goes back to -1
    // after the release.
    for (int i = 0; i < 10; ++i) presses += pass();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(statics().touchInjectedKey, cGame::kTouchFireKeyCode);
    EXPECT_TRUE(cGame::isKeyHeld(cGame::KEY_NUM5));
    game->keyTestMode = false;
    EXPECT_TRUE(game->testKey(cGame::KEYS_FIRE));
    release(325, 625);
    pass();
    EXPECT_EQ(statics().touchInjectedKey, -1);
    EXPECT_FALSE(cGame::isKeyHeld(cGame::KEY_NUM5));
    EXPECT_EQ(statics().touchedZone, nullptr);
    // The next aim may fire again.
    press(325, 625);
    for (int i = 0; i < 3; ++i) presses += pass();
    EXPECT_EQ(presses, 2);
}

TEST_F(TouchKeys, FireOutsideAimingPressesOnReleaseAndLetsGoNextPass) {
    press(325, 625);
    EXPECT_EQ(pass(), 0);
    release(325, 625);
    // Outside aiming the press itself gives nothing and the release gives the keypad press, in the
    // same pass that consumes the zone. The key therefore stays down afterwards, with no zone left
    // to end it.
    EXPECT_EQ(pass(), 1);
    EXPECT_EQ(statics().touchInjectedKey, cGame::kTouchFireKeyCode);
    EXPECT_EQ(statics().touchedZone, nullptr);  // the action button is consumed
    // The press is let go by the next pass that sees a zone.
    press(25, 625);
    pass();
    EXPECT_EQ(statics().touchInjectedKey, -1);
    EXPECT_FALSE(cGame::isKeyHeld(cGame::KEY_NUM5));

    // Without touch steering nothing is pressed.
    statics().touchMoveEnabled = false;
    statics().touchKey = 0;
    press(325, 625);
    release(325, 625);
    EXPECT_EQ(pass(), 0);
}

TEST_F(Touch, ClearingEitherListClearsTheTouchState) {
    // Gives the fields values that differ from the cleared ones. The zones and the press come
    // before the locks, because a locked list takes no registration and a registration forgets the
    // touched zone. In the second round the soft-key list is still locked and keeps its single
    // zone from the first, which the press finds again.
    auto dirty = [this] {
        cGame::addTouchZone(0, 0, 10, 10, 1);
        cGame::addSoftKeyTouchZone(0, 0, 10, 10, 1001);
        press(5, 5);
        statics().touchDragged = true;
        statics().touchReleased = true;
        statics().touchZonesLocked = true;
        statics().touchZones2Locked = true;
        statics().longPressArmed = true;
        statics().longPressStart = 5;
        statics().longPressed = true;
        statics().touchKey = cGame::KEYS_UP;
        statics().touchMoveEnabled = true;
        statics().dialTouched = true;
        statics().touchPending = true;
        statics().touchSelection = 3;
        statics().controlScheme = false;
        statics().keysHeld = statics().keysPressed = statics().keysReleased = 1;
        statics().liveKeysHeld = statics().liveKeysPressed = statics().liveKeysReleased = 1;
    };
    auto masksClear = [this] {
        return statics().keysHeld == 0 && statics().keysPressed == 0 && statics().keysReleased == 0 &&
               statics().liveKeysHeld == 0 && statics().liveKeysPressed == 0 &&
               statics().liveKeysReleased == 0;
    };
    auto pointerClear = [this] {
        return !statics().pointerDown && !statics().touchDragged && !statics().touchReleased &&
               statics().pointerPressTime == 0 && !statics().longPressArmed &&
               statics().longPressStart == 0 && !statics().longPressed;
    };

    dirty();
    // The game-zone clearing also ends the touch key and puts controlScheme back to true, but
    // steering stays enabled and the soft-key list keeps its zone, its touched zone and its lock.
    game->clearTouchZones();
    EXPECT_EQ(zoneCount(statics().touchZones), 0);
    EXPECT_EQ(zoneCount(statics().touchZones2), 1);
    EXPECT_EQ(statics().touchedZone, nullptr);
    EXPECT_NE(statics().touchedZone2, nullptr);
    EXPECT_FALSE(statics().touchZonesLocked);
    EXPECT_TRUE(statics().touchZones2Locked);
    EXPECT_TRUE(pointerClear());
    EXPECT_TRUE(masksClear());
    EXPECT_EQ(statics().touchKey, 0);
    EXPECT_TRUE(statics().controlScheme);
    EXPECT_TRUE(statics().touchMoveEnabled);

    dirty();
    // The two clearings are not interchangeable: this one switches steering off and resets the
    // dial touch, the pending touch and the selection, where -1 stands for none, yet it keeps
    // touchKey.
    game->clearSoftKeyTouchZones();
    EXPECT_EQ(zoneCount(statics().touchZones2), 0);
    EXPECT_EQ(statics().touchedZone2, nullptr);
    EXPECT_NE(statics().touchedZone, nullptr);
    EXPECT_FALSE(statics().touchZones2Locked);
    EXPECT_EQ(statics().touchSelection, -1);
    EXPECT_TRUE(pointerClear());
    EXPECT_TRUE(masksClear());
    EXPECT_FALSE(statics().touchMoveEnabled);
    EXPECT_FALSE(statics().dialTouched);
    EXPECT_FALSE(statics().touchPending);
    EXPECT_EQ(statics().touchKey, cGame::KEYS_UP);
}

}  // namespace
