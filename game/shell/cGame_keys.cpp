// Key input: the key tables, the live masks and their frame snapshot, the
// key tests, and the cheat-sequence detector. The input lock itself lives
// here too.
#include <iterator>

#include "game/scripts/ScriptIds.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/SensibleRectangle.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "runtime/Array.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/util/java_util_Hashtable.h"

namespace {

// Turns device key codes into game keys and keeps them as bit masks that game code can query.
// keyPressed and keyReleased set bits in live masks; once per frame rollKeyStates moves them into
// a snapshot, which the key tests read. testKey also takes touch input and chooses between fresh
// presses and held keys by keyTestMode, which comes from isMoveKeyActive. The key maps must be
// filled before keys arrive, since without them each code maps to 0. The cheat detector reads the
// same snapshot and collects five keys.
constexpr int32_t kKeyMapCapacity = 11;

java_util_Hashtable* keyTable(bool second) {
    cGame_Statics& s = cGameStatics();
    return static_cast<java_util_Hashtable*>(second ? s.keyMap2 : s.keyMap);
}

// The game key stored for code in table, narrowed to a byte; -1 as "none"
// cannot clash, since only the found flag says whether there was an entry.
bool lookUp(java_util_Hashtable* table, java_lang_Integer* key, int32_t& gameKey) {
    if (table == nullptr) return false;
    auto* value = static_cast<java_lang_Integer*>(table->get(key));
    if (value == nullptr) return false;
    gameKey = value->byteValue();
    return true;
}

bool maskHas(int32_t mask, int32_t key) {
    return (static_cast<uint32_t>(mask) & static_cast<uint32_t>(cGame::keyBit(key))) != 0;
}

struct CheatSequence {
    int32_t keys[5];
    int32_t action;
};

// Game keys of the keypad sequences 0 1 3 1 3, 0 7 9 7 9, 0 1 9 7 3,
// 0 1 3 7 9 and 0 1 9 1 9.
constexpr CheatSequence kCheats[] = {
    {{6, 7, 9, 7, 9}, 0},
    {{6, 13, 15, 13, 15}, 1},
    {{6, 7, 15, 13, 9}, 2},
    {{6, 7, 9, 13, 15}, 3},
    {{6, 7, 15, 7, 15}, 4},
};

constexpr int32_t kCheatAmmo[6] = {0, 99, 99, 99, 99, 5};

}  // namespace

// ---- the input lock -------------------------------------------------------

cGame::InputLock::InputLock(cGame* game) : m_game(game) {
    if (m_game != nullptr) m_game->lockInput();
}

cGame::InputLock::~InputLock() {
    if (m_game != nullptr) m_game->unlockInput();
}

// Enters the game object's own monitor, which the owning thread may enter again, as rollKeyStates
// does inside a frame; each entry needs its own unlockInput.
void cGame::lockInput() { ObjectRuntime::monitorEnter(this); }

void cGame::unlockInput() { ObjectRuntime::monitorExit(this); }

// ---- key tables -----------------------------------------------------------

void cGame::createKeyMaps() {
    cGame_Statics& s = cGameStatics();
    s.keyMap = ObjectRuntime::make<java_util_Hashtable>(kKeyMapCapacity);
    s.keyMap2 = ObjectRuntime::make<java_util_Hashtable>(kKeyMapCapacity);
}

void cGame::putKeyMapping(bool second, int32_t keyCode, int32_t gameKey) {
    java_util_Hashtable* table = keyTable(second);
    if (ObjectRuntime::isNullReported(table)) return;
    auto* key = ObjectRuntime::make<java_lang_Integer>(keyCode);
    auto* value = ObjectRuntime::make<java_lang_Integer>(gameKey);
    if (key == nullptr || value == nullptr) {
        ObjectRuntime::report("cGame::putKeyMapping: no memory for key code %d", keyCode);
        return;
    }
    table->put(key, value);
}

void cGame::buildDefaultKeyMap() {
    createKeyMaps();
    // Comes before the direction lines below because a later put for the same code replaces the
    // earlier one: '2' first gets KEY_NUM0 + 2 and then KEY_UP.
    for (int32_t digit = 0; digit <= 9; ++digit) putKeyMapping(false, '0' + digit, KEY_NUM0 + digit);
    // The digits as directions and fire; the constructor makes them keypad
    // keys again.
    putKeyMapping(false, '2', KEY_UP);
    putKeyMapping(false, '4', KEY_LEFT);
    putKeyMapping(false, '5', KEY_FIRE);
    putKeyMapping(false, '6', KEY_RIGHT);
    putKeyMapping(false, '8', KEY_DOWN);
    putKeyMapping(false, '#', KEY_POUND);
    putKeyMapping(false, '*', KEY_STAR);
    putKeyMapping(false, 6, KEY_SOFT_LEFT);
    putKeyMapping(false, 7, KEY_SOFT_RIGHT);
    // The second table maps these game keys to themselves; it is asked only when the first has no
    // entry for the code.
    for (int32_t k = KEY_UP; k <= KEY_FIRE; ++k) putKeyMapping(true, k, k);
}

// Returns 0 both for an unknown code and when the lookup key cannot be made; keyPressed and
// keyReleased pass that on to keyBit like any other game key.
int32_t cGame::mapDeviceKey(int32_t keyCode) {
    cGame_Statics& s = cGameStatics();
    if (s.keyMap == nullptr && s.keyMap2 == nullptr) return 0;
    auto* key = ObjectRuntime::make<java_lang_Integer>(keyCode);
    if (key == nullptr) return 0;
    int32_t gameKey = 0;
    if (lookUp(keyTable(false), key, gameKey)) return gameKey;
    if (lookUp(keyTable(true), key, gameKey)) return gameKey;
    return 0;
}

// ---- live masks and snapshot ---------------------------------------------

void cGame::keyPressed(int32_t keyCode) {
    InputLock lock(this);
    cGame_Statics& s = cGameStatics();
    s.lastKeyCode = keyCode;
    const int32_t bit = keyBit(mapDeviceKey(keyCode));
    // A tap shorter than a frame is not lost: its release clears only the held bit, so the pressed
    // bit waits for the next rollKeyStates.
    s.liveKeysPressed.fetch_or(bit);
    s.liveKeysHeld.fetch_or(bit);
}

void cGame::keyReleased(int32_t keyCode) {
    InputLock lock(this);
    cGame_Statics& s = cGameStatics();
    const int32_t bit = keyBit(mapDeviceKey(keyCode));
    s.liveKeysReleased.fetch_or(bit);
    s.liveKeysHeld.fetch_and(~bit);
}

void cGame::rollKeyStates() {
    // The frame holds the lock already; taken again so that a caller
    // outside a frame cannot lose a press between the copy and the clear.
    InputLock lock(this);
    cGame_Statics& s = cGameStatics();
    // The press and release bits are taken and cleared in one step, so each event shows in one
    // snapshot; held keys are copied and stay until released.
    s.keysPressed = s.liveKeysPressed.exchange(0);
    s.keysReleased = s.liveKeysReleased.exchange(0);
    s.keysHeld = s.liveKeysHeld.load();
    if (s.inputLockTime > 0) {
        // With 100 left and frames of 40 ms the lock goes to 60, 20 and -20, so three frames have
        // their keys cleared and the fourth does not. kInputLockForever is not counted down here.
        if (s.inputLockTime != kInputLockForever) s.inputLockTime -= s.frameTime;
        clearKeyMasks();
    }
}

bool cGame::isKeyHeld(int32_t key) { return maskHas(cGameStatics().keysHeld, key); }

bool cGame::isKeyPressed(int32_t key) { return maskHas(cGameStatics().keysPressed, key); }

int32_t cGame::getPressedKey() {
    cGame_Statics& s = cGameStatics();
    if (s.keysPressed == 0) return -1;
    const int32_t count = s.gameKeyCount < 32 ? s.gameKeyCount : 32;
    // With several keys pressed the highest number wins: 7 and 9 together give 9. The limit of 32
    // matches the bits of the mask.
    for (int32_t k = count - 1; k >= 0; --k) {
        if (maskHas(s.keysPressed, k)) return k;
    }
    return -1;
}

bool cGame::testKey(int32_t code) {
    cGame_Statics& s = cGameStatics();
    // A touch key replaces the keyboard altogether and must equal the full code, both bytes
    // included.
    if (s.touchKey != 0) return code == s.touchKey;
    const int32_t hi = code >> 8;
    // A code can pack two game keys, one per byte, and either one is enough: 0x0801 tests 1 and 8.
    // A zero high byte means no second key.
    const int32_t lo = code & 0xFF;
    auto test = keyTestMode ? isKeyPressed : isKeyHeld;
    if (hi <= 0) return test(lo);
    return test(lo) || test(hi);
}

// The result becomes keyTestMode: true tests fresh presses, false held keys. testKey in turn reads
// the mode of the previous pass, so in SUBSTATE_PLAY a fresh press of up turns the mode to held,
// it stays so while the key is down, and letting go brings back the press test.
bool cGame::isMoveKeyActive() {
    cGame_Statics& s = cGameStatics();
    if (s.overlayMenuOpen) return true;
    if (s.currentState == STATE_GAME) {
        if (s.subState == SUBSTATE_AIM && testKey(KEYS_FIRE)) return true;
        if (s.subState == SUBSTATE_PLAY || s.subState == SUBSTATE_AIM) {
            if (s.controlScheme) {
                if (testKey(KEYS_UP) || testKey(KEYS_LEFT) || testKey(KEYS_RIGHT) ||
                    testKey(KEYS_DOWN)) {
                    return false;
                }
            } else if (testKey(KEYS_UP)) {
                return false;
            }
        }
        if (s.subState == SUBSTATE_DIALOG && (testKey(KEYS_DOWN) || testKey(KEYS_UP))) return false;
    }
    if (s.currentState == STATE_SCROLLING_TEXT && (testKey(KEYS_DOWN) || testKey(KEYS_UP))) {
        return false;
    }
    return true;
}

// ---- cheats ---------------------------------------------------------------

bool cGame::isCheatEnabled(int32_t bit) { return maskHas(cGameStatics().cheatFlags, bit); }

// The bit is flipped, so entering the same sequence a second time switches the cheat off again.
void cGame::toggleCheat(int32_t bit) {
    ScriptTrace::Call trace("toggleCheat", bit);
    cGame_Statics& s = cGameStatics();
    s.cheatFlags = static_cast<int32_t>(static_cast<uint32_t>(s.cheatFlags) ^
                                        static_cast<uint32_t>(keyBit(bit)));
}

void cGame::detectCheatSequence() {
    cGame_Statics& s = cGameStatics();
    int32_t n = getPressedKey();
    auto* zone = static_cast<SensibleRectangle*>(s.touchedZone);
    if (zone != nullptr && s.touchReleased && zone->id >= 500) {
        // The corners of the in-game menu and its top centre: keypad 1, 3,
        // 7, 9 and 0.
        static constexpr int32_t kCornerKeys[] = {KEY_NUM1, KEY_NUM3, KEY_NUM7, KEY_NUM9, KEY_NUM0};
        // Zone ids start at 500, so 503 gives KEY_NUM9. An id past the table leaves n as the
        // pressed key, but the touch is still used up.
        const int32_t corner = zone->id - 500;
        if (corner < static_cast<int32_t>(std::size(kCornerKeys))) n = kCornerKeys[corner];
        s.touchedZone = nullptr;
        s.touchReleased = false;
    }
    if (n == -1) return;
    // Each sequence begins with this key, so it restarts the history at any point and the other
    // four entries follow it.
    if (n == KEY_NUM0) s.cheatHistoryIndex = 0;
    if (s.cheatHistoryIndex < 5) s.cheatHistory[s.cheatHistoryIndex++] = n;
    if (s.cheatHistoryIndex != 5) return;
    for (const CheatSequence& cheat : kCheats) {
        bool same = true;
        for (int32_t i = 0; i < 5; ++i) same = same && s.cheatHistory[i] == cheat.keys[i];
        if (!same) continue;
        switch (cheat.action) {
            case 0: toggleCheat(1); break;
            case 1: toggleCheat(2); break;
            case 2: {
                const int32_t count = activePlayer != nullptr ? activePlayer->itemCount : 0;
                for (int32_t item = 0; item < count; ++item) {
                    addInventoryItem(item, 1);
                    addInventoryItem(item, 2);
                }
                break;
            }
            case 3:
                for (cGame_Players* player : {player1, player2}) {
                    if (ObjectRuntime::isNullReported(player)) continue;
                    for (int32_t i = 0; i < 6; ++i) Array::storeByte(player->ammo, i, kCheatAmmo[i]);
                }
                break;
            case 4:
                clearTouchZones();
                clearSoftKeyTouchZones();
                toggleCheat(3);
                resumeFromPause();
                s.scriptId = ScriptId::SCRIPT_731;
                s.scriptPhase = SCRIPT_PHASE_RUNNING;
                scriptStepTime = currentTime.load();
                scriptCounter = 50;
                scriptStep = 0;
                eventQueueState = 1;
                break;
            default: break;
        }
    }
    // Moves the index from 5 to 6, so the check for exactly 5 fails on later keys and a finished
    // sequence cannot fire again until KEY_NUM0 resets it.
    s.cheatHistoryIndex += 1;
}
