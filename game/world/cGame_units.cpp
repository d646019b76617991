// Units: spawning into their slots and the per-level enemy lists, starting
// an action, hit points, the animation records and the walk interpolation
// between cells, the fade of the dead, the small unit queries.
#include <algorithm>
#include <atomic>
#include <iterator>

#include "game/shell/cGame.h"
#include "game/scripts/ScriptTrace.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"

namespace {

// Starting hit points by unit type.
int32_t maxHitPoints(int32_t type) {
    // Each value fits the signed byte that spawnUnit stores it in, and changeUnitHealth uses the
    // stored value as the ceiling for healing.
    switch (type) {
        case cGame::TYPE_CHARACTER_1:
        case cGame::TYPE_CHARACTER_2:
            return 16;
        case cGame::TYPE_FIGURE:
        case cGame::TYPE_FIGURE_B:
        case cGame::TYPE_STRIKER:
            return 127;
        case cGame::TYPE_HEAVY_CHASER:
            return 60;
        case cGame::TYPE_BRAWLER:
            return 30;
        case cGame::TYPE_CHARGER:
        case cGame::TYPE_SHOOTER:
            return 125;
        case cGame::TYPE_CONTACT_WALKER:
            return 6;
        default:
            return 10;
    }
}

// The fixed slot of a type, or -1 for the pooled ones.
int32_t fixedSlot(int32_t type) {
    // spawnUnit looks for free slots from 5 upwards, so slots 0 to 4 stay reserved; a second spawn
    // of one of these types overwrites the unit in its slot.
    switch (type) {
        case cGame::TYPE_CHARACTER_1:
            return 0;
        case cGame::TYPE_CHARACTER_2:
            return 1;
        case cGame::TYPE_FIGURE:
            return 2;
        case cGame::TYPE_CHARGER:
            return 3;
        case cGame::TYPE_STRIKER:
            return 4;
        default:
            return -1;
    }
}

// A plain right shift of a negative number rounds down, so -1 >> 16 gives -1; shifting the
// magnitude and negating it gives 0.
int32_t towardZero(int32_t product, int shift) {
    return product < 0 ? -((-product) >> shift) : product >> shift;
}

// The frame count of a record; -1 when the type's row has no record there.
int32_t frameCount(ByteArray* record) {
    return record != nullptr && record->m_length > 0 ? record->data()[0] : -1;
}

// False both for a missing record and for a record whose frame count is zero.
bool hasFrames(int32_t type, int32_t action) {
    return frameCount(cGame::unitAnimRecord(type, action)) > 0;
}

bool isAttack(int32_t action) {
    return action == cGame::ACTION_ATTACK || action == cGame::ACTION_SECOND_ATTACK ||
           action == cGame::ACTION_PLAIN_ATTACK || action == cGame::ACTION_EXTRA_ATTACK;
}

struct EnemyPlacement {
    int8_t type, x, y, direction;
};

// Rows are spawned in this order; the first puts type 2 on cell (16, 30) facing direction 1.
constexpr EnemyPlacement kLevel0Enemies[] = {
    {2, 16, 30, 1}, {4, 24, 26, 5}, {2, 18, 25, 3}, {2, 27, 12, 3}, {2, 3, 30, 5},  {4, 6, 22, 7},
    {2, 11, 28, 1}, {4, 8, 24, 3},  {2, 8, 18, 5},  {2, 46, 18, 3}, {4, 57, 22, 1}, {2, 52, 17, 7},
};
constexpr EnemyPlacement kLevel1Enemies[] = {
    {4, 9, 6, 3},  {2, 15, 8, 5},  {4, 14, 9, 7},  {2, 14, 17, 1},
    {4, 2, 10, 3}, {2, 26, 42, 1}, {4, 25, 45, 5},
};
// After the shooter beside game object 172.
constexpr EnemyPlacement kLevel2Enemies[] = {
    {6, 18, 29, 1}, {2, 25, 43, 1}, {4, 25, 31, 5}, {2, 11, 19, 7},
    {4, 9, 13, 7},  {2, 5, 8, 3},   {11, 15, 7, 3}, {4, 19, 11, 5},
};
// An index into gameObjects; the level 2 shooter is placed relative to this object's cell.
constexpr int32_t kShooterPost = 172;

}  // namespace

// Adds a signed change to the hit points and starts the dying action when they run out. `hurt`
// only decides whether a character's loss raises the alert and a sound; the loss itself happens
// either way.
void cGame::changeUnitHealth(cGame_Unit* unit, int32_t delta, bool hurt) {
    ScriptTrace::Call trace("changeUnitHealth", unit, delta, hurt);
    if (unit == nullptr) return;
    cGame_Statics& s = cGameStatics();
    cGame_Unit* controlled = activePlayer != nullptr ? activePlayer->unit : nullptr;
    const bool controlledDown = controlled != nullptr && controlled->hp <= 0;
    const bool chargerFell = type5Unit != nullptr && type5Unit->active && type5Unit->hp <= 0;
    // The charger neither loses nor regains hit points while the controlled character is down.
    if (unit->type == TYPE_CHARGER && controlledDown) return;
    // Once the charger has fallen its fight is over.
    if (unit == controlled && chargerFell) return;
    s.redrawHud = true;
    // A unit already dying must stop here, or every further hit would restart its dying action.
    // The figure's hit points are not changed by this method at all.
    if (unit->action == ACTION_DYING || unit->action == ACTION_DEAD || unit->type == TYPE_FIGURE)
        return;
    // While weapon 4 is selected, units of the partner's type are left alone, by healing as well
    // as by harm.
    if (activePlayer != nullptr && activePlayer->weapon == 4 && partnerPlayer != nullptr &&
        partnerPlayer->unit != nullptr && unit->type == partnerPlayer->unit->type) {
        return;
    }
    // Deltas from 128 up are taken as signed bytes held unsigned, so 246 means -10. The 64-bit
    // type keeps the sum below from overflowing.
    int64_t change = delta >= 128 ? int64_t{delta} - 256 : delta;
    // The loss is cancelled before the alert test, so neither alert nor sound follows; healing
    // still goes through.
    if (unit == controlled && isCheatEnabled(1) && change < 0) change = 0;
    if (hurt && change < 0 && (unit->type == TYPE_CHARACTER_1 || unit->type == TYPE_CHARACTER_2)) {
        s.alertTimer = 1000;
        playSoundEffect(unit->type == TYPE_CHARACTER_1 ? 14 : 15);
    }
    int64_t hp = unit->hp + change;
    if (hp > 127) hp = 125;
    if (hp < -127) hp = 0;
    if (hp < 0) hp = 0;
    // A character with 10 of 16 points who gains 20 reaches 30 and is cut back to 16.
    if (hp > unit->maxHp) hp = unit->maxHp;
    unit->hp = static_cast<int8_t>(hp);
    // A fallen charger has already caused a return for the controlled unit, so here the charger
    // still stands. The controlled character is then held at 1 point and the dying action below is
    // not started.
    if (s.playerHitFlag && activePlayer != nullptr && activePlayer->level == 3 &&
        type5Unit != nullptr && type5Unit->active && unit == controlled && unit->hp <= 0) {
        unit->hp = 1;
    }
    if (unit->hp <= 0) setUnitAction(unit, ACTION_DYING);
}

// Looks up the row of the type, then the record of the action; the callers here take null to mean
// that there is no record.
ByteArray* cGame::unitAnimRecord(int32_t type, int32_t action) {
    auto* rows = Array::elementOr<ObjectArray>(static_cast<ObjectArray*>(cGameStatics().unitAnimTable), type);
    return Array::elementOr<ByteArray>(rows, action);
}

// Byte 2 of the record is nonzero for moving actions; addWalkShift reads the same byte as the
// frame at which the cell changes over.
bool cGame::isMovingAction(cGame_Unit* unit) {
    if (unit == nullptr) return false;
    ByteArray* record = unitAnimRecord(unit->type, unit->action);
    return record != nullptr && record->m_length > 2 && record->data()[2] != 0;
}

// Directions form a ring of eight, so the distance is also tested the other way round: direction 7
// against 0 differs by 7, and with t = 1 it passes because 7 >= 8 - 1.
bool cGame::isFacingWithin(cGame_Unit* unit, int32_t d, int32_t t) {
    if (unit == nullptr) return false;
    const int32_t diff = unit->direction > d ? unit->direction - d : d - unit->direction;
    return diff <= t || diff >= 8 - t;
}

// Shifts a walking unit between cells. Before the step frame the shift grows from the cell towards
// the next one; from that frame on a full step of 54 by 27 is taken off, so the unit approaches
// its cell from behind.
void cGame::addWalkShift(cGame_Unit* unit, bool reversed, bool divide, int32_t& x, int32_t& y) {
    ByteArray* record = unitAnimRecord(unit->type, unit->action);
    if (record == nullptr || record->m_length <= 2 || record->data()[2] == 0) return;
    const int32_t stepFrame = record->data()[2];
    const bool entered = unit->frame >= stepFrame;
    // animTime runs in 1/65536 of a step: 32768 gives sx = 27 and sy = 13. Walking right and down,
    // that adds (27, 13) before the step frame and (-27, -14) after it.
    const int32_t sx = divide ? towardZero(unit->animTime * 54, 16) : (unit->animTime * 54) >> 16;
    const int32_t sy = divide ? towardZero(unit->animTime * 27, 16) : (unit->animTime * 27) >> 16;
    // Directions 1 to 3 count as right and 7, 0 and 1 as down, so direction 1 moves right and
    // down, and 5 left and up. `reversed` flips both axes.
    const bool right = isFacingWithin(unit, 2, 1) != reversed;
    const bool down = isFacingWithin(unit, 0, 1) != reversed;
    x += right ? sx - (entered ? 54 : 0) : -sx + (entered ? 54 : 0);
    y += down ? sy - (entered ? 27 : 0) : -sy + (entered ? 27 : 0);
}

IntArray* cGame::getUnitScreenPosition(cGame_Unit* unit) {
    if (unit == nullptr) return nullptr;
    // One cell along x moves 54 right and 27 down, one along y 54 left and 27 down. Cell (10, 4)
    // gives (270, 378) before the origin and camera are applied.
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

// Returns the unit, or null when no pooled slot is free, so callers that need the unit must check
// the result.
cGame_Unit* cGame::spawnUnit(int32_t type, int32_t x, int32_t y, int32_t direction) {
    ScriptTrace::Call trace("spawnUnit", type, x, y, direction);
    // A free pooled slot is needed even for the types with a fixed slot.
    int32_t freeSlot = -1;
    // A slot counts as free as soon as its unit has no hit points, so a body that is still fading
    // can be replaced, but a living pooled unit cannot.
    for (int32_t i = 5; i < kUnitSlots && freeSlot < 0; ++i) {
        auto* unit = Array::elementOr<cGame_Unit>(units, i);
        if (unit != nullptr && (!unit->active || unit->hp <= 0)) freeSlot = i;
    }
    if (freeSlot < 0) return nullptr;
    const int32_t fixed = fixedSlot(static_cast<int8_t>(type));
    cGame_Unit* unit = Array::elementOr<cGame_Unit>(units, fixed >= 0 ? fixed : freeSlot);
    if (unit == nullptr) return nullptr;
    // These shortcuts must follow the slot, since changeUnitHealth finds the charger through
    // type5Unit and not by searching.
    if (fixed == 2) type3Unit = unit;
    if (fixed == 3) type5Unit = unit;
    if (fixed == 4) type10Unit = unit;
    unit->active = true;
    unit->type = static_cast<int8_t>(type);
    unit->cellX = static_cast<int8_t>(x);
    unit->cellY = static_cast<int8_t>(y);
    unit->queuedAction = -1;
    // Negative targets mean that there is no destination, which isUnitIdle counts as having
    // arrived.
    unit->targetX = -1;
    unit->targetY = -1;
    // 127 is the overlay value of a lowered weapon, the same one selectWeapon uses.
    unit->weaponOverlay = unit->type == TYPE_SHOOTER ? 10 : 127;
    // Nothing of the slot's last unit stays, its action included: the
    // first action below is chosen from a standing start.
    unit->frame = 0;
    unit->previousFrame = 0;
    unit->action = ACTION_IDLE;
    unit->animTime = 0;
    unit->animRestarted = false;
    unit->actionChanged = false;
    unit->keepCorpse = false;
    unit->actionTime = 0;
    unit->attackTime = 0;
    unit->scripted = false;
    unit->maxHp = static_cast<int8_t>(maxHitPoints(unit->type));
    unit->hp = unit->maxHp;
    // The time the body stays before updateDeadUnitFade releases the slot.
    unit->corpseTimer = 2500;
    setUnitAction(unit, unit->type == TYPE_CONTACT_WALKER ? ACTION_WALK : ACTION_IDLE);
    // Set after the action because setUnitAction may turn the unit to an odd direction, which
    // would alter the requested one. The mask keeps it in 0 to 7.
    unit->direction = static_cast<int8_t>(direction & 7);
    return unit;
}

// Counts down the corpse timer of a unit without hit points, deactivates it at the end and returns
// the blink phase.
bool cGame::updateDeadUnitFade(cGame_Unit* unit) {
    const cGame_Statics& s = cGameStatics();
    if (unit == nullptr || unit->hp > 0 || s.subState == SUBSTATE_DIALOG) return false;
    // On level 3 a dead unit of type 1 does not count down, so it keeps its slot active.
    if (unit->type == 1 && level == 3) return false;
    // A pause stops the countdown, except when it comes from a script question.
    if (s.paused && s.confirmKind != CONFIRM_SCRIPT_QUESTION) return false;
    unit->corpseTimer -= s.frameTime;
    if (unit->corpseTimer < 0) unit->active = false;
    // In the last 1000 units of time the result is true from 999 to 751 and from 499 to 251, and
    // false in between, which gives two blinks.
    return unit->corpseTimer < 1000 && unit->corpseTimer % 500 > 250;
}

// The requested action is only a wish: missing frames, the stance and the weapon may replace it
// before it is stored. Callers must therefore read unit->action to learn what was started.
void cGame::setUnitAction(cGame_Unit* unit, int32_t action) {
    ScriptTrace::Call trace("setUnitAction", unit, action);
    if (unit == nullptr) return;
    cGame_Unit* controlled = activePlayer != nullptr ? activePlayer->unit : nullptr;
    // Nobody starts an attack while the controlled character is down.
    if (action == ACTION_ATTACK && controlled != nullptr && controlled->hp <= 0) return;
    const int32_t type = unit->type;
    int32_t a = action;
    const int32_t frames = frameCount(unitAnimRecord(type, a));
    // A record with zero frames falls back to walking, while a missing record is only logged and
    // the action is kept.
    if (frames == 0) {
        a = ACTION_WALK;
    } else if (frames < 0) {
        static std::atomic<bool> once{false};
        world::logOnce(once, "cGame::setUnitAction: unit type %d has no animation for action %d",
                       type, a);
    }

    const cGame_Statics& s = cGameStatics();
    const bool character = type == TYPE_CHARACTER_1 || type == TYPE_CHARACTER_2;
    // The 0x200 bit and playerDisabled apply to units of every type, so the replacements for
    // idling and walking first check that the type has frames for them.
    const bool stance = (s.subState & 0x200) != 0 || playerDisabled ||
                        (type == TYPE_CHARACTER_1 && player1 != nullptr && player1->aimStance) ||
                        (type == TYPE_CHARACTER_2 && player2 != nullptr && player2->aimStance);
    if (stance) {
        if (a == ACTION_IDLE && hasFrames(type, ACTION_STANCE)) {
            a = ACTION_STANCE;
        } else if (a == ACTION_WALK && hasFrames(type, ACTION_RAISED_WALK)) {
            // Repeated walk requests alternate between the two raised walks, because the unit's
            // present action decides the next one.
            a = unit->action == ACTION_RAISED_WALK ? ACTION_RAISED_WALK_B : ACTION_RAISED_WALK;
        } else if (a == ACTION_RAISED_WALK && unit->action == ACTION_RAISED_WALK) {
            a = ACTION_RAISED_WALK_B;
        }
        if (character && activePlayer != nullptr) {
            // The weapon is the controlled character's, whoever the unit is.
            const int32_t weapon = activePlayer->weapon;
            // With the weapon shown, the stance depends on its number, and an attack with weapon 3
            // or 4 becomes the second attack. With it lowered, only weapon 0 has its own stance.
            if (unit->weaponOverlay != 127) {
                if (a == ACTION_STANCE) {
                    if (weapon == 0)
                        a = ACTION_STANCE_BARE;
                    else if (weapon == 1 || weapon == 2)
                        a = ACTION_STANCE_LIGHT;
                    else if (weapon == 3 || weapon == 4)
                        a = ACTION_STANCE_HEAVY;
                } else if (a == ACTION_ATTACK && (weapon == 3 || weapon == 4)) {
                    a = ACTION_SECOND_ATTACK;
                }
            } else if (a == ACTION_STANCE && weapon == 0) {
                a = ACTION_STANCE_BARE;
            }
        }
    }

    // The animation starts over even when the action is the same as before. The new actionTime
    // also makes isUnitIdle false for the current tick.
    unit->animTime = 0;
    unit->frame = 0;
    unit->animRestarted = true;
    unit->actionChanged = true;
    unit->action = static_cast<int8_t>(a);
    unit->actionTime = currentTime;
    if (isAttack(a)) unit->attackTime = currentTime;
    // Moving actions always face an axis.
    if (isMovingAction(unit) && (unit->direction & 1) == 0) {
        unit->direction = static_cast<int8_t>((unit->direction + 1) & 7);
    }

    // ACTION_EXTRA_ATTACK is left out here although isAttack includes it: it sets attackTime but
    // plays no strike sound.
    const bool strike = a == ACTION_ATTACK || a == ACTION_SECOND_ATTACK || a == ACTION_PLAIN_ATTACK;
    if (usesSharedEnemySounds(type)) {
        if (strike) playSoundEffect(11);
        if (a == ACTION_DYING) playSoundEffect(13);
    } else if (type == TYPE_CONTACT_WALKER) {
        if (a == ACTION_DYING) playSoundEffect(30);
    } else if (type == TYPE_SHOOTER) {
        if (strike) playSoundEffect(31);
        if (a == ACTION_DYING) playSoundEffect(32);
    }
}

void cGame::spawnLevelEnemies() {
    // The result of spawnUnit is dropped, so once the pool is full the remaining rows are passed
    // over.
    auto spawnAll = [this](const EnemyPlacement* list, size_t count) {
        for (size_t i = 0; i < count; ++i)
            spawnUnit(list[i].type, list[i].x, list[i].y, list[i].direction);
    };
    switch (level) {
        case 0:
            spawnAll(kLevel0Enemies, std::size(kLevel0Enemies));
            break;
        case 1:
            spawnAll(kLevel1Enemies, std::size(kLevel1Enemies));
            break;
        case 2: {
            auto* post = kShooterPost < gameObjectCount
                             ? Array::elementOr<cGame_GameObject>(gameObjects, kShooterPost)
                             : nullptr;
            if (post != nullptr) {
                // The shooter stands one cell before the post along x, and is spawned ahead of the
                // list, so it takes the first free slot.
                spawnUnit(TYPE_SHOOTER, post->cellX - 1, post->cellY, 7);
            } else {
                static std::atomic<bool> once{false};
                world::logOnce(once,
                               "cGame::spawnLevelEnemies: level 2 has no game object %d: "
                               "its shooter is left out",
                               kShooterPost);
            }
            spawnAll(kLevel2Enemies, std::size(kLevel2Enemies));
            break;
        }
        default:
            break;
    }
}

bool cGame::isAlwaysActiveType(cGame_Unit* unit) {
    if (unit == nullptr) return false;
    // findHostileTypeInZone treats these types as no threat, with the charger as its one
    // exception.
    switch (unit->type) {
        case TYPE_CHARACTER_1:
        case TYPE_CHARACTER_2:
        case TYPE_FIGURE:
        case TYPE_CHARGER:
        case TYPE_FIGURE_B:
        case TYPE_STRIKER:
            return true;
        default:
            return false;
    }
}

bool cGame::usesSharedEnemySounds(int32_t type) {
    return type == TYPE_CHASER || type == TYPE_CHASER_B || type == TYPE_CHARGER ||
           type == TYPE_HEAVY_CHASER;
}

bool cGame::isUnitIdle(cGame_Unit* unit) {
    if (unit == nullptr) return false;
    // An action started in this very tick counts as busy, even if the unit already stands on its
    // target.
    if (unit->actionTime == currentTime) return false;
    if (unit->targetX < 0 || unit->targetY < 0) return true;
    return unit->cellX == unit->targetX && unit->cellY == unit->targetY;
}
