// Raising and lowering the weapon as hostiles come and go.
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"

void cGame::placeImpactAnimation() { UNBUILT("cGame::placeImpactAnimation"); }

void cGame::toggleWeaponReady(bool playSound) {
    cGame_Statics& s = cGameStatics();
    UNBUILT("cGame::toggleWeaponReady: occupancy rebuild, timer shift, weapon choice");
    cGame_Unit* unit = activePlayer != nullptr ? activePlayer->unit : nullptr;
    if (unit == nullptr || unit->type == 3 || unit->type == 4 || playerDisabled) return;
    if (findHostileTypeInZone() >= 0) {
        if (s.subState == SUBSTATE_AIM || s.subState == SUBSTATE_AIM_SELECT) return;
        s.subState = SUBSTATE_AIM;
        s.resumeMusic = 2;
        requestSound(2);
        (void)playSound;
    } else {
        if (s.subState == SUBSTATE_DIALOG) s.subState = SUBSTATE_PLAY;
        if (s.subState == SUBSTATE_PLAY) return;
        s.subState = SUBSTATE_PLAY;
        unit->weaponOverlay = 127;
    }
}

void cGame::setupAimReticle() { UNBUILT("cGame::setupAimReticle"); }
void cGame::rateAimShot() { UNBUILT("cGame::rateAimShot"); }
void cGame::selectWeapon(int32_t, int32_t) { UNBUILT("cGame::selectWeapon"); }
