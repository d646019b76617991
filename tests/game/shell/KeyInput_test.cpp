// Keys from the device's virtual keys to the game's tests: the key tables,
// the live masks and their frame snapshot, the input lock time, the test
// modes, and the cheat sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/util/java_util_Vector.h"
#include "tests/game/shell/InputFixture.h"

namespace {

using Keys = InputFixture;

// Follows a key from a window message to the game's own tests. A posted down or up message changes
// the live masks once it is pumped; the next painted frame turns them into the keysPressed,
// keysHeld and keysReleased that the key tests read, so a check made before that frame sees the
// previous snapshot. Some tests skip this path and write the snapshot directly, to set up one
// exact case. Expected masks go through this helper, which uses the game's own conversion from key
// number to bit.
constexpr int32_t bit(int32_t k) { return cGame::keyBit(k); }

TEST_F(Keys, VirtualKeysReachGameKeysMasksAndPairs) {
    struct Case {
        UINT virtualKey;
        int32_t gameKey;
        int32_t pair;  // the packed pair the key satisfies, 0 none
    };
    // Game key 0 stands for a code without an entry; the masks are still compared, with bit(0).
    const Case cases[] = {
        {VK_NUMPAD0 + 2, cGame::KEY_NUM2, cGame::KEYS_UP},
        {VK_NUMPAD0 + 4, cGame::KEY_NUM4, cGame::KEYS_LEFT},
        {VK_NUMPAD0 + 5, cGame::KEY_NUM5, cGame::KEYS_FIRE},
        {VK_NUMPAD0 + 6, cGame::KEY_NUM6, cGame::KEYS_RIGHT},
        {VK_NUMPAD0 + 8, cGame::KEY_NUM8, cGame::KEYS_DOWN},
        {'0', cGame::KEY_NUM0, 0},
        {'1', cGame::KEY_NUM1, 0},
        {'2', cGame::KEY_NUM2, cGame::KEYS_UP},
        {'3', cGame::KEY_NUM3, 0},
        {'5', cGame::KEY_NUM5, cGame::KEYS_FIRE},
        {'7', cGame::KEY_NUM7, 0},
        {'9', cGame::KEY_NUM9, 0},
        {VK_F8, cGame::KEY_STAR, 0},
        {VK_F9, cGame::KEY_POUND, 0},
        // The host's negative codes and a letter have no entry.
        {VK_UP, 0, 0},
        {VK_RETURN, 0, 0},
        {VK_F1, 0, 0},
        {'A', 0, 0},
    };
    const int32_t pairs[] = {cGame::KEYS_UP, cGame::KEYS_DOWN, cGame::KEYS_LEFT, cGame::KEYS_RIGHT,
                             cGame::KEYS_FIRE};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        key(c.virtualKey, true);
        frame();
        EXPECT_EQ(statics().keysPressed, bit(c.gameKey));
        EXPECT_EQ(statics().keysHeld, bit(c.gameKey));
        for (int32_t pair : pairs) EXPECT_EQ(game->testKey(pair), pair == c.pair) << pair;
        key(c.virtualKey, false);
        frame();
        EXPECT_EQ(statics().keysReleased, bit(c.gameKey));
        EXPECT_EQ(statics().keysHeld, 0);
        EXPECT_EQ(statics().keysPressed, 0);
    }
    EXPECT_EQ(statics().lastKeyCode, 'A');
}

TEST_F(Keys, DefaultTablesAndTheirLookUps) {
    struct Case {
        int32_t code;
        int32_t gameKey;
    };
    // Digits map to 6 plus the digit, so '5' gives 11. Codes 1 to 5 map to themselves, and a code
    // without an entry gives 0.
    const Case cases[] = {{'0', 6}, {'2', 8}, {'4', 10}, {'5', 11}, {'6', 12}, {'8', 14},
                          {'9', 15}, {'#', 17}, {'*', 16}, {6, 18},  {7, 19},  {1, 1},
                          {2, 2},    {3, 3},    {4, 4},    {5, 5},   {-1, 0},  {-5, 0}};
    for (const Case& c : cases) EXPECT_EQ(cGame::mapDeviceKey(c.code), c.gameKey) << c.code;

    // keyMap is asked first; a mapping replaces the code's entry.
    game->putKeyMapping(true, '0', 3);
    // With true the mapping goes to the second table, and since keyMap already has '0' the answer
    // stays 6.
    EXPECT_EQ(cGame::mapDeviceKey('0'), 6);
    game->putKeyMapping(false, 1, 9);
    EXPECT_EQ(cGame::mapDeviceKey(1), 9);
    // The stored value is narrowed to a byte.
    game->putKeyMapping(false, 'Q', 0x105);
    EXPECT_EQ(cGame::mapDeviceKey('Q'), 5);

    statics().keyMap = nullptr;
    statics().keyMap2 = nullptr;
    EXPECT_EQ(cGame::mapDeviceKey('5'), 0);
}

TEST_F(Keys, APressAndReleaseBetweenFramesIsPressedAndReleasedButNotHeld) {
    // Both messages arrive before the snapshot. The press and the release are each remembered for
    // it, while held shows the state at the end, which is up.
    key('5', true);
    key('5', false);
    frame();
    EXPECT_EQ(statics().keysPressed, bit(cGame::KEY_NUM5));
    EXPECT_EQ(statics().keysReleased, bit(cGame::KEY_NUM5));
    EXPECT_EQ(statics().keysHeld, 0);
    // Each event belongs to one snapshot only; a second frame with no new message is empty.
    frame();
    EXPECT_EQ(statics().keysPressed, 0);
    EXPECT_EQ(statics().keysReleased, 0);
}

TEST_F(Keys, TheInputLockTimeBlanksEveryMaskWhileItCountsDown) {
    statics().inputLockTime = 1000;
    // Pressed during the lock and not released, to show that the lock wipes the live mask too and
    // not just the snapshot.
    key('2', true);
    int32_t frames = 0;
    while (statics().inputLockTime > 0 && frames < 100) {
        frame();
        ++frames;
        EXPECT_EQ(statics().keysPressed | statics().keysHeld | statics().liveKeysHeld.load(), 0);
    }
    // 25 frames of 40 ms; the first frame counts the previous frame's time.
    EXPECT_GE(frames, 25);
    EXPECT_LE(frames, 26);
    // The key needs a new message, because the press made during the lock was dropped.
    key('2', true);
    frame();
    EXPECT_EQ(statics().keysPressed, bit(cGame::KEY_NUM2));

    statics().inputLockTime = cGame::kInputLockForever;
    // Thirty seconds of frame time take nothing off this value, so it is a mark and not a
    // duration.
    for (int i = 0; i < 30; ++i) frame(1000);
    EXPECT_EQ(statics().inputLockTime, cGame::kInputLockForever);
    key('2', true);
    frame();
    EXPECT_EQ(statics().keysPressed, 0);
}

TEST_F(Keys, PressedKeyIsTheHighestOfTheFrame) {
    EXPECT_EQ(cGame::getPressedKey(), -1);
    key('0', true);
    key('9', true);
    // Both keys fall in one snapshot: '0' is game key 6 and '9' is 15, so the 9 is reported.
    frame();
    EXPECT_EQ(cGame::getPressedKey(), cGame::KEY_NUM9);
    // Bits at or above the 24 scanned keys do not count.
    statics().keysPressed = bit(30);
    EXPECT_EQ(cGame::getPressedKey(), -1);
}

TEST_F(Keys, ATouchKeyReplacesEveryTest) {
    key('2', true);
    key('5', true);
    frame();
    // While touchKey is set, testKey goes by it alone: 2 and 5 are pressed in the snapshot and
    // still do not count.
    statics().touchKey = cGame::KEY_SOFT_RIGHT;
    EXPECT_TRUE(game->testKey(cGame::KEY_SOFT_RIGHT));
    for (int32_t code : {cGame::KEYS_UP, cGame::KEYS_FIRE, cGame::KEY_NUM2, cGame::KEY_NUM5}) {
        EXPECT_FALSE(game->testKey(code)) << code;
    }
    // 0 turns the masks back on; no frame has run since, so the press of 2 is still there.
    statics().touchKey = 0;
    EXPECT_TRUE(game->testKey(cGame::KEYS_UP));
}

TEST_F(Keys, KeyValuesOutsideTheMaskSetNoBit) {
    EXPECT_EQ(cGame::keyBit(32), 0);
    EXPECT_EQ(cGame::keyBit(-1), 0);
    EXPECT_EQ(cGame::keyBit(31), static_cast<int32_t>(0x80000000u));
    // 40 fits the stored byte but lies past the 32 bits of a mask, and -3 lies below them; neither
    // key may press anything.
    game->putKeyMapping(false, 'X', 40);
    game->putKeyMapping(false, 'Y', -3);  // stored as a negative byte
    key('X', true);
    key('Y', true);
    frame();
    EXPECT_EQ(statics().keysPressed, 0);
    EXPECT_EQ(statics().keysHeld, 0);
    // All 32 bits are set, so a false below can only come from the range check.
    statics().keysHeld = -1;
    game->keyTestMode = false;
    EXPECT_FALSE(cGame::isKeyHeld(32));
    EXPECT_FALSE(cGame::isKeyHeld(-8));
    EXPECT_TRUE(cGame::isKeyHeld(31));
    // A pair whose high part is past the mask tests its low part only.
    statics().keysHeld = 0;
    // The high byte is 0x7F, or 127, which has no bit; the low byte is KEY_UP, which is not held,
    // so the pair fails.
    EXPECT_FALSE(game->testKey(0x7F00 | cGame::KEY_UP));
    cGame::toggleCheat(40);
    EXPECT_EQ(statics().cheatFlags, 0);
    EXPECT_FALSE(cGame::isCheatEnabled(40));
}

TEST_F(Keys, MovementSwitchesTheTestsToTheHeldSnapshot) {
    struct Case {
        int32_t state;
        int32_t subState;
        bool controlScheme;
        bool overlay;
        int32_t heldKey;
        bool pressedMode;
    };
    // pressedMode is what isMoveKeyActive must return: false while a movement key is held, true
    // otherwise. What counts as movement depends on the state and sub-state: in 2/384 key 4 counts
    // only with controlScheme on, and in 2/131 key 8 counts but key 4 does not.
    const Case cases[] = {
        {2, 384, true, false, cGame::KEY_NUM4, false},
        {2, 384, false, false, cGame::KEY_NUM4, true},
        {2, 384, false, false, cGame::KEY_NUM2, false},
        {2, 384, true, false, 0, true},
        {2, 900, true, false, cGame::KEY_NUM8, false},
        {2, 900, true, false, cGame::KEY_NUM5, true},  // fire while aiming
        {2, 131, true, false, cGame::KEY_NUM8, false},
        {2, 131, true, false, cGame::KEY_NUM4, true},
        {2, 139, true, false, cGame::KEY_NUM2, true},
        {14, 0, true, false, cGame::KEY_NUM2, false},
        {14, 0, true, false, cGame::KEY_NUM6, true},
        {1, 0, true, false, cGame::KEY_NUM2, true},
        {2, 384, true, true, cGame::KEY_NUM2, true},  // the overlay is open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.subState << " " << c.heldKey);
        statics().currentState = c.state;
        statics().subState = c.subState;
        statics().controlScheme = c.controlScheme;
        statics().overlayMenuOpen = c.overlay;
        statics().touchKey = 0;
        statics().keysHeld = bit(c.heldKey);
        statics().keysPressed = 0;
        // The previous pass tested the held snapshot.
        game->keyTestMode = false;
        EXPECT_EQ(game->isMoveKeyActive(), c.pressedMode);
    }
    // The rule tests with the previous pass's mode: with pressed tests a
    // held key that was not pressed this frame does not count.
    statics().currentState = 2;
    statics().subState = 384;
    statics().overlayMenuOpen = false;
    // Key 2 was enough for false in the table; with keyTestMode true it is looked for in
    // keysPressed, which the loop left at 0.
    statics().keysHeld = bit(cGame::KEY_NUM2);
    game->keyTestMode = true;
    EXPECT_TRUE(game->isMoveKeyActive());
}

// ---- cheats ---------------------------------------------------------------

class Cheats : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        // Two item definitions each, none owned.
        for (cGame_Players* player : {game->player1, game->player2}) {
            player->items = ObjectRuntime::newObjectArray(nullptr, 2);
            for (int i = 0; i < 2; ++i) {
                Array::storeReference(player->items, i, ObjectRuntime::make<cGame_Item>(game));
            }
            player->itemCount = 2;
        }
        game->activePlayer = game->player1;
    }
    // The detector on one frame's pressed key.
    void type(int32_t gameKey) {
        // Writes the snapshot itself, with no message or frame, and replaces the whole mask, so
        // one call is one frame with one key.
        statics().keysPressed = bit(gameKey);
        game->detectCheatSequence();
    }
    void typeDigits(const std::string& digits) {
        for (char d : digits) type(cGame::KEY_NUM0 + (d - '0'));
    }
    // The corner zones of the in-game menu stand for 1, 3, 7, 9 and 0.
    void tapCorners(const std::string& digits) {
        for (char d : digits) {
            // Whatever is not 1, 3, 7 or 9 becomes zone 504, so only those digits and 0 may be
            // passed.
            const int32_t id = d == '1' ? 500 : d == '3' ? 501 : d == '7' ? 502 : d == '9' ? 503 : 504;
            statics().touchedZone = ObjectRuntime::make<SensibleRectangle>(0, 0, 10, 10, id);
            statics().touchReleased = true;
            statics().keysPressed = 0;
            game->detectCheatSequence();
            // The detector uses up the zone and the release, so one tap is one digit.
            EXPECT_EQ(statics().touchedZone, nullptr);
            EXPECT_FALSE(statics().touchReleased);
        }
    }
    int32_t owned(cGame_Players* player) {
        int32_t n = 0;
        for (int i = 0; i < 2; ++i) {
            n += static_cast<cGame_Item*>(Array::loadReference(player->items, i))->owned ? 1 : 0;
        }
        return n;
    }
    std::vector<int32_t> ammo(cGame_Players* player) {
        std::vector<int32_t> v;
        for (int i = 0; i < 6; ++i) v.push_back(Array::loadByte(player->ammo, i));
        return v;
    }
};

TEST_F(Cheats, EachSequenceByKeypadAndByCorners) {
    for (bool corners : {false, true}) {
        SCOPED_TRACE(corners ? "corners" : "keypad");
        auto enter = [&](const std::string& digits) {
            corners ? tapCorners(digits) : typeDigits(digits);
        };
        statics().cheatFlags = 0;
        enter("01313");
        EXPECT_EQ(statics().cheatFlags, 1 << 1);
        enter("07979");
        EXPECT_EQ(statics().cheatFlags, (1 << 1) | (1 << 2));
        // The same digits again switch the cheat off and leave the other one alone.
        enter("01313");
        EXPECT_EQ(statics().cheatFlags, 1 << 2);

        enter("01973");
        EXPECT_EQ(owned(game->player1), 2);
        EXPECT_EQ(owned(game->player2), 2);

        enter("01379");
        const std::vector<int32_t> full = {0, 99, 99, 99, 99, 5};
        EXPECT_EQ(ammo(game->player1), full);
        EXPECT_EQ(ammo(game->player2), full);

        cGame::addTouchZone(0, 0, 100, 100, 50);
        cGame::addSoftKeyTouchZone(0, 0, 100, 100, 1001);
        game->scriptCounter = 0;
        enter("01919");
        EXPECT_TRUE(cGame::isCheatEnabled(3));
        EXPECT_EQ(statics().scriptId, 731);
        EXPECT_EQ(statics().scriptPhase, 1);
        EXPECT_EQ(game->scriptStepTime, game->currentTime.load());
        EXPECT_EQ(game->scriptCounter, 50);
        EXPECT_EQ(game->scriptStep, 0);
        EXPECT_EQ(game->eventQueueState, 1);
        EXPECT_EQ(static_cast<java_util_Vector*>(statics().touchZones)->size(), 0);
        EXPECT_EQ(static_cast<java_util_Vector*>(statics().touchZones2)->size(), 0);
        statics().cheatFlags = 0;
    }
}

TEST_F(Cheats, EveryZeroRestartsAndACompletedSequenceWaitsForZero) {
    // The third 0 begins the sequence: each 0 starts the history over, which leaves 01313.
    typeDigits("0001313");
    EXPECT_EQ(statics().cheatFlags, 1 << 1);
    // Further digits are ignored until 0 ...
    typeDigits("7979");
    // The index stands at 6 once five digits are in, and digits other than 0 do not move it.
    EXPECT_EQ(statics().cheatHistoryIndex, 6);
    typeDigits("01313");
    EXPECT_EQ(statics().cheatFlags, 0);  // toggled back
    // ... and a sequence that matches nothing also waits for it.
    typeDigits("05555");
    typeDigits("1313");
    EXPECT_EQ(statics().cheatFlags, 0);
    // No key this frame records nothing; other zones are consumed without a key.
    statics().keysPressed = 0;
    statics().touchedZone = ObjectRuntime::make<SensibleRectangle>(0, 0, 10, 10, 600);
    statics().touchReleased = true;
    game->detectCheatSequence();
    EXPECT_EQ(statics().touchedZone, nullptr);
    EXPECT_EQ(statics().cheatHistoryIndex, 6);
}

TEST_F(Cheats, OnlyTheOpenOverlayRunsTheDetector) {
    statics().currentState = cGame::STATE_GAME;
    statics().subState = cGame::SUBSTATE_PLAY;
    auto typeThroughFrames = [this](const char* digits) {
        for (const char* d = digits; *d != '\0'; ++d) {
            // Down and up before the frame still give one pressed snapshot, so each digit is seen
            // once.
            key(static_cast<UINT>(*d), true);
            key(static_cast<UINT>(*d), false);
            frame();
        }
    };
    typeThroughFrames("01313");
    EXPECT_EQ(statics().cheatFlags, 0);
    statics().overlayMenuOpen = true;
    // Had the first round been counted, this one would toggle the cheat off again and the flags
    // would read 0.
    typeThroughFrames("01313");
    EXPECT_EQ(statics().cheatFlags, 1 << 1);
}

}  // namespace
