// The game object as its construction and the class initialisers leave it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/scripts/KVXCode_02.h"
#include "game/scripts/KVXCode_03.h"
#include "game/scripts/KVXCode_04.h"
#include "game/scripts/KVXCode_Statics.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "tests/support/StringLiteralsFixture.h"
#include "runtime/Array.h"
#include "runtime/ObjectManager.h"
#include "runtime/StringBuffer.h"
#include "runtime/lang/java_lang_Runtime.h"
#include "runtime/util/java_util_Random.h"
#include "runtime/util/java_util_Vector.h"
#include "tests/support/GameFixture.h"

namespace {

// Takes a plain Object because many of the game's array fields are declared that way. The cast is
// unchecked, so the argument has to be an array.
int32_t length(Object* array) { return ObjectRuntime::arrayLength(static_cast<Array*>(array)); }

std::vector<int32_t> shorts(ShortArray* a) { return std::vector<int32_t>(a->data(), a->data() + a->m_length); }

class GameConstruction : public GameFixture {};

// The virtual-table slot of a member function pointer (g++ on x86-64 keeps
// 1 + the slot's byte offset for a virtual one).
template <class F>
int64_t slotOf(F f) {
    // Copies the first word of the member pointer, since such a pointer can't be cast to an
    // integer. A byte offset of 16 is stored as 17, and (17 - 1) / 8 gives slot 2. An even word is
    // the address of a function that isn't virtual, reported as -1.
    uintptr_t word;
    static_assert(sizeof(F) >= sizeof(word));
    memcpy(&word, &f, sizeof(word));
    return (word & 1) != 0 ? static_cast<int64_t>((word - 1) / sizeof(void*)) : -1;
}

TEST(GameSlots, CanvasSlotsThenTheGamesOwnInOrder) {
    // The list is the expected table order, so the index of an entry is the slot it must have. A
    // virtual method added or moved ahead of one of these shifts the slots after it and fails here
    // with the index printed.
    const int64_t slots[] = {
        slotOf(&cGame::finalize),      slotOf(&cGame::equals),          slotOf(&cGame::clone),
        slotOf(&cGame::toString),      slotOf(&cGame::hashCode),        slotOf(&cGame::getInterface),
        slotOf(&cGame::getWidth),      slotOf(&cGame::getHeight),       slotOf(&cGame::sizeChanged),
        slotOf(&cGame::keyPressed),    slotOf(&cGame::keyReleased),     slotOf(&cGame::pointerPressed),
        slotOf(&cGame::pointerReleased), slotOf(&cGame::pointerDragged), slotOf(&cGame::showNotify),
        slotOf(&cGame::hideNotify),    slotOf(&cGame::paint),           slotOf(&cGame::pause),
        slotOf(&cGame::abs),           slotOf(&cGame::advanceScript),   slotOf(&cGame::paintSoftKeys),
    };
    for (size_t i = 0; i < std::size(slots); ++i) EXPECT_EQ(slots[i], static_cast<int64_t>(i)) << i;
}

TEST_F(GameConstruction, ClassInitialiserValues) {
    const cGame_Statics& s = cGameStatics();
    EXPECT_EQ(s.runState, -1);
    EXPECT_FALSE(s.appPaused);
    EXPECT_EQ(s.framePeriod, 40);
    EXPECT_EQ(s.canvasWidth, 480);
    EXPECT_EQ(s.canvasHeight, 800);
    EXPECT_EQ(s.lastKeyCode, -9999);
    EXPECT_EQ(s.gameKeyCount, 24);
    EXPECT_EQ(s.controlScheme, true);
    EXPECT_EQ(s.option0, 1);
    EXPECT_EQ(s.confirmKind, -1);
    EXPECT_EQ(s.confirmAnswer, 1);
    for (int32_t v : {s.currentMusic, s.resumeMusic, s.pendingSound, s.rightSoftKey, s.leftSoftKey,
                      s.touchSelection}) {
        EXPECT_EQ(v, -1);
    }
    EXPECT_TRUE(s.redrawHud);
    EXPECT_EQ(textOf(s.textEncoding), "UTF-8");
    EXPECT_EQ(s.visualRandom, nullptr);
    // The static is declared as a plain Object, so it is cast to its array type before the
    // elements can be read.
    auto* equipment = static_cast<IntArray*>(s.equipmentSlots);
    ASSERT_NE(equipment, nullptr);
    EXPECT_EQ(std::vector<int32_t>(equipment->data(), equipment->data() + 6),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    // Pairs each bank array with the number of places it is created with. Only the lengths are
    // compared, not what the places hold.
    const std::pair<Object*, int32_t> banks[] = {
        {s.splashSprites, 3}, {s.spriteBankA, 12}, {s.spriteBankC, 2}, {s.spriteBankB, 11},
        {s.spriteBankE, 5},   {s.hudSprites, 5},   {s.spriteBankF, 4}, {s.fonts, 2},
        {s.uiSprites, 3}};
    for (auto [bank, size] : banks) EXPECT_EQ(length(bank), size);
    EXPECT_EQ(static_cast<java_util_Vector*>(s.touchZones)->size(), 0);
    // The vector holds nothing yet, so its size is 0, while the length of elementData is the
    // capacity it was made with: 10 here and 2 for the second one.
    EXPECT_EQ(length(static_cast<java_util_Vector*>(s.touchZones)->elementData), 10);
    EXPECT_EQ(length(static_cast<java_util_Vector*>(s.touchZones2)->elementData), 2);
}

TEST_F(GameConstruction, FieldsAfterTheConstructor) {
    cGame* game = makeDirectGame();
    ASSERT_NE(game, nullptr);
    // What a collection keeps is what the reference tables list.
    ObjectManager::instance()->gc(ObjectManager::kCollectNow);
    const cGame_Statics& s = cGameStatics();
    EXPECT_EQ(game->dialPosition, -1);
    EXPECT_EQ(game->unreadInt1, -1);
    EXPECT_EQ(game->gaugeValue, -1);
    EXPECT_EQ(game->describedItem, -1);
    EXPECT_TRUE(game->wasLandscape);
    // The manual clock has not moved since the fixture started it, so both time stamps must still
    // be exactly the start tick.
    EXPECT_EQ(game->lastTickTime, int64_t{kStartTick});
    EXPECT_EQ(s.lastPaintTime, int64_t{kStartTick});
    EXPECT_EQ(game->runtime, java_lang_RuntimeStatics().instance);
    // Seeded with the tick, with java.util.Random's scramble.
    ASSERT_NE(game->random, nullptr);
    // java.util.Random XORs the seed with its multiplier and keeps 48 bits. Finding exactly that
    // value also shows that no number was drawn during construction, because a draw would have
    // moved the state on.
    EXPECT_EQ(game->random->seed(), (uint64_t{kStartTick} ^ 0x5DEECE66Dull) & ((1ull << 48) - 1));
    ASSERT_NE(game->player1, nullptr);
    ASSERT_NE(game->player2, nullptr);
    EXPECT_NE(game->player1->unit, nullptr);
    // The player points back at the game that made it, so the two objects refer to each other.
    EXPECT_EQ(game->player1->game, game);
    EXPECT_EQ(length(game->player1->ammo), 6);
    EXPECT_EQ(game->activePlayer, nullptr);
    EXPECT_EQ(game->units, nullptr);
    EXPECT_EQ(length(game->levelVisited), 4);
    EXPECT_EQ(length(game->effects), 5);
    EXPECT_EQ(length(game->projectiles), 10);
    EXPECT_EQ(length(game->drawListIndex), 150);
    EXPECT_EQ(length(game->drawListKind), 150);
    EXPECT_EQ(length(game->eventQueue), 20);
    EXPECT_NE(game->scratchEvent, nullptr);
    EXPECT_EQ(length(game->graphicMirrored), 189);
    for (ObjectArray* grid : {game->collisionGrid, game->occupancyGrid}) {
        // Both grids are arrays of arrays with 72 rows. The last row, index 71, is looked at for
        // its 50 cells, which shows that the row loop ran to its end.
        ASSERT_EQ(length(grid), 72);
        EXPECT_EQ(length(Array::loadReference(grid, 71)), 50);
    }
    EXPECT_EQ(game->messageBuffer->m_capacity, 256);
    EXPECT_EQ(length(game->unreadBytes8), 8);
    EXPECT_EQ(length(game->unreadFlags4), 4);
    EXPECT_EQ(length(game->storyFlags), 3);
    EXPECT_EQ(game->pendingState, 0);
    EXPECT_EQ(game->saveBuffer, nullptr);
    EXPECT_EQ(s.runState, -1);
    EXPECT_EQ(s.midlet, nullptr);

    // The script objects, made last, each reaching the game.
    EXPECT_EQ(KVXCode_02::game(), game);
    EXPECT_EQ(KVXCode_03::game(), game);
    EXPECT_EQ(KVXCode_04::game(), game);
    ASSERT_NE(s.script02, nullptr);
    EXPECT_EQ(s.script02->m_classId, ClassId::KVXCode_02);
    EXPECT_EQ(s.script04->m_classId, ClassId::KVXCode_04);
    auto* script03 = static_cast<KVXCode_03*>(s.script03);
    ASSERT_NE(script03, nullptr);
    EXPECT_EQ(shorts(script03->rowObjectsA), (std::vector<int32_t>{8, 292, 293, 12, 9, 10, 11}));
    EXPECT_EQ(shorts(script03->rowObjectsB), (std::vector<int32_t>{13, 14, 15, 16, 17, 18, 19}));
    // The group keeps the classes' references in the order 04, 03, 02.
    const KVXCode_Statics& k = KVXCodeStatics();
    // Members of one struct that are declared earlier lie at lower addresses, so comparing the
    // addresses checks the declared order of the two ends of the group.
    EXPECT_LT(static_cast<const void*>(&k.KVXCode_04_game), static_cast<const void*>(&k.KVXCode_02_game));

    EXPECT_NE(game->getInterface(ObjectRuntime::kRunnableId), nullptr);
    // The Runnable part of the game may lie at another address than the game itself. The expected
    // pointer is therefore cast to the interface first and only then to void, which keeps the
    // adjusted address.
    EXPECT_EQ(game->getInterface(ObjectRuntime::kRunnableId),
              static_cast<void*>(static_cast<java_lang_Runnable*>(game)));
    EXPECT_NE(game->getInterface(ObjectRuntime::kIDefinesId), nullptr);
    // The game does not offer the command listener interface, and asking for one it lacks gives
    // null.
    EXPECT_EQ(game->getInterface(ClassId::javax_microedition_lcdui_CommandListener), nullptr);
}

TEST_F(GameConstruction, ClearGameFields) {
    cGame* game = makeDirectGame();
    ASSERT_NE(game, nullptr);
    // Fills the state with 9, a value that is not among the expected ones, so an element that the
    // clearing skips can't pass by chance. The fields below are made non-zero for the same reason.
    for (int8_t& b : game->storyState) b = 9;
    game->scriptFreeze = true;
    game->mapStateFlag = 3;
    game->floorAnimFrame = 2;
    game->clearGameFields();
    // Clearing is not plain zeroing: index 5 starts at 1 and index 6 at -1. The story flags below
    // also go to -1, not 0.
    const int8_t expected[16] = {0, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(game->storyState[i], expected[i]) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Array::loadByte(game->storyFlags, i), -1);
    EXPECT_FALSE(game->scriptFreeze);
    EXPECT_EQ(game->mapStateFlag, 0);
    EXPECT_EQ(game->scriptedObject, -1);
    EXPECT_EQ(game->scriptedObjectDX, 0);
    EXPECT_EQ(game->floorAnimFrame, 0);
    // The counter goes back to the full period of 4, not to zero.
    EXPECT_EQ(game->tileAnimCounter, 4);
    EXPECT_EQ(game->tileAnimPeriod, 4);
}

}  // namespace
