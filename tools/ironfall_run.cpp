// Runs the program headless on the manual clock with a script of timed input
// (see tools/RunScript.h) and writes the PNG frames the script asks for.
// Usage: ironfall-run SCRIPT [OUTPUT_FOLDER] (made when missing)
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/PlayRunScript.h"
#include "tools/ProgramLayers.h"
#include "tools/RunScript.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s SCRIPT [OUTPUT_FOLDER]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        fprintf(stderr, "ironfall-run: cannot read %s\n", argv[1]);
        return 2;
    }
    std::string error;
    const std::optional<RunScript> script = parseRunScript(in, &error);
    if (!script) {
        fprintf(stderr, "ironfall-run: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    const std::string folder = argc == 3 ? argv[2] : "";
    if (!folder.empty() && mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        fprintf(stderr, "ironfall-run: cannot make %s: %s\n", folder.c_str(), strerror(errno));
        return 2;
    }

    registerProgramLayers();
    const RunOutcome outcome = playRunScript(*script, folder);
    if (outcome.ended) fprintf(stderr, "ironfall-run: the program ended (%d)\n", outcome.exitCode);
    return outcome.framesWritten ? 0 : 1;
}
