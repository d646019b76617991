// What every level script is written in besides cGame's SCRIPT_PHASE_*: the
// results of a class's dispatch, the operations the three classes share, and
// one run of a script (ScriptSteps::Run) with the words its steps are told
// in. A script is one method of its class (script<id>), called by the class's
// runScript switch in KVXCode_0N.cpp; the methods live in files by stretch
// of the story (KVXCode_0N_<stretch>.cpp, listed in the class's header).
// Each is a switch on the phase, then on the step.
#pragma once

#include <cstdint>

#include "game/shell/cGame.h"

class cGame_Unit;

namespace ScriptSteps {

// What a class's runScript answers.
inline constexpr int32_t SCRIPT_RESULT_NOT_MINE = 0;  // no case for the id, or it declines the phase
inline constexpr int32_t SCRIPT_RESULT_DONE = 1;      // handled, nothing more this frame
inline constexpr int32_t SCRIPT_RESULT_AGAIN = 2;     // handled, the dispatch runs once more

// A step of a character sequence shows its picture a little over this long.
inline constexpr int32_t kSequenceTickMs = 100;

// A unit a script waits for on a cell, found standing still elsewhere with
// no walk, is sent there again (path search and walk) this often; one
// whose walk is pending but does not start (no path) is waited for this
// many tests. Then it is put on the cell.
inline constexpr int32_t kStopResends = 8;
inline constexpr int32_t kStopPendingTests = 50;
// One that keeps walking without getting there (round a cell it cannot
// reach) is given up on once it has come back over cells it crossed during
// the wait this often.
inline constexpr int32_t kStopRevisits = 8;
// The units one step can wait on at once, each with its own tries.
inline constexpr int32_t kStopWaitUnits = 4;

// The bodies the classes' isUnitAt and setUnitCell share.
bool isUnitAt(cGame_Unit* unit, int32_t x, int32_t y);
void setUnitCell(cGame_Unit* unit, int32_t x, int32_t y);
// A character sequence's start: the active character faces direction and
// the overlay shows picture counter.
void startSequence(cGame* game, int32_t direction, int32_t counter);
// One tick of a character sequence; ends (true) when ends(counter) holds
// for the counter it has just moved to.
bool stepSequence(cGame* game, bool (*ends)(int32_t counter));
// advanceScript's change of phase and id; true when it has just ended the
// script, so the caller chooses the level music.
bool advancePhase(bool end);
// The music of a script's end, as the classes' own copies of advanceScript
// choose it: while fast-forwarding, level 3 keeps quiet when music 5 waits
// to be played.
void advanceScriptCopy(cGame* game, bool end);

// True while cGame::dispatchScripts runs the scripts.
bool dispatching();
// A script's new start: the stop waits its earlier run left unfinished are
// dropped, so that their tries and crossed cells do not carry over.
void forgetStopWaits(int32_t id);

// The script's unit reference, checked: an absent unit logs "NullPointer"
// with the script's id and step (once for each id and step) and gives null,
// so the caller skips the action and counts a test about it as met.
cGame_Unit* checkedUnit(const cGame* game, cGame_Unit* unit);

// One call of a class's runScript: the time since the step start is read
// once, here, so a step that passes on into the next within the same call
// tests that value, not the time since its own "time := now".
class Run {
public:
    // ownCopy: the class's scripts end and chain through the class's own
    // copy of advanceScript (KVXCode_03, KVXCode_04), not cGame's.
    Run(cGame* game, bool ownCopy);

    cGame* game() const { return m_game; }
    int32_t& step() const { return m_game->scriptStep; }
    // "after t ms": more than t ms since the step start.
    bool after(int32_t ms) const { return m_elapsed > ms; }
    // "time := now".
    void timeNow() const { m_game->scriptStepTime = m_game->currentTime; }

    // say(k, s, N): the message box of kind k, speaker s, text N.
    void say(int32_t kind, int32_t speaker, int32_t text) const;
    // "when closed": the message box is not open.
    bool closed() const;
    // The two commonest steps, "when closed: say(k, s, N) → next" and
    // "after t ms: say(k, s, N) → next"; true when the step acted.
    bool sayWhenClosed(int32_t kind, int32_t speaker, int32_t text) const;
    bool sayAfter(int32_t ms, int32_t kind, int32_t speaker, int32_t text) const;
    // The unit has no walk target; an absent unit has arrived.
    bool arrived(cGame_Unit* unit) const;
    // The unit stands still on (x, y); an absent unit is there. One that
    // stands still elsewhere with no walk is sent again (moveUnitTo); after
    // kStopResends sends, kStopPendingTests tests with a walk that does
    // not start, or kStopRevisits returns onto cells its walk has crossed,
    // it is put on the cell (a walk stopped there), logged, and counts as there.
    bool stoppedAt(cGame_Unit* unit, int32_t x, int32_t y) const;
    // The unit's cell is (x, y), moving or not; an absent unit is there.
    bool standsOn(cGame_Unit* unit, int32_t x, int32_t y) const;
    // The unit is dead; an absent unit is.
    bool dead(cGame_Unit* unit) const;
    // The unit is idle; an absent unit is.
    bool idle(cGame_Unit* unit) const;
    // The script's unit reference, checked (checkedUnit).
    cGame_Unit* unit(cGame_Unit* u) const { return checkedUnit(m_game, u); }
    // The camera centred on a unit standing on (x, y).
    void cameraOnCell(int32_t x, int32_t y) const;
    // Control passes to the character that does not have it.
    void swapCharacters() const;

    // The units of character 1 or 2, of the active character and of the
    // partner; null (reported) when the character has none.
    cGame_Unit* character(int32_t c) const;
    cGame_Unit* active() const;
    cGame_Unit* partner() const;
    // "U faces d"; "camera to U"; "U walks to (x, y)"; "its action := a":
    // each skipped for an absent unit.
    void face(cGame_Unit* unit, int32_t direction) const;
    void camera(cGame_Unit* unit, bool snap) const;
    void walk(cGame_Unit* unit, int32_t x, int32_t y) const;
    void act(cGame_Unit* unit, int32_t action) const;
    // "phase := 3": the player plays while the script watches.
    void wait() const;
    // Whether game object i is on; an absent one (logged once) is off.
    bool objectOn(int32_t i) const;
    // The cell of game object i; false (logged once) when the level has no
    // such object, which scripts then treat as off, with no cell.
    bool objectCell(int32_t i, int32_t& x, int32_t& y) const;
    // Whether doodad j of game object i shows; an absent one (logged once)
    // does not.
    bool doodadVisible(int32_t i, int32_t j) const;

    // "end"; "set-up done", "resume" and "chain".
    void end() const { advance(true); }
    void next() const { advance(false); }

private:
    void advance(bool end) const;

    cGame* m_game;
    int64_t m_elapsed;
    bool m_ownCopy;
};

}  // namespace ScriptSteps
