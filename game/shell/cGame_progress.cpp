// The progress record (story, both characters, play time, statistics),
// saving a game and continuing one.
#include <algorithm>

#include "game/render/IDefines.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "game/shell/SaveLayout.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"

using SaveLayout::BufferCursor;

namespace {

// Bytes before the item flags, and after them: 38 + 17 + 19.
constexpr int32_t kFixedProgressBytes = 74;
constexpr int32_t kCharacter1Block = 27;
constexpr int32_t kCharacterFields = 11;  // bytes 27-37
constexpr int32_t kAmmoSlots = 6;
constexpr int32_t kWeaponCount = 6;       // 0 none .. 5 lowered
constexpr int32_t kSaveBoxStyle = 0;
constexpr int32_t kSavedTitle = 298;
constexpr int32_t kSavedText = 299;
constexpr int32_t kNotSavedTitle = 291;
constexpr int32_t kNotSavedText = 293;

// A negative count counts as none.
int32_t itemCountOf(cGame_Players* p) { return p != nullptr ? std::max<int32_t>(p->itemCount, 0) : 0; }

// Where the count-dependent blocks start: A = 38 + k1, B = A + 17 + k2.
struct ProgressOffsets {
    int32_t a;
    int32_t b;
};

ProgressOffsets offsetsFor(int32_t k1, int32_t k2) {
    const int32_t a = kCharacter1Block + kCharacterFields + k1;
    return {a, a + 6 + kCharacterFields + k2};
}

bool progressFits(int32_t k1, int32_t k2) {
    return kFixedProgressBytes + k1 + k2 <= SaveLayout::kRecordSize;
}

void putCharacter(BufferCursor& out, cGame_Players* p) {
    SaveLayout::putUnit(out, p->unit);
    out.put(p->selectedItem);
    out.put(p->ownedItemCount);
    out.put(p->weapon);
    out.put(p->level);
    const int32_t k = itemCountOf(p);
    for (int32_t i = 0; i < k; ++i) {
        cGame_Item* item = Array::elementOr<cGame_Item>(p->items, i);
        out.putFlag(item != nullptr && item->owned);
    }
}

void putAmmo(BufferCursor& out, cGame_Players* p) {
    for (int32_t i = 0; i < kAmmoSlots; ++i) out.put(Array::loadByte(p->ammo, i));
}

bool playersReady(cGame_Players* p) {
    return !ObjectRuntime::isNullReported(p) && !ObjectRuntime::isNullReported(p->unit);
}

// A saved character block that the running game can take: its fixed unit
// type, a cell of the largest map, an action of its animation table, a
// weapon, and item numbers within its item list.
bool characterUsable(const int8_t* r, int32_t at, int32_t type, int32_t items) {
    const int32_t cellX = r[at + 1];
    const int32_t cellY = r[at + 2];
    const int32_t action = r[at + 4];
    const int32_t selected = r[at + 7];
    const int32_t owned = r[at + 8];
    const int32_t weapon = r[at + 9];
    return r[at] == type && cellX >= 0 && cellX < SaveLayout::kMaxMapColumns && cellY >= 0 &&
           cellY < SaveLayout::kMaxMapRows && action >= 0 &&
           action < SaveLayout::animationActionCount(type) && weapon >= 0 &&
           weapon < kWeaponCount && selected >= 0 && (selected < items || selected == 0) &&
           owned >= 0 && owned <= items;
}

// The record's first byte, the level the game goes on in.
bool savedLevelUsable(const int8_t* record) {
    return record[0] >= 0 && record[0] < SaveLayout::kLevelCount;
}

}  // namespace

// The progress record in the save buffer, checked before any of it is
// taken: a damaged record reads as no record.
bool cGame::progressRecordUsable() {
    if (saveBuffer == nullptr || saveBuffer->m_length < SaveLayout::kRecordSize) return false;
    const int32_t k1 = itemCountOf(player1);
    const int32_t k2 = itemCountOf(player2);
    if (!progressFits(k1, k2)) {
        logMessage("progress record: %d and %d items do not fit the record", k1, k2);
        return false;
    }
    const int8_t* r = saveBuffer->data();
    const ProgressOffsets at = offsetsFor(k1, k2);
    const bool usable = savedLevelUsable(r) && (r[26] == 1 || r[26] == 2) &&
                        characterUsable(r, kCharacter1Block, 0, k1) &&
                        characterUsable(r, at.a + kAmmoSlots, 1, k2);
    if (!usable) logMessage("progress record: damaged contents; taken as missing");
    return usable;
}

void cGame::saveGame() {
    cGameStatics().savedGameExists = 1;
    const int32_t options = saveOptions();
    const int32_t progress = saveProgress();
    if (options != 0 && progress != 0) {
        openConfirmBox(kSaveBoxStyle, kSavedTitle, kSavedText);
    } else {
        openConfirmBox(kSaveBoxStyle, kNotSavedTitle, kNotSavedText);
    }
}

int32_t cGame::saveProgress() {
    ScriptTrace::Call trace("saveProgress");
    if (ObjectRuntime::isNullReported(saveBuffer) || !playersReady(player1) ||
        !playersReady(player2)) {
        return 0;
    }
    const int32_t k1 = itemCountOf(player1);
    const int32_t k2 = itemCountOf(player2);
    if (!progressFits(k1, k2)) {
        logMessage("progress record: %d and %d items do not fit the record; not saved", k1, k2);
        return 0;
    }
    BufferCursor out(saveBuffer, 0);
    out.put(level);
    out.putFlag(storyFlag != 0);
    for (int32_t l = 0; l < SaveLayout::kLevelCount; ++l) {
        out.putFlag(Array::loadByte(levelVisited, l) != 0);
    }
    out.putFlag(progressFlag1);
    out.putFlag(progressFlag2);
    for (int32_t i = 0; i < 3; ++i) out.put(Array::loadByte(storyFlags, i));
    for (int32_t i = 0; i <= 5; ++i) out.putFlag(storyState[i] != 0);
    for (int32_t i = 6; i <= 10; ++i) out.put(storyState[i]);
    for (int32_t i = 12; i <= 15; ++i) out.put(storyState[i]);
    out.put(activeCharacter);
    putCharacter(out, player1);
    putAmmo(out, player1);
    putCharacter(out, player2);
    putAmmo(out, player2);
    out.put(storyState[11]);
    out.put(playHours);
    out.put(playMinutes);
    out.put(playMillis / 1000);
    out.seek(out.at() + 1);  // not written
    for (int32_t i = 0; i < 4; ++i) {
        const auto v = static_cast<uint32_t>(statistics[i]);
        out.put(static_cast<int32_t>(v >> 8));
        out.put(static_cast<int32_t>(v));
    }

    // The writes stop at the first that fails, so that the saved game's
    // level states never move on while its progress record stays old.
    if (!writeSaveRecord(ObjectRuntime::stringLiteral(LiteralId::kProgressStore), saveBuffer, 0,
                         kSaveBufferSize)) {
        return 0;
    }
    // The kept states of the levels left behind become the saved game's.
    for (int32_t l = 0; l < SaveLayout::kLevelCount; ++l) {
        if (l == level) continue;
        if (loadSaveRecord(SaveLayout::levelStoreName(true, l), saveBuffer, kSaveBufferSize) != 0 &&
            writeSaveBuffer(SaveLayout::levelStoreName(false, l), saveBuffer) == 0) {
            return 0;
        }
    }
    return saveLevelState(false) != 0 ? 1 : 0;
}

void cGame::setLoadKind(int32_t kind) {
    loadKind = kind;
    savedLevel = 0;
    if (kind != LOAD_CONTINUE) return;
    // Only the level is taken here, to choose the sprites the load reads:
    // the characters' checks need the unit animation table, which the load
    // reads later, and continueGame checks the whole record.
    if (loadSaveRecord(ObjectRuntime::stringLiteral(LiteralId::kProgressStore), saveBuffer,
                       kSaveBufferSize) != 0) {
        const int32_t saved = saveBuffer->data()[0];
        if (saved >= 0 && saved < SaveLayout::kLevelCount) savedLevel = saved;
    }
}

void cGame::restoreCharacter(int32_t at, cGame_Players* p, bool idle) {
    BufferCursor in(saveBuffer, at);
    const int32_t type = in.get();
    const int32_t x = in.get();
    const int32_t y = in.get();
    const int32_t direction = in.get();
    // The fixed slot's unit is the character's; when no slot is taken the
    // character keeps the unit it has.
    if (spawnUnit(type, x, y, direction) == nullptr) {
        logMessage("continue: no slot for the unit of type %d", type);
    }
    cGame_Unit* u = p->unit;
    setUnitAction(u, in.get());
    if (idle) setUnitAction(u, 0);
    u->queuedAction = static_cast<int8_t>(in.get());
    changeUnitHealth(u, in.get() - u->maxHp, false);
    in.seek(at + 7);
    p->selectedItem = static_cast<int8_t>(in.get());
    p->ownedItemCount = static_cast<int8_t>(in.get());
    p->weapon = static_cast<int8_t>(in.get());
    p->level = static_cast<int8_t>(in.get());
    const int32_t k = itemCountOf(p);
    for (int32_t i = 0; i < k; ++i) {
        const bool owned = in.get() != 0;
        if (cGame_Item* item = Array::elementOr<cGame_Item>(p->items, i)) item->owned = owned;
    }
    for (int32_t i = 0; i < kAmmoSlots; ++i) Array::storeByte(p->ammo, i, in.get());
}

int32_t cGame::continueGame() {
    cGame_Statics& s = cGameStatics();
    // The characters' blocks lie behind their item flags, whose counts are
    // known only once the game is entered: before that only the level is
    // checked, the whole record after.
    if (loadSaveRecord(ObjectRuntime::stringLiteral(LiteralId::kProgressStore), saveBuffer,
                       kSaveBufferSize) == 0 ||
        !playersReady(player1) || !playersReady(player2) || !savedLevelUsable(saveBuffer->data())) {
        newGame();
        return 0;
    }
    s.subState = SUBSTATE_PLAY;

    BufferCursor in(saveBuffer, 0);
    level = static_cast<int8_t>(in.get());
    storyFlag = in.get() != 0 ? 1 : 0;
    for (int32_t l = 0; l < SaveLayout::kLevelCount; ++l) {
        Array::storeByte(levelVisited, l, in.get() != 0 ? 1 : 0);
    }
    progressFlag1 = in.get() == 1;
    progressFlag2 = in.get() == 1;
    for (int32_t i = 0; i < 3; ++i) Array::storeByte(storyFlags, i, in.get());
    for (int32_t i = 0; i <= 5; ++i) storyState[i] = in.get() == 1 ? 1 : 0;
    for (int32_t i = 6; i <= 10; ++i) storyState[i] = static_cast<int8_t>(in.get());
    for (int32_t i = 12; i <= 15; ++i) storyState[i] = static_cast<int8_t>(in.get());

    stopMusic(false);

    setState(STATE_GAME, SUBSTATE_PLAY);
    applyPendingState();
    if (ObjectRuntime::pendingException() != nullptr) return 0;
    if (!progressRecordUsable()) {
        newGame();
        return 0;
    }

    // The characters must stand inside the level just entered.
    const int32_t k1 = itemCountOf(player1);
    const int32_t k2 = itemCountOf(player2);
    const ProgressOffsets at = offsetsFor(k1, k2);
    const int8_t* r = saveBuffer->data();
    const int32_t character2 = at.a + kAmmoSlots;
    if (r[kCharacter1Block + 1] >= mapWidth || r[kCharacter1Block + 2] >= mapHeight ||
        r[character2 + 1] >= mapWidth || r[character2 + 2] >= mapHeight) {
        logMessage("progress record: a character stands outside the %d x %d map; new game",
                   mapWidth, mapHeight);
        newGame();
        return 0;
    }

    activeCharacter = r[26];
    restoreCharacter(kCharacter1Block, player1, false);
    restoreCharacter(character2, player2, true);

    in.seek(at.b + kAmmoSlots);
    storyState[11] = static_cast<int8_t>(in.get());
    playHours = static_cast<int16_t>(in.get());
    playMinutes = static_cast<int16_t>(in.get());
    playMillis = (in.get() & 0xFF) * 1000;
    in.seek(in.at() + 1);
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t high = in.get();
        const int32_t low = in.get() & 0xFF;
        statistics[i] = high * 256 + low;
    }

    if (activeCharacter == 1) {
        activePlayer = player1;
        partnerPlayer = player2;
    } else {
        activePlayer = player2;
        partnerPlayer = player1;
    }
    if (partnerPlayer->level != activePlayer->level && partnerPlayer->unit != nullptr) {
        partnerPlayer->unit->active = false;
    }

    // The run's kept level states start from the saved game's.
    for (int32_t l = 0; l < SaveLayout::kLevelCount; ++l) {
        if (loadSaveRecord(SaveLayout::levelStoreName(false, l), saveBuffer, kSaveBufferSize) != 0) {
            writeSaveBuffer(SaveLayout::levelStoreName(true, l), saveBuffer);
        }
    }

    if (loadLevelState(false) == 0) {
        newGame();
        return 0;
    }
    resetEventRing();
    eventQueueState = 2;
    s.scriptPhase = SCRIPT_PHASE_IDLE;
    s.scriptId = 0;
    enterZone(false);
    moveCameraToUnit(activePlayer->unit, true);
    needsRedraw = true;
    return 1;
}
