// The camera: following a unit inside the zone's bounds, and the shake.
#include <algorithm>

#include "game/shell/cGame.h"
#include "game/scripts/ScriptTrace.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"

// Decides where the upper left corner of the view lies. moveCameraToUnit projects the unit's cell
// to pixels, holds the result inside zoneBounds and moves cameraX and cameraY there, at once or by
// a limited step per call. updateScreenShake separately turns shakeTimer into a small alternating
// offset.
int32_t cGame::moveCameraToUnit(cGame_Unit* unit, bool snap) {
    ScriptTrace::Call trace("moveCameraToUnit", unit, snap);
    const cGame_Statics& s = cGameStatics();
    if (s.overlayMenuOpen && !snap && s.subState != SUBSTATE_DIALOG) return 0;
    cameraUnit = unit;
    if (unit == nullptr) return 0;
    // One cell along x moves 54 right and 27 down, one along y 54 left and 27 down: cell (10, 4)
    // lies 6 * 54 = 324 from isoOriginX.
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
    // A zone 800 wide from left 0 on a screen of 240 limits tx to 0 to 560; a zone no wider than
    // the screen is centred.
    int32_t tx = s.screenWidth < width ? std::max(std::min(ex, left + width - s.screenWidth), left)
                                       : width / 2 + left - s.screenCentreX;
    int32_t ty = s.screenHeight < height
                     ? std::max(std::min(ey, top + height - s.screenHeight), top)
                     : height / 2 + top - s.screenCentreY;
    if (!snap) {
        if (cameraX < tx) tx = cameraX + std::min(tx - cameraX, speed);
        else if (cameraX > tx) tx = cameraX - std::min(cameraX - tx, speed);
        if (cameraY < ty) ty = cameraY + std::min(ty - cameraY, speed);
        else if (cameraY > ty) ty = cameraY - std::min(cameraY - ty, speed);
    }
    cameraMoved = tx != cameraX || ty != cameraY;
    cameraX = tx;
    cameraY = ty;
    return 0;
}

void cGame::updateScreenShake() {
    if (!cGameStatics().overlayMenuOpen && shakeTimer > 0) {
        shakeTimer -= frameDelta;
        // From 100 with frameDelta 40 the timer passes 60, 20 and -20, which gives 3, -3 and -3
        // before the offset returns to 0.
        shakeOffset = shakeTimer % 100 <= 50 ? -3 : 3;
    } else {
        shakeOffset = 0;
    }
}
