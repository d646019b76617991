// Units: spawning into their slots, health, the animation records and the
// walk interpolation between cells, the fade of the dead.
#include <algorithm>

#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"

namespace {

// Starting hit points by unit type.
int32_t maxHitPoints(int32_t type) {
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
    switch (type) {
        case 0: return 0;
        case 1: return 1;
        case 3: return 2;
        case 5: return 3;
        case 10: return 4;
        default: return -1;
    }
}

int32_t towardZero(int32_t product, int shift) {
    return product < 0 ? -((-product) >> shift) : product >> shift;
}

}  // namespace

void cGame::changeUnitHealth(cGame_Unit* unit, int32_t delta, bool feedback) {
    if (unit == nullptr) return;
    if (unit->action == 3 || unit->action == 4 || unit->type == 3) return;
    UNBUILT("cGame::changeUnitHealth: protections of the world rules");
    const int32_t change = static_cast<int8_t>(delta);
    if (feedback && change < 0 && (unit->type == 0 || unit->type == 1)) {
        cGameStatics().alertTimer = 1000;
        requestSound(unit->type == 0 ? 14 : 15);
    }
    const int32_t hp = std::clamp<int32_t>(unit->hp + change, 0, std::max<int32_t>(unit->maxHp, 0));
    unit->hp = static_cast<int8_t>(hp);
    if (hp <= 0) setUnitAction(unit, 3);
}

ByteArray* cGame::unitAnimRecord(int32_t type, int32_t action) {
    auto* rows = Array::elementOr<ObjectArray>(static_cast<ObjectArray*>(cGameStatics().unitAnimTable), type);
    return Array::elementOr<ByteArray>(rows, action);
}

bool cGame::isMovingAction(cGame_Unit* unit) {
    if (unit == nullptr) return false;
    ByteArray* record = unitAnimRecord(unit->type, unit->action);
    return record != nullptr && record->m_length > 2 && record->data()[2] != 0;
}

bool cGame::isFacingWithin(cGame_Unit* unit, int32_t d, int32_t t) {
    if (unit == nullptr) return false;
    const int32_t diff = unit->direction > d ? unit->direction - d : d - unit->direction;
    return diff <= t || diff >= 8 - t;
}

void cGame::addWalkShift(cGame_Unit* unit, bool reversed, bool divide, int32_t& x, int32_t& y) {
    ByteArray* record = unitAnimRecord(unit->type, unit->action);
    if (record == nullptr || record->m_length <= 2 || record->data()[2] == 0) return;
    const int32_t stepFrame = record->data()[2];
    const bool entered = unit->frame >= stepFrame;
    const int32_t sx = divide ? towardZero(unit->animTime * 54, 16) : (unit->animTime * 54) >> 16;
    const int32_t sy = divide ? towardZero(unit->animTime * 27, 16) : (unit->animTime * 27) >> 16;
    const bool right = isFacingWithin(unit, 2, 1) != reversed;
    const bool down = isFacingWithin(unit, 0, 1) != reversed;
    x += right ? sx - (entered ? 54 : 0) : -sx + (entered ? 54 : 0);
    y += down ? sy - (entered ? 27 : 0) : -sy + (entered ? 27 : 0);
}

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

cGame_Unit* cGame::spawnUnit(int32_t type, int32_t x, int32_t y, int32_t direction) {
    // A free pooled slot is needed even for the types with a fixed slot.
    int32_t freeSlot = -1;
    for (int32_t i = 5; i < kUnitSlots && freeSlot < 0; ++i) {
        auto* unit = Array::elementOr<cGame_Unit>(units, i);
        if (unit != nullptr && (!unit->active || unit->hp <= 0)) freeSlot = i;
    }
    if (freeSlot < 0) return nullptr;
    const int32_t fixed = fixedSlot(static_cast<int8_t>(type));
    cGame_Unit* unit = Array::elementOr<cGame_Unit>(units, fixed >= 0 ? fixed : freeSlot);
    if (unit == nullptr) return nullptr;
    if (fixed == 2) type3Unit = unit;
    if (fixed == 3) type5Unit = unit;
    if (fixed == 4) type10Unit = unit;
    unit->active = true;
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
    unit->corpseTimer = 2500;
    setUnitAction(unit, unit->type == 11 ? 1 : 0);
    unit->direction = static_cast<int8_t>(direction & 7);
    return unit;
}

bool cGame::updateDeadUnitFade(cGame_Unit* unit) {
    const cGame_Statics& s = cGameStatics();
    if (unit == nullptr || unit->hp > 0 || s.subState == SUBSTATE_DIALOG) return false;
    if (unit->type == 1 && level == 3) return false;
    if (s.overlayMenuOpen && s.confirmKind != CONFIRM_SCRIPT_QUESTION) return false;
    unit->corpseTimer -= s.frameTime;
    if (unit->corpseTimer < 0) unit->active = false;
    return unit->corpseTimer < 1000 && unit->corpseTimer % 500 > 250;
}

void cGame::setUnitAction(cGame_Unit* unit, int32_t action) {
    // The action only; its animation, variants and time stamps are missing.
    UNBUILT("cGame::setUnitAction (animation start)");
    if (unit != nullptr) unit->action = static_cast<int8_t>(action);
}
