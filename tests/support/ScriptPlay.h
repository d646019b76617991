// Play mode for the level scripts: whole frames (cGame::runFrame, with the
// world and the skip's passes) on the stage level, and an auto-player that
// closes message boxes, enters the lock's code, turns the dial and fights
// what a waiting script watches. A run starts a script as a level event
// does and plays until it ends or the frame bound is reached.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class cGame;
class GameClock;

class ScriptPlay {
public:
    static constexpr int32_t kFrameMs = 40;
    static constexpr int32_t kMaxFrames = 5000;
    // Frames played after the end for the queue to move on.
    static constexpr int32_t kSettleFrames = 3;

    ScriptPlay(cGame* game, GameClock& clock);

    // The stage of the game level, in free play with nothing running.
    void stage(int32_t level);
    // Queues the script's start as a level event does.
    void start(int32_t id);
    // One frame, the auto-player acting first.
    void frame();
    // The position the auto-player turns the dial to.
    void setDial(int32_t position) { m_dial = position; }
    // Presses the skip (the left soft key's touch zone) for the next frame.
    void pressSkip();

    struct Outcome {
        bool ended = false;         // the script and any it chained into ended
        int32_t frames = 0;         // frames played
        bool skipped = false;       // a skip ran in some frame
        std::string log;            // what the game logged meanwhile
        int32_t waitingFrames = 0;  // frames that ended with the script waiting in phase 3
        int32_t resumes = 0;        // waits in phase 3 left for the script's steps or its end
    };
    // Plays the script from its start; with skip, the skip is pressed on its
    // first running frame.
    Outcome play(int32_t id, bool skip, int32_t maxFrames = kMaxFrames);
    // What is left pending after a run: "" or what it is.
    std::string pending() const;

    // The state a script leaves (story bytes, object and doodad flags, items,
    // unit cells and flags) as name and value.
    std::vector<std::pair<std::string, int32_t>> endState() const;
    // The differences of two end states, one line each; "" when none.
    static std::string difference(const std::vector<std::pair<std::string, int32_t>>& watched,
                                  const std::vector<std::pair<std::string, int32_t>>& skipped);

private:
    void autoPlay();

    cGame* m_game;
    GameClock& m_clock;
    int32_t m_dial = 0;
};
