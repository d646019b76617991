// Plays a runner script: the program on the headless device and the manual
// clock, given the script's input at its times, writing the PNG frames it
// asks for. The program's layers are registered by the caller.
#pragma once

#include <functional>
#include <string>

#include "tools/RunScript.h"

struct RunOutcome {
    bool framesWritten = true;  // false when a PNG could not be written
    bool ended = false;         // the program ended before the script did
    int exitCode = 0;
    // Steps whose threads did not all sleep again within the session's
    // real-time bound.
    int settleTimeouts = 0;
};

// Relative PNG paths go below folder (when not empty). afterEvent, when
// given, runs after each event and once at the end, while the program's
// threads sleep and its state can be read.
RunOutcome playRunScript(const RunScript& script, const std::string& folder,
                         const std::function<void()>& afterEvent = {});
