// A small running game for the save records: the game object with its save
// buffer, the 25 unit slots, both characters with their items, an animation
// table, a map and a level of game objects, doodads and events. It needs a
// started runtime with the platform and game layers registered and the
// literals of saveLiterals() in its pool.
#pragma once

#include <cstdint>
#include <vector>

#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tools/builders/LiteralPoolBuilder.h"
#include "tools/builders/SaveRecord.h"

namespace SaveRecordWorld {

inline constexpr int32_t kActionsPerType = 14;
inline constexpr int32_t kMapColumns = 30;
inline constexpr int32_t kMapRows = 20;

// The store names: options "opt", progress "prog", levels "lvl0".."lvl3"
// and their temporary "tmp0".."tmp3".
inline LiteralPoolBuilder& addSaveLiterals(LiteralPoolBuilder& pool) {
    const char16_t* levels[] = {u"lvl0", u"lvl1", u"lvl2", u"lvl3",
                                u"tmp0", u"tmp1", u"tmp2", u"tmp3"};
    for (int i = 0; i < 8; ++i) pool.set(i, levels[i]);
    pool.set(98, u"prog").set(115, u"opt");
    return pool;
}

inline ObjectArray* objects(int32_t n) { return ObjectRuntime::newObjectArray(nullptr, n); }

inline void giveItems(cGame* game, cGame_Players* p, int32_t count) {
    p->itemCount = static_cast<int8_t>(count);
    p->items = objects(count);
    for (int32_t i = 0; i < count; ++i) {
        Array::storeReference(p->items, i, ObjectRuntime::make<cGame_Item>(game));
    }
}

// The level's objects (each with its number of doodads) and events.
inline void setLevel(cGame* game, const std::vector<int32_t>& doodadsPerObject, int32_t events) {
    const auto n = static_cast<int32_t>(doodadsPerObject.size());
    game->gameObjects = objects(n);
    game->gameObjectCount = static_cast<int16_t>(n);
    for (int32_t i = 0; i < n; ++i) {
        auto* o = ObjectRuntime::make<cGame_GameObject>(game);
        Array::storeReference(game->gameObjects, i, o);
        o->doodads = objects(doodadsPerObject[i]);
        o->doodadCount = static_cast<int8_t>(doodadsPerObject[i]);
        for (int32_t d = 0; d < doodadsPerObject[i]; ++d) {
            Array::storeReference(o->doodads, d, ObjectRuntime::make<cGame_Doodad>(game));
        }
    }
    game->events = objects(events);
    game->eventCount = static_cast<int16_t>(events);
    for (int32_t i = 0; i < events; ++i) {
        Array::storeReference(game->events, i, ObjectRuntime::make<cGame_Event>(game));
    }
}

inline cGame_Unit* unitAt(cGame* game, int32_t slot) {
    return static_cast<cGame_Unit*>(Array::loadReference(game->units, slot));
}
inline cGame_GameObject* objectAt(cGame* game, int32_t i) {
    return static_cast<cGame_GameObject*>(Array::loadReference(game->gameObjects, i));
}
inline cGame_Doodad* doodadAt(cGame* game, int32_t object, int32_t d) {
    return static_cast<cGame_Doodad*>(Array::loadReference(objectAt(game, object)->doodads, d));
}
inline cGame_Event* eventAt(cGame* game, int32_t i) {
    return static_cast<cGame_Event*>(Array::loadReference(game->events, i));
}
inline cGame_Item* itemAt(cGame_Players* p, int32_t i) {
    return static_cast<cGame_Item*>(Array::loadReference(p->items, i));
}

// Makes the game (held by the MIDlet's static, so collections keep it) with
// k1 and k2 items and a level of the given shape.
inline cGame* makeGame(int32_t k1 = 3, int32_t k2 = 2,
                       const std::vector<int32_t>& doodadsPerObject = {2, 0, 1}, int32_t events = 4) {
    auto* game = ObjectRuntime::make<cGame>(nullptr, nullptr);
    TivroKOVAStatics().game = game;
    game->saveBuffer = ObjectRuntime::newByteArray(2048);
    game->units = objects(cGame::kUnitSlots);
    Array::storeReference(game->units, 0, game->player1->unit);
    Array::storeReference(game->units, 1, game->player2->unit);
    for (int32_t i = 2; i < cGame::kUnitSlots; ++i) {
        Array::storeReference(game->units, i, ObjectRuntime::make<cGame_Unit>(game));
    }
    giveItems(game, game->player1, k1);
    giveItems(game, game->player2, k2);
    game->activeCharacter = 1;
    game->activePlayer = game->player1;
    game->partnerPlayer = game->player2;

    // 12 unit types with kActionsPerType animation records of 6 bytes.
    ObjectArray* table = objects(12);
    cGameStatics().unitAnimTable = table;
    for (int32_t t = 0; t < 12; ++t) {
        ObjectArray* actions = objects(kActionsPerType);
        Array::storeReference(table, t, actions);
        for (int32_t a = 0; a < kActionsPerType; ++a) {
            // One frame, not moving: every action animates as asked.
            ByteArray* record = ObjectRuntime::newByteArray(6);
            record->data()[0] = 1;
            Array::storeReference(actions, a, record);
        }
    }
    game->mapWidth = kMapColumns;
    game->mapHeight = kMapRows;
    const int32_t counts[] = {kMapColumns, kMapRows};
    game->zoneMap = ObjectRuntime::newMultiArray("[[B", 2, counts);
    setLevel(game, doodadsPerObject, events);
    return game;
}

// Puts a character's unit in play at a cell.
inline void place(cGame_Players* p, int32_t type, int32_t x, int32_t y) {
    cGame_Unit* u = p->unit;
    u->active = true;
    u->type = static_cast<int8_t>(type);
    u->cellX = static_cast<int8_t>(x);
    u->cellY = static_cast<int8_t>(y);
    u->maxHp = 16;
    u->hp = 16;
    u->corpseTimer = 2500;
}

// The seven unit bytes a progress character and a level-state unit record
// share, from the unit and to it.
template <class Record>
void copyUnitBytes(Record& to, const cGame_Unit* u) {
    to.type = u->type;
    to.cellX = u->cellX;
    to.cellY = u->cellY;
    to.direction = u->direction;
    to.action = u->action;
    to.queuedAction = u->queuedAction;
    to.hp = u->hp;
}

template <class Record>
void applyUnitBytes(cGame_Unit* u, const Record& from) {
    u->type = from.type;
    u->cellX = from.cellX;
    u->cellY = from.cellY;
    u->direction = from.direction;
    u->action = from.action;
    u->queuedAction = from.queuedAction;
    u->hp = from.hp;
}

// The game's state that the progress record names, both ways. Item counts
// are the game's; the character values go to the characters' units.
inline void applyProgress(cGame* game, const SaveRecord::Progress& p) {
    game->level = p.level;
    game->storyFlag = p.storyFlag;
    for (int i = 0; i < 4; ++i) Array::storeByte(game->levelVisited, i, p.levelVisited[i]);
    game->progressFlag1 = p.progressFlag1;
    game->progressFlag2 = p.progressFlag2;
    for (int i = 0; i < 3; ++i) Array::storeByte(game->storyFlags, i, p.storyFlags[i]);
    for (int i = 0; i < 16; ++i) game->storyState[i] = p.storyState[i];
    game->activeCharacter = p.activeCharacter;
    cGame_Players* players[] = {game->player1, game->player2};
    for (int c = 0; c < 2; ++c) {
        const SaveRecord::Character& from = p.characters[c];
        cGame_Players* to = players[c];
        applyUnitBytes(to->unit, from);
        to->selectedItem = from.selectedItem;
        to->ownedItemCount = from.ownedItemCount;
        to->weapon = from.weapon;
        to->level = from.level;
        for (size_t i = 0; i < from.owned.size(); ++i) {
            itemAt(to, static_cast<int32_t>(i))->owned = from.owned[i];
        }
        for (int i = 0; i < 6; ++i) Array::storeByte(to->ammo, i, from.ammo[i]);
    }
    game->playHours = p.playHours;
    game->playMinutes = p.playMinutes;
    game->playMillis = p.playMillis;
    for (int i = 0; i < 4; ++i) game->statistics[i] = p.statistics[i];
}

inline SaveRecord::Progress progressOf(cGame* game) {
    SaveRecord::Progress p;
    p.level = game->level;
    p.storyFlag = game->storyFlag != 0;
    for (int i = 0; i < 4; ++i) p.levelVisited[i] = Array::loadByte(game->levelVisited, i) != 0;
    p.progressFlag1 = game->progressFlag1;
    p.progressFlag2 = game->progressFlag2;
    for (int i = 0; i < 3; ++i) p.storyFlags[i] = static_cast<int8_t>(Array::loadByte(game->storyFlags, i));
    for (int i = 0; i < 16; ++i) p.storyState[i] = game->storyState[i];
    p.activeCharacter = game->activeCharacter;
    cGame_Players* players[] = {game->player1, game->player2};
    for (int c = 0; c < 2; ++c) {
        SaveRecord::Character& to = p.characters[c];
        cGame_Players* from = players[c];
        copyUnitBytes(to, from->unit);
        to.selectedItem = from->selectedItem;
        to.ownedItemCount = from->ownedItemCount;
        to.weapon = from->weapon;
        to.level = from->level;
        for (int32_t i = 0; i < from->itemCount; ++i) to.owned.push_back(itemAt(from, i)->owned);
        for (int i = 0; i < 6; ++i) to.ammo[i] = static_cast<int8_t>(Array::loadByte(from->ammo, i));
    }
    p.playHours = static_cast<int8_t>(game->playHours);
    p.playMinutes = static_cast<int8_t>(game->playMinutes);
    p.playMillis = game->playMillis;
    for (int i = 0; i < 4; ++i) p.statistics[i] = game->statistics[i];
    return p;
}

// A progress value every field of which differs from a fresh game's.
inline SaveRecord::Progress sampleProgress(int32_t k1, int32_t k2, int8_t seed = 0) {
    SaveRecord::Progress p;
    p.level = 2;
    p.storyFlag = true;
    p.levelVisited = {true, false, true, false};
    p.progressFlag1 = true;
    p.progressFlag2 = false;
    p.storyFlags = {static_cast<int8_t>(5 + seed), -3, 7};
    for (int i = 0; i < 16; ++i) p.storyState[i] = static_cast<int8_t>(i < 6 ? (i + seed) % 2 : 20 + i - seed);
    p.activeCharacter = 2;
    for (int c = 0; c < 2; ++c) {
        SaveRecord::Character& ch = p.characters[c];
        ch.type = static_cast<int8_t>(c);
        ch.cellX = static_cast<int8_t>(4 + c + seed);
        ch.cellY = static_cast<int8_t>(9 - c);
        ch.direction = static_cast<int8_t>(3 + c);
        ch.action = 0;
        ch.queuedAction = static_cast<int8_t>(-1);
        ch.hp = static_cast<int8_t>(11 - c - seed);
        ch.ownedItemCount = 1;
        ch.weapon = static_cast<int8_t>(2 + c);
        ch.level = 2;
        ch.owned.assign(static_cast<size_t>(c == 0 ? k1 : k2), false);
        if (!ch.owned.empty()) ch.owned.back() = true;
        ch.selectedItem = static_cast<int8_t>(ch.owned.empty() ? 0 : ch.owned.size() - 1);
        for (int i = 0; i < 6; ++i) ch.ammo[i] = static_cast<int8_t>(10 * c + i + seed);
    }
    p.playHours = static_cast<int8_t>(3 + seed);
    p.playMinutes = 41;
    p.playMillis = 17000;
    p.statistics = {200, 300, -2, static_cast<int32_t>(1234 + seed)};
    return p;
}

// The level's state as the level-state record names it: units of slots
// 2-24 (in play by the record's rule), object, doodad and event flags.
inline SaveRecord::LevelState levelStateOf(cGame* game) {
    SaveRecord::LevelState st;
    for (int32_t slot = 2; slot < cGame::kUnitSlots; ++slot) {
        cGame_Unit* u = unitAt(game, slot);
        SaveRecord::UnitRecord& r = st.units[slot - 2];
        r.inPlay = u->active && !(u->hp <= 0 && u->corpseTimer < 2500);
        copyUnitBytes(r, u);
    }
    for (int32_t i = 0; i < game->gameObjectCount; ++i) {
        cGame_GameObject* o = objectAt(game, i);
        st.objectOn.push_back(o->isOn);
        std::vector<bool> visible;
        for (int32_t d = 0; d < o->doodadCount; ++d) visible.push_back(doodadAt(game, i, d)->visible);
        st.doodadVisible.push_back(visible);
    }
    for (int32_t i = 0; i < game->eventCount; ++i) st.eventUsed.push_back(eventAt(game, i)->used);
    return st;
}

// Sets every object, doodad and event flag from one seed.
inline void setLevelFlags(cGame* game, uint32_t seed) {
    uint32_t bit = seed;
    auto next = [&bit] { bit = bit * 1103515245u + 12345u; return ((bit >> 16) & 1u) != 0; };
    for (int32_t i = 0; i < game->gameObjectCount; ++i) {
        objectAt(game, i)->isOn = next();
        for (int32_t d = 0; d < objectAt(game, i)->doodadCount; ++d) doodadAt(game, i, d)->visible = next();
    }
    for (int32_t i = 0; i < game->eventCount; ++i) eventAt(game, i)->used = next();
}

// Puts a unit of slot in play.
inline cGame_Unit* putUnit(cGame* game, int32_t slot, int32_t type, int32_t x, int32_t y,
                           int32_t hp) {
    cGame_Unit* u = unitAt(game, slot);
    u->active = true;
    u->type = static_cast<int8_t>(type);
    u->cellX = static_cast<int8_t>(x);
    u->cellY = static_cast<int8_t>(y);
    u->direction = 5;
    u->action = 0;
    u->queuedAction = -1;
    u->hp = static_cast<int8_t>(hp);
    u->maxHp = static_cast<int8_t>(hp);
    u->corpseTimer = 2500;
    return u;
}

}  // namespace SaveRecordWorld
