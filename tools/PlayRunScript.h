// Plays a runner script: the program on the headless device and the manual
// clock, given the script's input at its times, writing the PNG frames it
// asks for. The program's layers are registered by the caller.
#pragma once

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

// Relative PNG paths go below folder (when not empty).
RunOutcome playRunScript(const RunScript& script, const std::string& folder);
