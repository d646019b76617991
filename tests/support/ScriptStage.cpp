#include "tests/support/ScriptStage.h"

#include "game/scripts/KVXCode_02.h"
#include "game/scripts/KVXCode_04.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ScreenSprites.h"
#include "tests/support/UnitWorld.h"

namespace script_stage {

void build(cGame* game, int32_t level) {
    frame_world::build(game, kWidth, kHeight);
    frame_world::makeObjects(game, kObjects, 1);
    for (int32_t i = 0; i < kObjects; ++i) {
        cGame_GameObject* object = frame_world::object(game, i);
        object->isOn = true;
        object->doodadCount = kDoodadsPerObject;
        object->doodads = ObjectRuntime::newObjectArray(nullptr, kDoodadsPerObject);
        for (int32_t d = 0; d < kDoodadsPerObject; ++d) {
            auto* doodad = ObjectRuntime::make<cGame_Doodad>(game);
            doodad->visible = true;
            Array::storeReference(object->doodads, d, doodad);
        }
    }
    frame_world::makeEvents(game, kEvents);
    game->level = level;
    // Each run starts as a fresh game does: no story byte set, every level
    // unvisited, the same random draws.
    for (int8_t& b : game->storyState) b = 0;
    for (int32_t l = 0; game->levelVisited != nullptr && l < game->levelVisited->m_length; ++l)
        game->levelVisited->data()[l] = false;
    if (game->random != nullptr) game->random->setSeed(kSeed);
    // The record a level change saves the level left through, and a
    // script's save of the progress, made as the game's start makes it.
    if (game->saveBuffer == nullptr) game->saveBuffer = ObjectRuntime::newByteArray(cGame::kSaveBufferSize);
    // Every text a script or a box names, "T<id>", where the game has none.
    cGame_Statics& s = cGameStatics();
    if (s.textCache == nullptr && s.textOffsets == nullptr) screens::installScreenTexts();
    // The camera form of the traces: origin 1000, half the screen 120 x 200.
    game->isoOriginX = 1000;
    s.screenCentreX = 240;
    s.screenCentreY = 400;
    // Each character's own unit type, at a character's starting hit points:
    // a unit at 0 is down, and nobody attacks while the controlled one is.
    const int32_t types[] = {cGame::TYPE_CHARACTER_1, cGame::TYPE_CHARACTER_2};
    int32_t c = 0;
    for (cGame_Players* p : {game->player1, game->player2}) {
        p->unit->type = static_cast<int8_t>(types[c++]);
        p->unit->maxHp = kCharacterHp;
        p->unit->hp = kCharacterHp;
        if (p->items == nullptr || p->itemCount < kItems) {
            p->items = ObjectRuntime::newObjectArray(nullptr, kItems);
            for (int32_t i = 0; i < kItems; ++i) Array::storeReference(p->items, i, ObjectRuntime::make<cGame_Item>(game));
            p->itemCount = kItems;
        }
        for (int32_t i = 0; i < p->itemCount; ++i) Array::elementOr<cGame_Item>(p->items, i)->owned = false;
        p->ownedItemCount = 0;
        p->selectedItem = 0;
        p->aimStance = false;
        p->unit->active = true;
        p->unit->targetX = -1;
        p->unit->targetY = -1;
    }
    game->player1->unit->cellX = 10;
    game->player1->unit->cellY = 10;
    game->player2->unit->cellX = 11;
    game->player2->unit->cellY = 10;
    for (cGame_Unit** kept : {&game->scriptUnit, &game->scriptUnit2, &game->type3Unit, &game->type5Unit,
                              &game->type7Unit, &game->type10Unit}) {
        *kept = nullptr;
    }
}

const char16_t* lockCode(int32_t id) {
    switch (id) {
        case 40:
            return KVXCode_02::kHallLockCode;
        case 340:
            return KVXCode_02::kFourSymbolCode;
        case 650:
            return KVXCode_04::kLockCode;
        default:
            return nullptr;
    }
}

}  // namespace script_stage
