// The game on a device folder of its own, on the game tests' clock. Two
// modes:
// - direct: a constructed game (not started) that the test paints itself
//   on a headless 480 x 800 screen Graphics, one call per frame;
// - threaded: the game started as the MIDlet's, its thread stepped frame
//   by frame on the clock.
#pragma once

#include <cstdint>

#include "tests/support/GameClock.h"
#include "tests/support/StorageFixture.h"
#include "tools/builders/ArchiveBuilder.h"
#include "tools/builders/LiteralPoolBuilder.h"

class cGame;
class javax_microedition_lcdui_Graphics;

class GameFixture : public StorageFixture {
public:
    // The literals the game's start-up reads, over base.
    static LiteralPoolBuilder gamePool(LiteralPoolBuilder base = storePool());
    // An archive of gamePool() and a text package of one text: what a game
    // needs to start.
    static ArchiveBuilder startableArchive();

protected:
    static constexpr uint32_t kStartTick = 100000;

    void SetUp() override;
    void TearDown() override;
    // Whether the archive holds the item file and a level 0 (WorldData),
    // which entering the game reads.
    virtual bool withWorldData() const { return true; }

    // The headless screen: a 480 x 800 image and its Graphics, kept in the
    // application's screen fields (collector roots).
    javax_microedition_lcdui_Graphics* screen();

    // Direct mode. The game is kept in TivroKOVA::game (a root); its paint
    // guard is open as after the thread's start, and its game clock reads
    // the tick.
    template <class Game = cGame>
    Game* makeDirectGame();
    void paintFrame(cGame* game);
    // Paints the first portrait frame (its hide and show), then leaves the
    // first load, which clears the masks and sets the clocks each pass, for
    // a state without work of its own.
    void settleDirectGame(cGame* game);

    // Threaded mode: advances the clock to the game thread's next wake and
    // returns once the thread sleeps again, n times. The test thread waits
    // parked, so that the game thread may collect meanwhile.
    bool stepFrame(int n = 1);
    bool waitForGameThreadSleeping();

    ScopedGameClock m_clock{kStartTick};
};

#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "runtime/ObjectRuntime.h"

template <class Game>
Game* GameFixture::makeDirectGame() {
    screen();
    Game* game = ObjectRuntime::make<Game>(static_cast<TivroKOVA*>(nullptr), nullptr);
    TivroKOVAStatics().game = game;
    if (game != nullptr) {
        cGameStatics().inPaint = false;
        game->currentTime = m_clock->now();
    }
    return game;
}

// A direct-mode game made and settled before each test.
class DirectGameFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        settleDirectGame(game);
    }
    cGame_Statics& statics() { return cGameStatics(); }

    cGame* game = nullptr;
};

// Managed threads alive in the program, the main thread included.
int liveManagedThreads();
// Of them, the threads whose Runnable is target.
int managedThreadsRunning(Object* target);

// Threaded direct mode: the game thread of a game started by the test.
// Waits (parked, bounded) until only the test's own thread is left.
bool waitForGameThreadEnd(GameClock& clock);
