// The world's frame update and the per-frame flags it clears.
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"

int32_t cGame::update() {
    cGame_Statics& s = cGameStatics();
    // The soft keys, the script skip and the pause menu of every state, and
    // the controller of state 2, come with the world's frame update.
    UNBUILT("cGame::update: soft keys, script skip, pause menu, controller");
    if (s.currentState == STATE_SPLASH) {
        splashTime += s.frameTime;
        if (splashTime > 10000) {
            setState(STATE_MAIN_MENU, SUBSTATE_MAIN_MENU);
            openConfirmBox(2, -1, CONFIRM_SOUND_QUESTION);
            Array::storeReference(static_cast<Array*>(s.splashSprites), 1, nullptr);
            return 1;
        }
    }
    return 0;
}

void cGame::updateUnitsAndProjectiles() {
    if (cGameStatics().overlayMenuOpen) return;
    // A knife strike at nothing leaves the later units and the flight to
    // the next frame.
    if (!updateUnitLogic()) return;
    updateProjectiles();
}

void cGame::clearFrameFlags() {
    if (cGameStatics().overlayMenuOpen) return;
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        if (auto* unit = Array::elementOr<cGame_Unit>(units, i)) unit->actionChanged = false;
    }
    for (int32_t i = 0; i < kEffectSlots; ++i) {
        if (auto* effect = Array::elementOr<cGame_Feedback>(effects, i)) effect->started = false;
    }
    for (int32_t i = 0; i < kProjectileSlots; ++i) {
        auto* projectile = Array::elementOr<cGame_Projectile>(projectiles, i);
        if (projectile != nullptr && projectile->sprite != nullptr) projectile->sprite->started = false;
    }
}
