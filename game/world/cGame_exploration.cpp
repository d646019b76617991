// The controller of free play with the weapon lowered: the level-music
// timer, walking and turning by keys and touch, acting on the neighbours by
// fire or a tap, and the inventory key.
#include <atomic>

#include "game/render/ASprite.h"
#include "game/shell/SensibleRectangle.h"
#include "game/shell/cGame.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"

namespace {

constexpr int32_t kMusicTestMs = 40000;
constexpr int32_t kStepEnd = 0xFFFE;
constexpr int32_t kZoneInventoryButton = 15;
constexpr int32_t kFirstAidItem = 6;
constexpr int32_t kTextUnderScriptControl = 366;
constexpr int32_t kInventorySound = 7;
constexpr int32_t kInventoryIcon = 4;
constexpr int32_t kAxes[] = {1, 3, 5, 7};

// walk is the direction taken when controlScheme is set, turn the one faced when it is not.
struct DirectionKey {
    int32_t keys;
    int32_t walk;  // made odd by setUnitAction
    int32_t turn;
};
// Tested in this order; the first held pair counts.
constexpr DirectionKey kDirectionKeys[] = {
    {cGame::KEYS_LEFT, 4, 5},
    {cGame::KEYS_RIGHT, 0, 1},
    {cGame::KEYS_UP, 2, 3},
    {cGame::KEYS_DOWN, 6, 7},
};

cGame_Unit* controlledUnit(cGame* game) {
    return game->activePlayer != nullptr ? game->activePlayer->unit : nullptr;
}

}  // namespace

// Tells whether the unit can take a new command. Idle and the range of stances always can; any
// other action must be in the last part of its animation, and a missing or short record counts as
// not ready.
bool cGame::checkUnitRecord() {
    cGame_Unit* unit = controlledUnit(this);
    if (ObjectRuntime::isNullReported(unit)) return false;
    const int32_t a = unit->action;
    if (a == ACTION_IDLE || (a >= ACTION_STANCE && a <= ACTION_STANCE_BARE)) return true;
    ByteArray* r = unitAnimRecord(unit->type, a);
    if (r == nullptr || r->m_length < 3 || r->data()[2] == 0) return false;
    if (unit->frame <= r->data()[2]) return false;
    // Looks one animation step ahead: it already holds in the frame whose next step would reach
    // the end, so a new command can follow on without a gap.
    return unit->animTime + animationStep(r->data()[1] * 256, r->data()[0]) >= kStepEnd;
}

void cGame::updateExploration(bool rightSoftPressed) {
    cGame_Statics& s = cGameStatics();
    if (level != 3 && !isScriptActive()) {
        s.levelMusicTimer += s.frameTime;
        // The timer starts again whether or not the music had to be requested, so the test comes
        // round about every 40 seconds. Level 3 and active scripts do not advance it.
        if (s.levelMusicTimer > kMusicTestMs) {
            if (!isMusicPlaying(MUSIC_LEVEL)) requestSound(MUSIC_LEVEL);
            s.levelMusicTimer = 0;
        }
    }
    if (s.scriptPhase == SCRIPT_PHASE_SETUP || s.scriptPhase == SCRIPT_PHASE_RUNNING) return;
    touchToDirectionKey();
    exploreDirectionKeys();

    cGame_Unit* unit = controlledUnit(this);
    if (ObjectRuntime::isNullReported(unit)) return;
    // A released touch on the dial goes to tapSearch, even if fire is pressed too. Either way the
    // frame ends here, so the inventory cannot open in the same pass.
    if (testKey(KEYS_FIRE) || (s.dialTouched && s.touchReleased)) {
        if (s.dialTouched) {
            tapSearch();
        } else if (checkUnitRecord()) {
            actAround(unit, unit->direction);
        }
        return;
    }
    auto* zone = static_cast<SensibleRectangle*>(s.touchedZone);
    const bool button = zone != nullptr && zone->id == kZoneInventoryButton && s.touchReleased;
    if ((rightSoftPressed && s.rightSoftKey == kInventoryIcon) || button) {
        // The flag has to be set for the inventory to open; while it is clear, the key and the
        // button do nothing here.
        if (s.skipDisabled) openInventory();
    }
}

// Handles one held direction per call. With controlScheme set the unit walks; otherwise it turns
// on the spot, and a key that comes too early is kept as a pending turn.
void cGame::exploreDirectionKeys(bool combat) {
    cGame_Statics& s = cGameStatics();
    cGame_Unit* unit = controlledUnit(this);
    if (ObjectRuntime::isNullReported(unit)) return;
    for (const DirectionKey& key : kDirectionKeys) {
        if (!testKey(key.keys)) continue;
        const bool ready = checkUnitRecord();
        if (s.controlScheme) {
            if (ready) {
                unit->direction = static_cast<int8_t>(key.walk);
                setUnitAction(unit, ACTION_WALK);
            } else {
                // Keeps the walk going at the end of the running step.
                unit->actionTime = currentTime;
            }
        } else if (ready) {
            unit->direction = static_cast<int8_t>(key.turn);
            setUnitAction(unit, ACTION_IDLE);
            // A turn made now replaces those still pending. In combat only the up key clears them;
            // the other directions leave the flags as they were.
            if (!combat || key.keys == KEYS_UP) {
                activePlayer->turnLeftPending = false;
                activePlayer->turnRightPending = false;
                activePlayer->turnAroundPending = false;
            }
        } else if (key.keys == KEYS_LEFT) {
            activePlayer->turnLeftPending = true;
        } else if (key.keys == KEYS_DOWN) {
            activePlayer->turnAroundPending = true;
        } else {
            // Up queues the right turn too.
            activePlayer->turnRightPending = true;
        }
        return;
    }
}

// Tries the given direction first, then the other axes until one responds: for 3 the order is 3,
// 1, 5, 7. With item 6 selected only the given direction is tried. The unit ends idle even when
// nothing responded.
void cGame::actAround(cGame_Unit* unit, int32_t d) {
    if (!interactInDirection(d) && activePlayer->selectedItem != kFirstAidItem) {
        for (int32_t axis : kAxes) {
            if (axis != d && interactInDirection(axis)) break;
        }
    }
    setUnitAction(unit, ACTION_IDLE);
    clearKeyMasks();
}

// Looks for an object under the tap on the four neighbouring cells. The caller must have made sure
// that there is a controlled unit, since it is used here without a test.
void cGame::tapSearch() {
    cGame_Statics& s = cGameStatics();
    cGame_Unit* unit = controlledUnit(this);
    for (int32_t d : kAxes) {
        const int32_t x = stepCellX(unit->cellX, d, 1);
        const int32_t y = stepCellY(unit->cellY, d, 1);
        const int32_t o = findObjectAt(x, y, d);
        if (o == -1) {
            // An empty neighbour drops the dial touch, but the search continues with the remaining
            // directions.
            s.dialTouched = false;
            continue;
        }
        if (!isTapOnObject(o)) continue;
        // If the unit is still in the middle of an animation the action is skipped, yet the tap is
        // used up because the zones are cleared all the same.
        if (checkUnitRecord()) actAround(unit, d);
        clearSoftKeyTouchZones();
        clearTouchZones();
        return;
    }
}

// Builds the object's box on the screen from its position, the camera and its kind record, then
// tests the pointer against it. An object without a kind record cannot be tapped.
bool cGame::isTapOnObject(int32_t o) {
    const cGame_Statics& s = cGameStatics();
    auto* object = Array::elementOr<cGame_GameObject>(gameObjects, o);
    ShortArray* k = object != nullptr ? objectKindRecord(object->kind) : nullptr;
    if (k == nullptr) return false;
    const int16_t* kind = k->data();
    // Without the level sprite the box takes the size of a small frame.
    auto* sprite = static_cast<ASprite*>(s.levelSprite);
    int32_t w = sprite != nullptr ? sprite->getFrameWidth(object->kind) : 0;
    int32_t h = sprite != nullptr ? sprite->getFrameHeight(object->kind) : 0;
    int32_t left = object->screenX - cameraX;
    int32_t top = object->screenY - cameraY;
    if (object->mirrored) {
        // A mirrored object's offset is measured the other way. With left at 100, kind[2] at 20
        // and kind[0] at 12 this gives 100 - 30 - 12 + 108 = 166; unmirrored it would be 130.
        left = left - (kind[2] * 3) / 2 - kind[0] + 108;
    } else {
        left += (kind[2] * 3) / 2;
    }
    top += (kind[3] * 3) / 2;
    if (h < 30) {
        // Takes back exactly the offset added above, so the enlarged box of a low sprite starts at
        // the object's own top edge.
        top -= (kind[3] * 3) / 2;
        h = 55;
    }
    // A narrow sprite gets a box 55 wide around its left edge, so that it can be hit with a
    // finger: with left at 100 it starts at 73.
    if (w < 30) return pointInRectangle(s.pointerX, s.pointerY, left - 27, top, 55, h);
    return pointInRectangle(s.pointerX, s.pointerY, left, top, w, h);
}

// Needs an active player. The touch zones are cleared before anything else, so the play screen's
// zones are gone whether the list or the message box opens.
void cGame::openInventory() {
    cGame_Statics& s = cGameStatics();
    clearSoftKeyTouchZones();
    clearTouchZones();
    if (playerDisabled) {
        openMessageBox(0, 2, getText(kTextUnderScriptControl), 0);
        return;
    }
    playSoundEffect(kInventorySound);
    s.subState = SUBSTATE_ITEM_LIST;
    const int32_t item = activePlayer->selectedItem;
    // The second value of the item's pair in the order table is its place in the list; item 3
    // reads index 7.
    const int32_t at = 2 * item + 1;
    if (itemOrder != nullptr && item >= 0 && at < itemOrder->m_length) {
        dialogScroll = itemOrder->data()[at];
    } else {
        // The order table has no pair for the item: the list opens at its top.
        static std::atomic<bool> once{false};
        world::logOnce(once, "cGame::openInventory: item %d has no place in the item order", item);
        dialogScroll = 0;
    }
    textBoxX = getInventoryPosition(item, activeCharacter);
    dialogStartTime = currentTime;
    textBoxY = 0;
}
