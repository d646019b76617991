// Levels: entering one at once or in the five steps of the level load, the
// release of the level left, the level's extra sprites and the map layers
// read again.
#include <atomic>
#include <initializer_list>

#include "game/render/ASprite.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/ByteArrayReader.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/lang/java_lang_System.h"

namespace {

// On level 0 with the story flag set, the wall piece at this object's cell
// is taken out of the second layer.
constexpr int32_t kOpenedWallObject = 545;
constexpr int32_t kLevelFileEntry = 0;

// Also guards the four-element tables indexed by level, so a new level needs both this range and
// those tables extended.
bool isLevelNumber(int32_t l) {
    return l >= 0 && l <= 3;
}

// A level's extra sprites: entries of one package, each into the element
// of the package's bank with its own number.
struct SpritePackage {
    int32_t literal;
    std::initializer_list<int32_t> entries;
};

// Returns the static field itself, not a copy. Offsets 1, 2 and 5 have their own cases and every
// other offset lands on bank F, so a package for a new bank needs a case here.
Object*& bankOf(int32_t literal) {
    cGame_Statics& s = cGameStatics();
    switch (literal - LiteralId::kFirstWorldPackage) {
        case 1:
            return s.spriteBankA;
        case 2:
            return s.spriteBankB;
        case 5:
            return s.spriteBankE;
        default:
            return s.spriteBankF;
    }
}

constexpr int32_t kBankA = LiteralId::kFirstWorldPackage + 1;
constexpr int32_t kBankB = LiteralId::kFirstWorldPackage + 2;
constexpr int32_t kBankE = LiteralId::kFirstWorldPackage + 5;
constexpr int32_t kBankF = LiteralId::kFirstWorldPackage + 6;

// Level 3 has an empty row and a number out of range gives an empty list, so callers can loop over
// the result without a check of their own.
std::initializer_list<SpritePackage> levelSprites(int32_t l) {
    static const std::initializer_list<SpritePackage> rows[4] = {
        {{kBankF, {0, 2}}},
        {{kBankA, {7, 8, 10}}, {kBankF, {1, 3}}},
        {{kBankA, {7, 9, 6}}, {kBankB, {10}}, {kBankE, {4}}},
        {},
    };
    return isLevelNumber(l) ? rows[l] : std::initializer_list<SpritePackage>{};
}

}  // namespace

// A missing array or a number outside it counts as not visited.
bool cGame::isLevelVisited(int32_t l) {
    return levelVisited != nullptr && l >= 0 && l < levelVisited->m_length &&
           levelVisited->data()[l];
}

// Enters a level in one call. The order matters: the old level is saved before its data is
// dropped, and the new objects must exist before the fixups and the story progress change them.
void cGame::enterLevel(int32_t newLevel, bool keepState) {
    if (!isLevelNumber(newLevel)) {
        refuseLoad(newLevel, "no such level");
        return;
    }
    // Runs while level still holds the number of the level being left and its arrays are still in
    // place.
    if (keepState) saveLevelState(true);
    clearLevelData();
    level = static_cast<int8_t>(newLevel);
    // A refused level stays pending for the caller.
    if (!loadLevelData()) return;
    // Read before the flag is set below; read afterwards, a first visit would look like a return
    // and no enemies would be spawned.
    const bool visited = isLevelVisited(level);
    if (!visited) spawnLevelEnemies();
    // A return to a level without keepState neither spawns enemies nor reads a saved state.
    if (keepState && visited) loadLevelState(true);
    if (levelVisited != nullptr) levelVisited->data()[level] = true;
    applyLevelEntryFixups();
    // The request is used up here, so one pending entry leads to one enterZone call.
    if (zoneEntryPending != 0) {
        enterZone(true);
        zoneEntryPending = 0;
    }
    // Comes after the saved state is read, so the switches that follow from the story have the
    // last word on the objects they name.
    applyLevelProgress();
    moveCameraToUnit(activePlayer != nullptr ? activePlayer->unit : nullptr, true);
}

// Shared by enterLevel and loadLevelStep. It needs level, the objects and the wall layers of the
// new level to be in place.
void cGame::applyLevelEntryFixups() {
    cGame_Statics& s = cGameStatics();
    if (level == 0 && storyFlag != 0) {
        auto* object = kOpenedWallObject < gameObjectCount
                           ? Array::elementOr<cGame_GameObject>(gameObjects, kOpenedWallObject)
                           : nullptr;
        if (object != nullptr) {
            // The value -1 means no wall piece, the same value isInnerWall tests for.
            world::setCellShort(wallLayerB, object->cellX, object->cellY, -1);
        } else {
            static std::atomic<bool> once{false};
            world::logOnce(once, "cGame::enterLevel: level 0 has no game object %d; its wall stays",
                           kOpenedWallObject);
        }
    }
    if (activePlayer != nullptr) activePlayer->level = level;
    if (partnerPlayer != nullptr && partnerPlayer->unit != nullptr) {
        // The partner's unit takes part only when the partner is on this same level.
        partnerPlayer->unit->active = partnerPlayer->level == level;
    }
    // Events and a script phase left from the previous level must not carry on in the new one.
    resetEventRing();
    s.scriptPhase = SCRIPT_PHASE_IDLE;
    s.scriptId = 0;
}

// Runs one step per call and advances loadStep at the end. A step that returns early leaves
// loadStep as it was, so the next call tries the same step again. Past step 4 a call only raises
// the counter.
void cGame::loadLevelStep() {
    switch (loadStep) {
        case 0:
            if (!isLevelNumber(nextLevel)) {
                refuseLoad(nextLevel, "no such level");
                return;
            }
            // Saving has to precede clearLevelData, which drops the arrays of the level being
            // left.
            if (saveLevelOnLeave) saveLevelState(true);
            clearLevelData();
            releaseLevelSprites();
            level = static_cast<int8_t>(nextLevel);
            break;
        case 1:
            // On failure loadStep stays at 1, and the sprite and enemy steps don't run on a level
            // without data.
            if (!loadLevelData()) return;
            break;
        case 2:
            loadLevelSprites();
            break;
        case 3:
            // Relies on the visited flag staying unset until step 4.
            if (!isLevelVisited(level)) spawnLevelEnemies();
            break;
        case 4:
            // A first visit has nothing kept to read back.
            saveLevelOnLeave = saveLevelOnLeave && isLevelVisited(level);
            // On a first visit the flag has just been cleared, so the enemies spawned in step 3
            // stay. That test must come before the level is marked as visited on the next line.
            if (saveLevelOnLeave) loadLevelState(true);
            if (levelVisited != nullptr && isLevelNumber(level)) levelVisited->data()[level] = true;
            applyLevelEntryFixups();
            enterZone(true);
            applyLevelProgress();
            // Built after the fixups and story progress, since switching objects makes an earlier
            // collision grid out of date.
            buildCollisionGrid();
            moveCameraToUnit(activePlayer != nullptr ? activePlayer->unit : nullptr, true);
            break;
        default:
            break;
    }
    loadStep += 1;
}

// Drops the references to the level's data. Unit slots 0 and 1 are not touched; all later slots
// are made inactive.
void cGame::clearLevelData() {
    for (int32_t slot = 2; slot < kUnitSlots; ++slot) {
        if (auto* unit = Array::elementOr<cGame_Unit>(units, slot)) unit->active = false;
    }
    for (cGame_Players* player : {player1, player2}) {
        if (player == nullptr || player->items == nullptr) continue;
        for (int32_t i = 0; i < player->items->m_length; ++i) {
            if (auto* item = Array::elementOr<cGame_Item>(player->items, i)) {
                // The items stay with their players across levels; only their event list and its
                // count are cleared, and the two must go together.
                item->events = nullptr;
                item->eventCount = 0;
            }
        }
    }
    floorLayer = nullptr;
    wallLayerA = nullptr;
    wallLayerB = nullptr;
    zoneMap = nullptr;
    gameObjects = nullptr;
    objectDrawOrder = nullptr;
    zones = nullptr;
    events = nullptr;
    levelTailBytes = nullptr;
}

// Walks the sprite lists of all four levels, so it works whatever level is current. Bank entries
// that no list names stay loaded.
void cGame::releaseLevelSprites() {
    for (int32_t l = 0; l < 4; ++l) {
        for (const SpritePackage& package : levelSprites(l)) {
            auto* bank = static_cast<Array*>(bankOf(package.literal));
            for (int32_t entry : package.entries) {
                if (bank != nullptr && entry < bank->m_length)
                    Array::storeReference(bank, entry, nullptr);
            }
        }
    }
    // Asked for after the references are cleared, so the released sprites can be collected before
    // new ones are loaded.
    java_lang_System::gc();
}

// Uses the current level, so level must already hold the new number. Each package is opened, read
// entry by entry and closed before the next one.
void cGame::loadLevelSprites() {
    cGame_Statics& s = cGameStatics();
    for (const SpritePackage& package : levelSprites(level)) {
        String* name = ObjectRuntime::stringLiteral(package.literal);
        s.packageMode = 1;
        openPackage(name, nullptr, 0);
        for (int32_t entry : package.entries) {
            // The caching rules look at the package being loaded.
            spritePackageName = name;
            ASprite* sprite = loadSprite(entry, shouldCacheSpriteImages(entry), true);
            auto* bank = static_cast<Array*>(bankOf(package.literal));
            // The sprite's index in the bank is its entry number in the package: entry 7 goes to
            // element 7. A missing or shorter bank leaves the sprite unstored.
            if (bank != nullptr && entry < bank->m_length)
                Array::storeReference(bank, entry, sprite);
        }
        closePackage();
    }
}

// Reads the four layers from the level's file into the existing arrays. On any failed check the
// layers stay as they were.
void cGame::reloadMapLayers() {
    ScriptTrace::Call trace("reloadMapLayers");
    if (!isLevelNumber(level)) return;
    String* name = ObjectRuntime::stringLiteral(LiteralId::kLevelPackages[level]);
    ByteArray* data = readPackageEntryFrom(name, kLevelFileEntry);
    if (data == nullptr) return;
    // Nothing is overwritten unless all four layers of the current size are there.
    const int32_t needed = 2 + 6 * mapWidth * mapHeight;
    if (data->m_length < needed || floorLayer == nullptr || wallLayerA == nullptr ||
        wallLayerB == nullptr || zoneMap == nullptr) {
        static std::atomic<bool> once{false};
        world::logOnce(
            once, "cGame::reloadMapLayers: level %d's file has %d bytes, %d needed; layers kept",
            level, data->m_length, needed);
        return;
    }
    auto* reader = ObjectRuntime::make<ByteArrayReader>(data);
    if (reader == nullptr) return;
    // Skips the two leading bytes counted in the size above; the layers start right after them.
    reader->position = 2;
    // Layer B is passed before layer A here. Swapping the two would put each wall set on the wrong
    // side of its cells.
    readMapLayers(reader, mapWidth, mapHeight, floorLayer, wallLayerB, wallLayerA, zoneMap);
}
