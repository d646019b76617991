// Exploration control: on a small world, the readiness rule, the direction
// keys against the cell geometry, turns, the tap boxes, the level music and
// the inventory key; on the sample set's demo level, a walk by keypad keys
// and touches along a route known in advance, and the pause menu's zone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/render/ASprite.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/util/java_util_Vector.h"
#include "tests/support/ControlFrames.h"
#include "tests/support/DemoLevelGame.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tests/support/UnitWorld.h"
#include "tools/builders/SpriteBuilder.h"

namespace {

using control_frames::cellPixelX;
using control_frames::cellPixelY;
using Cell = std::pair<int, int>;

cGame_Statics& s() { return cGameStatics(); }

class Exploration : public ControlWorld {
protected:
    void SetUp() override {
        ControlWorld::SetUp();
        s().controlScheme = true;
    }
    // Holds a keypad key until the character stands again.
    void walkOneStep(int32_t keyCode) {
        game->keyPressed(keyCode);
        for (int i = 0; i < 100 && hero->action != cGame::ACTION_WALK; ++i) pass();
        game->keyReleased(keyCode);
        for (int i = 0; i < 100 && hero->action != cGame::ACTION_IDLE; ++i) pass();
    }
};

TEST_F(Exploration, ReadyWhileStandingOrInTheFrameAStepEnds) {
    struct Case {
        int32_t action, frame, animTime;
        bool ready;
    };
    // The walk's record: 4 frames, step frame 2, speed 16 (2560 per 40 ms).
    const Case cases[] = {
        {cGame::ACTION_IDLE, 0, 0, true},         {cGame::ACTION_STANCE, 0, 0, true},
        {cGame::ACTION_STANCE_BARE, 0, 0, true},  {cGame::ACTION_ATTACK, 3, 65000, false},
        {cGame::ACTION_WALK, 2, 64000, false},    {cGame::ACTION_WALK, 3, 62973, false},
        {cGame::ACTION_WALK, 3, 62974, true},
    };
    game->frameDelta = 40;
    for (const Case& c : cases) {
        hero->action = static_cast<int8_t>(c.action);
        hero->frame = static_cast<int8_t>(c.frame);
        hero->animTime = c.animTime;
        EXPECT_EQ(game->checkUnitRecord(), c.ready)
            << "action " << c.action << " frame " << c.frame << " time " << c.animTime;
    }
}

TEST_F(Exploration, DirectionKeysWalkAlongTheScreensDiagonals) {
    struct Case {
        int32_t keyCode;
        int32_t direction, screenDx, screenDy;
    };
    // Keypad 4, 6, 2, 8: up-left, down-right, up-right, down-left.
    const Case cases[] = {{'4', 5, -54, -27}, {'6', 1, 54, 27}, {'2', 3, 54, -27}, {'8', 7, -54, 27}};
    for (const Case& c : cases) {
        const int32_t x = hero->cellX, y = hero->cellY;
        walkOneStep(c.keyCode);
        EXPECT_EQ(hero->direction, c.direction) << char(c.keyCode);
        EXPECT_EQ(cellPixelX(hero->cellX, hero->cellY) - cellPixelX(x, y), c.screenDx)
            << char(c.keyCode);
        EXPECT_EQ(cellPixelY(hero->cellX, hero->cellY) - cellPixelY(x, y), c.screenDy)
            << char(c.keyCode);
    }

    // A held key chains the steps: no idle frame until it is let go.
    const int32_t x0 = hero->cellX;
    game->keyPressed('6');
    int frames = 0;
    for (; frames < 400 && hero->cellX < x0 + 3; ++frames) {
        pass();
        if (frames > 0) {
            ASSERT_EQ(hero->action, cGame::ACTION_WALK) << frames;
        }
    }
    game->keyReleased('6');
    EXPECT_EQ(hero->cellX, x0 + 3);
}

TEST_F(Exploration, TurnsOnTheSpotOrQueuedWhileAStepRuns) {
    s().controlScheme = false;  // a short tap
    struct Case {
        int32_t key;
        bool midStep;
        int32_t direction;
        bool left, right, around;
    };
    const Case cases[] = {
        {cGame::KEYS_LEFT, false, 5, false, false, false},
        {cGame::KEYS_DOWN, false, 7, false, false, false},
        {cGame::KEYS_LEFT, true, 3, true, false, false},
        {cGame::KEYS_RIGHT, true, 3, false, true, false},
        {cGame::KEYS_UP, true, 3, false, true, false},  // up queues the right turn
        {cGame::KEYS_DOWN, true, 3, false, false, true},
    };
    cGame_Players* player = game->activePlayer;
    for (const Case& c : cases) {
        hero->direction = 3;
        game->setUnitAction(hero, c.midStep ? cGame::ACTION_WALK : cGame::ACTION_IDLE);
        hero->direction = 3;
        // A turn on the spot clears what was pending.
        const bool pending = !c.midStep;
        player->turnLeftPending = player->turnRightPending = player->turnAroundPending = pending;
        s().touchKey = c.key;  // stands for the held pair
        game->update();
        EXPECT_EQ(hero->direction, c.direction) << c.key;
        EXPECT_EQ(hero->action, c.midStep ? cGame::ACTION_WALK : cGame::ACTION_IDLE) << c.key;
        EXPECT_EQ(std::vector<bool>({player->turnLeftPending, player->turnRightPending,
                                     player->turnAroundPending}),
                  std::vector<bool>({c.left, c.right, c.around}))
            << c.key;
    }
}

TEST_F(Exploration, TapBoxesOfNarrowAndLowObjectsAndATapOnNothing) {
    // Frame 0 is 20 x 20, frame 1 60 x 80.
    SpriteBuilder sprite;
    sprite.flags = 0x10 | 0x400;
    for (int size : {20, 60}) {
        const int m = sprite.addModule({2, 0xFF808080u, size, size == 20 ? 20 : 80, {}, {}});
        sprite.addFrame({{m, 0, 0}}, 0, 0, size, size == 20 ? 20 : 80);
    }
    const std::vector<uint8_t> bytes = sprite.build();
    ByteArray* data = ObjectRuntime::newByteArray(static_cast<int32_t>(bytes.size()));
    std::memcpy(data->data(), bytes.data(), bytes.size());
    s().levelSprite = cGame::loadSpriteFromBytes(data, false, false);
    ASSERT_NE(s().levelSprite, nullptr);
    frame_world::makeObjects(game, 1, 2);
    frame_world::setKind(game, 0, {40, 40, 10, 20, 1, 1, 0, 0, 0});
    frame_world::setKind(game, 1, {60, 80, 10, 20, 1, 1, 0, 0, 0});
    cGame_GameObject* o = frame_world::object(game, 0);
    o->screenX = 200;
    o->screenY = 300;

    struct Case {
        int32_t kind;
        bool mirrored;
        int32_t px, py;
        bool inside;
    };
    const Case cases[] = {
        // Narrow and low: 55 x 55 from (200 + 15 - 27, 300).
        {0, false, 188, 300, true},
        {0, false, 187, 300, false},
        {0, false, 242, 354, true},
        {0, false, 243, 354, false},
        {0, false, 242, 355, false},
        // Mirrored: left = 200 - 15 - 40 + 108 = 253, less 27.
        {0, true, 226, 300, true},
        {0, true, 225, 300, false},
        // Wide and high: (215, 330, 60, 80).
        {1, false, 215, 330, true},
        {1, false, 274, 409, true},
        {1, false, 275, 409, false},
        {1, false, 215, 329, false},
    };
    for (const Case& c : cases) {
        o->kind = static_cast<int8_t>(c.kind);
        o->mirrored = c.mirrored;
        s().pointerX = c.px;
        s().pointerY = c.py;
        EXPECT_EQ(game->isTapOnObject(0), c.inside) << c.kind << " " << c.px << "," << c.py;
    }

    // A tap with no object round the character: the tap is forgotten, the
    // touch zones stay and nothing moves.
    cGame::addTouchZone(0, 0, 10, 10, 42);
    s().dialTouched = true;
    s().touchReleased = true;
    s().subState = cGame::SUBSTATE_PLAY;
    game->update();
    EXPECT_FALSE(s().dialTouched);
    EXPECT_EQ(static_cast<java_util_Vector*>(s().touchZones)->size(), 1);
    EXPECT_EQ(hero->action, cGame::ACTION_IDLE);
    EXPECT_EQ(hero->direction, 3);
}

TEST_F(Exploration, TheLevelMusicEveryFortySecondsOutsideScriptsAndNeverOnLevelThree) {
    struct Case {
        int32_t level, phase, script;
        bool requested;
    };
    const Case cases[] = {{0, cGame::SCRIPT_PHASE_IDLE, 0, true},
                          {2, cGame::SCRIPT_PHASE_SETUP, 300, true},  // a script's set-up too
                          {1, cGame::SCRIPT_PHASE_SETUP, 181, false},
                          {3, cGame::SCRIPT_PHASE_IDLE, 0, false},
                          {0, cGame::SCRIPT_PHASE_RUNNING, 300, false}};
    for (const Case& c : cases) {
        game->level = static_cast<int8_t>(c.level);
        s().scriptPhase = static_cast<int8_t>(c.phase);
        s().scriptId = static_cast<int16_t>(c.script);
        s().levelMusicTimer = 0;
        s().resumeMusic = -1;
        s().frameTime = 40000;
        game->update();
        EXPECT_EQ(s().resumeMusic, -1) << "40 000 ms exactly, level " << c.level;
        s().frameTime = 1;
        game->update();
        EXPECT_EQ(s().resumeMusic, c.requested ? cGame::MUSIC_LEVEL : -1) << c.level;
        EXPECT_EQ(s().levelMusicTimer, 0) << c.level;
    }
}

TEST_F(Exploration, TheInventoryKeyOpensTheListAtTheSelectedItem) {
    // Two pairs: item 0 at position 1, item 1 at position 0.
    game->itemOrder = ObjectRuntime::newByteArray(4);
    const int8_t order[] = {1, 1, 0, 0};
    std::memcpy(game->itemOrder->data(), order, 4);
    s().rightSoftKey = 4;
    struct Case {
        const char* what;
        bool controls, disabled;
        int32_t phase, item;
        int32_t subState, cursor;
    };
    const Case cases[] = {
        {"item 0", true, false, cGame::SCRIPT_PHASE_IDLE, 0, cGame::SUBSTATE_ITEM_LIST, 1},
        {"item 1", true, false, cGame::SCRIPT_PHASE_IDLE, 1, cGame::SUBSTATE_ITEM_LIST, 0},
        {"an item without a pair", true, false, cGame::SCRIPT_PHASE_IDLE, 5, cGame::SUBSTATE_ITEM_LIST, 0},
        {"no item", true, false, cGame::SCRIPT_PHASE_IDLE, -1, cGame::SUBSTATE_ITEM_LIST, 0},
        {"under script control", true, true, cGame::SCRIPT_PHASE_IDLE, 0, cGame::SUBSTATE_DIALOG, -7},
        {"controls off", false, false, cGame::SCRIPT_PHASE_IDLE, 0, cGame::SUBSTATE_PLAY, -7},
        {"a script sets up", true, false, cGame::SCRIPT_PHASE_SETUP, 0, cGame::SUBSTATE_PLAY, -7},
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        s().subState = cGame::SUBSTATE_PLAY;
        s().skipDisabled = c.controls;
        game->playerDisabled = c.disabled;
        s().scriptPhase = static_cast<int8_t>(c.phase);
        game->activePlayer->selectedItem = static_cast<int8_t>(c.item);
        game->dialogScroll = -7;
        game->textBoxY = 9;
        s().keysPressed = s().keysHeld = cGame::keyBit(cGame::KEY_SOFT_RIGHT);
        game->update();
        EXPECT_EQ(s().subState, c.subState) << c.what;
        EXPECT_EQ(game->dialogScroll, c.cursor) << c.what;
        if (c.subState == cGame::SUBSTATE_ITEM_LIST) {
            EXPECT_EQ(game->textBoxY, 0) << c.what;
            EXPECT_EQ(game->dialogStartTime, game->currentTime) << c.what;
        }
    }
    // An item the order table has no pair for is read nowhere, and said once.
    const std::string log = testing::internal::GetCapturedStdout();
    const size_t at = log.find("has no place in the item order");
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find("has no place", at + 1), std::string::npos) << log;
}

// The demo level: the start room of (24..35, 42..49), crates at (33, 45)
// and (26, 44), the door at (29, 42).
class DemoLevelWalk : public DemoLevelGame {
protected:
    void SetUp() override {
        DemoLevelGame::SetUp();
        s().currentState = cGame::STATE_GAME;
        game->enterZone(false);
        // The zone's opening scripts are left out: every step is the player's.
        game->resetEventRing();
        game->buildCollisionGrid();
        s().touchMoveEnabled = true;  // as the HUD painter leaves it
    }
    // A pass; the start room's greeting is closed as its box's input would.
    void pass() {
        control_frames::pass(game, *m_clock);
        if (s().subState == cGame::SUBSTATE_DIALOG) s().subState = cGame::SUBSTATE_PLAY;
        s().touchMoveEnabled = true;  // as the HUD painter leaves it
        const Cell here{hero->cellX, hero->cellY};
        if (visited.empty() || visited.back() != here) visited.push_back(here);
    }
    void settle() {
        for (int i = 0; i < 100 && hero->action != cGame::ACTION_IDLE; ++i) pass();
    }
    // Holds a keypad key for n steps.
    void hold(int32_t keyCode, int steps) {
        const size_t target = visited.size() + static_cast<size_t>(steps);
        game->keyPressed(keyCode);
        for (int i = 0; i < 400 && visited.size() < target; ++i) pass();
        game->keyReleased(keyCode);
        settle();
    }
    // The screen point dx, dy from the centre of the character's cell.
    void touchAt(int32_t dx, int32_t dy, int frames) {
        const int32_t cx = game->isoOriginX + (hero->cellX - hero->cellY) * 54 - game->cameraX;
        const int32_t cy = (hero->cellX + hero->cellY + 1) * 27 - game->cameraY;
        game->pointerPressed(cx + dx, cy + dy);
        for (int i = 0; i < frames; ++i) pass();
        game->pointerReleased(cx + dx, cy + dy);
        pass();
        settle();
    }

    std::vector<Cell> visited;
};

TEST_F(DemoLevelWalk, KeypadKeysAndTouchesWalkTheListedRoute) {
    pass();
    hold('2', 2);   // up: y - 1
    hold('6', 2);   // right: x + 1
    hold('8', 1);   // down: y + 1
    touchAt(-120, -60, 1);  // a short tap up-left turns the character
    EXPECT_EQ(hero->direction, 5);
    touchAt(-120, -60, 12);  // held, it walks up-left
    hold('4', 1);            // left: x - 1
    const std::vector<Cell> route = {{29, 47}, {29, 46}, {29, 45}, {30, 45}, {31, 45},
                                     {31, 46}, {30, 46}, {29, 46}};
    EXPECT_EQ(visited, route);
    EXPECT_EQ(s().subState, cGame::SUBSTATE_PLAY);
}

TEST_F(DemoLevelWalk, TheSoftKeyZoneOpensThePauseMenuAndTheKeyOnceControlsAreOn) {
    pass();
    s().skipDisabled = false;
    game->keyPressed(6);  // the left soft key's code
    pass();
    game->keyReleased(6);
    EXPECT_FALSE(s().overlayMenuOpen) << "a new game's opening keeps the key";

    cGame::addSoftKeyTouchZone(0, 760, 120, 40, 1001);  // as the soft-key painter does
    game->pointerPressed(50, 780);
    game->pointerReleased(50, 780);
    pass();
    EXPECT_TRUE(s().overlayMenuOpen);

    game->resumeFromPause();
    s().skipDisabled = true;  // a continued game
    game->keyPressed(6);
    pass();
    game->keyReleased(6);
    EXPECT_TRUE(s().overlayMenuOpen);
}

}  // namespace
