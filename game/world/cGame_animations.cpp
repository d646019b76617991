// The animation pass of the world frame: unit animations with the action
// that follows an ended one, effects and projectile sprites, the tile
// animation and the object marker.
#include <algorithm>
#include <atomic>

#include "game/render/QXLibPlayer.h"
#include "game/shell/cGame.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"

namespace {

// Advances the animations of one world frame. updateAnimations walks the unit slots, looks up the
// record for a unit's type and action, adds a time step to animTime and turns the sum into a
// frame. When animTime reaches its end, the unit may change cell, and chooseNextAction picks what
// follows by unit type. Effects and projectile sprites come next in updateEffectAnimations, then
// the floor tiles and the marker. Animation time is a 16-bit fraction: 65536 stands for one whole
// cycle, whatever the frame count.
constexpr int32_t kAnimationEnd = 65534;

struct AnimRecord {
    int32_t frames = 0;
    int32_t speed = 0;
    // Two tests use it: a nonzero value makes updateAnimations stamp actionTime, and a value equal
    // to frames makes the unit change cell when the cycle ends.
    int32_t stepFrame = 0;
};

// A record shorter than its three bytes reads as missing.
bool readRecord(ByteArray* record, AnimRecord& out) {
    if (record == nullptr || record->m_classId != ClassId::ByteArray || record->m_length < 2) {
        return false;
    }
    out.frames = record->data()[0];
    out.speed = record->data()[1];
    // Two bytes are enough for a valid record; the step frame is then 0, so no cell step follows.
    out.stepFrame = record->m_length > 2 ? record->data()[2] : 0;
    return true;
}

}  // namespace

int32_t cGame::animationStep(int32_t speed256, int32_t frameCount) {
    // A speed of 1 adds 4 time units per unit of frameDelta. With speed 10 and frameDelta 50 the
    // step is 10 * 256 * 50 >> 6 = 2000, so a cycle ends on the 33rd update. The product is taken
    // in 64 bits, so a long frame cannot overflow it.
    const int64_t s = (int64_t{speed256} * frameDelta) >> 6;
    if (s < 1) return 1;
    // A record without frames would divide by zero; it advances as one frame.
    const int32_t cap = 65536 / std::max(frameCount, 1) + 1;
    // With 8 frames the cap is 65536 / 8 + 1 = 8193, just over the 8192 units that one frame
    // lasts, so a slow update hardly skips a frame.
    return static_cast<int32_t>(std::min<int64_t>(s, cap));
}

void cGame::updateAnimations() {
    cGame_Statics& s = cGameStatics();
    if (s.overlayMenuOpen) return;
    cGame_Unit* controlled = activePlayer != nullptr ? activePlayer->unit : nullptr;
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        auto* unit = Array::elementOr<cGame_Unit>(units, i);
        if (unit == nullptr || !unit->active || unit->actionChanged) continue;
        if (getUnitZone(unit) != currentZone && !isAlwaysActiveType(unit)) continue;
        unit->animRestarted = false;
        AnimRecord r;
        if (!readRecord(unitAnimRecord(unit->type, unit->action), r) || r.speed == 0) continue;
        if (r.frames < 1) {
            static std::atomic<bool> once{false};
            world::logOnce(
                once, "cGame::updateAnimations: unit type %d action %d has speed %d and no frames",
                unit->type, unit->action, r.speed);
            continue;
        }
        if (unit->type == TYPE_CHARGER) {
            // Tested on the frame of the previous update.
            const int32_t f = unit->frame;
            if ((unit->action == ACTION_WALK && (f == 2 || f == 5)) ||
                (unit->action == ACTION_BACK_STEP && (f == 0 || f == 3))) {
                shakeTimer = 100;
            }
            // previousFrame holds the frame from before the last update, so the charge steps once
            // for each newly reached frame from 4 to 7, however many updates that frame lasts. The
            // last argument of canStep keeps the charge inside the current zone.
            if (unit->action == ACTION_SECOND_ATTACK && f >= 4 && f <= 7 &&
                f != unit->previousFrame &&
                canStep(unit->cellX, unit->cellY, unit->direction, true)) {
                stepUnit(unit, unit->direction);
            }
        }
        const int32_t speed =
            unit == controlled && unit->action == ACTION_WALK && isCheatEnabled(2) ? 99 : r.speed;
        unit->animTime += animationStep(speed * 256, r.frames);
        // The remainder past the end is dropped. Because the time stays below 65534, the frame
        // computed further down stays under the frame count: 8 frames at 65533 give 524264 >> 16 =
        // 7.
        if (unit->animTime >= kAnimationEnd) {
            unit->animTime = 0;
            unit->animRestarted = true;
            if (r.stepFrame == r.frames) {
                // The direction the cycle start tested: backward moves step
                // against the facing.
                const bool backward =
                    unit->action == ACTION_BACK_STEP || unit->action == ACTION_EXTRA_ATTACK;
                // Adding 4 turns half round in the eight directions: a unit facing 7 steps back
                // along (7 + 4) & 7 = 3.
                applyCellStep(i, unit, backward ? (unit->direction + 4) & 7 : unit->direction);
            }
            const bool onTarget = unit->cellX == unit->targetX && unit->cellY == unit->targetY;
            // Both coordinates go to -1 together, because updateCombatStance accepts a confirm
            // only when each of them is -1. A unit whose actionTime equals the current time keeps
            // its target for now.
            if (unit->actionTime != currentTime &&
                (unit->targetX < 0 || unit->targetY < 0 || onTarget)) {
                unit->targetX = -1;
                unit->targetY = -1;
            }
            // False comes back only for a dead character at the end of its cycle. It ends the
            // whole pass: later unit slots, effects, tiles and the marker do not advance in this
            // update.
            if (!chooseNextAction(unit)) return;
        }
        if (r.stepFrame != 0) unit->actionTime = currentTime;
        unit->previousFrame = unit->frame;
        unit->frame = static_cast<int8_t>((unit->animTime * r.frames) >> 16);
    }
    updateEffectAnimations();
    // The counter is reloaded and then decremented in the same pass, so a period of 4 changes the
    // floor frame on every fourth pass. The mask keeps that frame within 0 to 3.
    if (tileAnimCounter == 0) {
        floorAnimFrame = static_cast<int8_t>((floorAnimFrame + 1) & 3);
        tileAnimCounter = tileAnimPeriod;
    }
    tileAnimCounter = static_cast<int8_t>(tileAnimCounter - 1);
    if (auto* marker = static_cast<QXLibPlayer*>(s.highlightPlayer)) marker->update(s.frameTime);
}

void cGame::updateEffectAnimations() {
    auto advance = [this](cGame_Feedback* sprite) {
        AnimRecord r;
        r.frames = effectAnimValue(sprite->animation, 0);
        r.speed = effectAnimValue(sprite->animation, 1);
        if (r.frames < 1) {
            static std::atomic<bool> once{false};
            world::logOnce(once, "cGame::updateAnimations: effect animation %d has no frames",
                           sprite->animation);
            return false;
        }
        sprite->time += animationStep(r.speed * 256, r.frames);
        // The time can pass 65536 here, which gives a frame equal to the count, such as 66000 * 8
        // >> 16 = 8. Both callers act on the false result: the effect goes inactive, the flying
        // sprite returns to frame 0.
        sprite->frame = static_cast<int8_t>((sprite->time * r.frames) >> 16);
        return sprite->time <= 65533;
    };
    for (int32_t i = 0; i < kEffectSlots; ++i) {
        auto* effect = Array::elementOr<cGame_Feedback>(effects, i);
        if (effect == nullptr || !effect->active || effect->started) continue;
        if (!advance(effect)) effect->active = false;  // an effect plays once
    }
    const int32_t subState = cGameStatics().subState;
    // Projectile sprites stand still while the reticle closes and the shot is pending, though the
    // effects above still run. updateShot later shifts the projectile times to match.
    if (subState == SUBSTATE_AIM_CLOSING || subState == SUBSTATE_SHOT) return;
    for (int32_t i = 0; i < kProjectileSlots; ++i) {
        auto* projectile = Array::elementOr<cGame_Projectile>(projectiles, i);
        if (projectile == nullptr || !projectile->active) continue;
        cGame_Feedback* sprite = projectile->sprite;
        if (sprite == nullptr || sprite->started) continue;
        if (!advance(sprite)) {
            sprite->time = 0;  // a flying sprite loops
            sprite->frame = 0;
        }
    }
}

// Called when a unit's cycle has ended. A branch either starts the follow-up action through the
// start helper or leaves the current one to repeat from animTime 0. An action that no branch names
// therefore simply loops.
bool cGame::chooseNextAction(cGame_Unit* unit) {
    cGame_Statics& s = cGameStatics();
    const int32_t a = unit->action;
    auto start = [this, unit](int32_t next, bool weapon) {
        setUnitAction(unit, next);
        if (weapon) toggleWeaponReady(false);
    };
    auto walkRule = [this, unit] {
        return eventQueueState == QUEUE_EMPTY ? ACTION_WALK
               : isUnitIdle(unit)             ? ACTION_IDLE
                                              : ACTION_WALK;
    };
    switch (unit->type) {
        case TYPE_CHARACTER_1:
        case TYPE_CHARACTER_2:
            if (a == ACTION_WALK || a == ACTION_RAISED_WALK || a == ACTION_RAISED_WALK_B) {
                cGame_Unit* controlled = activePlayer != nullptr ? activePlayer->unit : nullptr;
                bool* pending[] = {nullptr, nullptr, nullptr};
                if (activePlayer != nullptr) {
                    pending[0] = &activePlayer->turnLeftPending;
                    pending[1] = &activePlayer->turnRightPending;
                    pending[2] = &activePlayer->turnAroundPending;
                }
                // The first pending turn in the order left, right, around is applied and cleared;
                // the others wait for a later call. Adding 2, -2 or 4 modulo 8 makes a quarter or
                // a half turn: direction 1 turned right gives -1 & 7 = 7.
                const int32_t turns[] = {2, -2, 4};
                for (int k = 0; k < 3; ++k) {
                    if (pending[k] == nullptr || !*pending[k] || controlled == nullptr) continue;
                    controlled->direction =
                        static_cast<int8_t>((controlled->direction + turns[k]) & 7);
                    setUnitAction(controlled, ACTION_IDLE);
                    *pending[k] = false;
                    return true;
                }
                start(isUnitIdle(unit) ? ACTION_IDLE : ACTION_WALK, false);
            } else if (a == ACTION_DYING) {
                if ((s.subState & 0x200) != 0) s.subState = SUBSTATE_AIM;
                start(ACTION_DEAD, false);
            } else if (a == ACTION_DEAD) {
                return false;
            } else if (a == ACTION_ATTACK || a == ACTION_SECOND_ATTACK ||
                       a == ACTION_PLAIN_ATTACK) {
                start(ACTION_IDLE, true);
            } else if (unit->actionTime != currentTime) {
                start(ACTION_IDLE, false);
            }
            break;
        case TYPE_CHASER:
        case TYPE_CHASER_B:
            if (a == ACTION_WALK)
                start(walkRule(), false);
            else if (a == ACTION_DYING || a == ACTION_DEAD)
                start(ACTION_DEAD, true);
            else if (a == ACTION_ATTACK)
                start(ACTION_IDLE, true);
            else if (a == ACTION_BACK_STEP || a > ACTION_ATTACK)
                start(ACTION_WALK, false);
            break;
        case TYPE_FIGURE:
        case TYPE_FIGURE_B:
            if (a == ACTION_WALK)
                start(isUnitIdle(unit) ? ACTION_IDLE : ACTION_WALK, false);
            else if (a == ACTION_DYING || a == ACTION_DEAD)
                start(ACTION_DEAD, false);
            else if (a == ACTION_ATTACK)
                start(ACTION_IDLE, false);
            break;
        case TYPE_CHARGER:
        case TYPE_HEAVY_CHASER:
        case TYPE_BRAWLER:
            if (a == ACTION_WALK)
                start(walkRule(), false);
            else if (a == ACTION_BACK_STEP || a == ACTION_ATTACK || a == ACTION_SECOND_ATTACK ||
                     a == ACTION_EXTRA_ATTACK)
                start(ACTION_IDLE, true);
            else if (a == ACTION_DYING || a == ACTION_DEAD)
                start(ACTION_DEAD, true);
            else if (a >= ACTION_PLAIN_ATTACK)
                start(ACTION_WALK, false);
            break;
        case TYPE_SHOOTER:
        case TYPE_STRIKER:
            if (a == ACTION_DYING || a == ACTION_DEAD)
                start(ACTION_DEAD, true);
            else if (a == ACTION_ATTACK)
                start(ACTION_IDLE, true);
            else if (a != ACTION_IDLE)
                start(ACTION_IDLE, false);
            break;
        case TYPE_CONTACT_WALKER:
            if (a == ACTION_IDLE || a == ACTION_ATTACK) {
                start(ACTION_WALK, true);
            } else if (a == ACTION_WALK) {
                start(walkRule(), false);
            } else if (a == ACTION_DYING) {
                // Bodies falling on one cell in one direction turn apart.
                for (int32_t j = 0; j < kUnitSlots; ++j) {
                    auto* other = Array::elementOr<cGame_Unit>(units, j);
                    if (other == nullptr || other == unit || other->type != TYPE_CONTACT_WALKER)
                        continue;
                    if (other->cellX != unit->cellX || other->cellY != unit->cellY) continue;
                    if (other->direction != unit->direction || other->action != ACTION_DEAD)
                        continue;
                    // Quarter turns from 1 give 3, 5, 7 and then 9, which wraps to 1. The
                    // remaining slots are compared with the new direction: bodies facing 1 and 3
                    // in slots 3 and 5 turn a unit that faced 1 to 5.
                    const int32_t d = unit->direction + 2;
                    unit->direction = static_cast<int8_t>(d > 7 ? 1 : d);
                }
                start(ACTION_DEAD, true);
            } else if (a == ACTION_DEAD) {
                start(ACTION_DEAD, true);
            } else {
                start(ACTION_WALK, false);
            }
            break;
        default:
            break;
    }
    return true;
}
