// Unit logic on animation frames: the cell step of moving actions, blocked
// moves and their resumption, the strikes, and the one-cell move across
// zone boundaries.
#include <algorithm>
#include <cstdlib>

#include "game/shell/cGame.h"
#include "game/scripts/ScriptTrace.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"

namespace {

// Queued on two occasions: when a charger's dying action reaches frame 2, and when type5Unit steps
// onto a gate object in level 3.
constexpr int32_t kScriptChargerFalls = 730;
// Queued when player1's unit tries to step onto one of the gate objects 20 to 22 in level 3.
constexpr int32_t kScriptGateCrossing = 780;

bool isOneOf(int32_t v, std::initializer_list<int32_t> values) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

}  // namespace

// Units in other zones are passed over by updateUnitLogic and stand still, unless their type is
// one that stays active everywhere.
bool cGame::isUnitInPlay(cGame_Unit* unit) {
    if (unit == nullptr || !unit->active) return false;
    return getUnitZone(unit) == currentZone || isAlwaysActiveType(unit);
}

// d is the way to move and can be opposite to the facing, while both searches look along the
// facing. A negative result means that no unit was found. A unit in the way sends the mover to
// idle, but brawlers and contact walkers step regardless.
void cGame::applyCellStep(int32_t slot, cGame_Unit* unit, int32_t d) {
    const int32_t f = unit->direction;
    if (findUnitAhead(slot, unit->cellX, unit->cellY, f, false) < 0) {
        if (isOneOf(unit->type, {0, 1, 2, 3, 4, 6}) &&
            findUnitAhead(slot, unit->cellX, unit->cellY, f, true) >= 0) {
            setUnitAction(unit, ACTION_IDLE);
        } else {
            stepUnit(unit, d);
        }
    } else if (unit->type == TYPE_BRAWLER || unit->type == TYPE_CONTACT_WALKER) {
        stepUnit(unit, d);
    } else {
        setUnitAction(unit, ACTION_IDLE);
    }
}

// Handles each unit in two parts: first the step, block or resumption of its movement, then the
// strike tied to its current frame. It returns false only when knifeStrike does, and the units
// after that slot are then not handled in this call.
bool cGame::updateUnitLogic() {
    const cGame_Statics& s = cGameStatics();
    cGame_Unit* controlled = activePlayer != nullptr ? activePlayer->unit : nullptr;
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        auto* unit = Array::elementOr<cGame_Unit>(units, i);
        // The map test comes first, so the zone is looked up only for cells that are on the map.
        if (unit == nullptr || !isCellOnMap(unit->cellX, unit->cellY) || !isUnitInPlay(unit))
            continue;
        ByteArray* record = unitAnimRecord(unit->type, unit->action);
        const int32_t stepFrame = record != nullptr && record->m_length > 2 ? record->data()[2] : 0;
        if (stepFrame != 0) {
            const bool backward =
                unit->action == ACTION_BACK_STEP || unit->action == ACTION_EXTRA_ATTACK;
            // Adding 4 turns halfway round the ring of eight: 1 becomes 5 and 6 becomes 2.
            const int32_t d = backward ? (unit->direction + 4) & 7 : unit->direction;
            // At the start of each animation pass the next cell is tested. If it is blocked, the
            // action is kept in queuedAction and the unit goes idle until the branch for standing
            // units resumes it.
            if (unit->animRestarted) {
                if (canStep(unit->cellX, unit->cellY, d, (s.subState & 0x200) != 0)) {
                    unit->queuedAction = -1;
                } else {
                    auto* gate = Array::elementOr<cGame_GameObject>(gameObjects, 21);
                    // These two cases keep their action instead of queueing it. The continue below
                    // still skips their step and strike for this call.
                    const bool waits = (unit->type == TYPE_FIGURE &&
                                        unit->action == ACTION_ATTACK && level == 0) ||
                                       (unit->type == TYPE_CHARGER && level == 3 &&
                                        unit->cellY == 3 && gate != nullptr && gate->isOn);
                    if (!waits) {
                        unit->queuedAction = unit->action;
                        setUnitAction(unit, ACTION_IDLE);
                    }
                    continue;
                }
            }
            // The step frame can last several calls. Comparing it with previousFrame makes the
            // unit move one cell per pass, not one per call.
            if (unit->frame == stepFrame && unit->frame != unit->previousFrame) {
                applyCellStep(i, unit, d);
                // Done inside the loop, so the units that follow are tested against the new
                // current zone.
                if ((unit->type == TYPE_CHARACTER_1 || unit->type == TYPE_CHARACTER_2) &&
                    controlled != nullptr && getUnitZone(controlled) != currentZone) {
                    enterZone(true);
                }
            }
        } else if (unit->targetX != -1 || unit->targetY != -1) {
            if (unit->action != ACTION_DYING && unit->action != ACTION_DEAD &&
                unit->queuedAction != -1) {
                // Tried again in each call until the way is clear, then the action that was broken
                // off continues.
                if (canStep(unit->cellX, unit->cellY, unit->direction, false)) {
                    setUnitAction(unit, unit->queuedAction);
                    unit->queuedAction = -1;
                }
            } else if (unit->action == ACTION_IDLE) {
                setUnitAction(unit, ACTION_WALK);
            }
        }

        // Strikes go off when the frame changes, not while it lasts; without a controlled unit
        // there is nobody to strike.
        if (unit->frame == unit->previousFrame || controlled == nullptr) continue;
        // Read at this point because the movement part above may have changed the action.
        const int32_t f = unit->frame;
        const int32_t a = unit->action;
        switch (unit->type) {
            case TYPE_CHARACTER_1:
            case TYPE_CHARACTER_2:
                if (a == ACTION_PLAIN_ATTACK && f == 1 && !knifeStrike()) return false;
                break;
            case TYPE_CHASER:
            case TYPE_CHASER_B:
                // Both frames strike, so one attack can cost up to 4 hit points if the target
                // stays in reach.
                if (a == ACTION_ATTACK && (f == 3 || f == 4)) strikeActiveUnit(unit, 2);
                break;
            case TYPE_CHARGER:
                if (a == ACTION_DYING && f == 2) queueWaitScriptEvent(true, kScriptChargerFalls, 0);
                if (a == ACTION_ATTACK && (f == 5 || f == 6)) strikeActiveUnit(unit, 2);
                // This attack needs the same cell, unlike the one above, which also reaches the
                // neighbour in front. Four frames of 2 make up to 8.
                if (a == ACTION_SECOND_ATTACK && f >= 4 && f <= 7 &&
                    unit->cellX == controlled->cellX && unit->cellY == controlled->cellY) {
                    strikeActiveUnit(unit, 2);
                }
                break;
            case TYPE_HEAVY_CHASER:
                if (a == ACTION_ATTACK && (f == 2 || f == 3)) strikeActiveUnit(unit, 4);
                break;
            case TYPE_BRAWLER:
                if ((a == ACTION_ATTACK && f == 1) || (a == ACTION_SECOND_ATTACK && f == 2)) {
                    strikeActiveUnit(unit, 2);
                }
                break;
            case TYPE_SHOOTER:
                if (a == ACTION_ATTACK && f == 2) {
                    // The throw goes to the cell the controlled unit occupies now, so the unit can
                    // move away during the flight.
                    spawnProjectile(PROJECTILE_ENEMY_THROW, unit->cellX, unit->cellY,
                                    controlled->cellX, controlled->cellY, unit->direction);
                }
                break;
            default:
                break;
        }
    }
    return true;
}

// Reaches the controlled unit in the same cell or in the adjoining cell straight ahead; diagonal
// neighbours are out of reach. Damage is given as a positive number.
void cGame::strikeActiveUnit(cGame_Unit* unit, int32_t damage) {
    cGame_Unit* target = activePlayer != nullptr ? activePlayer->unit : nullptr;
    if (target == nullptr) return;
    const bool sameCell = unit->cellX == target->cellX && unit->cellY == target->cellY;
    if (!sameCell && !isFacingNeighbour(unit, target->cellX, target->cellY)) return;
    spawnFeedback(0, target->cellX, target->cellY, 54, 2);
    changeUnitHealth(target, -damage, true);
}

// Returns false only when there is no aim target, which makes updateUnitLogic stop. A miss still
// returns true.
bool cGame::knifeStrike() {
    cGame_Statics& s = cGameStatics();
    statistics[0] += 1;
    statistics[5] += 1;
    s.redrawHud = true;
    playWeaponSound();
    if (aimTarget < 0) return false;
    int32_t damage = 3;
    // Result 2 does 10 damage, 0 is a miss that shows an effect at the aimed cell and returns, and
    // other results do the basic 3.
    if (shotResult == 2) {
        statistics[3] += 1;
        statistics[1] += 1;
        damage = 10;
    } else if (shotResult == 0) {
        statistics[2] += 1;
        cGame_Unit* controlled = activePlayer != nullptr ? activePlayer->unit : nullptr;
        spawnFeedback(1, aimCell[0], aimCell[1], 54, isFacingWithin(controlled, 0, 1) ? -27 : 0);
        playWeaponSound();
        return true;
    } else {
        playWeaponSound();
        statistics[1] += 1;
    }
    auto* target = Array::elementOr<cGame_Unit>(units, aimTarget);
    if (target == nullptr) return true;
    changeUnitHealth(target, -damage, true);
    placeImpactAnimation();
    // Tested after the damage, so a unit that was just killed makes no hurt sound. The random bit
    // picks sound 12 or 13.
    if (target->hp > 0 && usesSharedEnemySounds(target->type))
        playSoundEffect(12 + (randomInt() & 1));
    return true;
}

// Moves one cell along an axis: 1 and 5 change x, 7 and 3 change y, and other directions do
// nothing. Walls and objects are looked at only when the step crosses into another zone.
void cGame::stepUnit(cGame_Unit* unit, int32_t d) {
    if (unit == nullptr) return;
    const int32_t x = unit->cellX;
    const int32_t y = unit->cellY;
    int32_t tx = x;
    int32_t ty = y;
    ObjectArray* layer = nullptr;
    int32_t axis = 0;
    switch (d) {
        case 1:
            tx = x + 1;
            layer = wallLayerA;
            axis = 0;
            break;
        case 5:
            tx = x - 1;
            layer = wallLayerA;
            axis = 0;
            break;
        case 7:
            ty = y + 1;
            layer = wallLayerB;
            axis = 1;
            break;
        case 3:
            ty = y - 1;
            layer = wallLayerB;
            axis = 1;
            break;
        default:
            return;
    }
    // The zone and wall maps end at the map's edge: no move leaves it.
    if (!isCellOnMap(tx, ty)) return;
    auto move = [unit, tx, ty] {
        unit->cellX = static_cast<int8_t>(tx);
        unit->cellY = static_cast<int8_t>(ty);
    };
    if (cellZone(tx, ty) == cellZone(x, y)) {
        move();
        return;
    }
    if (unit->type == TYPE_CONTACT_WALKER) return;
    // A wall between two cells is stored at the larger index: between x 4 and 5 it is found at 5,
    // from either side. -1 means no wall.
    if (!zoneWallsOpen && world::cellShort(layer, std::max(x, tx), std::max(y, ty)) != -1) return;
    const int32_t found = findObjectAt(tx, ty, d);
    auto* object = Array::elementOr<cGame_GameObject>(gameObjects, found);
    if (found < 0 || object == nullptr) {
        move();
        return;
    }
    if (level == 3 && found >= 20 && found <= 22) {
        // player1's unit does not cross here: the script is queued and the unit is held in its
        // stance.
        if (player1 != nullptr && unit == player1->unit) {
            queueWaitScriptEvent(true, kScriptGateCrossing, 0);
            unit->action = ACTION_STANCE;
            unit->frame = 0;
            return;
        }
        // type5Unit queues its script and crosses as well, whether or not the object is on.
        if (unit == type5Unit) {
            queueWaitScriptEvent(true, kScriptChargerFalls, 0);
            move();
            return;
        }
    }
    // An object that is on blocks both axes unless it belongs to a wall group. Such a wall blocks
    // only across its own line: a mirrored one stops moves in y, an unmirrored one moves in x.
    const bool blocks = object->isOn && (!object->wallGroup || (object->mirrored ? 1 : 0) == axis);
    if (!blocks) move();
}

// True for a cell exactly one step away on one axis with the unit turned toward it. From (4, 4),
// the cell (4, 5) needs direction 7 and (5, 4) needs 1. The unit's own cell gives false, so
// strikeActiveUnit tests that case itself.
bool cGame::isFacingNeighbour(cGame_Unit* unit, int32_t x, int32_t y) {
    if (unit == nullptr) return false;
    const int32_t dx = unit->cellX - x;
    const int32_t dy = unit->cellY - y;
    const int32_t ax = std::abs(dx);
    const int32_t ay = std::abs(dy);
    if (!((ax == 0 && ay == 1) || (ax == 1 && ay == 0))) return false;
    if (ax >= ay) return unit->direction == (dx < 1 ? 1 : 5);
    return unit->direction == (dy < 1 ? 7 : 3);
}

// Moves the partner from column 2 to column 3 if it stands in rows 20 to 23 of the current zone on
// the same level; elsewhere it stays put.
void cGame::nudgePartnerUnit() {
    ScriptTrace::Call trace("nudgePartnerUnit");
    if (partnerPlayer == nullptr || partnerPlayer->level != level) return;
    cGame_Unit* unit = partnerPlayer->unit;
    if (unit == nullptr || getUnitZone(unit) != currentZone) return;
    if (unit->cellX == 2 && unit->cellY >= 20 && unit->cellY <= 23) unit->cellX = 3;
}
