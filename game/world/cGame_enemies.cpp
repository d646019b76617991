// The enemies' decisions once per world frame: chase, strike, the second
// attack from two cells, shots and touches by type; then the walkers' next
// path steps and the controlled character's arrival on the two script cells.
#include <cstdlib>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"

namespace {

constexpr int32_t kTouchSound = 33;

// Pairs a cell on one level with the script that arrive queues when the controlled character
// stands there; the first entry queues script 140 for cell (36, 17) of level 0.
struct Arrival {
    int32_t level, x, y, script;
};
constexpr Arrival kArrivals[] = {{0, 36, 17, 140}, {1, 14, 4, 390}};

// The terms of the decisions, for one unit against the controlled one.
struct Sight {
    // Must not be null: the decisions read its hp without a test, and updateEnemyAI returns before
    // building a Sight when the controlled unit is missing.
    cGame_Unit* c;
    int32_t cx, cy;
    // One sample of the clock serves the whole pass, so waits are measured and attackTime is
    // stamped with the same value for each unit.
    int64_t now;

    // Holds for the same cell and the four straight neighbours. A diagonal fails both halves: dx 1
    // with dy 1 has neither distance at zero.
    bool adjacent(const cGame_Unit* u) const {
        const int32_t dx = std::abs(u->cellX - cx);
        const int32_t dy = std::abs(u->cellY - cy);
        return (dx <= 1 && dy == 0) || (dy <= 1 && dx == 0);
    }
    // Exactly two cells away along a row or a column; an offset of (2, 1) does not count.
    bool inLineAtTwo(const cGame_Unit* u) const {
        const int32_t dx = std::abs(u->cellX - cx);
        const int32_t dy = std::abs(u->cellY - cy);
        return (dx == 2 && dy == 0) || (dy == 2 && dx == 0);
    }
    // The comparison is strict, so a unit stamped exactly ms ago still waits. The same attackTime
    // paces both the strikes and the restart of a chase.
    bool after(const cGame_Unit* u, int32_t ms) const { return now - u->attackTime > ms; }
};

// A target of -1 means there is none. follow and arrive test for negative values, while
// isEventComplete wants exactly -1 in both fields, so always clear the two together.
void clearTarget(cGame_Unit* u) {
    u->targetX = -1;
    u->targetY = -1;
}

}  // namespace

// For each live unit on the map, decide picks the action first; arrive and stepUnitAlongPath then
// run only if animRestarted is set. A step therefore follows the target chosen in the same pass.
// The lambdas share sight, busy and the settings captured here by reference.
void cGame::updateEnemyAI() {
    const cGame_Statics& s = cGameStatics();
    if (s.overlayMenuOpen) return;
    updateOccupancyGrid();
    cGame_Unit* c = activePlayer != nullptr ? activePlayer->unit : nullptr;
    if (ObjectRuntime::isNullReported(c)) return;
    // The controlled unit's cell is copied here, so later units still aim at this cell even if
    // that unit's own fields change during the loop.
    const Sight sight{c, c->cellX, c->cellY, currentTime.load()};
    // Holds back chasers, chargers, shooters and contact walkers while a script is being set up or
    // is running. The striker's case does not look at it.
    const bool busy = s.scriptPhase == SCRIPT_PHASE_SETUP || s.scriptPhase == SCRIPT_PHASE_RUNNING;

    // Keeps a walking unit's target on the controlled character's cell. A walker without a target
    // goes idle and restarts its clock, so the caller's wait has to run out before it sets off
    // again.
    auto follow = [&](cGame_Unit* u) {
        if (u->action != ACTION_WALK) return;
        if (u->targetX < 0 || u->targetY < 0) {
            setUnitAction(u, ACTION_IDLE);
            u->attackTime = sight.now;
        } else if (u->targetX != sight.cx || u->targetY != sight.cy) {
            // The casts narrow to eight bits, so a cell coordinate above 127 would not survive as
            // a target.
            u->targetX = static_cast<int8_t>(sight.cx);
            u->targetY = static_cast<int8_t>(sight.cy);
        }
    };
    // Parts two units that share a cell and a heading by turning this one 2, 4 or 6 steps. From
    // direction 1 a random byte of 4 leaves remainder 1, which gives 1 + 2 + 2 = 5. The step is
    // even, so odd directions stay odd.
    auto stackTurn = [&](int32_t slot, cGame_Unit* u) {
        auto* other = Array::elementOr<cGame_Unit>(units, findUnitAt(slot, u->cellX, u->cellY, false));
        if (other != nullptr && other->direction == u->direction) {
            u->direction = static_cast<int8_t>((u->direction + 2 + 2 * (randomByte() % 3)) % 8);
        }
    };
    auto goFor = [&](cGame_Unit* u) {
        u->targetX = static_cast<int8_t>(sight.cx);
        u->targetY = static_cast<int8_t>(sight.cy);
        setUnitAction(u, ACTION_WALK);
    };

    // Next to the character a chaser stops, faces it and strikes at intervals; further off it
    // keeps walking, or sets out again after a pause. Scripted units skip all of that and only
    // have their arrival handled.
    auto chaser = [&](int32_t slot, cGame_Unit* u) {
        if (busy || u->action == ACTION_ATTACK) return;
        if (u->scripted) {
            // On reaching its cell a scripted unit drops its target, which is the state
            // isEventComplete waits for in a move event. A heavy chaser is left as it is.
            if (u->type != TYPE_HEAVY_CHASER && u->action != ACTION_IDLE && u->cellX == u->targetX &&
                u->cellY == u->targetY) {
                clearTarget(u);
                setUnitAction(u, ACTION_IDLE);
            }
            return;
        }
        const bool adjacent = sight.adjacent(u);
        if (adjacent) {
            setUnitAction(u, ACTION_IDLE);
        } else {
            follow(u);
        }
        // Still walking means follow has done all there is to do this frame; facing, striking and
        // setting out belong to an idle unit.
        if (u->action != ACTION_IDLE) return;
        faceTile4(u, sight.cx, sight.cy);
        if (adjacent) {
            clearTarget(u);
            if (sight.after(u, 1400)) {
                if (c->hp > 0) setUnitAction(u, ACTION_ATTACK);
                // The clock restarts even when hp is 0 and no strike begins, so the next attempt
                // is again more than 1400 ms away.
                u->attackTime = sight.now;
            }
        } else if (sight.after(u, 500)) {
            stackTurn(slot, u);
            goFor(u);
        }
    };

    // Chargers and brawlers share this flow and differ in waits and odds. chargeArmed is not kept
    // per unit: once one of them arms it, whichever of them stands in line at two cells can use
    // it, and one that gets adjacent disarms it for the rest.
    auto charger = [&](int32_t slot, cGame_Unit* u) {
        const bool brawler = u->type == TYPE_BRAWLER;
        if (busy || u->scripted || u->action == ACTION_ATTACK || u->action == ACTION_SECOND_ATTACK ||
            u->action == ACTION_EXTRA_ATTACK) {
            return;
        }
        const bool adjacent = sight.adjacent(u);
        const bool atTwo = sight.inLineAtTwo(u);
        if (adjacent) {
            chargeArmed = false;
            setUnitAction(u, ACTION_IDLE);
        } else if (chargeArmed && atTwo) {
            // An armed unit halts at two cells instead of closing in, because the second attack is
            // started from that distance below.
            setUnitAction(u, ACTION_IDLE);
        } else {
            follow(u);
        }
        if (u->action != ACTION_IDLE) return;
        faceTile4(u, sight.cx, sight.cy);
        if (adjacent) {
            clearTarget(u);
            if (brawler) {
                if (sight.after(u, 1000)) {
                    // Remainders below 40 pick the second attack whatever the character's hp; the
                    // others strike only while hp is above 0.
                    if (randomInt() % 100 < 40) {
                        setUnitAction(u, ACTION_SECOND_ATTACK);
                    } else if (c->hp > 0) {
                        setUnitAction(u, ACTION_ATTACK);
                    }
                }
            } else if (sight.after(u, 1400) && c->hp > 0) {
                setUnitAction(u, ACTION_ATTACK);
            }
        } else if (chargeArmed && atTwo) {
            clearTarget(u);
            if (sight.after(u, brawler ? 1000 : 1400)) {
                setUnitAction(u, ACTION_SECOND_ATTACK);
                // Disarmed as the attack starts, so another charge needs a new draw when a unit
                // next sets out.
                chargeArmed = false;
            }
        } else if (sight.after(u, brawler ? 1400 : 2000)) {
            if (brawler) stackTurn(slot, u);
            goFor(u);
            // The draw happens only as a chase begins, not on each frame of the walk. A remainder
            // of 20 arms the charge for a brawler, whose limit is 25, but not for a charger, whose
            // limit is 15.
            if (randomInt() % 100 < (brawler ? 25 : 15)) chargeArmed = true;
        }
    };

    auto decide = [&](int32_t slot, cGame_Unit* u) {
        switch (u->type) {
            case TYPE_CHASER:
            case TYPE_CHASER_B:
            case TYPE_HEAVY_CHASER:
                chaser(slot, u);
                break;
            case TYPE_CHARGER:
            case TYPE_BRAWLER:
                charger(slot, u);
                break;
            case TYPE_SHOOTER:
                if (busy || u->action != ACTION_IDLE || u->scripted) break;
                // Distance plays no part: an idle shooter starts its attack wherever the character
                // is, once more than 2000 ms have passed.
                if (sight.after(u, 2000) && c->hp > 0) setUnitAction(u, ACTION_ATTACK);
                break;
            case TYPE_STRIKER:
                if (u->action == ACTION_ATTACK || u->scripted) break;
                // Kept: with the character down the effect restarts every
                // frame, since no strike renews the clock.
                if (sight.adjacent(u) && sight.after(u, 1400)) {
                    spawnFeedback(0, sight.cx, sight.cy, 54, 2);
                    if (c->hp > 0) setUnitAction(u, ACTION_ATTACK);
                }
                break;
            case TYPE_CONTACT_WALKER:
                if (busy) break;
                if (u->action == ACTION_IDLE || u->action == ACTION_STANCE) {
                    faceTile4(u, sight.cx, sight.cy);
                    setUnitAction(u, ACTION_WALK);
                }
                if (u->action == ACTION_WALK) {
                    auto* other = Array::elementOr<cGame_Unit>(units, findUnitAt(slot, u->cellX, u->cellY, false));
                    if (other != nullptr && other->direction == u->direction) {
                        // A fixed quarter turn instead of stackTurn's random one. 5 becomes 7,
                        // while 7 would become 9 and wraps to 1, so an odd heading stays odd.
                        u->direction = static_cast<int8_t>(u->direction + 2 > 7 ? 1 : u->direction + 2);
                    }
                }
                break;
            default:
                break;
        }
    };

    // False when the unit goes no further this frame.
    auto arrive = [&](cGame_Unit* u) {
        if (u->type == TYPE_CHARACTER_1 || u->type == TYPE_CHARACTER_2) {
            // A character with a target goes on along its path; without one it takes no step, and
            // only then are the script cells tested.
            if (u->targetX >= 0 && u->targetY >= 0) return true;
            // With a script in any phase but idle nothing is queued, so standing on the cell
            // cannot ask for the same script again while it runs.
            if ((s.subState & 0x200) == 0 && u == c && u->direction != 7 && s.scriptPhase == SCRIPT_PHASE_IDLE) {
                for (const Arrival& a : kArrivals) {
                    if (level == a.level && u->cellX == a.x && u->cellY == a.y) queueWaitScriptEvent(false, a.script, 0);
                }
            }
            return false;
        }
        if (u->type != TYPE_CONTACT_WALKER) return true;
        if (u->cellX == sight.cx && u->cellY == sight.cy) {
            // Sharing the character's cell costs it one point of health, at most once in any 700
            // ms. The walker takes no step while it stays there.
            if (sight.after(u, 700)) {
                spawnFeedback(0, sight.cx, sight.cy, 54, 2);
                u->attackTime = sight.now;
                changeUnitHealth(c, -1, true);
                playSoundEffect(kTouchSound);
            }
            return false;
        }
        // The four straight neighbours of the character's cell: for (10, 5) they are (9, 5), (10,
        // 4), (11, 5) and (10, 6).
        const int32_t around[4][2] = {{sight.cx - 1, sight.cy}, {sight.cx, sight.cy - 1}, {sight.cx + 1, sight.cy},
                                      {sight.cx, sight.cy + 1}};
        bool blocked = false;
        for (const auto& n : around) {
            auto* other = Array::elementOr<cGame_Unit>(units, findTargetUnitAt(n[0], n[1]));
            if (other != nullptr && other->type != TYPE_CONTACT_WALKER) blocked = true;
        }
        // If a unit of another type holds one of those cells, the walker's target becomes its own
        // cell, so it does not head into a melee already under way. Other contact walkers do not
        // count.
        u->targetX = static_cast<int8_t>(blocked ? u->cellX : sight.cx);
        u->targetY = static_cast<int8_t>(blocked ? u->cellY : sight.cy);
        return true;
    };

    for (int32_t i = 0; i < kUnitSlots; ++i) {
        auto* u = Array::elementOr<cGame_Unit>(units, i);
        if (u == nullptr || !u->active || !isCellOnMap(u->cellX, u->cellY)) continue;
        // Must come before decide: an adjacent chaser or charger is set to idle there, which would
        // replace the dying action.
        if (u->action == ACTION_DYING || u->action == ACTION_DEAD) continue;
        if (getUnitZone(u) != currentZone && !isAlwaysActiveType(u)) continue;
        resumeUnitMove(u);
        decide(i, u);
        if (u->animRestarted && arrive(u)) stepUnitAlongPath(u);
    }
}
