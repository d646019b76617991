// Raising and lowering the weapon as hostiles come and go, and choosing it.
#include "game/shell/cGame.h"
#include "game/scripts/ScriptTrace.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"

namespace {

// An overlay value, not a weapon number: selectWeapon takes it as a request to lower the weapon.
constexpr int32_t kLowered = 127;
constexpr int32_t kNoWeapon = 5;
constexpr int32_t kMusicCombat = 2;

}  // namespace

// Despite its name it does not flip a state: the presence of a hostile in the current zone decides
// whether the weapon goes up or down, so repeated calls settle.
void cGame::toggleWeaponReady(bool playSound) {
    ScriptTrace::Call trace("toggleWeaponReady", playSound);
    cGame_Statics& s = cGameStatics();
    collisionGridDirty = true;
    cGame_Unit* unit = activePlayer != nullptr ? activePlayer->unit : nullptr;
    if (ObjectRuntime::isNullReported(unit)) return;
    if (unit->action == ACTION_DYING || unit->action == ACTION_DEAD) return;
    if (s.subState == SUBSTATE_ITEM_LIST || s.subState == SUBSTATE_DIALOG) {
        // The world stood still while the screen was open.
        shiftTimers(static_cast<int32_t>(currentTime.load() - dialogStartTime));
    }
    if (playerDisabled) {
        s.subState = SUBSTATE_PLAY;
        return;
    }
    if (findHostileTypeInZone() < 0) {
        if (s.subState == SUBSTATE_DIALOG) {
            s.subState = SUBSTATE_PLAY;
            return;
        }
        if (s.subState == SUBSTATE_PLAY) return;
        if ((s.subState & 0x200) != 0) activePlayer->selectedItem = 0;
        // The substate must change before setUnitAction, which reads its 0x200 bit to choose
        // between idling and the stance.
        s.subState = SUBSTATE_PLAY;
        // A walking unit keeps its step; only a standing one is put to idle and turned to an odd
        // direction.
        if (!isMovingAction(unit)) {
            setUnitAction(unit, ACTION_IDLE);
            if ((unit->direction & 1) == 0) unit->direction = static_cast<int8_t>((unit->direction + 1) % 8);
        }
        selectWeapon(kLowered, activeCharacter);
        return;
    }
    if (s.subState == SUBSTATE_AIM || s.subState == SUBSTATE_AIM_SELECT) return;
    if (s.subState == SUBSTATE_PLAY) {
        // Weapon 0, weapon 5 or one without ammunition is exchanged for weapon 1 if that has
        // ammunition, and otherwise for weapon 0.
        const int32_t w = activePlayer->weapon;
        if (w == 0 || w == kNoWeapon || Array::loadByte(activePlayer->ammo, w) <= 0) {
            selectWeapon(Array::loadByte(activePlayer->ammo, 1) > 0 ? 1 : 0, activeCharacter);
        }
    }
    s.subState = SUBSTATE_AIM;
    if (!isMovingAction(unit)) setUnitAction(unit, ACTION_IDLE);
    selectWeapon(activePlayer->weapon, activeCharacter);
    activePlayer->selectedItem = static_cast<int8_t>(Array::loadIntOrReference(static_cast<Array*>(s.equipmentSlots), activePlayer->weapon));
    s.resumeMusic = kMusicCombat;
    requestSound(kMusicCombat);
    if (playSound) playActionSound();
}

void cGame::selectWeapon(int32_t weapon, int32_t character) {
    ScriptTrace::Call trace("selectWeapon", weapon, character);
    cGame_Players* c = character == 2 ? player2 : player1;
    if (ObjectRuntime::isNullReported(c) || ObjectRuntime::isNullReported(c->unit)) return;
    // Lowering changes only the overlay; the weapon number stays, so the same weapon can be raised
    // again later.
    if (weapon == kLowered) {
        c->unit->weaponOverlay = kLowered;
        return;
    }
    // Wraps any number into 0 to 5, so stepping past either end works: 6 becomes 0 and -1 becomes
    // 5.
    c->weapon = static_cast<int8_t>(((weapon + 6) % 6 + 6) % 6);
    cGame_Unit* controlled = activePlayer != nullptr ? activePlayer->unit : nullptr;
    if (controlled != nullptr) {
        const int32_t w = activePlayer->weapon;
        // The second character's overlays follow five places later, so weapon 3 shows overlay 8
        // instead of 3.
        controlled->weaponOverlay = static_cast<int8_t>(controlled->type == TYPE_CHARACTER_2 ? w + 5 : w);
    }
    if (weapon == kNoWeapon) c->unit->weaponOverlay = kLowered;
    // This comes last because setUnitAction picks the stance from the active player's weapon and
    // the unit's overlay.
    if (checkUnitRecord()) setUnitAction(c->unit, ACTION_STANCE);
}
