/*
 * Replays written traces against the game's script dispatcher and reports the first difference.
 * parseTraceText turns text into traces, each a scenario followed by timed dispatches;
 * ScriptBench::run stages a world, applies the scenario, then for each dispatch sets the clock,
 * applies the inputs and calls dispatchScripts with a sink installed. The sink records the traced
 * operations and compares snapshots of the watched fields around them, which separates the
 * script's own writes from those of the operations it calls. Calls must match in order, writes as
 * a set, and script id, phase and step exactly.
 */
#include "tests/support/ScriptBench.h"

#include <fstream>
#include <map>
#include <sstream>

#include "game/render/IDefines.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_ObjectEvent.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Zone.h"
#include "game/shell/SensibleRectangle.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ScriptStage.h"
#include "tests/support/UnitWorld.h"

namespace {

// ---- parsing ----------------------------------------------------------------

std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    // Everything from the first '#' is a comment. Without one, find gives npos and substr keeps
    // the whole line. A line of blanks or comment alone gives no words, which the parser skips.
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Accepts a word only when it is a decimal number from end to end: "12x" stops at 2 used
// characters of 3 and is refused. stol throws on a word with no digits or a value too big for
// long, hence the catch; the range test is for platforms where long is wider than 32 bits. On
// failure value is left untouched.
bool toInt(const std::string& word, int32_t& value) {
    if (word.empty()) return false;
    size_t used = 0;
    try {
        const long v = std::stol(word, &used, 10);
        if (used != word.size() || v < INT32_MIN || v > INT32_MAX) return false;
        value = static_cast<int32_t>(v);
    } catch (...) {
        return false;
    }
    return true;
}

// These verbs may stand before 'start' to set the world up. isInputVerb takes them in as well, so
// they can also change the world in the middle of a trace, between an 'at' and its expectations.
bool isScenarioVerb(const std::string& verb) {
    return verb == "set" || verb == "place" || verb == "own" || verb == "spawn" || verb == "random" ||
           verb == "music" || verb == "zone" || verb == "wall" || verb == "zoneevents" || verb == "cheat";
}

// A verb added here also needs a branch in ScriptBench::apply, which otherwise takes it for a unit
// input and then refuses it.
bool isInputVerb(const std::string& verb) {
    return isScenarioVerb(verb) || verb == "closed" || verb == "open" || verb == "arrived" ||
           verb == "stopped" || verb == "dead" || verb == "gone" || verb == "key" || verb == "code" ||
           verb == "dial" || verb == "answer" || verb == "tap";
}

// ---- watched fields ---------------------------------------------------------

struct GameField {
    // The name is both what a trace writes and what keyName reports, so the two spellings cannot
    // drift apart.
    const char* name;
    int32_t (*get)(cGame*);
    void (*set)(cGame*, int32_t);
};

// The lambdas capture nothing and so convert to plain function pointers. The setter casts to the
// member's own type: a value is narrowed to a small integer member, and a bool member becomes true
// for a value other than 0.
#define GAME_FIELD(f)                                                         \
    GameField {                                                               \
        #f, [](cGame* g) -> int32_t { return static_cast<int32_t>(g->f); },   \
            [](cGame* g, int32_t v) { g->f = static_cast<decltype(g->f)>(v); } \
    }
// The same for a member of cGameStatics(); the game argument is there just to share the function
// type and is ignored.
#define STATIC_FIELD(f)                                                                      \
    GameField {                                                                              \
        #f, [](cGame*) -> int32_t { return static_cast<int32_t>(cGameStatics().f); },        \
            [](cGame*, int32_t v) { cGameStatics().f = static_cast<decltype(cGameStatics().f)>(v); } \
    }

// A Kind::Game key holds a position in this table. To watch another scalar it is enough to add an
// entry: the snapshot, name lookup and reporting loops take their bound from the table's size.
const GameField kGameFields[] = {
    GAME_FIELD(storyFlag),       GAME_FIELD(progressFlag1),    GAME_FIELD(progressFlag2),
    GAME_FIELD(cameraX),         GAME_FIELD(cameraY),          GAME_FIELD(scriptCounter),
    GAME_FIELD(scriptFreeze),    GAME_FIELD(shakeTimer),       GAME_FIELD(scriptedObject),
    GAME_FIELD(scriptedObjectDX), GAME_FIELD(scriptedObjectDY), GAME_FIELD(zoneWallsOpen),
    GAME_FIELD(areaMode),        GAME_FIELD(sceneDirty),       STATIC_FIELD(tutorialActive),
    STATIC_FIELD(newGameFlag),   STATIC_FIELD(hintFlag),       STATIC_FIELD(skipDisabled),
    GAME_FIELD(activeCharacter), STATIC_FIELD(subState),       STATIC_FIELD(pendingSound),
    STATIC_FIELD(fastForward),   GAME_FIELD(playerDisabled),   GAME_FIELD(isoOriginX),
    GAME_FIELD(currentZone),     GAME_FIELD(scriptLoadFlag),   STATIC_FIELD(playerHitFlag),
    STATIC_FIELD(goToEndingAfterLoad), STATIC_FIELD(endingReached), STATIC_FIELD(promoAvailable),
    GAME_FIELD(scriptSideFlag),  GAME_FIELD(switchBackCharacter),
};
constexpr int32_t kGameFieldCount = static_cast<int32_t>(std::size(kGameFields));

#undef GAME_FIELD
#undef STATIC_FIELD

// The position of a name is the case number in unitField and setUnitField. Adding or moving a name
// means changing both switches alike; the last one, "frame" at 12, is reached through their
// default.
const char* const kUnitFields[] = {"cellX",   "cellY",   "direction", "active", "weaponOverlay", "hp",   "maxHp",
                                   "scripted", "targetX", "targetY",   "action", "type",          "frame"};
constexpr int32_t kUnitFieldCount = static_cast<int32_t>(std::size(kUnitFields));
// Tied in the same way to the cases of playerField and setPlayerField, with "weapon" at 4 as the
// default.
const char* const kPlayerFields[] = {"aimStance", "level", "selectedItem", "ownedItemCount", "weapon"};
constexpr int32_t kPlayerFieldCount = static_cast<int32_t>(std::size(kPlayerFields));

int32_t unitField(cGame_Unit* u, int32_t f) {
    switch (f) {
        case 0: return u->cellX;
        case 1: return u->cellY;
        case 2: return u->direction;
        case 3: return u->active;
        case 4: return u->weaponOverlay;
        case 5: return u->hp;
        case 6: return u->maxHp;
        case 7: return u->scripted;
        case 8: return u->targetX;
        case 9: return u->targetY;
        case 10: return u->action;
        case 11: return u->type;
        default: return u->frame;
    }
}
// Values are cut to eight bits before the switch, so 200 is stored as -56 and reads back as -56.
// The two flags test the full value instead, so 256 still sets them although its low byte is 0.
void setUnitField(cGame_Unit* u, int32_t f, int32_t v) {
    const auto b = static_cast<int8_t>(v);
    switch (f) {
        case 0: u->cellX = b; break;
        case 1: u->cellY = b; break;
        case 2: u->direction = b; break;
        case 3: u->active = v != 0; break;
        case 4: u->weaponOverlay = b; break;
        case 5: u->hp = b; break;
        case 6: u->maxHp = b; break;
        case 7: u->scripted = v != 0; break;
        case 8: u->targetX = b; break;
        case 9: u->targetY = b; break;
        case 10: u->action = b; break;
        case 11: u->type = b; break;
        default: u->frame = b; break;
    }
}
int32_t playerField(cGame_Players* p, int32_t f) {
    switch (f) {
        case 0: return p->aimStance;
        case 1: return p->level;
        case 2: return p->selectedItem;
        case 3: return p->ownedItemCount;
        default: return p->weapon;
    }
}
void setPlayerField(cGame_Players* p, int32_t f, int32_t v) {
    const auto b = static_cast<int8_t>(v);
    switch (f) {
        case 0: p->aimStance = v != 0; break;
        case 1: p->level = b; break;
        case 2: p->selectedItem = b; break;
        case 3: p->ownedItemCount = b; break;
        default: p->weapon = b; break;
    }
}

// A watched field: what it is and its one or two indices.
enum class Kind : uint8_t {
    // A kind says which object a key leads to and how its indices are read. A new kind needs a
    // case in valueOf, store and keyName, a loop in watchedKeys and a spelling in keyNamed.
    Game, StoryState, StoryFlags, StepTimesA, ActivePlayer, PartnerPlayer, Unit, Player, Owned,
    ObjectOn, ObjectX, ObjectY, DoodadOn, EventUsed, WallA, WallB, StartEventUsed, ProjectileActive,
    AimCell, Ammo, EquipmentSlot
};
// For Unit, a is the slot and b the position in kUnitFields; for Player, Owned and Ammo, a is 1 or
// 2 and b the field, item or weapon position; for DoodadOn they are object and doodad, for walls x
// and y. Unused indices stay 0, which lets run compare keys member by member.
struct Key {
    Kind kind;
    int32_t a = 0;
    int32_t b = 0;
};

cGame_Unit* unitSlot(cGame* g, int32_t slot) { return Array::elementOr<cGame_Unit>(g->units, slot); }
cGame_GameObject* objectAt(cGame* g, int32_t i) {
    // Bounded by the game's own count, so spare entries in a longer array are not treated as
    // objects. Lower bounds are left to the callers: indexed refuses negative numbers and
    // watchedKeys counts up from 0.
    return i < g->gameObjectCount ? Array::elementOr<cGame_GameObject>(g->gameObjects, i) : nullptr;
}
cGame_Doodad* doodadAt(cGame* g, int32_t o, int32_t d) {
    cGame_GameObject* object = objectAt(g, o);
    return object != nullptr && d < object->doodadCount ? Array::elementOr<cGame_Doodad>(object->doodads, d)
                                                         : nullptr;
}
cGame_Event* eventAt(cGame* g, int32_t i) {
    return i < g->eventCount ? Array::elementOr<cGame_Event>(g->events, i) : nullptr;
}
ShortArray* wallColumn(ObjectArray* layer, int32_t x) { return Array::elementOr<ShortArray>(layer, x); }
IntArray* stepTimes() { return static_cast<IntArray*>(IDefinesStatics().stepTimesA); }
IntArray* equipment() { return static_cast<IntArray*>(cGameStatics().equipmentSlots); }
// The record at the read position is the head of the event ring, where stage has pushed the event
// that stands for the running script.
cGame_Event* startEvent(cGame* g) { return Array::elementOr<cGame_Event>(g->eventQueue, g->eventReadIndex); }
cGame_Projectile* projectileAt(cGame* g, int32_t i) { return Array::elementOr<cGame_Projectile>(g->projectiles, i); }
ByteArray* ammoOf(cGame* g, int32_t p) {
    cGame_Players* player = p == 1 ? g->player1 : g->player2;
    return player != nullptr ? player->ammo : nullptr;
}
cGame_Item* itemOf(cGame_Players* p, int32_t item) {
    return p != nullptr && item < p->itemCount ? Array::elementOr<cGame_Item>(p->items, item) : nullptr;
}
// The number that stands for a character reference in snapshots and traces: 0 for null, 1 for
// player1, and 2 for whatever else is there. store turns it back the same way.
int32_t playerNumber(cGame* g, cGame_Players* p) { return p == nullptr ? 0 : p == g->player1 ? 1 : 2; }

// The field's value; false when the world has no such thing.
bool valueOf(cGame* g, const Key& k, int32_t& v) {
    // On false v keeps what the caller put there; snapshot relies on this for its 0. The index of
    // StoryState is not tested here, so a key of that kind must come from watchedKeys or keyNamed,
    // which both keep it below 16.
    switch (k.kind) {
        case Kind::Game: v = kGameFields[k.a].get(g); return true;
        case Kind::StoryState: v = g->storyState[k.a]; return true;
        case Kind::StoryFlags:
            // The array and its length are tested on each read, because the world may have been
            // built without the array or with a shorter one than a trace names.
            if (g->storyFlags == nullptr || k.a >= g->storyFlags->m_length) return false;
            v = g->storyFlags->data()[k.a];
            return true;
        case Kind::StepTimesA:
            if (stepTimes() == nullptr || k.a >= stepTimes()->m_length) return false;
            v = stepTimes()->data()[k.a];
            return true;
        case Kind::ActivePlayer: v = playerNumber(g, g->activePlayer); return true;
        case Kind::PartnerPlayer: v = playerNumber(g, g->partnerPlayer); return true;
        case Kind::Unit: {
            cGame_Unit* u = unitSlot(g, k.a);
            if (u == nullptr) return false;
            v = unitField(u, k.b);
            return true;
        }
        case Kind::Player: v = playerField(k.a == 1 ? g->player1 : g->player2, k.b); return true;
        case Kind::Owned: {
            cGame_Item* item = itemOf(k.a == 1 ? g->player1 : g->player2, k.b);
            if (item == nullptr) return false;
            v = item->owned;
            return true;
        }
        case Kind::ObjectOn:
        case Kind::ObjectX:
        case Kind::ObjectY: {
            cGame_GameObject* o = objectAt(g, k.a);
            if (o == nullptr) return false;
            // The three object kinds share one lookup and differ just in the member read.
            v = k.kind == Kind::ObjectOn ? o->isOn : k.kind == Kind::ObjectX ? o->cellX : o->cellY;
            return true;
        }
        case Kind::DoodadOn: {
            cGame_Doodad* d = doodadAt(g, k.a, k.b);
            if (d == nullptr) return false;
            v = d->visible;
            return true;
        }
        case Kind::EventUsed: {
            cGame_Event* e = eventAt(g, k.a);
            if (e == nullptr) return false;
            v = e->used;
            return true;
        }
        case Kind::WallA:
        case Kind::WallB: {
            // A layer is an array of columns: a picks the column x and b the row y within it, and
            // either may be absent.
            ShortArray* column = wallColumn(k.kind == Kind::WallA ? g->wallLayerA : g->wallLayerB, k.a);
            if (column == nullptr || k.b >= column->m_length) return false;
            v = column->data()[k.b];
            return true;
        }
        case Kind::StartEventUsed: {
            cGame_Event* e = startEvent(g);
            if (e == nullptr) return false;
            v = e->used;
            return true;
        }
        case Kind::ProjectileActive: {
            cGame_Projectile* p = projectileAt(g, k.a);
            if (p == nullptr) return false;
            v = p->active;
            return true;
        }
        case Kind::AimCell:
            // The aim cell is a pair, x and y positions 0 and 1.
            if (k.a >= 2) return false;
            v = g->aimCell[k.a];
            return true;
        case Kind::Ammo: {
            ByteArray* ammo = ammoOf(g, k.a);
            if (ammo == nullptr || k.b >= ammo->m_length) return false;
            v = ammo->data()[k.b];
            return true;
        }
        case Kind::EquipmentSlot:
            if (equipment() == nullptr || k.a >= equipment()->m_length) return false;
            v = equipment()->data()[k.a];
            return true;
    }
    return false;
}

bool store(cGame* g, const Key& k, int32_t v) {
    int32_t old = 0;
    // Reading first proves that the object behind the key exists and that its indices are in
    // range. The cases below therefore dereference without testing again; a new case needs its
    // counterpart in valueOf to make the same checks.
    if (!valueOf(g, k, old)) return false;
    switch (k.kind) {
        case Kind::Game: kGameFields[k.a].set(g, v); break;
        case Kind::StoryState: g->storyState[k.a] = static_cast<int8_t>(v); break;
        case Kind::StoryFlags: g->storyFlags->data()[k.a] = static_cast<int8_t>(v); break;
        case Kind::StepTimesA: stepTimes()->data()[k.a] = v; break;
        // 1 and 2 choose a character and other values clear the reference, the reverse of
        // playerNumber. Setting one of the pair leaves the other alone, so a trace that swaps
        // characters has to set both.
        case Kind::ActivePlayer: g->activePlayer = v == 1 ? g->player1 : v == 2 ? g->player2 : nullptr; break;
        case Kind::PartnerPlayer: g->partnerPlayer = v == 1 ? g->player1 : v == 2 ? g->player2 : nullptr; break;
        case Kind::Unit: setUnitField(unitSlot(g, k.a), k.b, v); break;
        case Kind::Player: setPlayerField(k.a == 1 ? g->player1 : g->player2, k.b, v); break;
        case Kind::Owned: {
            cGame_Players* p = k.a == 1 ? g->player1 : g->player2;
            cGame_Item* item = itemOf(p, k.b);
            // The count moves only when the flag really flips, so it stays equal to the number of
            // flags changed: owning an item twice adds 1 once, and clearing an item that is not
            // owned subtracts nothing.
            if (item->owned != (v != 0)) p->ownedItemCount = static_cast<int8_t>(p->ownedItemCount + (v ? 1 : -1));
            item->owned = v != 0;
            break;
        }
        case Kind::ObjectOn: objectAt(g, k.a)->isOn = v != 0; break;
        case Kind::ObjectX: objectAt(g, k.a)->cellX = static_cast<int8_t>(v); break;
        case Kind::ObjectY: objectAt(g, k.a)->cellY = static_cast<int8_t>(v); break;
        case Kind::DoodadOn: doodadAt(g, k.a, k.b)->visible = v != 0; break;
        case Kind::EventUsed: eventAt(g, k.a)->used = v != 0; break;
        case Kind::WallA:
        case Kind::WallB:
            // Narrowed to 16 bits, the width of a wall entry.
            wallColumn(k.kind == Kind::WallA ? g->wallLayerA : g->wallLayerB, k.a)->data()[k.b] =
                static_cast<int16_t>(v);
            break;
        case Kind::StartEventUsed: startEvent(g)->used = v != 0; break;
        case Kind::ProjectileActive: projectileAt(g, k.a)->active = v != 0; break;
        case Kind::AimCell: g->aimCell[k.a] = v; break;
        case Kind::Ammo: ammoOf(g, k.a)->data()[k.b] = static_cast<int8_t>(v); break;
        case Kind::EquipmentSlot: equipment()->data()[k.a] = v; break;
    }
    return true;
}

// Every watched field of the world as it stands, in a fixed order.
std::vector<Key> watchedKeys(cGame* g) {
    // A snapshot holds bare values, so the position in this list is what ties a value to its
    // field. Two snapshots line up as long as the lengths and counts read here are the same for
    // both. keyName walks the same list, so a change of order here needs no change there.
    std::vector<Key> keys;
    for (int32_t i = 0; i < kGameFieldCount; ++i) keys.push_back({Kind::Game, i});
    for (int32_t i = 0; i < 16; ++i) keys.push_back({Kind::StoryState, i});
    if (g->storyFlags != nullptr)
        for (int32_t i = 0; i < g->storyFlags->m_length; ++i) keys.push_back({Kind::StoryFlags, i});
    if (stepTimes() != nullptr)
        for (int32_t i = 0; i < stepTimes()->m_length; ++i) keys.push_back({Kind::StepTimesA, i});
    keys.push_back({Kind::ActivePlayer});
    keys.push_back({Kind::PartnerPlayer});
    // All slots are listed, occupied or not; an absent unit yields 0 for its fields, which keeps
    // the positions of what follows.
    for (int32_t s = 0; s < cGame::kUnitSlots; ++s)
        for (int32_t f = 0; f < kUnitFieldCount; ++f) keys.push_back({Kind::Unit, s, f});
    for (int32_t p = 1; p <= 2; ++p) {
        for (int32_t f = 0; f < kPlayerFieldCount; ++f) keys.push_back({Kind::Player, p, f});
        cGame_Players* player = p == 1 ? g->player1 : g->player2;
        for (int32_t i = 0; player != nullptr && i < player->itemCount; ++i) keys.push_back({Kind::Owned, p, i});
    }
    for (int32_t o = 0; o < g->gameObjectCount; ++o) {
        keys.push_back({Kind::ObjectOn, o});
        keys.push_back({Kind::ObjectX, o});
        keys.push_back({Kind::ObjectY, o});
        cGame_GameObject* object = objectAt(g, o);
        for (int32_t d = 0; object != nullptr && d < object->doodadCount; ++d) keys.push_back({Kind::DoodadOn, o, d});
    }
    for (int32_t e = 0; e < g->eventCount; ++e) keys.push_back({Kind::EventUsed, e});
    // Listed even when the event ring has no record at its head, for the same reason: the entry is
    // then 0 and nothing shifts.
    keys.push_back({Kind::StartEventUsed});
    for (int32_t i = 0; i < cGame::kProjectileSlots; ++i) keys.push_back({Kind::ProjectileActive, i});
    keys.push_back({Kind::AimCell, 0});
    keys.push_back({Kind::AimCell, 1});
    for (int32_t p = 1; p <= 2; ++p) {
        ByteArray* ammo = ammoOf(g, p);
        for (int32_t w = 0; ammo != nullptr && w < ammo->m_length; ++w) keys.push_back({Kind::Ammo, p, w});
    }
    if (equipment() != nullptr)
        for (int32_t i = 0; i < equipment()->m_length; ++i) keys.push_back({Kind::EquipmentSlot, i});
    // Two entries per cell, so a 30 by 20 map adds 1200 keys. Snapshots are taken around each
    // traced operation, which makes this the costly part of the list.
    for (int32_t x = 0; x < g->mapWidth; ++x) {
        for (int32_t y = 0; y < g->mapHeight; ++y) {
            keys.push_back({Kind::WallA, x, y});
            keys.push_back({Kind::WallB, x, y});
        }
    }
    return keys;
}

// "a[b]" or "a[b,c]" split; false when the form is not that.
bool indexed(const std::string& s, std::string& head, int32_t& i, int32_t& j, bool two) {
    // With two set, "wallLayerA[3,4]" gives head "wallLayerA", i 3 and j 4; without it,
    // "storyState[12]" gives i 12. The text has to end in ']'. An empty string is turned away by
    // the first test, before back() would look at it.
    const size_t open = s.find('[');
    if (open == std::string::npos || s.back() != ']') return false;
    head = s.substr(0, open);
    // The length leaves out the head and both brackets: for "storyState[12]" it is 14 - 10 - 2 =
    // 2.
    const std::string inside = s.substr(open + 1, s.size() - open - 2);
    const size_t comma = inside.find(',');
    // A comma where one index is wanted, or none where two are, means another form, so that
    // keyNamed can try its patterns one after another.
    if (two != (comma != std::string::npos)) return false;
    if (!two) return toInt(inside, i) && i >= 0;
    return toInt(inside.substr(0, comma), i) && toInt(inside.substr(comma + 1), j) && i >= 0 && j >= 0;
}

// The cell takes no walk: walls on its four edges, and occupied until the
// collision grid is built again.
void blockCell(cGame* g, int32_t x, int32_t y) {
    auto wall = [g](ObjectArray* layer, int32_t cx, int32_t cy) {
        ShortArray* column = wallColumn(layer, cx);
        // 0 is the value that makes an edge a wall. At the map's border the far edge may lie
        // outside the layer; it is skipped then.
        if (column != nullptr && cy < column->m_length) column->data()[cy] = 0;
    };
    // Layer A holds the edge on the low x side of a cell and layer B the one on the low y side, so
    // the far edges belong to the neighbours. Cell (5, 3) closes A[5][3], A[6][3], B[5][3] and
    // B[5][4].
    wall(g->wallLayerA, x, y);
    wall(g->wallLayerA, x + 1, y);
    wall(g->wallLayerB, x, y);
    wall(g->wallLayerB, x, y + 1);
    for (ObjectArray* grid : {g->collisionGrid, g->occupancyGrid}) {
        auto* column = Array::elementOr<ByteArray>(grid, x);
        // The bit is added with an or, so other flags of the cell stay as they were.
        if (column != nullptr && y < column->m_length) column->data()[y] |= cGame::CELL_OCCUPIED;
    }
}

// Entering the zone fires these events (no prerequisite).
void setZoneEvents(cGame* g, int32_t zoneId, const std::vector<int32_t>& events) {
    // The array must reach zoneId without losing zones already there. Zone 5 in a stage of 3 zones
    // gives a new array of 6: the first three are carried over and 3 to 5 are fresh zones.
    const int32_t count = std::max<int32_t>(zoneId + 1, g->zones != nullptr ? g->zones->m_length : 0);
    ObjectArray* zones = ObjectRuntime::newObjectArray(nullptr, count);
    for (int32_t i = 0; g->zones != nullptr && i < g->zones->m_length; ++i)
        Array::storeReference(zones, i, Array::loadReference(g->zones, i));
    for (int32_t i = 0; i < count; ++i)
        if (Array::loadReference(zones, i) == nullptr) Array::storeReference(zones, i, ObjectRuntime::make<cGame_Zone>(g));
    g->zones = zones;
    if (g->zoneCount < count) g->zoneCount = static_cast<int8_t>(count);
    auto* zone = static_cast<cGame_Zone*>(Array::loadReference(zones, zoneId));
    // The entries are replaced, not extended: a second 'zoneevents' line for the same zone drops
    // the events of the first.
    zone->entries = ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(events.size()));
    zone->entryCount = static_cast<int8_t>(events.size());
    for (size_t k = 0; k < events.size(); ++k) {
        auto* entry = ObjectRuntime::make<cGame_ObjectEvent>(g);
        entry->key = -1;
        entry->eventIndex = static_cast<int16_t>(events[k]);
        Array::storeReference(zone->entries, static_cast<int32_t>(k), entry);
    }
}

}  // namespace

// ---- trace files ------------------------------------------------------------

TraceFile parseTraceText(const std::string& text, const std::string& path) {
    // Works as a small state machine: trace is null between traces, dispatch is null until the
    // first 'at', and started tells whether 'start' has been seen. Which verbs are legal follows
    // from these three. The two pointers lead into vectors; each is dropped before its vector
    // grows, since push_back may move the elements.
    TraceFile file;
    file.path = path;
    std::istringstream in(text);
    std::string raw;
    int32_t number = 0;
    Trace* trace = nullptr;
    TraceDispatch* dispatch = nullptr;
    bool started = false;
    auto fail = [&](const std::string& why) {
        // Names the line being read as "path:number: why". The traces parsed so far are thrown
        // away, so a file with an error offers none to run.
        file.error = path + ":" + std::to_string(number) + ": " + why;
        file.traces.clear();
        return file;
    };
    auto closeDispatch = [&]() -> bool {
        // Line numbers start at 1, so a stateLine of 0 means that no 'state' was read. It is asked
        // at the next 'at' and at 'end', the two places where a dispatch finishes.
        if (dispatch != nullptr && dispatch->stateLine == 0) return false;
        dispatch = nullptr;
        return true;
    };
    while (std::getline(in, raw)) {
        ++number;
        std::vector<std::string> w = wordsOf(raw);
        if (w.empty()) continue;
        const std::string& verb = w[0];
        // The line keeps its own copy of the words and its number, so that run can report a
        // problem at the line that caused it long after parsing.
        TraceLine line{number, w};
        if (trace == nullptr) {
            if (verb != "trace" || w.size() != 2) return fail("expected 'trace <name>'");
            // Names have to differ within a file, as messages identify a trace by its name.
            for (const Trace& t : file.traces)
                if (t.name == w[1]) return fail("a second trace named '" + w[1] + "'");
            file.traces.push_back({});
            trace = &file.traces.back();
            trace->name = w[1];
            trace->line = number;
            started = false;
            continue;
        }
        if (verb == "end") {
            if (w.size() != 1) return fail("'end' takes nothing");
            if (!closeDispatch()) return fail("the dispatch before has no 'state' line");
            if (!started) return fail("trace '" + trace->name + "' has no 'start'");
            trace = nullptr;
            continue;
        }
        if (verb == "at") {
            int32_t at = 0;
            if (!started) return fail("'at' before 'start'");
            if (w.size() != 2 || !toInt(w[1], at) || at < 0) return fail("expected 'at <ms>'");
            if (!closeDispatch()) return fail("the dispatch before has no 'state' line");
            // Times count from the start of the trace and may repeat: two dispatches at 100 ms are
            // allowed, 100 followed by 50 is not.
            if (!trace->dispatches.empty() && at < trace->dispatches.back().at)
                return fail("'at " + w[1] + "' goes back in time");
            trace->dispatches.push_back({});
            dispatch = &trace->dispatches.back();
            dispatch->line = number;
            dispatch->at = at;
            continue;
        }
        if (dispatch == nullptr) {
            // These two are stored in the trace itself and not in the scenario, because the world
            // is staged from them before a scenario line is applied. Here they may appear between
            // other scenario lines, and the last one counts.
            if (verb == "level" || verb == "active") {
                int32_t v = 0;
                if (started) return fail("'" + verb + "' after 'start'");
                if (w.size() != 2 || !toInt(w[1], v)) return fail("expected '" + verb + " <n>'");
                if (verb == "active" && v != 1 && v != 2) return fail("the active character is 1 or 2");
                if (verb == "level" && (v < 0 || v > 3)) return fail("levels are 0 to 3");
                (verb == "level" ? trace->level : trace->active) = v;
                continue;
            }
            if (verb == "start") {
                int32_t v = 0;
                if (started) return fail("a second 'start'");
                if (w.size() < 2 || w.size() > 4) return fail("expected 'start <id> [phase [step]]'");
                // v is only scratch space here; the numbers are read again when apply meets the
                // line. Checking them now gives the error while parsing, before a world is built.
                for (size_t i = 1; i < w.size(); ++i)
                    if (!toInt(w[i], v)) return fail("'" + w[i] + "' is not a number");
                started = true;
                // 'start' is kept as a scenario line, so it is applied after the lines that
                // prepare the world, and is the last of them.
                trace->scenario.push_back(line);
                continue;
            }
            // An input or expectation written before the first 'at' ends up here and is refused,
            // since there is no dispatch for it to belong to.
            if (!isScenarioVerb(verb)) return fail("'" + verb + "' is no scenario line");
            if (started) return fail("scenario line '" + verb + "' after 'start' and before 'at'");
            trace->scenario.push_back(line);
            continue;
        }
        if (verb == "call") {
            if (w.size() < 2) return fail("'call' needs an operation");
            // The word 'call' is dropped; what remains is joined with blanks in run and compared
            // with the text the sink builds.
            dispatch->calls.push_back({number, std::vector<std::string>(w.begin() + 1, w.end())});
        } else if (verb == "write") {
            if (w.size() != 3) return fail("expected 'write <field> <value>'");
            dispatch->writes.push_back({number, {w[1], w[2]}});
        } else if (verb == "state") {
            if (w.size() != 4 || !toInt(w[1], dispatch->id) || !toInt(w[2], dispatch->phase) ||
                !toInt(w[3], dispatch->step))
                return fail("expected 'state <id> <phase> <step>'");
            if (dispatch->stateLine != 0) return fail("a second 'state' in one dispatch");
            dispatch->stateLine = number;
        } else if (isInputVerb(verb)) {
            // Inputs are applied before the dispatch and expectations are checked after it.
            // Refusing an input after the first expectation keeps the order in the file equal to
            // the order in time.
            if (!dispatch->calls.empty() || !dispatch->writes.empty() || dispatch->stateLine != 0)
                return fail("input '" + verb + "' after the dispatch's expectations");
            dispatch->inputs.push_back(line);
        } else {
            return fail("unknown line '" + verb + "'");
        }
    }
    // The text ended inside a trace. Its last dispatch may be incomplete, so the file is refused
    // as a whole.
    if (trace != nullptr) return fail("trace '" + trace->name + "' has no 'end'");
    if (file.traces.empty()) return fail("no trace");
    return file;
}

TraceFile readTraceFile(const std::string& path) {
    std::ifstream in(path);
    // A file that cannot be opened is reported in the same error member as a parse error, so
    // callers have one thing to test.
    if (!in) {
        TraceFile file;
        file.path = path;
        file.error = path + ": cannot be read";
        return file;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parseTraceText(text.str(), path);
}

// ---- the sink ---------------------------------------------------------------

class ScriptBench::Sink : public ScriptTrace::Sink {
public:
    // The bench creates this sink and deletes it, so the back pointer cannot outlive its target.
    // The sink writes its results straight into the bench's calls, written values and base
    // snapshot.
    explicit Sink(ScriptBench* bench) : m_bench(bench) {}

    // Writes the operation as a trace would, for example a name followed by "char1 12": integers
    // in decimal, units by unitName and texts by the id they were looked up with. Units are named
    // as the game's references stand at this moment, before the operation runs.
    void enter(const char* name, const ScriptTrace::Arg* args, int32_t count) override {
        std::string call = name;
        for (int32_t i = 0; i < count; ++i) {
            call += ' ';
            const ScriptTrace::Arg& a = args[i];
            if (a.kind == ScriptTrace::Arg::Int) {
                call += std::to_string(a.value);
            } else if (a.kind == ScriptTrace::Arg::Unit) {
                call += m_bench->unitName(static_cast<const cGame_Unit*>(a.ref));
            } else {
                call += textName(static_cast<const String*>(a.ref));
            }
        }
        m_bench->m_calls.push_back(call);
        // What the script wrote before this call is its own.
        const Snapshot now = m_bench->snapshot();
        // m_base is the world as it was when the script last took over: at the dispatch's start or
        // after the previous operation. What differs now was changed by script code in between.
        m_bench->collectWrites(m_bench->m_base, now);
    }
    // Moves the base past the changes of the operation that just ended. Without this they would be
    // counted as the script's at the next call. If a script sets cameraX and then calls an
    // operation that lowers hp, cameraX is collected and hp is not.
    void leave() override { m_bench->m_base = m_bench->snapshot(); }
    void text(int32_t id, const String* text) override { m_texts.emplace_back(text, id); }
    bool random(int32_t& value) override {
        // Hands out the values of the 'random' lines in order. When none are left it returns false
        // and leaves value alone.
        if (m_bench->m_random.empty()) return false;
        value = m_bench->m_random.front();
        m_bench->m_random.pop_front();
        return true;
    }
    // run calls this before each dispatch, so a text is named by a lookup made in the same
    // dispatch.
    void forgetTexts() { m_texts.clear(); }

private:
    // The id of the latest lookup that gave this text.
    std::string textName(const String* text) const {
        // Compares the string object and not its characters, so two ids with equal wording stay
        // apart. The search runs backwards because one object may have been looked up under
        // several ids. A text that no lookup gave shows as "text?", which differs from a numeric
        // id in a trace.
        for (auto it = m_texts.rbegin(); it != m_texts.rend(); ++it)
            if (it->first == text) return std::to_string(it->second);
        return "text?";
    }

    ScriptBench* m_bench;
    std::vector<std::pair<const String*, int32_t>> m_texts;
};

// ---- the bench --------------------------------------------------------------

ScriptBench::ScriptBench(cGame* game) : m_game(game), m_sink(new Sink(this)) {}

ScriptBench::~ScriptBench() {
    // Uninstalls the sink before deleting it, so that the global pointer does not dangle, but
    // leaves another bench's sink in place.
    if (ScriptTrace::sink == m_sink) ScriptTrace::sink = nullptr;
    delete m_sink;
}

// Gives each trace a world of its own: the stage is built anew, the partner is set to the other
// character, and random values left over from an earlier trace are dropped so that they cannot
// feed this one.
void ScriptBench::stage(int32_t level, int32_t active) {
    script_stage::build(m_game, level);
    cGame* g = m_game;
    g->activeCharacter = static_cast<int8_t>(active);
    g->activePlayer = active == 1 ? g->player1 : g->player2;
    g->partnerPlayer = active == 1 ? g->player2 : g->player1;
    m_random.clear();
    m_start = g->currentTime;
    // As a level event starts a script: its record heads the queue while the script lives.
    auto* event = ObjectRuntime::make<cGame_Event>(g);
    event->kind = cGame::EVENT_START_SCRIPT;
    // The ring is emptied first, so that the event pushed next is the one at the read position,
    // where startEvent and the field "startEvent.used" look for it.
    g->resetEventRing();
    g->pushEvent(event);
}

// Returns the address of the reference instead of the unit, so that apply can also rebind it, as
// 'spawn' and 'gone' do. A null result means the name is unknown; a valid result may still point
// to a null unit.
cGame_Unit** ScriptBench::unitReference(const std::string& name) {
    static cGame_Unit* none = nullptr;
    cGame* g = m_game;
    if (name == "null") {
        // The static is cleared on each request, because a caller may have stored a unit through
        // the address it got before.
        none = nullptr;
        return &none;
    }
    if (name == "char1") return g->player1 != nullptr ? &g->player1->unit : nullptr;
    if (name == "char2") return g->player2 != nullptr ? &g->player2->unit : nullptr;
    if (name == "script") return &g->scriptUnit;
    if (name == "script2") return &g->scriptUnit2;
    if (name == "type3") return &g->type3Unit;
    if (name == "type5") return &g->type5Unit;
    if (name == "type7") return &g->type7Unit;
    if (name == "type10") return &g->type10Unit;
    int32_t slot = 0;
    // rfind with position 0 is a prefix test, so "slot12" leaves "12" to be read as the number.
    // Slots have no named member; the address is that of a static copy, valid until the next
    // "slot" lookup, and storing through it does not change the unit table.
    if (name.rfind("slot", 0) == 0 && toInt(name.substr(4), slot) && slot >= 0 && slot < cGame::kUnitSlots) {
        static cGame_Unit* slotUnit = nullptr;
        slotUnit = unitSlot(g, slot);
        return &slotUnit;
    }
    return nullptr;
}

// The reverse of unitReference, with a fixed order of preference as one unit may have several
// names: characters first, then the references scripts keep, then the slot. A unit in slot 4 that
// scriptUnit also points to is "script", and "slot4" once that reference is cleared.
std::string ScriptBench::unitName(const cGame_Unit* unit) const {
    const cGame* g = m_game;
    if (unit == nullptr) return "null";
    if (g->player1 != nullptr && unit == g->player1->unit) return "char1";
    if (g->player2 != nullptr && unit == g->player2->unit) return "char2";
    const std::pair<const cGame_Unit*, const char*> kept[] = {
        {g->scriptUnit, "script"}, {g->scriptUnit2, "script2"}, {g->type3Unit, "type3"},
        {g->type5Unit, "type5"},   {g->type7Unit, "type7"},     {g->type10Unit, "type10"}};
    for (const auto& [u, name] : kept)
        if (u == unit) return name;
    for (int32_t s = 0; s < cGame::kUnitSlots; ++s)
        if (unitSlot(m_game, s) == unit) return "slot" + std::to_string(s);
    // A unit that is in none of these places, such as one no longer in the slot table.
    return "unit?";
}

cGame_Players* ScriptBench::playerNamed(const std::string& name) const {
    if (name == "player1") return m_game->player1;
    if (name == "player2") return m_game->player2;
    return nullptr;
}

namespace {

// The key of a field's name in the trace's form; false with the reason.
bool keyNamed(ScriptBench& bench, cGame* g, const std::string& field, Key& key, std::string& error) {
    // Tries the forms from plain names to dotted ones. It settles how a name is spelled and, for
    // some kinds, whether the index exists; for the others valueOf or store finds out later.
    for (int32_t i = 0; i < kGameFieldCount; ++i) {
        if (field == kGameFields[i].name) {
            key = {Kind::Game, i};
            return true;
        }
    }
    if (field == "activePlayer" || field == "partnerPlayer") {
        key = {field == "activePlayer" ? Kind::ActivePlayer : Kind::PartnerPlayer};
        return true;
    }
    std::string head;
    int32_t i = 0, j = 0;
    if (indexed(field, head, i, j, false)) {
        const std::pair<const char*, Kind> arrays[] = {{"storyState", Kind::StoryState},
                                                       {"storyFlags", Kind::StoryFlags},
                                                       {"stepTimesA", Kind::StepTimesA},
                                                       {"aimCell", Kind::AimCell},
                                                       {"equipmentSlots", Kind::EquipmentSlot}};
        for (const auto& [name, kind] : arrays) {
            if (head == name) {
                key = {kind, i};
                int32_t v = 0;
                // valueOf tests the length of the other four arrays but not that of storyState,
                // hence the separate bound of 16. As a result "storyState[16]" fails here and not
                // by reading past the array.
                if (kind == Kind::StoryState ? i < 16 : valueOf(g, key, v)) return true;
                error = "'" + field + "' is outside the array";
                return false;
            }
        }
    }
    // The cell is not checked against the map at this point; setField and readField report one
    // outside it as something the stage does not have.
    if (indexed(field, head, i, j, true) && (head == "wallLayerA" || head == "wallLayerB")) {
        key = {head == "wallLayerA" ? Kind::WallA : Kind::WallB, i, j};
        return true;
    }
    // Splitting at the last dot separates owner and member: "char1.hp" gives "char1" and "hp", and
    // "object[2].on" gives "object[2]" and "on".
    const size_t dot = field.rfind('.');
    if (dot == std::string::npos) {
        error = "no field '" + field + "'";
        return false;
    }
    const std::string owner = field.substr(0, dot);
    const std::string member = field.substr(dot + 1);
    if (field == "startEvent.used") {
        key = {Kind::StartEventUsed};
        return true;
    }
    if (indexed(owner, head, i, j, false) && head == "projectile" && member == "active") {
        key = {Kind::ProjectileActive, i};
        return true;
    }
    if (indexed(owner, head, i, j, false) && (head == "object" || head == "event")) {
        if (head == "event" && member == "used") {
            key = {Kind::EventUsed, i};
            return true;
        }
        if (head == "object" && (member == "on" || member == "cellX" || member == "cellY")) {
            key = {member == "on" ? Kind::ObjectOn : member == "cellX" ? Kind::ObjectX : Kind::ObjectY, i};
            return true;
        }
    }
    if (indexed(owner, head, i, j, true) && head == "doodad" && member == "on") {
        key = {Kind::DoodadOn, i, j};
        return true;
    }
    if (owner == "player1" || owner == "player2") {
        const int32_t p = owner == "player1" ? 1 : 2;
        for (int32_t f = 0; f < kPlayerFieldCount; ++f) {
            if (member == kPlayerFields[f]) {
                key = {Kind::Player, p, f};
                return true;
            }
        }
    }
    // Here the index belongs to the member: "player1.owned[3]" has owner "player1" and member
    // "owned[3]", and becomes the key {Owned, 1, 3}.
    if (indexed(member, head, i, j, false) && (head == "owned" || head == "ammo") &&
        (owner == "player1" || owner == "player2")) {
        key = {head == "owned" ? Kind::Owned : Kind::Ammo, owner == "player1" ? 1 : 2, i};
        return true;
    }
    // player1.owned[3] has its dot inside the owner part when split at the last dot.
    const size_t firstDot = field.find('.');
    if (firstDot != dot) {
        const std::string p = field.substr(0, firstDot);
        if ((p == "player1" || p == "player2") && indexed(field.substr(firstDot + 1), head, i, j, false) &&
            (head == "owned" || head == "ammo")) {
            key = {head == "owned" ? Kind::Owned : Kind::Ammo, p == "player1" ? 1 : 2, i};
            return true;
        }
    }
    // What is left must be a field of a unit. The name is resolved through the game's references
    // as they stand now, so the same text may lead to another unit after a dispatch has changed
    // them.
    cGame_Unit** reference = bench.unitReference(owner);
    if (reference != nullptr) {
        for (int32_t f = 0; f < kUnitFieldCount; ++f) {
            if (member != kUnitFields[f]) continue;
            // The key stores the slot and not the reference, since snapshots list units by slot. A
            // reference that is null, or whose unit is in no slot, therefore has no key and is
            // reported as not set.
            for (int32_t s = 0; s < cGame::kUnitSlots; ++s) {
                if (*reference != nullptr && unitSlot(g, s) == *reference) {
                    key = {Kind::Unit, s, f};
                    return true;
                }
            }
            error = "unit '" + owner + "' is not set";
            return false;
        }
    }
    error = "no field '" + field + "'";
    return false;
}

}  // namespace

bool ScriptBench::setField(const std::string& field, int32_t value, std::string& error) {
    Key key{};
    // Two failures are told apart: a name that cannot be understood, reported by keyNamed, and a
    // good name for which this stage has no object.
    if (!keyNamed(*this, m_game, field, key, error)) return false;
    if (!store(m_game, key, value)) {
        error = "the stage has no '" + field + "'";
        return false;
    }
    return true;
}

bool ScriptBench::readField(const std::string& field, int32_t& value, std::string& error) {
    Key key{};
    if (!keyNamed(*this, m_game, field, key, error)) return false;
    if (!valueOf(m_game, key, value)) {
        error = "the stage has no '" + field + "'";
        return false;
    }
    return true;
}

ScriptBench::Snapshot ScriptBench::snapshot() const {
    Snapshot s;
    for (const Key& k : watchedKeys(m_game)) {
        int32_t v = 0;
        // The result is ignored on purpose: an absent field stays 0 and still takes its place, so
        // that later values keep their positions.
        valueOf(m_game, k, v);
        s.values.push_back(v);
    }
    return s;
}

std::string ScriptBench::keyName(size_t index) const {
    // Builds the whole list again to find one entry. That is acceptable because it runs for
    // reported writes and for the names in 'write' lines, not for each value of a snapshot.
    const std::vector<Key> keys = watchedKeys(m_game);
    const Key& k = keys[index];
    const std::string a = std::to_string(k.a), b = std::to_string(k.b);
    switch (k.kind) {
        case Kind::Game: return kGameFields[k.a].name;
        case Kind::StoryState: return "storyState[" + a + "]";
        case Kind::StoryFlags: return "storyFlags[" + a + "]";
        case Kind::StepTimesA: return "stepTimesA[" + a + "]";
        case Kind::ActivePlayer: return "activePlayer";
        case Kind::PartnerPlayer: return "partnerPlayer";
        // A slot is turned back into the preferred name of its unit at the time of asking.
        // netWrites asks after the dispatch, so a unit spawned by the script carries the name it
        // has at the end.
        case Kind::Unit: return unitName(unitSlot(m_game, k.a)) + "." + kUnitFields[k.b];
        case Kind::Player: return "player" + a + "." + kPlayerFields[k.b];
        case Kind::Owned: return "player" + a + ".owned[" + b + "]";
        case Kind::ObjectOn: return "object[" + a + "].on";
        case Kind::ObjectX: return "object[" + a + "].cellX";
        case Kind::ObjectY: return "object[" + a + "].cellY";
        case Kind::DoodadOn: return "doodad[" + a + "," + b + "].on";
        case Kind::EventUsed: return "event[" + a + "].used";
        case Kind::WallA: return "wallLayerA[" + a + "," + b + "]";
        case Kind::WallB: return "wallLayerB[" + a + "," + b + "]";
        case Kind::StartEventUsed: return "startEvent.used";
        case Kind::ProjectileActive: return "projectile[" + a + "].active";
        case Kind::AimCell: return "aimCell[" + a + "]";
        case Kind::Ammo: return "player" + a + ".ammo[" + b + "]";
        case Kind::EquipmentSlot: return "equipmentSlots[" + a + "]";
    }
    return "?";
}

void ScriptBench::collectWrites(const Snapshot& since, const Snapshot& now) {
    // Compares the part both snapshots have, so a list that became shorter or longer does not lead
    // to reading past the end.
    const size_t n = std::min(since.values.size(), now.values.size());
    for (size_t i = 0; i < n; ++i)
        if (since.values[i] != now.values[i]) m_written[i] = now.values[i];
}

// Turns collected values into named writes and drops those that ended where they began:
// scriptFreeze going 0, 1, 0 in one dispatch is no write. The value is the script's last one, so
// if the script sets hp to 5 and an operation then lowers it to 3, the write is still 5.
void ScriptBench::netWrites(const Snapshot& start) {
    m_writes.clear();
    for (const auto& [i, value] : m_written) {
        if (i < start.values.size() && start.values[i] != value) m_writes.emplace_back(keyName(i), value);
    }
}

bool ScriptBench::apply(const TraceLine& line, std::string& error) {
    const std::vector<std::string>& w = line.words;
    const std::string& verb = w[0];
    cGame* g = m_game;
    cGame_Statics& s = cGameStatics();
    // Reads exactly count numbers that start at word from and end the line. The message counts the
    // words after the verb: 'wall' asks for from 1 and count 2 and reports "takes 2 words".
    auto ints = [&](size_t from, size_t count, int32_t* out) {
        if (w.size() != from + count) {
            error = "'" + verb + "' takes " + std::to_string(from + count - 1) + " words";
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            if (!toInt(w[from + i], out[i])) {
                error = "'" + w[from + i] + "' is not a number";
                return false;
            }
        }
        return true;
    };
    // Reads the rest of the line, however long. Numbers before a bad one are already in out, so
    // callers have to give up on false.
    auto numbers = [&](size_t from, std::vector<int32_t>& out) {
        for (size_t i = from; i < w.size(); ++i) {
            int32_t n = 0;
            if (!toInt(w[i], n)) {
                error = "'" + w[i] + "' is not a number";
                return false;
            }
            out.push_back(n);
        }
        return true;
    };
    auto unitOf = [&](const std::string& name, cGame_Unit**& ref) {
        ref = unitReference(name);
        if (ref == nullptr) error = "no unit named '" + name + "'";
        return ref != nullptr;
    };
    cGame_Unit** ref = nullptr;
    // Room for five numbers. 'spawn' reads four and 'start' at most three, a limit that
    // parseTraceText enforces and this function does not test again.
    int32_t v[5] = {};
    if (verb == "start") {
        if (!ints(1, w.size() - 1, v)) return false;
        s.scriptId = static_cast<int16_t>(v[0]);
        // "start 12" begins in the set-up phase at step 0; "start 12 1 3" enters phase 1 at step
        // 3, so a trace can cover a late part of a script without playing what comes before.
        s.scriptPhase = static_cast<int8_t>(w.size() > 2 ? v[1] : cGame::SCRIPT_PHASE_SETUP);
        g->scriptStep = w.size() > 3 ? v[2] : 0;
        // The step clock and the zero point of the trace's 'at' times are the same moment, so 'at
        // 500' is 500 ms into the step the trace starts in.
        g->scriptStepTime = g->currentTime;
        m_start = g->currentTime;
        // The event at the head of the ring names the script it started, so it gets the same id.
        if (cGame_Event* event = startEvent(g)) event->param1 = static_cast<int16_t>(v[0]);
        return true;
    }
    if (verb == "set") {
        if (w.size() != 3) {
            error = "expected 'set <field> <value>'";
            return false;
        }
        int32_t value = 0;
        // Lets a trace write 'set activePlayer player2'; the names become the numbers that
        // playerNumber and store use.
        if (w[2] == "player1" || w[2] == "player2") {
            value = w[2] == "player1" ? 1 : 2;
        } else if (!toInt(w[2], value)) {
            error = "'" + w[2] + "' is not a value";
            return false;
        }
        return setField(w[1], value, error);
    }
    // Puts a unit in play at a cell and clears its walking target with -1, -1, so that it stands
    // there instead of going on to an earlier goal.
    if (verb == "place") {
        if (w.size() != 4 || !unitOf(w[1], ref) || !ints(2, 2, v)) return false;
        if (*ref == nullptr) {
            error = "unit '" + w[1] + "' is not set";
            return false;
        }
        (*ref)->cellX = static_cast<int8_t>(v[0]);
        (*ref)->cellY = static_cast<int8_t>(v[1]);
        (*ref)->active = true;
        (*ref)->targetX = -1;
        (*ref)->targetY = -1;
        return true;
    }
    // The name's reference is set to the new unit, so later lines can speak of it by that name. A
    // null from spawnUnit is an error here, since a trace that asks for a unit cannot go on
    // without one.
    if (verb == "spawn") {
        if (w.size() != 6 || !unitOf(w[1], ref) || !ints(2, 4, v)) return false;
        cGame_Unit* unit = g->spawnUnit(v[0], v[1], v[2], v[3]);
        if (unit == nullptr) {
            error = "no slot for a unit of type " + w[2];
            return false;
        }
        *ref = unit;
        return true;
    }
    if (verb == "own") {
        cGame_Players* p = w.size() == 3 ? playerNamed(w[1]) : nullptr;
        if (p == nullptr || !toInt(w[2], v[0])) {
            error = "expected 'own <player> <item>'";
            return false;
        }
        // Goes through setField so that the owned count follows the flag and an item outside the
        // character's list is reported.
        return setField(w[1] + ".owned[" + w[2] + "]", 1, error);
    }
    if (verb == "random") {
        std::vector<int32_t> list;
        if (w.size() < 2 || !numbers(1, list)) {
            if (error.empty()) error = "expected 'random <v>...'";
            return false;
        }
        // Added at the end, so several 'random' lines form one queue. What one dispatch does not
        // draw is left for the next.
        m_random.insert(m_random.end(), list.begin(), list.end());
        return true;
    }
    if (verb == "music") {
        if (!ints(1, 1, v)) return false;
        s.currentMusic = v[0];
        // Checks that the stage really plays the track, since the scenario would otherwise go on
        // in a state it did not ask for.
        if (!cGame::isMusicPlaying(v[0])) {
            error = "the stage plays no music";
            return false;
        }
        return true;
    }
    if (verb == "closed" || verb == "open") {
        // 'open' puts the game into its dialog state and 'closed' back into play.
        s.subState = verb == "open" ? cGame::SUBSTATE_DIALOG : cGame::SUBSTATE_PLAY;
        return true;
    }
    if (verb == "code") {
        if (w.size() > 2) {
            error = "expected 'code [text]'";
            return false;
        }
        if (g->messageBuffer == nullptr) {
            error = "the stage has no message buffer";
            return false;
        }
        // The buffer is emptied first, so a bare 'code' stands for an empty entry and text from an
        // earlier line is not kept in front.
        g->messageBuffer->setLength(0);
        if (w.size() == 2 && w[1] == "$code") {
            // "$code" takes the lock code of the current script from the stage, so the trace need
            // not spell it. It depends on scriptId, which 'start' sets; earlier in the scenario it
            // would ask for another script's code.
            const char16_t* code = script_stage::lockCode(s.scriptId);
            if (code == nullptr) {
                error = "script " + std::to_string(s.scriptId) + " has no lock code";
                return false;
            }
            for (; *code != 0; ++code) g->messageBuffer->append(*code);
        } else if (w.size() == 2) {
            g->messageBuffer->append(String::fromCString(w[1].c_str()));
        }
        // Entering the code also ends the entry: the game is back in play when the dispatch runs.
        s.subState = cGame::SUBSTATE_PLAY;
        return true;
    }
    // With three numbers 'zone' names a cell. The shorter form, a unit and a zone, falls through
    // to the unit inputs below, so the word count decides between them.
    if (verb == "zone" && w.size() == 4) {
        if (!ints(1, 3, v)) return false;
        if (!g->isCellOnMap(v[0], v[1])) {
            error = "cell off the map";
            return false;
        }
        unit_world::setZone(g, v[0], v[1], v[2]);
        return true;
    }
    if (verb == "wall") {
        if (!ints(1, 2, v)) return false;
        if (!g->isCellOnMap(v[0], v[1])) {
            error = "cell off the map";
            return false;
        }
        blockCell(g, v[0], v[1]);
        return true;
    }
    if (verb == "zoneevents") {
        std::vector<int32_t> list;
        if (w.size() < 3 || !numbers(1, list) || list[0] < 0 || list[0] > 127) {
            if (error.empty()) error = "expected 'zoneevents <zoneId> <event>...'";
            return false;
        }
        // The first number is the zone and the rest are its events. The word count tested above
        // guarantees at least one event.
        setZoneEvents(g, list[0], std::vector<int32_t>(list.begin() + 1, list.end()));
        return true;
    }
    if (verb == "cheat") {
        if (!ints(1, 1, v)) return false;
        // Added to the flags already set, so several 'cheat' lines combine.
        s.cheatFlags |= cGame::keyBit(v[0]);
        return true;
    }
    if (verb == "tap") {
        if (!ints(1, 1, v)) return false;
        // A made-up touch, already released, that carries the given number. Unlike the key masks,
        // these two members are not cleared by run between dispatches.
        s.touchedZone = ObjectRuntime::make<SensibleRectangle>(0, 0, 1, 1, v[0]);
        s.touchReleased = true;
        return true;
    }
    if (verb == "dial") {
        if (!ints(1, 1, v)) return false;
        // The dialled value is passed in the last story state entry, so it also shows up under the
        // field name "storyState[15]".
        g->storyState[15] = static_cast<int8_t>(v[0]);
        s.subState = cGame::SUBSTATE_PLAY;
        return true;
    }
    if (verb == "key") {
        if (!ints(1, 1, v)) return false;
        // Held and pressed are both set, as on the first frame of a key press. run clears both
        // masks before the inputs of each dispatch, so a key counts for one dispatch, and several
        // 'key' lines there are pressed together.
        s.keysHeld |= cGame::keyBit(v[0]);
        s.keysPressed |= cGame::keyBit(v[0]);
        return true;
    }
    if (verb == "answer") {
        if (w.size() != 2 || (w[1] != "yes" && w[1] != "no")) {
            error = "expected 'answer yes' or 'answer no'";
            return false;
        }
        s.confirmAnswer = w[1] == "yes" ? 1 : 0;
        s.confirmOpen = false;
        // The answer is applied at once, as part of the input. Its effects are therefore in the
        // world before the first snapshot and are not counted as writes of the script.
        g->applyConfirmAnswer();
        return true;
    }
    // The unit inputs.
    if (w.size() < 2 || !unitOf(w[1], ref)) {
        if (error.empty()) error = "'" + verb + "' needs a unit";
        return false;
    }
    // Clears the reference, not the unit: a unit that sits in a slot remains there and is then
    // named by another reference or by the slot.
    if (verb == "gone") {
        *ref = nullptr;
        return true;
    }
    cGame_Unit* unit = *ref;
    if (verb == "zone") {
        if (!ints(2, 1, v)) return false;
        // Marks the cell the unit stands on now; if the unit moves later, the zone stays behind.
        if (unit != nullptr) unit_world::setZone(g, unit->cellX, unit->cellY, v[0]);
        return true;
    }
    if (verb == "stopped" && !ints(2, 2, v)) return false;
    // The other verbs that remain take just the unit; 'stopped' has had its two extra numbers
    // checked on the line before.
    if (verb != "stopped" && w.size() != 2) {
        error = "'" + verb + "' takes a unit";
        return false;
    }
    if (unit == nullptr) return true;  // the scripts' checked reference skips it too
    // Arriving means having no target any more. The unit stays on the cell it has, so a trace that
    // cares about the position uses 'stopped' with a cell instead.
    if (verb == "arrived") {
        unit->targetX = -1;
        unit->targetY = -1;
    } else if (verb == "dead") {
        unit->action = cGame::ACTION_DEAD;
    } else if (verb == "stopped") {
        // Moves the unit to the given cell, clears its target and makes it idle, as if a walk had
        // ended there.
        unit->cellX = static_cast<int8_t>(v[0]);
        unit->cellY = static_cast<int8_t>(v[1]);
        unit->targetX = -1;
        unit->targetY = -1;
        unit->action = cGame::ACTION_IDLE;
    } else {
        error = "unknown input '" + verb + "'";
        return false;
    }
    return true;
}

// Returns an empty string when the trace holds, otherwise one message about the first difference,
// headed by the file, line and trace. It stops there, because later dispatches build on a world
// that has already gone another way.
std::string ScriptBench::run(const Trace& trace, const std::string& path) {
    const cGame_Statics& s = cGameStatics();
    auto at = [&](int32_t line) { return path + ":" + std::to_string(line) + " (trace " + trace.name + "): "; };
    stage(trace.level, trace.active);
    for (const TraceLine& line : trace.scenario) {
        std::string error;
        if (!apply(line, error)) return at(line.number) + error;
    }
    for (const TraceDispatch& d : trace.dispatches) {
        // Set from the trace's start and not added to the previous time, so 'at' values are
        // absolute: after 'at 100', 'at 250' is 250 ms from the start.
        m_game->currentTime = m_start + d.at;
        cGameStatics().keysHeld = 0;
        cGameStatics().keysPressed = 0;
        for (const TraceLine& line : d.inputs) {
            std::string error;
            if (!apply(line, error)) return at(line.number) + error;
        }
        // Recording starts after the inputs have been applied, so their changes belong to the
        // starting world and need no 'write' lines.
        m_calls.clear();
        m_written.clear();
        m_sink->forgetTexts();
        m_base = snapshot();
        // Two copies are needed: m_base moves on after each operation, while start stays put for
        // netWrites to compare against.
        const Snapshot start = m_base;
        // Installed just around the dispatch, so operations run by the scenario and input lines, a
        // spawn for instance, are not recorded as calls of the script.
        ScriptTrace::sink = m_sink;
        m_game->dispatchScripts();
        ScriptTrace::sink = nullptr;
        const Snapshot end = snapshot();
        // Picks up what the script wrote after its last operation, or during the whole dispatch
        // when it called none.
        collectWrites(m_base, end);
        netWrites(start);

        // Calls in order.
        const size_t n = std::max(d.calls.size(), m_calls.size());
        for (size_t i = 0; i < n; ++i) {
            std::string expected;
            if (i < d.calls.size()) {
                for (const std::string& word : d.calls[i].words) expected += (expected.empty() ? "" : " ") + word;
            }
            const std::string got = i < m_calls.size() ? m_calls[i] : "";
            if (expected == got) continue;
            // A call that was not expected has no line of its own and is reported at the 'at'
            // line. With two calls expected and three made, the message speaks of call 3 and "no
            // more calls".
            const int32_t line = i < d.calls.size() ? d.calls[i].number : d.line;
            return at(line) + "at " + std::to_string(d.at) + " ms, call " + std::to_string(i + 1) +
                   ": expected " + (expected.empty() ? "no more calls" : "'" + expected + "'") + ", got " +
                   (got.empty() ? "no more calls" : "'" + got + "'");
        }
        // Writes as a set.
        std::map<std::string, std::pair<int32_t, int32_t>> expected;  // field -> value, line
        for (const TraceLine& w : d.writes) {
            Key key{};
            std::string error;
            // Names are resolved after the dispatch, the same moment at which netWrites named the
            // actual writes, so both sides use the references the script left behind.
            if (!keyNamed(*this, m_game, w.words[0], key, error)) return at(w.number) + error;
            int32_t value = 0;
            if (w.words[1] == "player1" || w.words[1] == "player2") {
                value = w.words[1] == "player1" ? 1 : 2;
            } else if (!toInt(w.words[1], value)) {
                return at(w.number) + "'" + w.words[1] + "' is not a value";
            }
            // Compare under the bench's own name of the field.
            const std::vector<Key> keys = watchedKeys(m_game);
            // A field can be spelled in several ways, so it is renamed to the bench's preferred
            // form by its key. If scriptUnit holds the unit in slot 4, "slot4.hp" becomes
            // "script.hp", the name under which the write was collected. A name without a matching
            // key stays as written.
            std::string name = w.words[0];
            for (size_t i = 0; i < keys.size(); ++i) {
                if (keys[i].kind == key.kind && keys[i].a == key.a && keys[i].b == key.b) name = keyName(i);
            }
            // Two 'write' lines for one field end in a single entry, that of the later line.
            expected[name] = {value, w.number};
        }
        // Each actual write has to be announced with the same value. Matched entries are taken
        // out, so what is left afterwards was announced but did not happen. The order of the
        // 'write' lines has no meaning.
        for (const auto& [field, value] : m_writes) {
            auto it = expected.find(field);
            if (it == expected.end()) {
                return at(d.line) + "at " + std::to_string(d.at) + " ms: unexpected write " + field + " " +
                       std::to_string(value);
            }
            if (it->second.first != value) {
                return at(it->second.second) + "at " + std::to_string(d.at) + " ms: expected write " + field +
                       " " + std::to_string(it->second.first) + ", got " + std::to_string(value);
            }
            expected.erase(it);
        }
        // A field that was changed and put back within the dispatch also lands here, since
        // netWrites drops it. Of several left over, the first by name is reported.
        if (!expected.empty()) {
            const auto& [field, value] = *expected.begin();
            return at(value.second) + "at " + std::to_string(d.at) + " ms: expected write " + field + " " +
                   std::to_string(value.first) + ", got no change";
        }
        // Checked last, so a wrong step is reported only when calls and writes agree; those
        // usually say more about where the script went another way.
        if (s.scriptId != d.id || s.scriptPhase != d.phase || m_game->scriptStep != d.step) {
            return at(d.stateLine) + "at " + std::to_string(d.at) + " ms: expected state " + std::to_string(d.id) +
                   " " + std::to_string(d.phase) + " " + std::to_string(d.step) + ", got " +
                   std::to_string(s.scriptId) + " " + std::to_string(s.scriptPhase) + " " +
                   std::to_string(m_game->scriptStep);
        }
    }
    return {};
}
