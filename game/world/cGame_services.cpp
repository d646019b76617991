// The world's services that the shell and the painters use: units and
// inventory, the camera, zone entry, screen shake, the per-frame flags and
// the splash end of the frame update.
#include <algorithm>

#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"
#include "game/world/cGame_Feedback.h"
#include "game/world/cGame_GameObject.h"
#include "game/world/cGame_Item.h"
#include "game/world/cGame_Players.h"
#include "game/world/cGame_Projectile.h"
#include "game/world/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"

namespace {

// Gives null for a missing array or an index out of range, and a slot may itself hold null, so
// callers test the result. The cast is unchecked: the caller must name the type the array really
// holds.
template <class T>
T* element(ObjectArray* array, int32_t i) {
    if (array == nullptr || i < 0 || i >= array->m_length) return nullptr;
    return static_cast<T*>(array->data()[i]);
}

// The grid is an array of columns, x first and then y. Coordinates outside it give -1 rather than
// an error.
int32_t byteAt(ObjectArray* grid, int32_t x, int32_t y) {
    auto* column = element<ByteArray>(grid, x);
    if (column == nullptr || y < 0 || y >= column->m_length) return -1;
    return column->data()[y];
}

// Starting hit points by unit type.
int32_t maxHitPoints(int32_t type) {
    // Values must stay within 127 because spawnUnit stores them in a signed byte. Types 2 and 4
    // fall to the default of 10.
    switch (type) {
        case 0: case 1: return 16;
        case 3: case 7: case 10: return 127;
        case 6: return 60;
        case 8: return 30;
        case 5: case 9: return 125;
        case 11: return 6;
        default: return 10;
    }
}

// The fixed slot of a type, or -1 for the pooled ones.
int32_t fixedSlot(int32_t type) {
    // Slots 0 to 4 are reserved this way, which is why spawnUnit starts its pooled search at 5.
    // Slot and type numbers differ: type 10 lives in slot 4.
    switch (type) {
        case 0: return 0;
        case 1: return 1;
        case 3: return 2;
        case 5: return 3;
        case 10: return 4;
        default: return -1;
    }
}

// Shifting a negative number right rounds down, so -5 >> 1 is -3. Shifting the magnitude and
// negating gives -2, as a division would.
int32_t towardZero(int32_t product, int shift) {
    return product < 0 ? -((-product) >> shift) : product >> shift;
}

}  // namespace

int32_t cGame::update() {
    cGame_Statics& s = cGameStatics();
    // The soft keys, the script skip and the pause menu of every state, and
    // the controller of state 2, come with the world's frame update.
    UNBUILT("cGame::update: soft keys, script skip, pause menu, controller");
    // Returns 1 just in the call that leaves the splash state, once the summed frame times pass
    // 10000, and 0 otherwise.
    if (s.currentState == STATE_SPLASH) {
        splashTime += s.frameTime;
        if (splashTime > 10000) {
            setState(STATE_MAIN_MENU, 129);
            openConfirmBox(2, -1, 3);
            // Dropping the array's reference lets the runtime reclaim the sprite if nothing else
            // holds it.
            Array::storeReference(static_cast<Array*>(s.splashSprites), 1, nullptr);
            return 1;
        }
    }
    return 0;
}

// A character value other than 1 selects player2.
void cGame::addInventoryItem(int32_t item, int32_t character) {
    cGame_Players* player = character == 1 ? player1 : player2;
    if (player == nullptr) return;
    // Item 6 also raises ammo counter 5. This stands before the owned test, so picking it up again
    // still adds to the counter.
    if (item == 6 && player->ammo != nullptr) {
        Array::storeByte(player->ammo, 5, Array::loadByte(player->ammo, 5) + 1);
    }
    cGame_Item* entry = element<cGame_Item>(player->items, item);
    // Returning for an item already owned keeps ownedItemCount equal to the number of items added,
    // without counting duplicates.
    if (entry == nullptr || entry->owned) return;
    entry->owned = true;
    player->ownedItemCount = static_cast<int8_t>(player->ownedItemCount + 1);
}

// The null tests must stay ahead of the action test, and toggleCharacter relies on a true result
// meaning that activePlayer and its unit exist.
bool cGame::canSwitchCharacter() {
    cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == 0 || s.scriptPhase == 1) return false;
    if (s.scriptPhase == 3 && (s.scriptId == 70 || s.scriptId == 120)) return false;
    if (level == 3) return false;
    if (activePlayer == nullptr || activePlayer->unit == nullptr) return false;
    if (activePlayer->unit->action != 0) return false;
    if (playerDisabled || s.subState != SUBSTATE_PLAY) return false;
    // Exactly 1000 after the last switch is still refused; 1001 is the first time that passes.
    return currentTime - lastSwitchTime > 1000;
}

// Adds a signed change, keeps the result between 0 and maxHp, and starts action 3 when nothing is
// left. Positive deltas heal.
void cGame::changeUnitHealth(cGame_Unit* unit, int32_t delta, bool feedback) {
    if (unit == nullptr) return;
    // Units already in action 3 or 4 are left alone, so a further hit cannot start action 3 again.
    // Type 3 loses and gains nothing.
    if (unit->action == 3 || unit->action == 4 || unit->type == 3) return;
    UNBUILT("cGame::changeUnitHealth: protections of the world rules");
    // The change is cut to a signed byte, so callers must keep within -128 to 127: a delta of 200
    // would act as -56.
    const int32_t change = static_cast<int8_t>(delta);
    if (feedback && change < 0 && (unit->type == 0 || unit->type == 1)) {
        cGameStatics().alertTimer = 1000;
        requestSound(unit->type == 0 ? 14 : 15);
    }
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // With a maxHp of 16, 10 + 20 ends at 16 and 3 - 20 ends at 0.
    const int32_t hp = std::clamp<int32_t>(unit->hp + change, 0, std::max<int32_t>(unit->maxHp, 0));
    unit->hp = static_cast<int8_t>(hp);
    if (hp <= 0) setUnitAction(unit, 3);
}

// Lowers the flags that mark something as new in this frame, so it has to run after the code that
// reads them. With the overlay menu open they stay up and are still seen once it closes.
void cGame::clearFrameFlags() {
    if (cGameStatics().overlayMenuOpen) return;
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        if (auto* unit = element<cGame_Unit>(units, i)) unit->actionChanged = false;
    }
    for (int32_t i = 0; i < kEffectSlots; ++i) {
        if (auto* effect = element<cGame_Feedback>(effects, i)) effect->started = false;
    }
    for (int32_t i = 0; i < kProjectileSlots; ++i) {
        auto* projectile = element<cGame_Projectile>(projectiles, i);
        if (projectile != nullptr && projectile->sprite != nullptr) projectile->sprite->started = false;
    }
}

// The position is the number of owned items whose sort key is smaller. With keys 5, 2 and 9 for
// items 0, 1 and 2, all owned, item 0 gets position 1 and item 2 gets 2. The item asked for need
// not be owned: the result is then the place it would take.
int32_t cGame::getInventoryPosition(int32_t item, int32_t character) {
    cGame_Players* player = character == 1 ? player1 : player2;
    if (player == nullptr || itemOrder == nullptr) return 0;
    // itemOrder holds two bytes per item, and the second of each pair is the sort key.
    auto key = [this](int32_t k) { return Array::loadByte(itemOrder, 2 * k + 1); };
    const int32_t own = key(item);
    int32_t position = 0;
    for (int32_t k = 0; k < player->itemCount; ++k) {
        cGame_Item* entry = element<cGame_Item>(player->items, k);
        if (entry != nullptr && entry->owned && key(k) < own) ++position;
    }
    return position;
}

// Looks up by type, then by action. A missing type row passes through as null, so both failures
// reach the caller as null.
ByteArray* cGame::unitAnimRecord(int32_t type, int32_t action) {
    auto* rows = element<ObjectArray>(static_cast<ObjectArray*>(cGameStatics().unitAnimTable), type);
    return element<ByteArray>(rows, action);
}

// Byte 2 of the record is the frame on which updateUnitLogic moves the unit to the next cell; 0
// marks an action that stays in place.
bool cGame::isMovingAction(cGame_Unit* unit) {
    if (unit == nullptr) return false;
    ByteArray* record = unitAnimRecord(unit->type, unit->action);
    return record != nullptr && record->m_length > 2 && record->data()[2] != 0;
}

// Directions form a ring of eight, so the distance is also tested the other way round. With d 0
// and t 1, direction 7 has a difference of 7, which meets 8 - 1 and counts as within.
bool cGame::isFacingWithin(cGame_Unit* unit, int32_t d, int32_t t) {
    if (unit == nullptr) return false;
    const int32_t diff = unit->direction > d ? unit->direction - d : d - unit->direction;
    return diff <= t || diff >= 8 - t;
}

// Adds the part of a cell step already walked to x and y, so that drawing and camera glide between
// cells. The unit must not be null; both callers test it first.
void cGame::addWalkShift(cGame_Unit* unit, bool reversed, bool divide, int32_t& x, int32_t& y) {
    ByteArray* record = unitAnimRecord(unit->type, unit->action);
    if (record == nullptr || record->m_length <= 2 || record->data()[2] == 0) return;
    const int32_t stepFrame = record->data()[2];
    // From the step frame on, the unit's cell is already the new one, so a whole cell is taken
    // back. With animTime 32768 the shift is 27 before the change and 27 - 54 = -27 after it,
    // which is the same spot on screen.
    const bool entered = unit->frame >= stepFrame;
    const int32_t sx = divide ? towardZero(unit->animTime * 54, 16) : (unit->animTime * 54) >> 16;
    const int32_t sy = divide ? towardZero(unit->animTime * 27, 16) : (unit->animTime * 27) >> 16;
    // Comparing with reversed flips both axes at once, for a unit that moves against its facing.
    const bool right = isFacingWithin(unit, 2, 1) != reversed;
    const bool down = isFacingWithin(unit, 0, 1) != reversed;
    x += right ? sx - (entered ? 54 : 0) : -sx + (entered ? 54 : 0);
    y += down ? sy - (entered ? 27 : 0) : -sy + (entered ? 27 : 0);
}

// Returns a new two-element array relative to the camera, or null for a null unit or a failed
// allocation. The point is the cell's left anchor, 54 left of and 27 above the centre that
// moveCameraToUnit aims at.
IntArray* cGame::getUnitScreenPosition(cGame_Unit* unit) {
    if (unit == nullptr) return nullptr;
    int32_t x = (unit->cellX - unit->cellY - 1) * 54 + isoOriginX - cameraX;
    int32_t y = (unit->cellX + unit->cellY) * 27 - cameraY;
    addWalkShift(unit, false, false, x, y);
    IntArray* position = ObjectRuntime::newIntArray(2);
    if (position != nullptr) {
        position->data()[0] = x;
        position->data()[1] = y;
    }
    return position;
}

// Phase 1 counts as active for any script and phase 2 for none. In other phases only scripts 180
// to 182 count.
bool cGame::isScriptActive() {
    const cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == 1) return true;
    return s.scriptPhase != 2 && (s.scriptId == 180 || s.scriptId == 181 || s.scriptId == 182);
}

// Works out the view's top-left corner that centres the unit, holds it inside the zone's bounds,
// then either jumps there or moves a limited distance per call.
void cGame::moveCameraToUnit(cGame_Unit* unit, bool snap) {
    const cGame_Statics& s = cGameStatics();
    if (s.overlayMenuOpen && !snap && s.subState != SUBSTATE_DIALOG) return;
    // Stored before the null test, so passing null clears the followed unit and leaves the camera
    // where it is.
    cameraUnit = unit;
    if (unit == nullptr) return;
    int32_t ex = isoOriginX + (unit->cellX - unit->cellY) * 54 - s.screenCentreX;
    int32_t ey = (unit->cellX + unit->cellY + 1) * 27 - s.screenCentreY;
    addWalkShift(unit, unit->action == 2, true, ex, ey);
    const bool aimStance = activePlayer != nullptr && activePlayer->aimStance;
    const int32_t speed =
        ((s.subState & 0x200) != 0 || playerDisabled || aimStance || (specialArea && !areaMode))
            ? 30
            : 10;
    const int32_t left = zoneBounds[0], top = zoneBounds[1];
    const int32_t width = zoneBounds[2], height = zoneBounds[3];
    // A zone wider than the screen keeps the view within its edges; a narrower one is centred.
    // With left 100, width 200 and a 400 wide screen centred at 200, tx is 0 and equal margins
    // remain on both sides.
    int32_t tx = s.screenWidth < width ? std::max(std::min(ex, left + width - s.screenWidth), left)
                                       : width / 2 + left - s.screenCentreX;
    int32_t ty = s.screenHeight < height
                     ? std::max(std::min(ey, top + height - s.screenHeight), top)
                     : height / 2 + top - s.screenCentreY;
    // The min stops the camera from overshooting: from 0 toward 25 at speed 10 it goes to 10, 20
    // and then 25.
    if (!snap) {
        if (cameraX < tx) tx = cameraX + std::min(tx - cameraX, speed);
        else if (cameraX > tx) tx = cameraX - std::min(cameraX - tx, speed);
        if (cameraY < ty) ty = cameraY + std::min(ty - cameraY, speed);
        else if (cameraY > ty) ty = cameraY - std::min(cameraY - ty, speed);
    }
    // Must be compared before the new position is stored, or it would come out false.
    cameraMoved = tx != cameraX || ty != cameraY;
    cameraX = tx;
    cameraY = ty;
}

void cGame::shiftProjectileTimes(int32_t delta) {
    for (int32_t i = 0; i < kProjectileSlots; ++i) {
        if (auto* projectile = element<cGame_Projectile>(projectiles, i)) projectile->launchTime += delta;
    }
}

cGame_Unit* cGame::spawnUnit(int32_t type, int32_t x, int32_t y, int32_t direction) {
    // A free pooled slot is needed even for the types with a fixed slot.
    int32_t freeSlot = -1;
    // A unit with no hp left counts as free, so a new one can replace a corpse that is still
    // fading.
    for (int32_t i = 5; i < kUnitSlots && freeSlot < 0; ++i) {
        auto* unit = element<cGame_Unit>(units, i);
        if (unit != nullptr && (!unit->active || unit->hp <= 0)) freeSlot = i;
    }
    if (freeSlot < 0) return nullptr;
    const int32_t fixed = fixedSlot(static_cast<int8_t>(type));
    // A fixed slot is taken without asking whether it is in use, so spawning such a type again
    // overwrites its earlier unit.
    cGame_Unit* unit = element<cGame_Unit>(units, fixed >= 0 ? fixed : freeSlot);
    if (unit == nullptr) return nullptr;
    if (fixed == 2) type3Unit = unit;
    if (fixed == 3) type5Unit = unit;
    if (fixed == 4) type10Unit = unit;
    unit->active = true;
    // The type has to be stored before the lines below that read it for the overlay, the hit
    // points and the first action.
    unit->type = static_cast<int8_t>(type);
    unit->cellX = static_cast<int8_t>(x);
    unit->cellY = static_cast<int8_t>(y);
    unit->queuedAction = -1;
    unit->targetX = -1;
    unit->targetY = -1;
    unit->weaponOverlay = unit->type == 9 ? 10 : 127;
    unit->actionTime = 0;
    unit->attackTime = 0;
    unit->keepCorpse = false;
    unit->maxHp = static_cast<int8_t>(maxHitPoints(unit->type));
    unit->hp = unit->maxHp;
    // updateDeadUnitFade counts this down once hp is gone, so a corpse lasts 2500 units of frame
    // time.
    unit->corpseTimer = 2500;
    setUnitAction(unit, unit->type == 11 ? 1 : 0);
    unit->direction = static_cast<int8_t>(direction & 7);
    return unit;
}

void cGame::toggleCharacter() {
    // A redraw is asked for even when the switch is then refused.
    needsRedraw = true;
    if (!canSwitchCharacter()) return;
    lastSwitchTime = currentTime;
    activeCharacter = activeCharacter == 1 ? 2 : 1;
    // The two player pointers and the activeCharacter number describe the same choice and must
    // change together.
    std::swap(activePlayer, partnerPlayer);
    UNBUILT("cGame::toggleCharacter: camera, zone and level of the switch");
}

// Runs down a dead unit's timer and releases its slot below 0. The result alternates during the
// last 1000 units: true at 900, false at 700, true at 400 and false at 100.
bool cGame::updateDeadUnitFade(cGame_Unit* unit) {
    const cGame_Statics& s = cGameStatics();
    if (unit == nullptr || unit->hp > 0 || s.subState == SUBSTATE_DIALOG) return false;
    if (unit->type == 1 && level == 3) return false;
    // An open overlay menu stops the countdown, except with confirmKind 24.
    if (s.overlayMenuOpen && s.confirmKind != 24) return false;
    unit->corpseTimer -= s.frameTime;
    if (unit->corpseTimer < 0) unit->active = false;
    return unit->corpseTimer < 1000 && unit->corpseTimer % 500 > 250;
}

void cGame::updateScreenShake() {
    if (!cGameStatics().overlayMenuOpen && shakeTimer > 0) {
        shakeTimer -= frameDelta;
        // The sign changes every 50 units of the timer: 130 leaves 30 and gives -3, while 80 gives
        // 3. Once the timer has run out, the next call sets the offset back to 0.
        shakeOffset = shakeTimer % 100 <= 50 ? -3 : 3;
    } else {
        shakeOffset = 0;
    }
}

// Makes the controlled unit's zone current: finds the zone and its extent, runs its events and
// weapon state, then sorts the objects for drawing.
void cGame::enterZone(bool raiseWeapon) {
    cGame_Statics& s = cGameStatics();
    s.redrawHud = true;
    // Done before the unit test, so old effects and projectiles vanish even without a controlled
    // unit.
    clearEffectsAndProjectiles();
    cGame_Unit* unit = activePlayer != nullptr ? activePlayer->unit : nullptr;
    if (unit == nullptr) return;
    currentZone = static_cast<int8_t>(byteAt(zoneMap, unit->cellX, unit->cellY));
    sceneDirty = true;
    // The minimums start high and the maximums at 0, so the first matching cell replaces them.
    int32_t left = 65536, top = 65536, width = 0, height = 0;
    int32_t minX = mapWidth, minY = mapHeight, maxX = 0, maxY = 0;
    for (int32_t x = 0; x < mapWidth; ++x) {
        for (int32_t y = 0; y < mapHeight; ++y) {
            if (byteAt(zoneMap, x, y) != currentZone) continue;
            // c is the cell's centre column and r lies 27 above its centre row.
            const int32_t c = isoOriginX + (x - y) * 54;
            const int32_t r = (x + y) * 27;
            left = std::min(left, c - 108);
            width = std::max(width, c + 108 - left);
            top = std::min(top, r - 120);
            height = std::max(height, r + 81 - top);
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    const int32_t bounds[8] = {left, top, width, height, minX, minY, maxX, maxY};
    // moveCameraToUnit reads the first four entries as left, top, width and height; the last four
    // are the range of cells. The order must stay in step with it.
    std::copy(std::begin(bounds), std::end(bounds), zoneBounds);
    triggerZoneEvents();
    toggleWeaponReady(raiseWeapon);
    // Both ranges include their ends. moveCameraToUnit reads this flag when it picks its speed.
    specialArea = activePlayer->level == 0 && unit->cellX >= 58 && unit->cellX <= 68 &&
                  unit->cellY >= 18 && unit->cellY <= 30;

    // The six drawing groups, in level-file order inside each group.
    objectDrawOrder = ObjectRuntime::newIntArray(gameObjectCount);
    // Groups 0 to 3 are in the current zone: grouped walls, other walls, flat kinds, the rest.
    // Groups 4 and 5 lie elsewhere, split by wallGroup alone. A missing or short kind record reads
    // as neither wall nor flat.
    auto groupOf = [this](cGame_GameObject* object) {
        auto* kind = element<ShortArray>(objectKinds, object->kind);
        const int32_t wallType = kind != nullptr && kind->m_length > 6 ? kind->data()[6] : 0;
        const int32_t flat = kind != nullptr && kind->m_length > 8 ? kind->data()[8] : 0;
        if (byteAt(zoneMap, object->cellX, object->cellY) == currentZone) {
            if (wallType != 0) return object->wallGroup ? 0 : 1;
            return flat == 1 ? 2 : 3;
        }
        return object->wallGroup ? 4 : 5;
    };
    int32_t counts[6] = {};
    for (int32_t i = 0; i < gameObjectCount; ++i) {
        if (auto* object = element<cGame_GameObject>(gameObjects, i)) ++counts[groupOf(object)];
    }
    int32_t next[6];
    // Turns the counts into ranges with an exclusive end: counts of 2, 0 and 3 give 0 to 2, 2 to 2
    // and 2 to 5.
    for (int g = 0, at = 0; g < 6; ++g) {
        s.objectGroupStart[g] = at;
        next[g] = at;
        at += counts[g];
        s.objectGroupEnd[g] = at;
    }
    if (objectDrawOrder == nullptr) return;
    // groupOf has to answer as it did in the counting pass, or an index would land in the next
    // group's range.
    for (int32_t i = 0; i < gameObjectCount; ++i) {
        if (auto* object = element<cGame_GameObject>(gameObjects, i)) {
            objectDrawOrder->data()[next[groupOf(object)]++] = i;
        }
    }
}

void cGame::toggleWeaponReady(bool playSound) {
    cGame_Statics& s = cGameStatics();
    UNBUILT("cGame::toggleWeaponReady: occupancy rebuild, timer shift, weapon choice");
    cGame_Unit* unit = activePlayer != nullptr ? activePlayer->unit : nullptr;
    if (unit == nullptr || unit->type == 3 || unit->type == 4 || playerDisabled) return;
    if (findHostileTypeInZone() >= 0) {
        // Leaving when already in 900 or 901 keeps the sound from being requested again. 900 has
        // bit 0x200 set, which also gives moveCameraToUnit its higher speed.
        if (s.subState == 900 || s.subState == 901) return;
        s.subState = 900;
        s.resumeMusic = 2;
        requestSound(2);
        (void)playSound;
    } else {
        if (s.subState == SUBSTATE_PLAY || s.subState == SUBSTATE_DIALOG) return;
        s.subState = SUBSTATE_PLAY;
        unit->weaponOverlay = 127;
    }
}
