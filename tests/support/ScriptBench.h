// Trace mode for the level scripts: only the script dispatch and the game
// clock run, on the stage level (ScriptStage). A trace file (the format is
// tests/game/scripts/traces/FORMAT.md) holds traces; each sets a scenario
// up, then at given times applies inputs, runs the dispatch once and
// compares the operations the scripts called, the watched fields they wrote
// themselves and the script state with what the trace expects. The first
// divergence is reported with file, trace, line, expected and got.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class cGame;
class cGame_Unit;
class cGame_Players;

struct TraceLine {
    int32_t number = 0;
    std::vector<std::string> words;
};

struct TraceDispatch {
    int32_t line = 0;
    int64_t at = 0;
    std::vector<TraceLine> inputs;
    std::vector<TraceLine> calls;   // words after "call"
    std::vector<TraceLine> writes;  // field and value
    int32_t stateLine = 0;
    int32_t id = 0;
    int32_t phase = 0;
    int32_t step = 0;
};

struct Trace {
    std::string name;
    int32_t line = 0;
    int32_t level = 0;
    int32_t active = 1;
    std::vector<TraceLine> scenario;  // in order, "start" among them
    std::vector<TraceDispatch> dispatches;
};

struct TraceFile {
    std::string path;
    std::vector<Trace> traces;
    // Set when the file does not parse: "path:line: reason".
    std::string error;
};

TraceFile parseTraceText(const std::string& text, const std::string& path);
TraceFile readTraceFile(const std::string& path);

class ScriptBench {
public:
    explicit ScriptBench(cGame* game);
    ~ScriptBench();
    ScriptBench(const ScriptBench&) = delete;
    ScriptBench& operator=(const ScriptBench&) = delete;

    // Empty when the trace holds; else its first divergence.
    std::string run(const Trace& trace, const std::string& path);

    // The stage for the trace's level, the active character, nothing running.
    void stage(int32_t level, int32_t active);
    // One scenario or input line; false with the reason in error.
    bool apply(const TraceLine& line, std::string& error);
    // The time of the script's start on the game clock.
    int64_t startTime() const { return m_start; }

    // The bench's name of a unit (FORMAT.md's names).
    std::string unitName(const cGame_Unit* unit) const;
    // Empty when the name is no unit; null when it is "null" or not set.
    cGame_Unit** unitReference(const std::string& name);

    // What the trace sink heard in the last dispatch, as "op args...".
    const std::vector<std::string>& calls() const { return m_calls; }

    class Sink;

private:
    friend class Sink;
    struct Snapshot {
        std::vector<int32_t> values;
    };
    Snapshot snapshot() const;
    // Marks what changed from since to now as written by the script itself.
    void collectWrites(const Snapshot& since, const Snapshot& now);
    // The script's own writes, each with the value its last one left,
    // except those that leave the value the dispatch started with.
    void netWrites(const Snapshot& start);
    std::string keyName(size_t index) const;
    cGame_Players* playerNamed(const std::string& name) const;
    bool setField(const std::string& field, int32_t value, std::string& error);
    bool readField(const std::string& field, int32_t& value, std::string& error);

    cGame* m_game;
    Sink* m_sink;
    int64_t m_start = 0;
    std::deque<int32_t> m_random;
    std::vector<std::string> m_calls;
    std::map<size_t, int32_t> m_written;  // field index -> value the script left
    std::vector<std::pair<std::string, int32_t>> m_writes;
    Snapshot m_base;
};
