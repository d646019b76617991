// Level 0's items, puzzles and locks: items 26 and 27 (200, 210, 820), the
// three holders (220 to 330), the code and dial locks (340, 360), the
// combined item (370), the area moves (380, 800) and the way back from
// level 1 (390).
#include <atomic>
#include <initializer_list>
#include <iterator>

#include "game/scripts/KVXCode_02.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/cGame.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/StringBuffer.h"

using ScriptSteps::Run;

namespace {

constexpr int32_t kDone = ScriptSteps::SCRIPT_RESULT_DONE;
constexpr int32_t kAgain = ScriptSteps::SCRIPT_RESULT_AGAIN;
constexpr int32_t kNotMine = ScriptSteps::SCRIPT_RESULT_NOT_MINE;

int32_t phase() { return cGameStatics().scriptPhase; }

// The level's event n; null (logged once) for one it does not have.
cGame_Event* levelEvent(cGame* g, int32_t n) {
    // The range test comes first, so a negative or too large number becomes null instead of
    // reaching the array.
    auto* event = n >= 0 && n < g->eventCount ? Array::elementOr<cGame_Event>(g->events, n) : nullptr;
    if (event == nullptr) {
        // One flag serves the whole function, so after a first missing event has been logged,
        // other missing numbers stay quiet too.
        static std::atomic<bool> once{false};
        world::logOnce(once, "script %d: level %d has no event %d", cGameStatics().scriptId, g->level,
                       static_cast<int>(n));
    }
    return event;
}

}  // namespace

// A null player is passed on as a null item array and counts as owning nothing, so callers may
// hand over player1 or player2 untested.
bool KVXCode_02::owns(const cGame_Players* player, int32_t item) {
    const cGame_Item* entry = Array::elementOr<cGame_Item>(player != nullptr ? player->items : nullptr, item);
    return entry != nullptr && entry->owned;
}

// Clears the owned flag and lowers the count together, which keeps ownedItemCount in step with the
// flags. A second call for the same item changes nothing.
void KVXCode_02::dropOwnedItem(cGame_Players* player, int32_t item) {
    cGame_Item* entry = Array::elementOr<cGame_Item>(player != nullptr ? player->items : nullptr, item);
    // A count lowered for a flag that was already clear would fall below the flags.
    if (entry == nullptr || !entry->owned) return;
    entry->owned = false;
    player->ownedItemCount = static_cast<int8_t>(player->ownedItemCount - 1);
}

// Gives null for a number outside 0 to gameObjectCount - 1, so callers have to test the result
// before using it.
cGame_GameObject* KVXCode_02::levelObject(int32_t i) {
    cGame* g = game();
    auto* object = i >= 0 && i < g->gameObjectCount ? Array::elementOr<cGame_GameObject>(g->gameObjects, i)
                                                    : nullptr;
    if (object == nullptr) {
        static std::atomic<bool> once{false};
        world::logOnce(once, "script %d: level %d has no game object %d", cGameStatics().scriptId, g->level,
                       static_cast<int>(i));
    }
    return object;
}

// Items 26 and 27: the item is spent on the spot and the character remarks
// on it. Phases without a branch answer done.
int32_t KVXCode_02::spendItem(const Run& run, int32_t item, bool& usedFlag, int32_t text, bool renewTime) {
    // usedFlag refers to a field of the game itself, so setting it here is what script820 later
    // counts. All effects happen in the setup phase; the running phase only waits for the text to
    // close.
    cGame* g = run.game();
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        g->playSoundEffect(18);
        usedFlag = true;
        dropOwnedItem(g->activePlayer, item);
        // dropOwnedItem copes with a null player by itself, but this direct write needs its own
        // test. The selection is reset because the item it could point at is gone.
        if (g->activePlayer != nullptr) g->activePlayer->selectedItem = 0;
        if (renewTime) run.timeNow();
        run.say(0, 2, text);
        run.next();
        return kDone;
    }
    if (phase() == cGame::SCRIPT_PHASE_RUNNING && run.closed()) run.end();
    return kDone;
}

int32_t KVXCode_02::script200(const Run& run) {
    return spendItem(run, 26, run.game()->progressFlag1, 161, false);
}

int32_t KVXCode_02::script210(const Run& run) {
    return spendItem(run, 27, run.game()->progressFlag2, 162, true);
}

int32_t KVXCode_02::script820(const Run& run) {
    cGame* g = run.game();
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        // The text depends on how many of the two items were spent, not on which: none gives 163,
        // either one 164, both 165.
        const int32_t used = (g->progressFlag1 ? 1 : 0) + (g->progressFlag2 ? 1 : 0);
        run.say(0, 2, 163 + used);
        run.next();
        return kDone;
    }
    if (phase() == cGame::SCRIPT_PHASE_RUNNING && run.closed()) run.end();
    return kDone;
}

namespace {

// The three holders: slot byte g of storyFlags tells what holder g holds.
constexpr int32_t kHolders[] = {501, 505, 502};
// A slot byte holds this, kSlotsSolved, or the number of the item in the holder, 23 to 25.
constexpr int32_t kSlotEmpty = -1;
// Differs from both the empty mark and any item number, so after solving, a placing fails its
// empty test and a taking out ends at once.
constexpr int32_t kSlotsSolved = -2;
// An item's number less this one is its doodad on the holder: item 24 shows as doodad 1.
constexpr int32_t kFirstHolderItem = 23;
constexpr int32_t kTake = -1;

// One script id's action. The slot indexes both kHolders and the bytes of storyFlags, so the two
// must keep the same order.
struct HolderMove {
    int16_t id;
    int8_t slot;
    // The item placed (23 + e), or kTake to take out what the holder holds.
    int8_t item;
};
// Row {290, 1, 24}, for instance, makes script 290 put item 24 into slot 1, which is object 505.
constexpr HolderMove kHolderMoves[] = {
    {220, 0, kTake}, {230, 1, kTake}, {240, 2, kTake},
    {250, 0, 23},    {260, 1, 23},    {270, 2, 23},
    {280, 0, 24},    {290, 1, 24},    {300, 2, 24},
    {310, 0, 25},    {320, 1, 25},    {330, 2, 25},
};

// The marks -1 and -2 are compared as negative numbers, so this relies on the byte being read back
// signed.
int32_t slotByte(cGame* g, int32_t slot) { return Array::loadByte(g->storyFlags, slot); }
void setSlotByte(cGame* g, int32_t slot, int32_t v) { Array::storeByte(g->storyFlags, slot, v); }

// The bars of holders 0 and 1: a bar stands aside while its holder holds
// the right item. After a placing only a right item moves its bar; after a
// taking out every bar whose holder is now wrong comes back. The partner is
// moved off the bar's cell each time.
void moveBars(cGame* g, bool placed) {
    constexpr int32_t kBarX = 2;
    // Reads the slots as they are now, so callers must store the new slot byte first. Holder 2 has
    // no bar and is not looked at.
    const bool firstRight = slotByte(g, 0) == kFirstHolderItem;
    const bool secondRight = slotByte(g, 1) == kFirstHolderItem + 1;
    // Equal means right after a placing, or wrong after a taking out. Placing 24 in holder 0 gives
    // false against true and moves nothing; taking 23 out gives false against false and puts the
    // bar back on row 22.
    if (firstRight == placed) {
        g->setGameObjectCell(508, kBarX, placed ? 23 : 22);
        g->nudgePartnerUnit();
    }
    if (secondRight == placed) {
        // This bar steps aside the other way, from row 21 to 20, while the first goes from 22 to
        // 23, so they part.
        g->setGameObjectCell(507, kBarX, placed ? 20 : 21);
        g->nudgePartnerUnit();
    }
}

}  // namespace

int32_t KVXCode_02::holderScript(const Run& run) {
    cGame* g = run.game();
    const cGame_Statics& s = cGameStatics();
    const HolderMove* move = nullptr;
    for (const HolderMove& m : kHolderMoves) {
        if (m.id == s.scriptId) move = &m;
    }
    if (move == nullptr) return kNotMine;
    const int32_t holder = kHolders[move->slot];
    if (move->item != kTake) {
        // Placing looks at no phase: it acts and ends at once.
        if (slotByte(g, move->slot) == kSlotEmpty) {
            // Reached only for an empty slot. With a filled or solved one the script ends without
            // a message and the item stays in the inventory.
            const int32_t item = move->item;
            setSlotByte(g, move->slot, item);
            g->removeInventoryItem(item, g->activeCharacter);
            g->setDoodadOn(holder, item - kFirstHolderItem);
            moveBars(g, true);
            // Only this exact order solves it: 24, 23, 25 fills all three holders and opens
            // nothing.
            if (slotByte(g, 0) == 23 && slotByte(g, 1) == 24 && slotByte(g, 2) == 25) {
                // Written directly: the collision grid is not asked to be rebuilt.
                if (cGame_GameObject* door = levelObject(506)) door->isOn = false;
                if (cGame_GameObject* opened = levelObject(531)) opened->isOn = true;
                g->sceneDirty = true;
                // Overwrites the item numbers, so the holders can no longer be emptied or filled
                // by these scripts.
                for (int32_t slot = 0; slot < 3; ++slot) setSlotByte(g, slot, kSlotsSolved);
                g->nudgePartnerUnit();
                g->playSoundEffect(17);
                run.say(0, 2, 901);
            }
        }
        run.end();
        return kAgain;
    }
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        // Testing slot 0 is enough, because the three slots are marked solved together.
        if (slotByte(g, 0) == kSlotsSolved) {
            run.end();
            return kDone;
        }
        const int32_t held = slotByte(g, move->slot);
        if (held == kSlotEmpty) {
            run.say(0, 2, 159);
        } else {
            // Switches off all three doodads, so it need not work out which one showed the held
            // item.
            for (int32_t d = 0; d < 3; ++d) g->setDoodadOff(holder, d);
            g->announceItem(held, g->activeCharacter);
            // Emptied before moveBars, which would otherwise still see the right item and leave
            // the bar aside. The item number was kept in held beforehand.
            setSlotByte(g, move->slot, kSlotEmpty);
            moveBars(g, false);
        }
        run.next();
        return kAgain;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kNotMine;
    if (run.closed()) run.end();
    return kDone;
}

int32_t KVXCode_02::script340(const Run& run) {
    cGame* g = run.game();
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        g->openCodeEntry(cGame::getText(86), 0, 4);
        run.next();
        return kDone;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kNotMine;
    // While the entry is open the script stays in its running phase; the answer is judged once the
    // sub-state has changed.
    if (cGameStatics().subState == cGame::SUBSTATE_CODE_ENTRY) return kDone;
    // An entry shorter than the code is a wrong code, read within its length.
    constexpr int32_t kLength = static_cast<int32_t>(std::size(kFourSymbolCode)) - 1;
    StringBuffer* entry = g->messageBuffer;
    // A missing buffer counts as a wrong code. The loop compares the first kLength symbols and
    // stops at the first mismatch.
    bool right = entry != nullptr && entry->length() >= kLength;
    for (int32_t i = 0; right && i < kLength; ++i) right = entry->charAt(i) == kFourSymbolCode[i];
    if (right) {
        // Object 531 is the one switched on when the holders are solved; here it gives way to 530.
        g->setGameObjectOff(531);
        g->setGameObjectOn(530);
        g->playSoundEffect(17);
    } else {
        run.say(0, 2, 89);
    }
    run.end();
    return kDone;
}

int32_t KVXCode_02::script350(const Run& run) {
    run.end();
    return kDone;
}

int32_t KVXCode_02::script360(const Run& run) {
    cGame* g = run.game();
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        g->openDial(cGame::getText(29), 0);
        run.next();
        return kDone;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kNotMine;
    if (cGameStatics().subState == cGame::SUBSTATE_DIAL) return kDone;
    // The lock opens once: storyState[1] remembers it.
    if (g->storyState[15] != kDialLockPosition || g->storyState[1] != 0) {
        // A wrong position and a lock already opened get the same text.
        run.say(0, 2, 30);
    } else {
        g->storyState[1] = 1;
        // Item 33 is exchanged for item 28, and the mark set just before keeps this from happening
        // twice.
        g->removeInventoryItem(33, g->activeCharacter);
        g->announceItem(28, g->activeCharacter);
        if (cGame_Event* event = levelEvent(g, 119)) event->used = true;
    }
    run.end();
    return kDone;
}

namespace {

constexpr int32_t kParts[] = {19, 20, 21};
constexpr int32_t kWhole = 22;

}  // namespace

int32_t KVXCode_02::script370(const Run& run) {
    cGame* g = run.game();
    // All three parts must be with the same player; parts split between the two do not count.
    auto hasParts = [](const cGame_Players* p) {
        return owns(p, kParts[0]) && owns(p, kParts[1]) && owns(p, kParts[2]);
    };
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        if (hasParts(g->player1)) {
            run.say(0, 0, 160);
            run.next();
            run.step() = 0;
        } else if (hasParts(g->player2)) {
            run.say(0, 1, 160);
            run.next();
            run.step() = 0;
        } else {
            run.end();
        }
        return kDone;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kDone;
    if (!run.closed()) return kDone;
    if (run.step() == 0) {
        // Raised before the exchange, so it runs once. The first closing, of text 160, does the
        // exchange; the next one ends the script.
        run.step() = 1;
        // The owner was not stored in setup, so it is looked up again. 1 and 2 number the
        // characters, and 0 means that nobody has all the parts any more, which skips the
        // exchange.
        const int32_t character = hasParts(g->player1) ? 1 : hasParts(g->player2) ? 2 : 0;
        if (character != 0) {
            for (int32_t part : kParts) g->removeInventoryItem(part, character);
            g->announceItem(kWhole, character);
        }
    } else if (run.step() == 1) {
        run.end();
    }
    return kDone;
}

int32_t KVXCode_02::script380(const Run& run) {
    cGame* g = run.game();
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        g->setGameObjectOn(545);
        g->shakeTimer = 2000;
        // Starts the wait that the running phase measures; its 2000 matches the shake timer set
        // above.
        run.timeNow();
        run.next();
        g->playSoundEffect(37);
        return kDone;
    }
    if (phase() == cGame::SCRIPT_PHASE_RUNNING && run.after(2000)) {
        g->moveBetweenAreas(true);
        run.end();
    }
    return kDone;
}

int32_t KVXCode_02::script800(const Run& run) {
    cGame* g = run.game();
    // Back only from the far side of the passage's object.
    cGame_Unit* a = g->activePlayer != nullptr ? run.unit(g->activePlayer->unit) : nullptr;
    const cGame_GameObject* passage = levelObject(543);
    // A missing passage object gives zone -1 in place of a real lookup.
    const int32_t passageZone = passage != nullptr ? g->cellZone(passage->cellX, passage->cellY) : -1;
    if (g->getUnitZone(a) != passageZone && g->areaSide() == 1) g->moveBetweenAreas(false);
    // Switches off the object script380 switched on, whether or not the areas were changed.
    g->setGameObjectOff(545);
    run.end();
    g->playSoundEffect(17);
    return kDone;
}

namespace {

// The view of the arrival cell on level 0, from the map origin.
constexpr int32_t kArrivalCameraX = 918;
constexpr int32_t kArrivalCameraY = 1458;

}  // namespace

int32_t KVXCode_02::script390(const Run& run) {
    cGame* g = run.game();
    if (phase() == cGame::SCRIPT_PHASE_SETUP) {
        run.next();
        return kDone;
    }
    if (phase() != cGame::SCRIPT_PHASE_RUNNING) return kNotMine;
    g->requestLevelChange(0, true);
    for (cGame_Unit* kept : {g->type3Unit, g->type5Unit, g->type7Unit}) {
        if (kept != nullptr) kept->active = false;
    }
    cGame_Players* partner = g->partnerPlayer;
    cGame_Unit* p = partner != nullptr ? run.unit(partner->unit) : nullptr;
    // The active unit is about to be put on (36, 18), so a partner on level 0 standing there or
    // heading there is moved one cell aside to (35, 18) and stopped.
    if (partner != nullptr && partner->level == 0 && p != nullptr &&
        (isUnitAt(p, 36, 18) || (p->targetX == 36 && p->targetY == 18))) {
        setUnitCell(p, 35, 18);
        g->setUnitAction(p, cGame::ACTION_IDLE);
        p->direction = 1;
    }
    cGame_Unit* a = g->activePlayer != nullptr ? run.unit(g->activePlayer->unit) : nullptr;
    if (a != nullptr) setUnitCell(a, 36, 18);
    g->enterZone(true);
    const cGame_Statics& s = cGameStatics();
    // With a screenCentreX of 120 this is isoOriginX + 858; with a screenCentreY of 160 the line
    // below gives 1378. Only x takes the map origin's offset.
    g->cameraX = g->isoOriginX - s.screenCentreX / 2 + kArrivalCameraX;
    g->cameraY = kArrivalCameraY - s.screenCentreY / 2;
    if (a != nullptr) {
        a->direction = 7;
        g->setUnitAction(a, cGame::ACTION_WALK);
    }
    run.end();
    return kDone;
}
