// The controllers of combat: the stance with the weapon raised, the choice
// of a target cell, the closing reticle and the shot.
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"

namespace {

// Runs the player's attack as a chain of sub-states. updateCombatStance reacts to a confirm and
// either attacks at once, starts the reticle or opens the choice of a cell, which
// updateTargetSelection handles. updateClosingReticle ends the closing phase, and updateShot
// applies shotResult to the target and returns to SUBSTATE_AIM, or goes on to SUBSTATE_MELEE for
// weapon 0. The steps share aimCell, aimTarget, splashTime and shotResult; Shooter gathers the
// player, the unit and the actions they have in common.
constexpr int32_t kGrenade = 4;
constexpr int32_t kFirstAidItem = 6;
constexpr int32_t kShakeMs = 100;
constexpr int32_t kLockMs = 600;
constexpr int32_t kMissPuff = 1;
constexpr int32_t kHurtSound = 12;
// The shot that the level-3 trap answers, and its cell.
constexpr int32_t kTrapScript = 770;
constexpr int32_t kTrapX = 2;
constexpr int32_t kTrapY = 11;
constexpr int32_t kTrapOpen = 0;
constexpr int32_t kTrapArmed = 24;
// By weapon 1, 2 and 3.
constexpr int32_t kCritical[] = {10, 30, 20};
// Read with weapon - 1. A normal hit takes one more point in a second call: weapon 2 asks for 9
// and then 1, against 30 for a critical hit.
constexpr int32_t kHit[] = {3, 9, 6};

bool objectOn(cGame* game, int32_t i) {
    auto* o = Array::elementOr<cGame_GameObject>(game->gameObjects, i);
    return o != nullptr && o->isOn;
}

// Holds borrowed pointers for the length of one call. The unit is null also when there is no
// player, so a caller must test it before using the methods.
struct Shooter {
    cGame* game;
    cGame_Players* p;
    cGame_Unit* unit;

    int32_t weapon() const { return p->weapon; }
    int32_t ammo() const { return Array::loadByte(p->ammo, p->weapon); }
    void spend() const { Array::storeByte(p->ammo, p->weapon, ammo() - 1); }
    void count(int32_t a, int32_t b) const {
        game->statistics[a] += 1;
        game->statistics[b] += 1;
    }
    // Spawned on the unit's cell; weapon 3 has its own flash.
    void muzzleFlash() const {
        const int32_t d = unit->direction;
        const bool heavy = p->weapon == 3;
        // Each base starts a run of eight, one per direction: character 1 facing 3 gets 8 with
        // weapon 1 and 16 with weapon 3, character 2 gets 24 and 32.
        const int32_t base = game->activeCharacter == 1 ? (heavy ? 13 : 5) : (heavy ? 29 : 21);
        game->spawnFeedback(d + base, unit->cellX, unit->cellY, 0, 0);
    }
    void throwGrenade() const {
        // A grenade skips the closing reticle: it flies to aimCell at once and needs no target
        // unit.
        cGameStatics().subState = cGame::SUBSTATE_AIM;
        game->spawnProjectile(cGame::PROJECTILE_GRENADE, unit->cellX, unit->cellY, game->aimCell[0],
                              game->aimCell[1], unit->direction);
        spend();
        game->shakeTimer = kShakeMs;
        game->setUnitAction(unit, cGame::ACTION_SECOND_ATTACK);
    }
    // A shot that goes nowhere.
    void shootNothing() const {
        muzzleFlash();
        game->shakeTimer = kShakeMs;
        game->statistics[2] += 1;
        game->setUnitAction(unit, cGame::ACTION_ATTACK);
        spend();
        cGameStatics().subState = cGame::SUBSTATE_AIM;
    }
    // A shotResult of 0 counts as a miss in updateShot, so it must be raised before the shot for a
    // hit. With splashTime at 0 the wait there is over as soon as the clock is past 600, unless
    // updateClosingReticle stamps a new time.
    void startAim(int32_t target) const {
        game->aimTarget = target;
        cGameStatics().subState = cGame::SUBSTATE_AIM_CLOSING;
        game->aimStartTime = game->currentTime.load();
        game->reticleSize = 0;
        game->shotResult = 0;
        game->reticleColour = 3;
        game->splashTime = 0;
        game->textBoxX = 0;
        game->textBoxY = 65536;
    }
};

Shooter shooterOf(cGame* game) {
    cGame_Players* p = game->activePlayer;
    return {game, p, p != nullptr ? p->unit : nullptr};
}

}  // namespace

void cGame::updateCombatStance(bool confirmPressed) {
    const cGame_Statics& s = cGameStatics();
    if (s.scriptPhase == SCRIPT_PHASE_SETUP || s.scriptPhase == SCRIPT_PHASE_RUNNING) return;
    touchToDirectionKey();
    exploreDirectionKeys(true);
    const Shooter g = shooterOf(this);
    if (ObjectRuntime::isNullReported(g.unit)) return;
    cGame_Unit* unit = g.unit;
    // A confirm counts only while the unit has no movement target, which is the pair -1, -1 that
    // updateAnimations restores.
    if (!confirmPressed || unit->targetX != -1 || unit->targetY != -1) return;
    if (activePlayer->selectedItem == kFirstAidItem) {
        useFirstAid();
        return;
    }
    if (level == 3 && activeCharacter == 1 && unit->direction == 5 && unit->cellX == kTrapX &&
        unit->cellY == kTrapY) {
        if (objectOn(this, kTrapOpen)) {
            setGameObjectOff(kTrapOpen);
            setGameObjectOn(kTrapArmed);
        } else if (objectOn(this, kTrapArmed) && g.weapon() != 0 && g.ammo() < 100 && unit->hp > 0) {
            cGameStatics().playerHitFlag = true;
            queueWaitScriptEvent(true, kTrapScript, 0);
        }
        // On the trap cell the confirm is used up here even when neither object is on, so it does
        // not lead to a shot.
        return;
    }
    // With option0 set, a gun takes the unit found ahead as its target and skips the choice of a
    // cell. Without one in the current zone the shot goes off at once and hits nothing.
    if (s.option0 != 0 && g.weapon() != 0) {
        if (g.ammo() < 1) return;
        const int32_t t = probeAhead(unit);
        auto* target = Array::elementOr<cGame_Unit>(units, t);
        if (target != nullptr && getUnitZone(target) == currentZone && g.weapon() != kGrenade) {
            faceCell(unit, target->cellX, target->cellY);
            aimCell[0] = target->cellX;
            aimCell[1] = target->cellY;
            if (g.weapon() == 3) {
                setUnitAction(unit, ACTION_SECOND_ATTACK);
            } else if (unit->hp >= 1) {
                setUnitAction(unit, ACTION_ATTACK);
            }
            g.count(0, 4);
            g.startAim(t);
            return;
        }
        g.count(0, 4);
        playWeaponSound();
        if (g.weapon() == kGrenade) {
            aimCell[0] = stepCellX(unit->cellX, unit->direction, 2);
            aimCell[1] = stepCellY(unit->cellY, unit->direction, 2);
            g.count(0, 4);
            g.throwGrenade();
        } else {
            g.shootNothing();
        }
        return;
    }
    if (g.weapon() == 0) {
        const int32_t d = unit->direction;
        aimCell[0] = unit->cellX + (d == 1 ? 1 : d == 5 ? -1 : 0);
        aimCell[1] = unit->cellY + (d == 3 ? -1 : d == 7 ? 1 : 0);
        const int32_t t = findTargetUnitAt(aimCell[0], aimCell[1]);
        aimTarget = t;
        // Slot 0 and a negative result both count as no target, so the swing happens without a
        // reticle.
        if (t < 1) {
            setUnitAction(unit, ACTION_PLAIN_ATTACK);
        } else {
            g.startAim(t);
        }
        clearSoftKeyTouchZones();
        clearTouchZones();
        return;
    }
    if (g.ammo() > 0) {
        int32_t x = unit->cellX;
        int32_t y = unit->cellY;
        const int32_t nx = stepCellX(x, unit->direction, 1);
        const int32_t ny = stepCellY(y, unit->direction, 1);
        // The choice starts on the cell ahead, or on the unit's own cell when that one is off the
        // map or in another zone.
        if (isCellOnMap(nx, ny) && cellZone(nx, ny) == currentZone) {
            x = nx;
            y = ny;
        }
        aimCell[0] = x;
        aimCell[1] = y;
        reticleSize = 0;
        shotResult = 0;
        reticleColour = 3;
        cGameStatics().subState = SUBSTATE_AIM_SELECT;
        splashTime = currentTime.load();
    }
    clearSoftKeyTouchZones();
    clearTouchZones();
}

void cGame::updateTargetSelection() {
    cGame_Statics& s = cGameStatics();
    const Shooter g = shooterOf(this);
    if (ObjectRuntime::isNullReported(g.unit)) return;
    cGame_Unit* unit = g.unit;
    if (g.weapon() < 1 || g.weapon() > kGrenade) {
        unit->direction = 0;
        return;
    }
    auto moveTo = [this](int32_t x, int32_t y) {
        // A refused cell leaves aimCell as it was, so the keys cannot carry the aim out of the
        // zone.
        if (!isCellOnMap(x, y) || cellZone(x, y) != currentZone) return;
        aimCell[0] = x;
        aimCell[1] = y;
    };
    if (testKey(KEYS_LEFT)) {
        moveTo(aimCell[0] - 1, aimCell[1]);
    } else if (testKey(KEYS_RIGHT)) {
        moveTo(aimCell[0] + 1, aimCell[1]);
    } else if (testKey(KEYS_UP)) {
        moveTo(aimCell[0], aimCell[1] - 1);
    } else if (testKey(KEYS_DOWN)) {
        moveTo(aimCell[0], aimCell[1] + 1);
    } else if (testKey(KEYS_FIRE)) {
        g.count(0, 5);
        if (g.weapon() == kGrenade) {
            g.throwGrenade();
        } else {
            const int32_t t = findTargetUnitAt(aimCell[0], aimCell[1]);
            aimTarget = t;
            if (t > 0) {
                g.startAim(t);
            } else {
                g.shootNothing();
                playWeaponSound();
            }
        }
    }
    if (g.weapon() != kGrenade) s.touchKey = 0;
    faceCell(unit, aimCell[0], aimCell[1]);
}

void cGame::updateClosingReticle() {
    cGame_Statics& s = cGameStatics();
    const int32_t w = activePlayer != nullptr ? activePlayer->weapon : -1;
    // Without a player w is -1, and a grenade is 4, so the key does nothing for either; the size
    // limit still ends the phase.
    const bool fired = testKey(KEYS_FIRE) && w >= 0 && w <= 3;
    if (fired || reticleSize > reticleLimit) {
        // A locked reticle waits before the miss; a player's shot leaves at once.
        if (reticleColour == 0) splashTime = currentTime.load();
        s.subState = SUBSTATE_SHOT;
    }
}

void cGame::updateShot() {
    cGame_Statics& s = cGameStatics();
    const int64_t now = currentTime.load();
    // Returns without any effect until more than 600 have passed since splashTime. The sound and
    // the damage below run in the call that also leaves SUBSTATE_SHOT, so they happen once per
    // shot.
    if (now - splashTime <= kLockMs) return;
    const Shooter g = shooterOf(this);
    if (ObjectRuntime::isNullReported(g.unit)) return;
    playWeaponSound();
    if (g.weapon() == 0) {
        setUnitAction(g.unit, ACTION_PLAIN_ATTACK);
        s.subState = SUBSTATE_MELEE;
        return;
    }
    const int32_t w = g.weapon();
    const bool gun = w >= 1 && w <= 3;
    auto* target = Array::elementOr<cGame_Unit>(units, aimTarget);
    // An empty slot is treated like a miss, whatever shotResult says.
    if (shotResult == 0 || target == nullptr) {
        statistics[2] += 1;
        spawnFeedback(kMissPuff, aimCell[0], aimCell[1], 54, 27);
    } else {
        if (shotResult == 2) {
            g.count(3, 1);
            if (gun) changeUnitHealth(target, -kCritical[w - 1], true);
            // Tested after the damage, so only a charger that survives the critical hit answers
            // with its extra attack.
            if (target->type == TYPE_CHARGER && target->hp > 0) setUnitAction(target, ACTION_EXTRA_ATTACK);
        } else {
            statistics[1] += 1;
            if (gun) changeUnitHealth(target, -kHit[w - 1], true);
            changeUnitHealth(target, -1, true);
        }
        placeImpactAnimation();
        const int32_t t = target->type;
        if (target->hp > 0 && (t == TYPE_CHASER || t == TYPE_CHASER_B || t == TYPE_CHARGER || t == TYPE_HEAVY_CHASER)) {
            playSoundEffect(kHurtSound + (randomInt() & 1));
        }
    }
    g.muzzleFlash();
    shakeTimer = kShakeMs;
    // Projectiles in flight stood still while the player aimed.
    shiftProjectileTimes(static_cast<int32_t>(now - aimStartTime));
    setUnitAction(g.unit, ACTION_ATTACK);
    g.spend();
    s.subState = SUBSTATE_AIM;
    shotResult = 0;
}
