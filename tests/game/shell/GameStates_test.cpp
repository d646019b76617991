// The state machine on a constructed game: requests, the entry table, the
// first load's retries, the loading screen and its end actions, a new game.
#include <algorithm>
#include <string>

#include "game/render/ASprite.h"
#include "game/shell/GameLayer.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "game/render/QXLibPlayer.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/Array.h"
#include "tests/game/shell/GameStateFixture.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_Exception.h"
#include "tests/support/PackageFixture.h"
#include "tests/support/RuntimeChecks.h"
#include "tools/builders/SpriteBuilder.h"
#include "tools/builders/TypedArrayWriter.h"

namespace {

// Tests seed game fields and the shared statics, make a request, load step or paint call, then
// read back fields, statics, the log or screen pixels. A state asked for with setState becomes
// current in applyPendingState, which a test calls itself or reaches through a painted frame.
// Loads count loadStep up to loadStepCount, and a loading screen painted with the two equal runs
// that load's end action. Failures arrive as the runtime's pending exception, which stays until it
// is cleared.
class GameStates : public GameStateFixture {
protected:
    // The screen's pixel at (x, y).
    uint16_t pixel(int x, int y) {
        // The pixels lie row by row, one 16-bit value each, with the row length fixed at 480: (10,
        // 2) is element 2 * 480 + 10 = 970.
        auto* image = static_cast<javax_microedition_lcdui_Image*>(Application::instance()->m_screenImage);
        return static_cast<uint16_t>(image->getPixelShorts()->data()[y * 480 + x]);
    }
    // The filled width of the bar, as the screen shows it.
    int barWidth() {
        int w = 0;
        // Scans one row, 5 px below the bar's top. The outline's columns at kLoadBarX and
        // kLoadBarX + kLoadBarWidth are both left out, so a 180 px bar counts 179 at most.
        for (int x = cGame::kLoadBarX + 1; x < cGame::kLoadBarX + cGame::kLoadBarWidth; ++x) {
            if (pixel(x, cGame::kLoadBarY + 5) == 0x9000) ++w;
        }
        return w;
    }
};

TEST_F(GameStates, TheEntryTable) {
    struct Case {
        int32_t state;
        int32_t steps;  // loadStepCount after entry, or -1 untouched
        bool musicKept;
    };
    const Case cases[] = {{3, -1, false}, {8, 40, false}, {9, 5, false}, {10, 8, false},
                          {11, -1, true}, {14, -1, true},  {5, -1, false}, {15, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Seeded again for each state with values an entry does not write, so a reset field can be
        // told from an untouched one: a step count of 3 is none of 40, 5 or 8.
        game->splashTime = 77;
        game->loadStepCount = 3;
        game->loadStep = 2;
        game->loadKind = 260;
        statics().helpPage = 2;
        statics().currentMusic = 4;
        statics().resumeMusic = 4;
        logOf([&] { game->setState(c.state, 1234); });
        // The request alone already stores the sub-state, sets the delay and, for most of these
        // states, drops the current music, all before anything is applied.
        EXPECT_EQ(game->pendingState, c.state);
        EXPECT_EQ(statics().pendingSubState, 1234);
        EXPECT_EQ(game->stateChangeDelay, 500);
        EXPECT_TRUE(game->stateJustChanged);
        EXPECT_EQ(statics().currentMusic, c.musicKept ? 4 : -1);
        // The delay of 500 does not hold off a direct call: the state is current as soon as this
        // returns.
        logOf([&] { game->applyPendingState(); });
        EXPECT_EQ(statics().currentState, c.state);
        EXPECT_EQ(game->pendingState, cGame::NO_PENDING_STATE);
        EXPECT_EQ(game->splashTime, c.state == 3 ? 0 : 77);
        EXPECT_EQ(statics().helpPage, c.state == 11 ? 0 : 2);
        if (c.steps > 0) {
            EXPECT_EQ(game->loadStepCount, c.steps);
            EXPECT_EQ(game->loadStep, 0);
            EXPECT_EQ(game->loadKind, -1);
            EXPECT_EQ(statics().resumeMusic, -1);
        } else {
            EXPECT_EQ(game->loadStepCount, 3);
            EXPECT_EQ(statics().resumeMusic, 4);
        }
    }
    // The request is a signed byte; nothing pending applies nothing.
    logOf([&] { game->setState(200, 0); });
    // 200 does not fit a signed byte and wraps to 200 - 256 = -56.
    EXPECT_EQ(game->pendingState, -56);
    game->pendingState = cGame::NO_PENDING_STATE;
    statics().currentState = 5;
    game->applyPendingState();
    EXPECT_EQ(statics().currentState, 5);
}

TEST_F(GameStates, ARequestIsSeenNextFrameWithNoLogicTime) {
    statics().currentState = 4;
    m_clock->advance(40);
    paintFrame(game);
    game->setState(5, 0);
    EXPECT_EQ(statics().currentState, 4);
    m_clock->advance(40);
    paintFrame(game);
    EXPECT_EQ(statics().currentState, 5);
    // The clock moved 40 ms before this frame too, but the frame that applies a state reports none
    // of it. The next frame counts its 40 ms again.
    EXPECT_EQ(game->frameDelta, 0);
    m_clock->advance(40);
    paintFrame(game);
    EXPECT_EQ(game->frameDelta, 40);
}

// No item file nor level, and a pool that ends before the options store's
// name.
class GameStatesWithoutWorldData : public GameStates {
protected:
    bool withWorldData() const override { return false; }
};

// The options record cannot be read here (no store name): only that step is
// tried again, the resources and the sound bank load once, and after 25
// passes the game goes on with the options in memory.
TEST_F(GameStatesWithoutWorldData, AFailingOptionsStepIsRetriedAloneAndNotForEver) {
    const std::string log = logOf([&] {
        // With a limit of 25 these are 24 frames, and each must stay in the first load. A failing
        // ASSERT leaves only the lambda, not the test.
        for (int i = 0; i < cGame::kMaxLoadRetries - 1; ++i) {
            m_clock->advance(40);
            paintFrame(game);
            ASSERT_EQ(statics().currentState, cGame::STATE_FIRST_LOAD) << i;
        }
        // The last allowed pass. It gives up on the options and only asks for the splash, which
        // becomes current one frame later.
        m_clock->advance(40);
        paintFrame(game);
    });
    EXPECT_EQ(game->pendingState, cGame::STATE_SPLASH);
    // The font byte, and the metric of font number fontPalette (0).
    EXPECT_EQ(game->fontIndex, 11);
    EXPECT_EQ(game->fontMetric, 10);
    EXPECT_TRUE(statics().soundBankLoaded);
    EXPECT_EQ(occurrences(log, "already loaded"), 0u) << log;
    EXPECT_EQ(occurrences(log, "going on with the options in memory"), 1u) << log;
    m_clock->advance(40);
    logOf([&] { paintFrame(game); });
    EXPECT_EQ(statics().currentState, cGame::STATE_SPLASH);
}

TEST_F(GameStates, TheLoadingBarShowsTheStepsDone) {
    statics().screenWidth = 480;
    statics().screenHeight = 800;
    auto* g = screen();
    for (int steps : {40, 5, 8}) {
        SCOPED_TRACE(steps);
        game->loadStepCount = steps;
        // Stops one short of the count, because painting with all steps done runs the end action.
        for (int done = 1; done < steps; ++done) {
            game->loadStep = done;
            logOf([&] { game->paintLoadingScreen(g); });
            // Whole-number division rounds the width down: step 3 of 8 gives 3 * 180 / 8 = 67, of
            // which barWidth sees 66 because it starts one column in.
            const int w = done * cGame::kLoadBarWidth / steps;
            EXPECT_EQ(barWidth(), w - 1) << done;
            // The outline.
            EXPECT_EQ(pixel(cGame::kLoadBarX, cGame::kLoadBarY), 0xFFFF);
            EXPECT_EQ(pixel(cGame::kLoadBarX + cGame::kLoadBarWidth, cGame::kLoadBarY + cGame::kLoadBarHeight), 0xFFFF);
        }
    }
    // 3 px after the first of 40 steps; the full 179 only at the end,
    // which then clears the screen and the count.
    game->loadStepCount = 40;
    game->loadStep = 1;
    logOf([&] { game->paintLoadingScreen(g); });
    EXPECT_EQ(barWidth(), 3);
    // 39 * 180 / 40 rounds down to 175, so 174 are counted.
    game->loadStep = 39;
    logOf([&] { game->paintLoadingScreen(g); });
    EXPECT_EQ(barWidth(), 174);
    // Step and count are now equal, so this paint finishes the load: the step goes back to 0,
    // input is locked and the soft keys are suppressed.
    game->loadStep = 40;
    game->loadKind = -1;
    logOf([&] { game->paintLoadingScreen(g); });
    EXPECT_EQ(game->loadStep, 0);
    EXPECT_EQ(statics().inputLockTime, 1000);
    EXPECT_EQ(game->suppressSoftKeys, 2);
}

TEST_F(GameStates, OnlyAPlainLevelLoadSaves) {
    struct Case {
        bool areaMove;
        bool scriptLoad;
        bool saves;
    };
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        statics().savedGameExists = 0;
        game->areaMoveFlag = c.areaMove;
        game->scriptLoadFlag = c.scriptLoad;
        game->loadStepCount = 5;
        game->loadStep = 5;
        logOf([&] { game->paintLoadingScreen(screen()); });
        // The game state is current when the paint returns, with no frame in between, unlike the
        // main menu after a release load, which is only requested.
        EXPECT_EQ(statics().currentState, cGame::STATE_GAME);
        EXPECT_EQ(statics().pendingSubState, cGame::SUBSTATE_PLAY);
        EXPECT_EQ(statics().savedGameExists, c.saves ? 1 : 0);
        // Both flags are used up at the end of the load, whether it saved or not, so they do not
        // carry over into the next one.
        EXPECT_FALSE(game->areaMoveFlag);
        EXPECT_FALSE(game->scriptLoadFlag);
    }
}

TEST_F(GameStates, TheReleaseLoadEndsInTheMainMenuOrTheEnding) {
    game->loadStepCount = 8;
    game->loadStep = 8;
    statics().resumeMusic = -1;
    logOf([&] { game->paintLoadingScreen(screen()); });
    EXPECT_EQ(game->pendingState, cGame::STATE_MAIN_MENU);
    EXPECT_EQ(statics().resumeMusic, 0);  // the menu music asked for
    // With this flag the same end action goes to the scrolling text, at once instead of by
    // request, and clears the flag so that it counts for one load only.
    statics().goToEndingAfterLoad = true;
    game->loadStep = 8;
    logOf([&] { game->paintLoadingScreen(screen()); });
    EXPECT_EQ(statics().currentState, cGame::STATE_SCROLLING_TEXT);
    EXPECT_EQ(statics().scrollTextReturnMenu, -1);
    EXPECT_FALSE(statics().goToEndingAfterLoad);
}

TEST_F(GameStates, TheReleaseLoadDropsEveryGameSpriteAndTable) {
    cGame_Statics& s = statics();
    Object* banks[] = {s.spriteBankA, s.spriteBankB, s.spriteBankC, s.hudSprites, s.spriteBankE, s.spriteBankF};
    Object* held = ObjectRuntime::newObjectArray(nullptr, 1);
    for (Object* bank : banks) {
        auto* array = static_cast<Array*>(bank);
        for (int32_t i = 0; i < array->m_length; ++i) Array::storeReference(array, i, held);
    }
    s.unitAnimTable = held;
    s.effectAnimTable = held;
    s.levelSprite = held;
    s.highlightPlayer = held;
    game->loadStep = 0;
    // Each call does one step and moves loadStep on by one. The test asks only for the result
    // after all eight, not which step frees what.
    for (int step = 0; step < 8; ++step) game->runLeaveGameLoadStep();
    EXPECT_EQ(game->loadStep, 8);
    for (Object* bank : banks) {
        auto* array = static_cast<Array*>(bank);
        for (int32_t i = 0; i < array->m_length; ++i) EXPECT_EQ(Array::loadReference(array, i), nullptr) << i;
    }
    EXPECT_EQ(s.unitAnimTable, nullptr);
    EXPECT_EQ(s.effectAnimTable, nullptr);
    EXPECT_EQ(s.levelSprite, nullptr);
    EXPECT_EQ(s.highlightPlayer, nullptr);
}

TEST_F(GameStates, ANewGame) {
    logOf([&] { game->newGame(); });
    EXPECT_EQ(statics().currentState, cGame::STATE_GAME);
    EXPECT_EQ(game->level, 0);
    EXPECT_TRUE(game->newGameStarted);
    EXPECT_EQ(game->activeCharacter, 1);
    EXPECT_EQ(game->activePlayer, game->player1);
    EXPECT_EQ(game->player1->weapon, 0);
    EXPECT_EQ(game->player2->weapon, 1);
    for (cGame_Players* p : {game->player1, game->player2}) {
        const int8_t* ammo = p->ammo->data();
        EXPECT_EQ(std::vector<int>(ammo, ammo + 6), (std::vector<int>{0, 20, 6, 10, 4, 0}));
    }
    EXPECT_EQ(statics().hintFlag, 1);
    ASSERT_NE(game->units, nullptr);
    EXPECT_EQ(game->units->m_length, cGame::kUnitSlots);
    EXPECT_EQ(game->player2->unit->cellX, 10);
    EXPECT_EQ(game->player2->unit->cellY, 10);
    EXPECT_EQ(game->drawListIndex->m_length, 150);
}

TEST_F(GameStates, TheGameEntryPutsBothCharactersOnTheirCells) {
    logOf([&] {
        // Request and apply by hand, without painting, so the units are seen where the entry put
        // them, before a frame could move them.
        game->setState(cGame::STATE_GAME, cGame::SUBSTATE_PLAY);
        game->applyPendingState();
    });
    ASSERT_EQ(statics().currentState, cGame::STATE_GAME);
    for (auto [player, x] : {std::pair{game->player1, 29}, {game->player2, 30}}) {
        const cGame_Unit* u = player->unit;
        EXPECT_EQ(std::vector<int>({u->active, u->cellX, u->cellY, u->direction}), (std::vector<int>{1, x, 47, 3}));
    }
}

TEST_F(GameStates, AFailedGameEntryIsRetriedThenEndsTheGame) {
    std::string log = logOf([&] {
        // gameEntryFailed keeps count between its calls: with a limit of 25 the first 24 leave
        // nothing pending, and the one after the loop raises the exception.
        for (int i = 0; i < cGame::kMaxLoadRetries - 1; ++i) {
            game->gameEntryFailed();
            ASSERT_EQ(ObjectRuntime::pendingException(), nullptr) << i;
        }
        game->gameEntryFailed();
    });
    java_lang_Throwable* thrown = ObjectRuntime::pendingException();
    ASSERT_NE(thrown, nullptr);
    EXPECT_TRUE(ObjectRuntime::instanceOf(thrown, ClassId::java_lang_Exception));
    EXPECT_EQ(occurrences(log, "could not be entered in 25 passes"), 1u) << log;
    // Cleared so that the second half starts with no exception and cannot pass on account of this
    // one.
    ObjectRuntime::clearPendingException();
    // A failure with its exception: logged with the cause, left pending for
    // the frame's handler, which ends the game.
    log = logOf([&] {
        ObjectRuntime::throwNew<java_lang_Exception>();
        game->gameEntryFailed();
    });
    EXPECT_NE(ObjectRuntime::pendingException(), nullptr);
    EXPECT_EQ(occurrences(log, "the item definitions failed (java_lang_Exception)"), 1u) << log;
    ObjectRuntime::clearPendingException();
}

TEST_F(GameStates, ALevelChangeAppliesAtOnce) {
    // No applyPendingState follows: the request and the entry both happen in this one call, and
    // the step count of 5 shows that the entry ran.
    logOf([&] { game->requestLevelChange(2, true); });
    EXPECT_EQ(statics().currentState, cGame::STATE_LOAD_LEVEL);
    EXPECT_EQ(game->nextLevel, 2);
    EXPECT_TRUE(game->saveLevelOnLeave);
    EXPECT_EQ(game->suppressSoftKeys, 1);
    EXPECT_EQ(game->loadStepCount, 5);
}

// The game load's steps over world packages whose every entry says which
// package and entry it is: which package each step reads, which entry and
// which bank slot it fills.
class GameLoad : public GameFixture {
protected:
    // The sprite of entry e of package literal p: one module (8 p + e + 1)
    // pixels wide.
    static int32_t mark(int literal, int entry) { return 8 * (literal - LiteralId::kFirstWorldPackage) + entry + 1; }
    // Takes the place of GameFixture's set-up and does not call it, so the layer is registered
    // here. The archive must hold the packages and the constant pool before start takes it, and
    // the game is made after that.
    void SetUp() override {
        registerGameLayer();
        LiteralPoolBuilder pool = gamePool(PackageFixture::packagePool());
        ArchiveBuilder archive;
        for (int literal = LiteralId::kFirstWorldPackage; literal <= LiteralId::kLastWorldPackage; ++literal) {
            PackageBuilder package;
            for (int e = 0; e < 12; ++e) {
                // The first package holds number tables in place of sprites; entry e is a
                // one-element array with the value 900 + e.
                if (literal == LiteralId::kFirstWorldPackage) {
                    package.add(0, TypedArrayWriter().array(1, 1, {900 + e}).bytes());
                } else {
                    // The + 1 in the mark keeps 0 free for an empty slot. Entry 3 of the package
                    // two after the first is 8 * 2 + 3 + 1 = 20 pixels wide.
                    const int w = mark(literal, e);
                    // One row at one bit per pixel, rounded up to whole bytes: 20 pixels take (20
                    // + 7) / 8 = 3.
                    SpriteBuilder b = SpriteBuilder::bitmap(w, 1, std::vector<uint8_t>((w + 7) / 8, 0),
                                                            {{0, 0xFFFFFFFF}});
                    b.addFrame({{0, 0, 0, 0}});
                    package.add(0, b.build());
                }
            }
            package.addTo(archive, PackageFixture::packageName(literal), u"_");
        }
        start(archive.add(u"constants.bin", pool.build()));
        logOf([this] { game = makeDirectGame(); });
        ASSERT_NE(game, nullptr);
    }
    // The mark of bank slot i, 0 for an empty one.
    static int32_t markIn(Object* bank, int32_t i) {
        auto* sprite = static_cast<ASprite*>(Array::loadReference(static_cast<Array*>(bank), i));
        return sprite != nullptr && sprite->moduleWidths != nullptr ? sprite->moduleWidths->data()[0] : 0;
    }
    cGame* game = nullptr;
};

TEST_F(GameLoad, EachStepReadsItsPackageEntryIntoItsBankSlot) {
    game->savedLevel = 0;
    game->loadStepCount = cGame::kGameLoadSteps;
    game->loadStep = 0;
    logOf([&] {
        // One call is one step, and loadStep carries the position from call to call, so it has to
        // start at 0.
        for (int s = 0; s < cGame::kGameLoadSteps; ++s) game->loadGameStep();
    });
    EXPECT_EQ(game->loadStep, cGame::kGameLoadSteps);
    cGame_Statics& st = cGameStatics();
    // Step 0: the two animation tables, entries 0 and 1 of the first package.
    ASSERT_NE(st.unitAnimTable, nullptr);
    ASSERT_NE(st.effectAnimTable, nullptr);
    EXPECT_EQ(static_cast<ShortArray*>(st.unitAnimTable)->data()[0], 900);
    EXPECT_EQ(static_cast<ShortArray*>(st.effectAnimTable)->data()[0], 901);
    // Then each bank from its own package, the entries a level-0 game leaves
    // out empty.
    struct Bank {
        Object* bank;
        int literalOffset;
        std::vector<int> leftOut;
    };
    const Bank banks[] = {{st.spriteBankA, 1, {6, 7, 8, 9, 10}}, {st.spriteBankB, 2, {10}},
                          {st.spriteBankC, 3, {}},               {st.hudSprites, 4, {}},
                          {st.spriteBankE, 5, {4}},              {st.spriteBankF, 6, {1, 3}}};
    // Empty slots are compared as well as filled ones, so an entry loaded although level 0 leaves
    // it out shows up. Slot 3 of spriteBankB must read 20 and its slot 10 must read 0.
    for (const Bank& b : banks) {
        const int literal = LiteralId::kFirstWorldPackage + b.literalOffset;
        const int32_t length = static_cast<Array*>(b.bank)->m_length;
        for (int32_t e = 0; e < length; ++e) {
            const bool leftOut = std::find(b.leftOut.begin(), b.leftOut.end(), e) != b.leftOut.end();
            EXPECT_EQ(markIn(b.bank, e), leftOut ? 0 : mark(literal, e)) << literal << " entry " << e;
        }
    }
}

}  // namespace

namespace {

// Without an item file the state-2 entry fails with the item loader's
// exception, which the frame's handler then ends the game with.
TEST_F(GameStatesWithoutWorldData, ANewGameWithoutItemDefinitionsEndsWithTheirException) {
    const std::string log = logOf([&] { game->newGame(); });
    EXPECT_NE(statics().currentState, cGame::STATE_GAME);
    java_lang_Throwable* thrown = ObjectRuntime::pendingException();
    ASSERT_NE(thrown, nullptr);
    EXPECT_TRUE(ObjectRuntime::instanceOf(thrown, ClassId::java_io_IOException));
    // Each line appears exactly once: with an exception already pending the entry fails on its
    // first pass, without the retries.
    EXPECT_EQ(occurrences(log, "refused"), 1u) << log;
    EXPECT_EQ(occurrences(log, "the item definitions failed (java_io_IOException)"), 1u) << log;
    ObjectRuntime::clearPendingException();
}

}  // namespace
