// Trace mode for the level scripts: only the script dispatch and the game
// clock run. A trace is a table of rows: at a time (ms after the start) an
// input is applied to the world, the dispatch runs once, and the script
// state it leaves is compared with the row's. The first row that differs
// is reported.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class cGame;
class cGame_Unit;

struct ScriptTraceRow {
    int64_t time;
    // "" none; "closed" / "open" the message box; "arrived U", "dead U",
    // "gone U" (the reference cleared) and "stopped U x y", where U names a
    // unit the scripts keep: active, partner, type3, type5, type7, type10,
    // script, script2.
    std::string input;
    int32_t id;
    int32_t phase;
    int32_t step;
};

class ScriptBench {
public:
    explicit ScriptBench(cGame* game);

    // A start as the level event does it: phase 0 with the id.
    void start(int32_t id);
    // False (with the reason in error) for an input it does not know.
    bool apply(const std::string& input, std::string& error);
    // Empty when every row matches; else the first divergence.
    std::string run(const std::vector<ScriptTraceRow>& trace);

private:
    // The game's reference of the named unit; null for an unknown name.
    cGame_Unit** unitNamed(const std::string& name);

    cGame* m_game;
    int64_t m_start;
};
