// Play mode for the level scripts: whole frames (cGame::runFrame, with the
// world and the skip's passes) on the stage level, and an auto-player that
// closes message boxes, enters the lock's code, turns the dial and fights
// what a waiting script watches. A run starts a script as a level event
// does and plays until it ends or the frame bound is reached.
#pragma once

#include <cstdint>
#include <functional>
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
    // Frames at most, after the end, for the characters to finish a step.
    static constexpr int32_t kWalkSettleFrames = 100;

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
    // The answer the auto-player gives a question box (0 the first button,
    // 1 the second); -1, the default, leaves the box open.
    void setAnswer(int32_t answer) { m_answer = answer; }
    // Taps the touch zone every n-th frame while a script runs and no box
    // is open, as a player tapping through pictures does; 0 frames, the
    // default, taps nothing.
    void tapEvery(int32_t zone, int32_t frames) {
        m_tapZone = zone;
        m_tapFrames = frames;
    }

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
    // With over, the run ends when over() holds: the end of a script the
    // game leaves running (the end of the game).
    Outcome play(int32_t id, bool skip, int32_t maxFrames = kMaxFrames,
                 const std::function<bool()>& over = {});
    // What is left pending after a run: "" or what it is.
    std::string pending() const;
    // The same once the game has left play (the end of the game, the way
    // back to the menu): the script's phase and its start in the queue stay
    // as play left them, for the next level load to clear.
    std::string pendingOutsidePlay() const;

    // The state a script leaves (story bytes, object and doodad flags, items,
    // unit cells and flags) as name and value.
    std::vector<std::pair<std::string, int32_t>> endState() const;
    // The differences of two end states, one line each; "" when none.
    static std::string difference(const std::vector<std::pair<std::string, int32_t>>& watched,
                                  const std::vector<std::pair<std::string, int32_t>>& skipped);

private:
    void autoPlay();
    bool charactersMoving() const;
    // A level load the frame asked for, in place of its files.
    void enterLoadedLevel();

    cGame* m_game;
    GameClock& m_clock;
    int32_t m_dial = 0;
    int32_t m_answer = -1;
    int32_t m_tapZone = 0;
    int32_t m_tapFrames = 0;
    int32_t m_frame = 0;
    bool m_pressed = false;
};
