// The two characters: switching control between them, and the passage
// that joins levels 0 and 1.
#include <atomic>

#include "game/scripts/ScriptIds.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/cGame.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"

namespace {

// The passage by direction: its two cells, the level it leads to, the
// object switched on in the level left, and the cells from which a partner
// follows a partner-only move.
struct Passage {
    int32_t fromX, fromY;
    int32_t toX, toY;
    int32_t toLevel;
    int32_t openedObject;
    int32_t partnerX0, partnerX1, partnerY0, partnerY1;
};
// The partner is shifted by the same step as the passage: 44 - 66 = -22 and 3 - 16 = -13 take the
// area x 66 to 68, y 15 to 17 onto x 44 to 46, y 2 to 4, exactly the partner area of kToLevelZero.
constexpr Passage kToLevelOne = {66, 16, 44, 3, 1, 3, 66, 68, 15, 17};
constexpr Passage kToLevelZero = {44, 3, 66, 16, 0, 545, 44, 46, 2, 4};

}  // namespace

// Refuses while a script sets up or runs, on level 3, outside free play and while the unit has any
// action but 0. The last accepted switch must also lie at least 1000 back. switchCharacter does
// not ask this itself, so toggleCharacter does it first.
bool cGame::canSwitchCharacter() {
    cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == SCRIPT_PHASE_SETUP || s.scriptPhase == SCRIPT_PHASE_RUNNING) return false;
    if (s.scriptPhase == SCRIPT_PHASE_WAITING && ScriptId::blocksSwitch(s.scriptId)) return false;
    if (level == 3) return false;
    if (activePlayer == nullptr || activePlayer->unit == nullptr) return false;
    if (activePlayer->unit->action != 0) return false;
    if (playerDisabled || s.subState != SUBSTATE_PLAY) return false;
    return currentTime - lastSwitchTime >= 1000;
}

void cGame::toggleCharacter() {
    needsRedraw = true;
    if (!canSwitchCharacter()) return;
    lastSwitchTime = currentTime;
    switchCharacter(activeCharacter == 1 ? 2 : 1);
}

void cGame::switchCharacter(int32_t c) {
    ScriptTrace::Call trace("switchCharacter", c);
    cGame_Unit* before = activePlayer != nullptr ? activePlayer->unit : nullptr;
    // Zone and level are read before the players are swapped, because the code below compares them
    // with those of the new unit.
    const int32_t zone = getUnitZone(before);
    const int32_t loaded = level;
    if (c == 1) {
        activePlayer = player1;
        partnerPlayer = player2;
        activeCharacter = 1;
    } else {
        activePlayer = player2;
        partnerPlayer = player1;
        activeCharacter = 2;
    }
    if (activePlayer == nullptr || activePlayer->unit == nullptr) return;
    if (partnerPlayer != nullptr && partnerPlayer->unit != nullptr &&
        partnerPlayer->level != activePlayer->level) {
        partnerPlayer->unit->active = false;
    }
    cGame_Unit* unit = activePlayer->unit;
    unit->active = true;
    if (activePlayer->level == loaded) {
        if (getUnitZone(unit) != zone) enterZone(true);
        moveCameraToUnit(unit, true);
        return;
    }
    // The other level: no save when its load ends, a fresh zone entry instead.
    suppressOverlay = 2;
    areaMoveFlag = true;
    requestLevelChange(activePlayer->level, true);
}

// Needs partnerPlayer and its unit to be non-null, which moveBetweenAreas tests before both calls.
// Either cell and level all change or, when the target lies off the grids, none of them does.
bool cGame::movePartnerAcross(int32_t dx, int32_t dy, int32_t toLevel) {
    cGame_Unit* partner = partnerPlayer->unit;
    const int32_t x = partner->cellX + dx;
    const int32_t y = partner->cellY + dy;
    // A cell off the grids would be saved and refuse the saved game later.
    if (x < 0 || y < 0 || x >= kMapColumns || y >= kMapRows) {
        static std::atomic<bool> once{false};
        world::logOnce(
            once,
            "cGame::moveBetweenAreas: the partner at (%d, %d) would land on (%d, %d), off "
            "the map; it stays behind",
            partner->cellX, partner->cellY, static_cast<int>(x), static_cast<int>(y));
        return false;
    }
    partner->cellX = static_cast<int8_t>(x);
    partner->cellY = static_cast<int8_t>(y);
    partnerPlayer->level = static_cast<int8_t>(toLevel);
    return true;
}

// areaSide picks the direction: 0 leads to level 1, any other value to level 0. A full move takes
// the active unit, with a partner from the same zone, and requests the new level; otherwise only a
// partner standing in the passage's area moves, and no level change is requested.
void cGame::moveBetweenAreas(bool full) {
    ScriptTrace::Call trace("moveBetweenAreas", full);
    const Passage& p = areaSide() == 0 ? kToLevelOne : kToLevelZero;
    const int32_t dx = p.toX - p.fromX;
    const int32_t dy = p.toY - p.fromY;
    cGame_Unit* unit = activePlayer != nullptr ? activePlayer->unit : nullptr;
    cGame_Unit* partner = partnerPlayer != nullptr ? partnerPlayer->unit : nullptr;
    if (full) {
        for (cGame_Unit* special : {type3Unit, type5Unit, type7Unit}) {
            if (special != nullptr) special->active = false;
        }
        if (unit == nullptr) return;
        // The partner comes along only from the same level and zone. The test runs while the unit
        // still has its old cell, so it must stay above the lines that move the unit.
        if (partner != nullptr && partnerPlayer->level == activePlayer->level &&
            getUnitZone(partner) == getUnitZone(unit)) {
            movePartnerAcross(dx, dy, p.toLevel);
        }
        setGameObjectOn(p.openedObject);
        unit->cellX = static_cast<int8_t>(p.toX);
        unit->cellY = static_cast<int8_t>(p.toY);
        unit->direction = 5;
        requestLevelChange(p.toLevel, true);
    } else if (partner != nullptr && partner->cellX >= p.partnerX0 &&
               partner->cellX <= p.partnerX1 && partner->cellY >= p.partnerY0 &&
               partner->cellY <= p.partnerY1) {
        if (movePartnerAcross(dx, dy, p.toLevel)) partner->active = true;
    }
    // Stored even when no partner moved, so the next call uses the opposite passage. A full move
    // without an active unit has returned above and keeps the old side.
    areaSide() = static_cast<int8_t>(p.toLevel);
}
