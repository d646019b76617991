// Runs the program headless on the manual clock with a script of timed input
// (see tools/RunScript.h) and writes the PNG frames the script asks for.
// Usage: ironfall-run SCRIPT [OUTPUT_FOLDER] (made when missing)
// Exits 2 for bad arguments or a bad script, 1 when a frame could not be
// written or the program ended with a failure code, else 0.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/PlayRunScript.h"
#include "tools/ProgramLayers.h"
#include "tools/RunScript.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s SCRIPT [OUTPUT_FOLDER]\n", argv[0]);
        return 2;
    }
    std::string error;
    const std::optional<RunScript> script = readRunScriptFile(argv[1], &error);
    if (!script) {
        fprintf(stderr, "ironfall-run: %s\n", error.c_str());
        return 2;
    }
    const std::string folder = argc == 3 ? argv[2] : "";
    if (!folder.empty() && mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        fprintf(stderr, "ironfall-run: cannot make %s: %s\n", folder.c_str(), strerror(errno));
        return 2;
    }

    registerProgramLayers();
    const RunOutcome outcome = playRunScript(*script, folder);
    bool ok = outcome.framesWritten;
    if (outcome.ended) {
        fprintf(stderr, "ironfall-run: the program ended (%d)\n", outcome.exitCode);
        // A program that could not start fails the run.
        ok = outcome.exitCode == 0 && ok;
    }
    return ok ? 0 : 1;
}
