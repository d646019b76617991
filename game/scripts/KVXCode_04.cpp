/*
 * Picks the script method for the current script id and supplies helpers that the scripts' steps
 * share. runScript reads the id from the shared statics, builds one Run on the class's game and
 * passes it to the script, which does one call's worth of work and returns a result. The helpers
 * look up units through that Run and move the step and its clock on together. The game pointer
 * lives in the class statics and must be set before a script runs, because the object helpers use
 * it directly.
 */
#include "game/scripts/KVXCode_04.h"

#include <atomic>

#include "game/scripts/KVXCode_Statics.h"
#include "game/scripts/ScriptSteps.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/PendingException.h"

cGame* KVXCode_04::game() { return static_cast<cGame*>(KVXCodeStatics().KVXCode_04_game); }
void KVXCode_04::setGame(cGame* game) { KVXCodeStatics().KVXCode_04_game = game; }

void KVXCode_04::advanceScript(bool end) { ScriptSteps::advanceScriptCopy(game(), end); }

void KVXCode_04::moveObjectColumn(int32_t x, int32_t y) {
    ScriptTrace::Call trace("moveObjectColumn", x, y);
    cGame* g = game();
    // Each move sets both the cell and the on or off state, so objects past the limit come back
    // when the column rises. With y = 39 the objects 190 to 196 lie on rows 40 to 46 and are on,
    // while 197 to 204 are off.
    auto place = [g](int32_t object, int32_t cx, int32_t row, int32_t limit) {
        g->setGameObjectCell(object, cx, row);
        if (row <= limit) {
            g->setGameObjectOn(object);
        } else {
            g->setGameObjectOff(object);
        }
    };
    constexpr int32_t kRightLimit = 46;
    constexpr int32_t kLeftLimit = 44;
    place(222, x + 3, y, kRightLimit);
    for (int32_t k = 0; k < 15; ++k) place(190 + k, x + 3, y + 1 + k, kRightLimit);
    place(223, x, y - 2, kLeftLimit);
    place(205, x, y - 1, kLeftLimit);
    for (int32_t k = 0; k < 14; ++k) place(206 + k, x, y + k, kLeftLimit);
    // This one stands in the left column but takes the right limit: with y = 29 it is on row 45
    // and still on.
    place(226, x, y + 16, kRightLimit);
}

// One case per script id, each calling the script's method (script<id>,
// in the file of its stretch named in the header).
int32_t KVXCode_04::runScript() {
    const ScriptSteps::Run run(game(), true);
    switch (cGameStatics().scriptId) {
        case 530: return script530(run);
        case 640: return script640(run);
        case 650: return script650(run);
        case 670: return script670(run);
        case 680: return scriptHalfPuzzle(run, 1, 39);
        case 690: return scriptHalfPuzzle(run, 2, 40);
        case 700: return script700(run);
        case 710: return script710(run);
        case 720: return script720(run);
        case 730: return script730(run);
        case 731: return script731(run);
        case 732: return script732(run);
        case 750: return script750(run);
        case 760: return script760(run);
        case 770: return script770(run);
        case 780: return script780(run);
        case 840: return script840(run);
        case 850: return script850(run);
        case 860: return script860(run);
        case 870: return script870(run);
        default: return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
    }
}

cGame_Unit* KVXCode_04::unitOf(const Run& run, cGame_Players* player) {
    if (ObjectRuntime::isNullReported(player)) return nullptr;
    return run.unit(player->unit);
}
cGame_Unit* KVXCode_04::activeUnit(const Run& run) { return unitOf(run, run.game()->activePlayer); }
cGame_Unit* KVXCode_04::partnerUnit(const Run& run) { return unitOf(run, run.game()->partnerPlayer); }

// Restarting the clock here lets the next step time its pause from the closing of the box.
void KVXCode_04::defaultStep(const Run& run) {
    if (!run.closed()) return;
    run.timeNow();
    run.step() += 1;
}

void KVXCode_04::liftStep(const Run& run, int32_t wait, int32_t row) {
    if (!run.after(wait)) return;
    // The left column is at 35, so the right one is at 38, where the lift's doors and passengers
    // are.
    moveObjectColumn(35, row);
    run.step() += 1;
    run.timeNow();
}

bool KVXCode_04::standsOn(const Run& run, cGame_Unit* unit, int32_t x, int32_t y) {
    cGame_Unit* u = run.unit(unit);
    // Counting an absent unit as arrived keeps a script from waiting for it forever.
    if (u == nullptr || ScriptSteps::isUnitAt(u, x, y)) return true;
    return run.stoppedAt(u, x, y);
}

bool KVXCode_04::ownsItem(cGame_Players* player, int32_t item) {
    auto* entry = player != nullptr ? Array::elementOr<cGame_Item>(player->items, item) : nullptr;
    return entry != nullptr && entry->owned;
}

void KVXCode_04::setItemOwned(cGame_Players* player, int32_t item, bool owned) {
    auto* entry = player != nullptr ? Array::elementOr<cGame_Item>(player->items, item) : nullptr;
    // Setting a flag to the value it already has must not move the count.
    if (entry == nullptr || entry->owned == owned) return;
    entry->owned = owned;
    // The item screens page by the count and the save checks it against the flags.
    player->ownedItemCount = static_cast<int8_t>(player->ownedItemCount + (owned ? 1 : -1));
}

bool KVXCode_04::isObjectOn(int32_t object) {
    cGame* g = game();
    auto* o = object < g->gameObjectCount
                  ? Array::elementOr<cGame_GameObject>(g->gameObjects, object)
                  : nullptr;
    if (o == nullptr) {
        static std::atomic<bool> once{false};
        // The exchange lets just one call log, however many objects are absent.
        if (!once.exchange(true)) logMessage("KVXCode_04: game object %d is not in the level", object);
        return false;
    }
    return o->isOn;
}
