// Level events: the ring of twenty entries they wait in, what each kind
// does and when it counts as done, and the runner that hands the frame on
// to the level scripts.
#include <atomic>

#include "game/shell/cGame.h"
#include "game/scripts/ScriptTrace.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_ObjectEvent.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"
#include "runtime/StringBuffer.h"

namespace {

// The text of a kind-0 event is counted from its level's base.
int32_t sayTextBase(int32_t level) {
    constexpr int32_t bases[] = {316, 348, 355, 362};
    // Levels 0 to 3 have a base, for example 355 for level 2; any other level gives -1.
    return level >= 0 && level < 4 ? bases[level] : -1;
}

}  // namespace

// The old entries stay in the array. The state alone makes them unreachable, since equal indices
// read as an empty ring only together with QUEUE_EMPTY.
void cGame::resetEventRing() {
    eventReadIndex = 0;
    eventWriteIndex = 0;
    eventQueueState = QUEUE_EMPTY;
}

// Returns false when the event is null or the ring is full. The queue holds the record itself, so
// its owner must not refill it before it has been popped.
bool cGame::pushEvent(cGame_Event* event) {
    if (ObjectRuntime::isNullReported(event)) return false;
    // Equal indices on a busy ring mean all twenty entries are pending: one
    // more would overwrite the oldest and lose the queue's order.
    if (eventQueueState != QUEUE_EMPTY && eventReadIndex == eventWriteIndex) {
        static std::atomic<bool> once{false};
        world::logOnce(once,
                       "cGame::pushEvent: the event ring holds %d pending entries; an event of "
                       "kind %d is dropped",
                       kEventRingSize, event->kind);
        return false;
    }
    Array::storeReference(eventQueue, eventWriteIndex, event);
    // The index wraps within the ring: with twenty entries, slot 19 is followed by slot 0.
    eventWriteIndex = static_cast<int8_t>((eventWriteIndex + 1) % kEventRingSize);
    // Only an empty ring becomes ready. A waiting one stays waiting, so a new event cannot start
    // before the current one is done.
    if (eventQueueState == QUEUE_EMPTY) eventQueueState = QUEUE_READY;
    return true;
}

// Call only with an entry pending. After a removal, equal indices mean the ring is empty, whereas
// after a push they mean it is full; that is why the state is worked out again here.
void cGame::popEvent() {
    eventReadIndex = static_cast<int8_t>((eventReadIndex + 1) % kEventRingSize);
    eventQueueState = eventReadIndex == eventWriteIndex ? QUEUE_EMPTY : QUEUE_READY;
}

// Fills a ready-made record instead of allocating one. scriptEvents is indexed by the ring's write
// slot, so a record is not used again until the ring has come round to that slot.
void cGame::queueWaitScriptEvent(bool repeatable, int32_t scriptId, int32_t value) {
    auto* record = Array::elementOr<cGame_Event>(scriptEvents, eventWriteIndex);
    if (ObjectRuntime::isNullReported(record)) return;
    // The ring's full test comes first: the record of the write slot may
    // still be the waiting entry's then.
    if (eventQueueState != QUEUE_EMPTY && eventReadIndex == eventWriteIndex) {
        // Called for its log entry and its refusal only; the record keeps the contents it had.
        pushEvent(record);
        return;
    }
    record->kind = EVENT_START_SCRIPT;
    record->repeatable = repeatable;
    record->used = false;
    // Both parameters are stored in sixteen bits, so larger ids or values would be cut off.
    record->param1 = static_cast<int16_t>(scriptId);
    record->param2 = static_cast<int16_t>(value);
    pushEvent(record);
}

// Gives null for subjects 5 and 6, for unknown numbers and for a player or unit that does not
// exist; callers have to test the result. Subject 2 means whoever is controlled at the moment of
// the call.
cGame_Unit* cGame::eventSubjectUnit(int32_t subject) {
    switch (subject) {
        case 0:
            return player1 != nullptr ? player1->unit : nullptr;
        case 1:
            return player2 != nullptr ? player2->unit : nullptr;
        case 2:
            return activePlayer != nullptr ? activePlayer->unit : nullptr;
        case 3:
            return type3Unit;
        case 4:
            return type7Unit;
        case 7:
            return scriptUnit;
        default:
            return nullptr;
    }
}

// Judges from the game's state rather than from a flag in the event. Kinds that can put up a
// message box wait until the dialog sub-state is left; if no box is open they are done at once.
bool cGame::isEventComplete(cGame_Event* event) {
    const cGame_Statics& s = cGameStatics();
    switch (event->kind) {
        case EVENT_SAY:
        case EVENT_GIVE_ITEM:
        case EVENT_TAKE_ITEM:
        case EVENT_CHANGE_HEALTH:
        case EVENT_OBJECT_OFF:
        case EVENT_OBJECT_ON:
        case EVENT_DOODAD_OFF:
        case EVENT_DOODAD_ON:
            return s.subState != SUBSTATE_DIALOG;
        case EVENT_START_SCRIPT:
            // runEvent moves the phase to setup, so the entry stays in the ring until the script
            // has brought the phase back to idle.
            return s.scriptPhase == SCRIPT_PHASE_IDLE;
        case EVENT_MOVE_UNIT: {
            // A subject without a unit has nobody to wait for.
            cGame_Unit* unit = eventSubjectUnit(event->subject);
            return unit == nullptr || (unit->targetX == -1 && unit->targetY == -1);
        }
        default:
            return true;
    }
}

// Removes the entry at the read index once it is complete. Nothing happens unless the ring is
// waiting, so an entry that has not run cannot be popped here; with cheat 3 on, the running entry
// stays in place.
void cGame::updateEventQueue() {
    if (isCheatEnabled(3) || eventQueueState != QUEUE_WAITING) return;
    auto* event = Array::elementOr<cGame_Event>(eventQueue, eventReadIndex);
    if (ObjectRuntime::isNullReported(event)) return;
    if (isEventComplete(event)) popEvent();
}

// Starts the event's effect and returns without waiting; isEventComplete decides afterwards when
// the next entry may follow.
void cGame::runEvent(cGame_Event* event) {
    cGame_Statics& s = cGameStatics();
    const int32_t p1 = event->param1;
    const int32_t p2 = event->param2;
    cGame_Unit* controlled = activePlayer != nullptr ? activePlayer->unit : nullptr;
    switch (event->kind) {
        case EVENT_SAY: {
            // Character 1 reads p1 unless it is -1; otherwise, and with no controlled unit, p2
            // counts. The index is divided by 5 before the base is added: 10 on level 1 gives text
            // 348 + 2 = 350.
            const int32_t index =
                p1 != -1 && controlled != nullptr && controlled->type == TYPE_CHARACTER_1 ? p1 : p2;
            openMessageBox(0, event->subject, getText(sayTextBase(level) + index / 5), 0);
            break;
        }
        case EVENT_GIVE_ITEM: {
            const int32_t item = static_cast<int8_t>(p1);
            auto* entry = Array::elementOr<cGame_Item>(
                activePlayer != nullptr ? activePlayer->items : nullptr, item);
            // Items 2 to 5 that the player already owns add ammunition and get a message built
            // here. A first find, another item or a missing buffer goes to announceItem.
            if (item >= 2 && item <= 5 && entry != nullptr && entry->owned &&
                messageBuffer != nullptr) {
                addAmmunition(item);
                // The buffer is shared and may still hold an earlier message, so it is emptied
                // before the new one is put together.
                messageBuffer->setLength(0);
                messageBuffer->append(getText(27));
                messageBuffer->append(' ');
                messageBuffer->append(getText(entry->nameTextId));
                messageBuffer->append('.');
                openMessageBox(2, item, messageBuffer->toString(), 0);
            } else {
                announceItem(p1, activeCharacter);
            }
            break;
        }
        case EVENT_TAKE_ITEM:
            removeInventoryItem(static_cast<int8_t>(p1), activeCharacter);
            break;
        case EVENT_CHANGE_HEALTH:
            changeUnitHealth(controlled, p1, true);
            break;
        case EVENT_OBJECT_OFF:
            setGameObjectOff(p1);
            break;
        case EVENT_OBJECT_ON:
            setGameObjectOn(p1);
            break;
        case EVENT_DOODAD_OFF:
            setDoodadOff(p1, p2);
            break;
        case EVENT_DOODAD_ON:
            setDoodadOn(p1, p2);
            break;
        case EVENT_START_SCRIPT:
            // Only the request is recorded here; runEventCommands calls dispatchScripts once its
            // loop has ended.
            s.scriptPhase = SCRIPT_PHASE_SETUP;
            s.scriptId = static_cast<int16_t>(p1);
            break;
        case EVENT_MOVE_UNIT: {
            const int32_t subject = event->subject;
            // Left before the lookup, which has no unit for these two subjects and would otherwise
            // lead to the log entry below.
            if (subject == 5 || subject == 6) break;
            cGame_Unit* unit = eventSubjectUnit(subject);
            if (unit != nullptr) {
                moveUnitTo(unit, p1, p2);
            } else if (subject >= 0 && subject <= 7) {
                static std::atomic<bool> once{false};
                world::logOnce(once,
                               "cGame::runEvent: a move event names subject %d, which has no unit; "
                               "it is done at once",
                               subject);
            }
            break;
        }
        case EVENT_SWAP_OBJECTS:
            setGameObjectOn(p1);
            setGameObjectOff(p2);
            break;
        default:
            break;
    }
}

// A script's start entry stays in the ring until the script is idle again, which keeps the ring
// from being empty and so lets dispatchScripts be reached on each frame of the script.
void cGame::runEventCommands() {
    if (cGameStatics().overlayMenuOpen || eventQueueState == QUEUE_EMPTY) return;
    // Last frame's entry is tested first, so that its successor can run in this same frame.
    updateEventQueue();
    while (eventQueueState == QUEUE_READY) {
        auto* event = Array::elementOr<cGame_Event>(eventQueue, eventReadIndex);
        // Set before the event runs because updateEventQueue pops only from a waiting ring; left
        // at ready, the loop would run the same entry again.
        eventQueueState = QUEUE_WAITING;
        if (ObjectRuntime::isNullReported(event)) return;
        // The record itself is changed to name the controlled unit's type, so switching characters
        // during the wait does not change whom the event is about.
        if (event->subject == 2) {
            cGame_Unit* controlled = activePlayer != nullptr ? activePlayer->unit : nullptr;
            if (controlled != nullptr) event->subject = controlled->type;
        }
        runEvent(event);
        // A move of subject 5 or 6 is done on the next frame's test.
        if (event->kind == EVENT_MOVE_UNIT && (event->subject == 5 || event->subject == 6)) break;
        // Events that finish at once are popped here and the loop goes on to the next; one that
        // needs time leaves the ring waiting and ends the loop.
        updateEventQueue();
    }
    dispatchScripts();
}

// Goes through the event list of inventory entry 0, picks the links whose key is the object and
// marks the events they point to. Script starts and events that are not repeatable are left alone.
void cGame::markObjectEventsUsed(int32_t object) {
    ScriptTrace::Call trace("markObjectEventsUsed", object);
    auto* bareHands =
        Array::elementOr<cGame_Item>(activePlayer != nullptr ? activePlayer->items : nullptr, 0);
    if (bareHands == nullptr) return;
    for (int32_t k = 0; k < bareHands->eventCount; ++k) {
        auto* entry = Array::elementOr<cGame_ObjectEvent>(bareHands->events, k);
        if (entry == nullptr || entry->key != object) continue;
        auto* event = Array::elementOr<cGame_Event>(events, entry->eventIndex);
        if (event == nullptr || event->used || event->kind == EVENT_START_SCRIPT ||
            !event->repeatable)
            continue;
        event->used = true;
    }
}
