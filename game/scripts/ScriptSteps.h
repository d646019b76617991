// What every level script is written in besides cGame's SCRIPT_PHASE_*: the
// results of a class's dispatch and the step timing the scripts share. A
// script is one method of its class (script<id>), called by the class's
// runScript switch in KVXCode_0N.cpp; the methods live in files by stretch
// of the story (KVXCode_0N_<stretch>.cpp, listed in the class's header).
#pragma once

#include <cstdint>

#include "game/shell/cGame.h"

namespace ScriptSteps {

// What a class's runScript answers.
inline constexpr int32_t SCRIPT_RESULT_NOT_MINE = 0;  // no case for the id, or it declines the phase
inline constexpr int32_t SCRIPT_RESULT_DONE = 1;      // handled, nothing more this frame
inline constexpr int32_t SCRIPT_RESULT_AGAIN = 2;     // handled, the dispatch runs once more

// The current wait starts now.
inline void startWait(cGame* game) { game->scriptStepTime = game->currentTime; }
// A wait of ms milliseconds has passed (strictly) on the game clock.
inline bool waited(const cGame* game, int32_t ms) {
    return game->currentTime - game->scriptStepTime > ms;
}

}  // namespace ScriptSteps
