// The whole program with the game as its MIDlet, in this process on the
// headless device (focused, on the session's manual clock), over a device
// folder whose archive holds the game's literal pool. The game is started
// by the host's Application::startApp.
#pragma once

#include <cstdint>

#include "tests/support/HostSessionFixture.h"
#include "tools/builders/ArchiveBuilder.h"

class cGame;
class TivroKOVA;

class GameSessionFixture : public HostSessionFixture {
protected:
    // Writes the archive, registers the game and starts the program; returns
    // once the game has painted its first frame (false when it never does).
    bool startGame(ArchiveBuilder archive, bool captureLog = false);
    bool startGame(bool captureLog = false);

    // Runs the session until the game has painted n more frames: each frame
    // is the game thread's next wake, and the call returns once every thread
    // of the program sleeps again. False when the frames do not come within
    // a bounded stretch of the clock.
    bool stepFrame(int n = 1);

    // Only while the program's threads sleep (between session steps).
    static cGame* game();
    static TivroKOVA* midlet();
    static int32_t frameCount();
    // Managed threads alive in the program, the main thread included.
    static int threadCount();
    // Threads that run the game's loop.
    static int gameThreadCount();
};
