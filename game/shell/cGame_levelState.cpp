// The kept state of a level: its units (slots 2-24), which game objects are
// on, which doodads are shown and which level events have fired.
#include <algorithm>

#include "game/shell/cGame.h"
#include "game/shell/SaveLayout.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"

using SaveLayout::BufferCursor;

namespace {

// Writes a level's changeable state into one save record and puts it back into a loaded level. The
// record holds no names or lengths: units take fixed blocks of 8 bytes, then each object's flag is
// followed by its doodads' flags, and the event flags come last. saveLevelState, loadLevelState
// and levelStateBytes must therefore walk the same counts in the same order, and a change to one
// needs the same change in the others. Loading copies and checks the record in saveBuffer before
// it touches the level.
constexpr int32_t kFirstStoredSlot = 2;
constexpr int32_t kUnitRecordBytes = 8;
constexpr int32_t kStoredUnitBytes = kUnitRecordBytes * (cGame::kUnitSlots - kFirstStoredSlot);
constexpr int32_t kUnitTypeCount = 12;
// A dead unit whose corpse timer has started running is not kept.
constexpr int32_t kCorpseTime = 2500;

int32_t lengthOf(Array* a) { return a != nullptr ? a->m_length : 0; }

// Clamped to the real array length, so a count of 5 over an array of 3 yields 3, and a null object
// or array yields 0.
int32_t doodadsOf(cGame_GameObject* o) {
    if (o == nullptr) return 0;
    return std::clamp<int32_t>(o->doodadCount, 0, lengthOf(o->doodads));
}

bool savedInPlay(cGame_Unit* u) {
    if (u == nullptr || !u->active) return false;
    return !(u->hp <= 0 && u->corpseTimer < kCorpseTime);
}

}  // namespace

int32_t cGame::levelObjectCount() {
    return std::clamp<int32_t>(gameObjectCount, 0, lengthOf(gameObjects));
}

int32_t cGame::levelEventCount() { return std::clamp<int32_t>(eventCount, 0, lengthOf(events)); }

// With slots 2 to 24 the units take 23 * 8 = 184 bytes. Two objects with 3 and 0 doodads and 4
// events bring it to 184 + 4 + 4 + 1 = 193.
int32_t cGame::levelStateBytes() {
    int32_t bytes = kStoredUnitBytes + levelEventCount();
    const int32_t objects = levelObjectCount();
    for (int32_t i = 0; i < objects; ++i) {
        bytes += 1 + doodadsOf(Array::elementOr<cGame_GameObject>(gameObjects, i));
    }
    return bytes;
}

// A level whose state does not fit the record is neither written nor read.
bool cGame::levelStateFits(const char* what) {
    const int32_t bytes = levelStateBytes();
    if (bytes <= SaveLayout::kRecordSize) return true;
    logMessage("level %d: its state needs %d bytes, more than the %d of a record; not %s", level,
               bytes, SaveLayout::kRecordSize, what);
    return false;
}

int32_t cGame::saveLevelState(bool temporary) {
    String* name = SaveLayout::levelStoreName(temporary, level);
    if (name == nullptr || ObjectRuntime::isNullReported(saveBuffer) || !levelStateFits("saved")) {
        return 0;
    }
    BufferCursor out(saveBuffer, 0);
    for (int32_t slot = kFirstStoredSlot; slot < kUnitSlots; ++slot) {
        cGame_Unit* u = Array::elementOr<cGame_Unit>(units, slot);
        out.putFlag(savedInPlay(u));
        if (u == nullptr) {
            // An empty slot still fills its 8 bytes, the flag and seven zeros, because the loader
            // finds records by fixed position.
            for (int32_t i = 1; i < kUnitRecordBytes; ++i) out.put(0);
            continue;
        }
        SaveLayout::putUnit(out, u);
    }
    const int32_t objects = levelObjectCount();
    for (int32_t i = 0; i < objects; ++i) {
        auto* o = Array::elementOr<cGame_GameObject>(gameObjects, i);
        out.putFlag(o != nullptr && o->isOn);
        const int32_t doodads = doodadsOf(o);
        for (int32_t d = 0; d < doodads; ++d) {
            auto* doodad = Array::elementOr<cGame_Doodad>(o->doodads, d);
            out.putFlag(doodad != nullptr && doodad->visible);
        }
    }
    const int32_t eventsInLevel = levelEventCount();
    for (int32_t i = 0; i < eventsInLevel; ++i) {
        auto* e = Array::elementOr<cGame_Event>(events, i);
        out.putFlag(e != nullptr && e->used);
    }
    // The whole buffer is written, however little of it the level used; the result is 1 for a
    // written record and 0 otherwise.
    return writeSaveRecord(name, saveBuffer, 0, kSaveBufferSize) ? 1 : 0;
}

// Every unit the record puts in play must be one the level can take: not a
// character, a known type, a cell of the loaded map, an action of the
// type's animation table.
bool cGame::levelStateUnitsUsable() {
    // Bytes are read as signed, so a stored x of 200 becomes -56 and fails the lower bound. The
    // caller must have checked saveBuffer for null.
    const int8_t* r = saveBuffer->data();
    for (int32_t at = 0; at < kStoredUnitBytes; at += kUnitRecordBytes) {
        if (r[at] == 0) continue;
        const int32_t type = r[at + 1];
        const int32_t x = r[at + 2];
        const int32_t y = r[at + 3];
        const int32_t action = r[at + 5];
        // The type is tested first, so that animationActionCount is asked only about types 2 to
        // 11.
        if (type < 2 || type >= kUnitTypeCount || x < 0 || x >= mapWidth || y < 0 ||
            y >= mapHeight || action < 0 || action >= SaveLayout::animationActionCount(type)) {
            logMessage("level %d: damaged unit record at byte %d; level state taken as missing",
                       level, at);
            return false;
        }
    }
    return true;
}

int32_t cGame::loadLevelState(bool temporary) {
    String* name = SaveLayout::levelStoreName(temporary, level);
    if (name == nullptr || ObjectRuntime::isNullReported(saveBuffer) || !levelStateFits("restored")) {
        return 0;
    }
    ByteArray* kept = readSaveRecord(name);
    // With no record yet, the level's present state becomes the first one.
    if (kept == nullptr) return saveLevelState(temporary);
    // A kept state that fails its checks is left out and left as it is: the
    // level keeps its file's state, and the record is written anew only
    // when the level is saved again.
    if (!SaveLayout::copyRecord(name, kept, saveBuffer) || !levelStateUnitsUsable()) {
        logMessage("level %d: its kept state is not taken", level);
        return 1;
    }
    BufferCursor in(saveBuffer, 0);
    for (int32_t at = 0; at < kStoredUnitBytes; at += kUnitRecordBytes) {
        // Needed because an unused or unplaced record is left partway through; without the seek
        // the next read would start inside it.
        in.seek(at);
        if (in.get() == 0) continue;
        const int32_t type = in.get();
        const int32_t x = in.get();
        const int32_t y = in.get();
        const int32_t direction = in.get();
        cGame_Unit* u = spawnUnit(type, x, y, direction);
        if (u == nullptr) {
            logMessage("level %d: no free slot for the kept unit of type %d; left out", level, type);
            continue;
        }
        setUnitAction(u, in.get());
        u->queuedAction = static_cast<int8_t>(in.get());
        // The kept health is applied as a difference from maxHp: 30 kept with a maxHp of 100
        // passes -70.
        changeUnitHealth(u, in.get() - u->maxHp, true);
        // These members are pointed at the newly spawned unit; of two kept units with the same
        // type, the later one stays.
        switch (type) {
            case 3: type3Unit = u; break;
            case 7: type7Unit = u; break;
            case 5: type5Unit = u; break;
            case 10: type10Unit = u; break;
            default: break;
        }
    }
    in.seek(kStoredUnitBytes);
    const int32_t objects = levelObjectCount();
    for (int32_t i = 0; i < objects; ++i) {
        auto* o = Array::elementOr<cGame_GameObject>(gameObjects, i);
        const bool on = in.get() != 0;
        // The saver wrote one flag and no doodads for a null object, so skipping after one byte
        // keeps the cursor in step.
        if (o == nullptr) continue;
        o->isOn = on;
        const int32_t doodads = doodadsOf(o);
        for (int32_t d = 0; d < doodads; ++d) {
            const bool visible = in.get() != 0;
            // The byte is consumed even if the doodad is null, or the flags after it would shift
            // by one.
            if (auto* doodad = Array::elementOr<cGame_Doodad>(o->doodads, d)) doodad->visible = visible;
        }
    }
    const int32_t eventsInLevel = levelEventCount();
    for (int32_t i = 0; i < eventsInLevel; ++i) {
        const bool used = in.get() != 0;
        if (auto* e = Array::elementOr<cGame_Event>(events, i)) e->used = used;
    }
    return 1;
}
