/*
 * Makes a unit-test world fit for stepping whole frames and for checking the result. build lays
 * down the map through unit_world, then fills the effect and projectile slots, the effect
 * animation table and the play state, leaving the level with no events or objects. A test that
 * wants some calls makeEvents or makeObjects after build and edits them through event, object and
 * setKind. step then runs one frame's passes, and boundsFault inspects the state they leave
 * behind.
 */
#include "tests/support/FrameWorld.h"

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/UnitWorld.h"

namespace frame_world {

namespace {

ByteArray* unitRecord(int32_t type, int32_t action) {
    return cGame::unitAnimRecord(type, action);
}

}  // namespace

void build(cGame* game, int32_t width, int32_t height) {
    unit_world::build(game, width, height);
    // Byte 1 of each record is overwritten, so the records must already exist when this loop runs.
    for (int32_t t = 0; t < unit_world::kTypes; ++t) {
        for (int32_t a = 0; a < unit_world::kActions; ++a) setUnitSpeed(t, a, 16);
    }
    for (int32_t i = 0; i < cGame::kEffectSlots; ++i) {
        // A slot that already holds an object keeps it and is only switched off. Its other fields
        // are not reset here.
        if (Array::loadReference(game->effects, i) == nullptr) {
            Array::storeReference(game->effects, i, ObjectRuntime::make<cGame_Feedback>(game));
        }
        auto* effect = static_cast<cGame_Feedback*>(Array::loadReference(game->effects, i));
        effect->active = false;
    }
    for (int32_t i = 0; i < cGame::kProjectileSlots; ++i) {
        if (Array::loadReference(game->projectiles, i) == nullptr) {
            Array::storeReference(game->projectiles, i,
                                  ObjectRuntime::make<cGame_Projectile>(game));
        }
        auto* projectile =
            static_cast<cGame_Projectile*>(Array::loadReference(game->projectiles, i));
        projectile->active = false;
    }
    ObjectArray* table = ObjectRuntime::newObjectArray(nullptr, kEffectIds);
    // setEffect finds the table through the statics, so it has to be stored there before the loop
    // below calls it.
    cGameStatics().effectAnimTable = table;
    for (int32_t id = 0; id < kEffectIds; ++id) {
        // Three bytes per record, of which setEffect writes the first two.
        Array::storeReference(table, id, ObjectRuntime::newByteArray(3));
        setEffect(id, 4, 16);
    }
    game->resetEventRing();
    makeEvents(game, 0);
    // The map's zones keep their count; their event lists are empty.
    game->zones = ObjectRuntime::newObjectArray(nullptr, 0);
    game->objectKinds = ObjectRuntime::newObjectArray(nullptr, 0);
    game->zoneWallsOpen = false;
    game->level = 0;
    game->floorAnimFrame = 0;
    game->tileAnimCounter = 0;
    game->tileAnimPeriod = 4;
    game->aimTarget = -1;
    // These settings live outside the game object, so they are shared by whatever game runs next
    // in the same program.
    cGame_Statics& s = cGameStatics();
    s.subState = cGame::SUBSTATE_PLAY;
    s.overlayMenuOpen = false;
    s.scriptPhase = cGame::SCRIPT_PHASE_IDLE;
    s.scriptId = 0;
    s.cheatFlags = 0;
    s.fastForward = false;
}

void setUnitSpeed(int32_t type, int32_t action, int32_t speed) {
    // The speed is kept in a signed byte: 16 fits, while 200 would be stored as -56.
    unitRecord(type, action)->data()[1] = static_cast<int8_t>(speed);
}

// id must be below kEffectIds and build must have run, since the record is looked up in the table
// it installs.
void setEffect(int32_t id, int32_t frames, int32_t speed) {
    auto* record = static_cast<ByteArray*>(
        Array::loadReference(static_cast<Array*>(cGameStatics().effectAnimTable), id));
    record->data()[0] = static_cast<int8_t>(frames);
    record->data()[1] = static_cast<int8_t>(speed);
}

// Replaces the whole list, so a pointer taken earlier from event() refers to an object that is no
// longer in the game. The count is narrowed to 16 bits and agrees with the array length only up to
// 32767.
void makeEvents(cGame* game, int32_t count) {
    game->eventCount = static_cast<int16_t>(count);
    // The array is attached to the game before it is filled, so it can be reached from there while
    // the event allocations run.
    game->events = ObjectRuntime::newObjectArray(nullptr, count);
    for (int32_t i = 0; i < count; ++i)
        Array::storeReference(game->events, i, ObjectRuntime::make<cGame_Event>(game));
}

cGame_Event* event(cGame* game, int32_t i) {
    return static_cast<cGame_Event*>(Array::loadReference(game->events, i));
}

void makeObjects(cGame* game, int32_t count, int32_t kinds) {
    game->gameObjectCount = static_cast<int16_t>(count);
    game->gameObjects = ObjectRuntime::newObjectArray(nullptr, count);
    for (int32_t i = 0; i < count; ++i) {
        Array::storeReference(game->gameObjects, i, ObjectRuntime::make<cGame_GameObject>(game));
    }
    // Kind records are separate from the objects: nine shorts each, the length setKind copies. k
    // must stay below the kinds given here, and build alone leaves none.
    game->objectKinds = ObjectRuntime::newObjectArray(nullptr, kinds);
    for (int32_t k = 0; k < kinds; ++k)
        Array::storeReference(game->objectKinds, k, ObjectRuntime::newShortArray(9));
}

cGame_GameObject* object(cGame* game, int32_t i) {
    return static_cast<cGame_GameObject*>(Array::loadReference(game->gameObjects, i));
}

void setKind(cGame* game, int32_t k, const int16_t (&values)[9]) {
    auto* record = static_cast<ShortArray*>(Array::loadReference(game->objectKinds, k));
    for (int32_t i = 0; i < 9; ++i) record->data()[i] = values[i];
}

void step(cGame* game, int32_t frameDelta, bool enemies) {
    // The clock moves before the passes, so they see the new time: at 10000 with a delta of 40
    // they run at 10040.
    game->currentTime += frameDelta;
    game->frameDelta = frameDelta;
    cGameStatics().frameTime = frameDelta;
    game->updateAnimations();
    if (enemies) game->updateEnemyAI();
    game->updateUnitsAndProjectiles();
    game->runEventCommands();
    // Last, so that flags raised by one pass are still there for the later passes of the same
    // frame.
    game->clearFrameFlags();
}

// Returns the first fault found, checking the ring, then the units, then the effects, so one
// message can hide later ones. Projectiles are not examined.
std::string boundsFault(cGame* game) {
    auto inRing = [](int32_t i) { return i >= 0 && i < cGame::kEventRingSize; };
    if (!inRing(game->eventReadIndex) || !inRing(game->eventWriteIndex)) return "ring index";
    if (game->eventQueueState < 0 || game->eventQueueState > 2) return "ring state";
    // Equal indices alone do not say whether the ring is empty, so only the empty state demands
    // them. Equal indices in another state pass.
    if (game->eventQueueState == cGame::QUEUE_EMPTY &&
        game->eventReadIndex != game->eventWriteIndex) {
        return "empty ring with entries";
    }
    for (int32_t i = 0; i < cGame::kUnitSlots; ++i) {
        cGame_Unit* u = unit_world::unitAt(game, i);
        // A free slot may hold leftover values, so only active units are judged.
        if (!u->active) continue;
        if (!game->isCellOnMap(u->cellX, u->cellY))
            return "unit off the map, slot " + std::to_string(i);
        // 65533 is the highest time accepted; 65534 is already reported.
        if (u->animTime < 0 || u->animTime >= 65534) return "unit time, slot " + std::to_string(i);
    }
    for (int32_t i = 0; i < cGame::kEffectSlots; ++i) {
        // The slot is read without a null check, which relies on build having filled every effect
        // slot.
        auto* e = static_cast<cGame_Feedback*>(Array::loadReference(game->effects, i));
        if (e->active && (e->time < 0 || e->time >= 65534))
            return "effect time, slot " + std::to_string(i);
    }
    return "";
}

}  // namespace frame_world
