// Entering a level at once and in the five steps of the level load: what is
// kept and restored around a level change, what is released and loaded, and
// the fix-ups both ways share.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "tests/support/LevelWorld.h"
#include "tests/support/RuntimeChecks.h"

namespace {

// Drives the game through real level changes and compares the world before and after, both when a
// level is entered at once and when it is loaded one step per frame. Tests change live state by
// hand, start a load through the character switch or a level request, run frames until play
// resumes, and then read either the live objects or the record kept for the level that was left.
// That record can only be read with the shape of its own level. The tests share the game object,
// the statics and a clock that has to be moved by hand before a switch.
class LevelEntry : public LevelWorld {
protected:
    cGame_Statics& statics() { return cGameStatics(); }
    // The character switch the pause menu's item makes, a second after the last.
    void switchByMenu() {
        // The start zone's hostiles raised the weapon: back to free play,
        // standing, where the menu offers the switch.
        statics().subState = cGame::SUBSTATE_PLAY;
        game->setUnitAction(game->activePlayer->unit, cGame::ACTION_IDLE);
        // The switch is called directly, with no frame in between to refresh the game's time, so
        // the advanced clock is copied into currentTime by hand before toggleCharacter runs.
        m_clock->advance(1500);
        game->currentTime = m_clock->now();
        game->toggleCharacter();
    }
};

// The 546 objects have indices 0 to 545, so the last one is the object that the entry fix-ups look
// for.
TEST_F(LevelEntry, ANewGameEntersLevelZeroWhole) {
    EXPECT_EQ(game->level, 0);
    EXPECT_EQ(game->gameObjectCount, 546);
    EXPECT_TRUE(game->isLevelVisited(0));
    EXPECT_FALSE(game->isLevelVisited(1));
    EXPECT_EQ(game->zoneEntryPending, 0);
    EXPECT_EQ(statics().scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_EQ(statics().scriptId, 0);
    EXPECT_GT(activeEnemies(), 0);
    EXPECT_TRUE(game->partnerPlayer->unit->active);
    EXPECT_EQ(game->cameraUnit, game->activePlayer->unit);
    // The file's wall piece stays while the story flag is clear.
    EXPECT_EQ(cell(game->wallLayerB, kWallCellX, kWallCellY), kWallPiece);
}

// With the story flag at 0 the wall piece stays; with 1 its cell becomes -1, which means no piece.
// The partner's unit is in play on level 0 while its own level is 0, and is taken out in the third
// case, where its level is 1.
TEST_F(LevelEntry, TheEntryFixUps) {
    struct Case {
        int storyFlag;
        int partnerLevel;
        int wall;
        bool partnerActive;
    };
    for (const Case& c :
         {Case{0, 0, kWallPiece, true}, Case{1, 0, -1, true}, Case{1, 1, -1, false}}) {
        game->storyFlag = static_cast<int8_t>(c.storyFlag);
        game->partnerPlayer->level = static_cast<int8_t>(c.partnerLevel);
        // Script and queue are filled with leftovers first. A fresh game already has the script
        // idle, so without this the checks below would pass even if entering a level reset
        // nothing.
        statics().scriptPhase = cGame::SCRIPT_PHASE_RUNNING;
        statics().scriptId = 44;
        game->eventQueueState = cGame::QUEUE_READY;
        game->eventReadIndex = 3;
        game->eventWriteIndex = 5;
        logOf([&] { game->enterLevel(0, true); });
        // A failed entry leaves a pending exception rather than a C++ one, so it has to be asked
        // for. The test stops here because the remaining checks would read a half-entered level.
        ASSERT_EQ(ObjectRuntime::pendingException(), nullptr);
        EXPECT_EQ(cell(game->wallLayerB, kWallCellX, kWallCellY), c.wall) << c.storyFlag;
        EXPECT_EQ(game->partnerPlayer->unit->active, c.partnerActive) << c.partnerLevel;
        EXPECT_EQ(statics().scriptPhase, cGame::SCRIPT_PHASE_IDLE);
        EXPECT_EQ(statics().scriptId, 0);
        EXPECT_EQ(game->eventQueueState, cGame::QUEUE_EMPTY);
        EXPECT_EQ(game->eventReadIndex, 0);
        EXPECT_EQ(game->eventWriteIndex, 0);
    }

    // A level without object 545: nothing is taken out, said once.
    game->storyFlag = 1;
    // Lowering the count to 500 puts index 545 out of range while the story flag still asks for
    // the fix-up. Two calls follow so that a message repeated per call would show up as 2.
    game->gameObjectCount = 500;
    std::string log = logOf([&] {
        game->applyLevelEntryFixups();
        game->applyLevelEntryFixups();
    });
    EXPECT_EQ(occurrences(log, "no game object 545"), 1u) << log;
}

TEST_F(LevelEntry, ARoundTripByCharacterSwitchKeepsTheLevelLeft) {
    // Character 2 waits on level 1.
    game->player2->level = 1;
    game->player2->unit->cellX = 20;
    game->player2->unit->cellY = 20;
    // The partner's level was changed by hand, so the fix-ups run again to bring its unit in line.
    // The enemies are counted after that, as the baseline for both later comparisons.
    game->applyLevelEntryFixups();
    const int enemiesZero = activeEnemies();
    // Changes made while playing level 0.
    object(10)->isOn = false;
    Array::elementOr<cGame_Doodad>(object(10)->doodads, 1)->visible = false;
    Array::elementOr<cGame_Event>(game->events, 2)->used = true;
    cGame_Unit* first = nullptr;
    // The search begins at slot 2, and the unit it finds has to be one that activeEnemies counts,
    // since the expected number from here on is enemiesZero - 1.
    for (int slot = 2; first == nullptr && slot < cGame::kUnitSlots; ++slot)
        if (unit(slot)->active) first = unit(slot);
    ASSERT_NE(first, nullptr);
    first->active = false;

    switchByMenu();
    EXPECT_EQ(statics().currentState, cGame::STATE_LOAD_LEVEL);
    EXPECT_TRUE(game->areaMoveFlag);
    EXPECT_EQ(game->suppressOverlay, 2);
    // Five frames are the five steps of the load; a different number would mean that a step was
    // skipped, repeated or merged with another.
    EXPECT_EQ(framesUntilPlay(), 5);
    EXPECT_EQ(game->level, 1);
    EXPECT_EQ(game->activeCharacter, 2);
    EXPECT_FALSE(game->player1->unit->active);
    const int enemiesOne = activeEnemies();
    EXPECT_GT(enemiesOne, 0);

    // What level 0's record keeps, read with the record layout.
    auto kept = keptState(0, shapeOfLevel(0));
    // The record is dereferenced below, so the test must end here if level 0 kept nothing.
    ASSERT_TRUE(kept.has_value());
    int keptUnits = 0;
    for (const auto& u : kept->units) keptUnits += u.inPlay ? 1 : 0;
    EXPECT_EQ(keptUnits, enemiesZero - 1);
    // Object 10 was switched off above and object 11 was left alone, so the pair shows that the
    // flags are stored per object and not shifted by one.
    EXPECT_FALSE(kept->objectOn[10]);
    EXPECT_TRUE(kept->objectOn[11]);
    EXPECT_EQ(kept->doodadVisible[10], (std::vector<bool>{true, false}));
    // Comparing whole vectors checks the lengths too: level 0 has three events, of which just
    // index 2 was marked as used.
    EXPECT_EQ(kept->eventUsed, (std::vector<bool>{false, false, true}));

    // Going back leaves level 1, which writes its record, and enters level 0 from the record
    // written by the first switch. A fresh spawn would bring the removed enemy back and give
    // enemiesZero.
    switchByMenu();
    EXPECT_EQ(framesUntilPlay(), 5);
    EXPECT_EQ(game->level, 0);
    EXPECT_EQ(activeEnemies(), enemiesZero - 1);  // restored, not spawned again
    EXPECT_FALSE(object(10)->isOn);
    EXPECT_FALSE(Array::elementOr<cGame_Doodad>(object(10)->doodads, 1)->visible);
    EXPECT_TRUE(Array::elementOr<cGame_Event>(game->events, 2)->used);
    EXPECT_TRUE(keptState(1, shapeOfLevel(1)).has_value());

    // The third switch proves the other direction: level 1 is now restored from its own record and
    // must have the number of enemies it had on the first visit.
    switchByMenu();
    EXPECT_EQ(framesUntilPlay(), 5);
    EXPECT_EQ(activeEnemies(), enemiesOne);
}

TEST_F(LevelEntry, AFirstVisitReadsNothingKept) {
    game->nextLevel = 1;
    game->saveLevelOnLeave = true;
    logOf([&] { game->requestLevelChange(1, true); });
    EXPECT_EQ(framesUntilPlay(), 5);
    // The load uses up the request to save. Were the flag still set, it would carry over into the
    // next level change.
    EXPECT_FALSE(game->saveLevelOnLeave);
    EXPECT_TRUE(keptState(0, shapeOfLevel(0)).has_value());
    // Nothing was read, so nothing was written in its place either.
    EXPECT_FALSE(keptState(1, shapeOfLevel(1)).has_value());
}

TEST_F(LevelEntry, ALevelOutsideTheFourIsRefusedBeforeAnythingIsReleased) {
    // The array's address is remembered, not its contents, so a release followed by a reload of
    // the same level would be noticed as well.
    ObjectArray* objects = game->gameObjects;
    const int enemies = activeEnemies();
    // Valid levels are 0 to 3, so 4 and -1 are the nearest values outside on either side, and 127
    // is the largest that fits the signed byte in which the level is held.
    for (int wrong : {4, -1, 127}) {
        struct Way {
            const char* name;
            std::function<void()> run;
        };
        for (const Way& way : {Way{"enterLevel", [&] { game->enterLevel(wrong, true); }},
                               Way{"loadLevelStep", [&] {
                                       game->nextLevel = wrong;
                                       game->saveLevelOnLeave = true;
                                       // The step is set back to 0 so that the call runs the first
                                       // step of a load, where the level has to be checked before
                                       // the old one is saved or released.
                                       game->loadStep = 0;
                                       game->loadLevelStep();
                                   }}}) {
            const std::string log = logOf(way.run);
            EXPECT_NE(log.find("no such level"), std::string::npos) << way.name << wrong;
            java_lang_Throwable* pending = ObjectRuntime::pendingException();
            // The null test comes first and short-circuits, so a missing exception is reported as
            // a failed check instead of being passed to instanceOf.
            EXPECT_TRUE(pending != nullptr &&
                        ObjectRuntime::instanceOf(pending, ClassId::java_io_IOException))
                << way.name << wrong;
            // The exception stays pending until cleared, and would otherwise be taken for the
            // result of the next way or the next level.
            ObjectRuntime::clearPendingException();
            EXPECT_EQ(game->level, 0);
            EXPECT_EQ(game->gameObjects, objects) << way.name << wrong;
            EXPECT_EQ(activeEnemies(), enemies) << way.name << wrong;
            // The stepped way had saveLevelOnLeave set, so an empty record shows that the refusal
            // comes before the saving too.
            EXPECT_FALSE(keptState(0, shapeOfLevel(0)).has_value()) << way.name << wrong;
        }
    }
}

TEST_F(LevelEntry, TheLevelSpritesAreExactlyTheListedSlots) {
    cGame_Statics& s = statics();
    // The addresses of the static fields are kept rather than the arrays, so each later look goes
    // through the field. The order A, B, E, F matches the rows of the released table and the bank
    // numbers used further down.
    Object** banks[] = {&s.spriteBankA, &s.spriteBankB, &s.spriteBankE, &s.spriteBankF};
    const std::vector<std::vector<int>> released = {{6, 7, 8, 9, 10}, {10}, {4}, {0, 1, 2, 3}};
    // One non-null object fills all slots, so after the release a null can only mean that the slot
    // was cleared.
    Object* marker = ObjectRuntime::newByteArray(1);
    auto fill = [&] {
        for (Object** bank : banks) {
            auto* a = static_cast<Array*>(*bank);
            for (int i = 0; i < a->m_length; ++i) Array::storeReference(a, i, marker);
        }
    };
    fill();
    logOf([&] { game->releaseLevelSprites(); });
    for (int b = 0; b < 4; ++b) {
        auto* a = static_cast<Array*>(*banks[b]);
        for (int i = 0; i < a->m_length; ++i) {
            const bool listed =
                std::find(released[b].begin(), released[b].end(), i) != released[b].end();
            // The comparison works both ways: a listed slot that survives fails, and so does an
            // unlisted slot that was cleared.
            EXPECT_EQ(Array::elementOr<Object>(a, i) == nullptr, listed) << b << " " << i;
        }
    }

    // Each level loads its row: bank (A, B, E, F) and entry.
    const std::vector<std::vector<std::pair<int, int>>> rows = {
        {{3, 0}, {3, 2}},
        {{0, 7}, {0, 8}, {0, 10}, {3, 1}, {3, 3}},
        {{0, 7}, {0, 9}, {0, 6}, {1, 10}, {2, 4}},
        {}};
    // Three entries serve levels 0 to 2. Level 3 has an empty row and no last package, which is
    // why the check below branches at 3.
    const int lastPackage[] = {LiteralId::kFirstWorldPackage + 6, LiteralId::kFirstWorldPackage + 6,
                               LiteralId::kFirstWorldPackage + 5};
    for (int l = 0; l < 4; ++l) {
        // Releasing before each level removes the previous level's row, while the markers in the
        // unlisted slots stay for all four passes.
        logOf([&] { game->releaseLevelSprites(); });
        // Cleared so that the name found afterwards comes from this load; for level 3 it has to
        // stay null.
        game->spritePackageName = nullptr;
        game->level = static_cast<int8_t>(l);
        logOf([&] { game->loadLevelSprites(); });
        int loaded = 0;
        for (Object** bank : banks) {
            auto* a = static_cast<Array*>(*bank);
            for (int i = 0; i < a->m_length; ++i)
                loaded += Array::elementOr<Object>(a, i) != nullptr ? 1 : 0;
        }
        // What the release left, plus the row.
        const int left = 12 - 5 + 11 - 1 + 5 - 1 + 4 - 4;
        // The release leaves 7 + 10 + 4 + 0 = 21 markers. The rows fill released slots, so the
        // totals are 23, 26, 26 and 21 for levels 0 to 3, and a sprite loaded outside its row
        // would raise them.
        EXPECT_EQ(loaded, left + static_cast<int>(rows[l].size())) << l;
        for (auto [b, entry] : rows[l]) {
            EXPECT_NE(Array::elementOr<Object>(static_cast<Array*>(*banks[b]), entry), nullptr)
                << l;
        }
        if (l < 3) {
            EXPECT_EQ(text(game->spritePackageName),
                      text(ObjectRuntime::stringLiteral(lastPackage[l])))
                << l;
        } else {
            EXPECT_EQ(game->spritePackageName, nullptr);
        }
    }
}

TEST_F(LevelEntry, TheMapLayersAreReadAgainInPlace) {
    // The layer's address is kept to show that the reload writes into the existing array instead
    // of replacing it.
    ObjectArray* floor = game->floorLayer;
    // One cell in each of the four layers is spoiled with a value that differs from the one
    // expected after the reload.
    Array::storeByte(Array::elementOr<Array>(game->floorLayer, 5), 6, 44);
    Array::storeShort(Array::elementOr<Array>(game->wallLayerA, 7), 8, 99);
    Array::storeShort(Array::elementOr<Array>(game->wallLayerB, kWallCellX), kWallCellY, -1);
    Array::storeByte(Array::elementOr<Array>(game->zoneMap, 30), 30, 1);
    object(3)->isOn = false;
    logOf([&] { game->reloadMapLayers(); });
    EXPECT_EQ(game->floorLayer, floor);
    EXPECT_EQ(cell(game->floorLayer, 5, 6), 1);
    EXPECT_EQ(cell(game->wallLayerA, 7, 8), -1);
    EXPECT_EQ(cell(game->wallLayerB, kWallCellX, kWallCellY), kWallPiece);
    EXPECT_EQ(cell(game->zoneMap, 30, 30), 0);
    // The object switched off above stays off, because reading the layers again must not undo
    // progress made on the objects.
    EXPECT_FALSE(object(3)->isOn);

    // There is no level 7 to read, so the spoiled 44 must survive: the layers are left as they
    // were and no exception is left pending.
    game->level = 7;
    Array::storeByte(Array::elementOr<Array>(game->floorLayer, 5), 6, 44);
    logOf([&] { game->reloadMapLayers(); });
    EXPECT_EQ(cell(game->floorLayer, 5, 6), 44);
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
}

TEST_F(LevelEntry, AContinuedGameSwitchesFiftyTimesThroughTheLoad) {
    SaveRecord::Progress p;
    p.level = 0;
    p.levelVisited = {true, true, false, false};
    p.storyFlags = {-1, -1, -1};
    p.storyState[6] = -1;
    p.activeCharacter = 1;
    // The first character stands on level 0 at (29, 47) and the second on level 1 at (20, 20), so
    // each switch has to change the level.
    const int cells[2][2] = {{29, 47}, {20, 20}};
    for (int c = 0; c < 2; ++c) {
        SaveRecord::Character& ch = p.characters[c];
        ch.type = static_cast<int8_t>(c);
        ch.cellX = static_cast<int8_t>(cells[c][0]);
        ch.cellY = static_cast<int8_t>(cells[c][1]);
        ch.direction = 3;
        ch.queuedAction = -1;
        ch.hp = 16;
        ch.level = static_cast<int8_t>(c);
        ch.owned.assign(kItems, false);
        ch.owned[0] = true;
        // The count has to agree with the owned flags, of which just item 0 is set.
        ch.ownedItemCount = 1;
    }
    const SaveRecord::Bytes record = SaveRecord::buildProgress(p);
    ByteArray* data = ObjectRuntime::newByteArray(static_cast<int32_t>(record.size()));
    // The runtime's array holds signed bytes, so the record is copied over byte by byte with a
    // cast.
    for (size_t i = 0; i < record.size(); ++i) data->data()[i] = static_cast<int8_t>(record[i]);
    ASSERT_TRUE(game->writeSaveRecord(ObjectRuntime::stringLiteral(LiteralId::kProgressStore), data,
                                      0, data->m_length));
    int result = 0;
    logOf([&] { result = game->continueGame(); });
    ASSERT_EQ(result, 1);
    EXPECT_FALSE(game->player2->unit->active);

    for (int i = 0; i < 50; ++i) {
        switchByMenu();
        // Each switch starts from where the last one ended, so the first failure stops the test
        // instead of repeating itself through the remaining rounds.
        ASSERT_EQ(framesUntilPlay(), 5) << "switch " << i;
        // Switch 0 leads to level 1 with character 2, switch 1 back to level 0 with character 1,
        // and so on; switch 49 ends on level 0.
        ASSERT_EQ(game->level, (i + 1) % 2) << "switch " << i;
        ASSERT_EQ(game->activeCharacter, i % 2 == 0 ? 2 : 1);
    }
    EXPECT_TRUE(keptState(0, shapeOfLevel(0)).has_value());
    EXPECT_TRUE(keptState(1, shapeOfLevel(1)).has_value());
}

}  // namespace
