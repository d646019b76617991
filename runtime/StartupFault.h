// Data the program cannot start without (the resource archive's index, the
// string-literal pool, the text package): when it is missing or damaged the
// game could only show a black screen and flood the log. The first such
// fault is logged as one line naming the file and what is wrong, and the
// host ends the program with its start-failure code.
#pragma once

#include <string>

class StartupFault {
public:
    // Logs "cannot start: <file>: <what>" for the first fault of the run.
    static void report(const std::string& file, const std::string& what);
    static bool raised();
    // A new run of the runtime starts without one.
    static void reset();
};
