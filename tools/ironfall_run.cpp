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

#include "platform/host/Host.h"
#include "tools/PngWriter.h"
#include "tools/ProgramLayers.h"
#include "tools/RunScript.h"
#include "wince/headless/HeadlessSession.h"

namespace {

bool apply(wince::HeadlessSession& session, const RunEvent& event, const std::string& folder) {
    using Kind = RunEvent::Kind;
    switch (event.kind) {
        case Kind::Tap: session.tap(event.x, event.y); break;
        case Kind::Down: session.stylusDown(event.x, event.y); break;
        case Kind::Move: session.stylusMove(event.x, event.y); break;
        case Kind::Up: session.stylusUp(event.x, event.y); break;
        case Kind::Key:
            session.key(event.value, event.down || event.press);
            if (event.press) session.key(event.value, false);
            break;
        case Kind::Focus: session.focus(event.value != 0); break;
        case Kind::Power: session.power(event.value); break;
        case Kind::Rotate: session.rotate(event.value); break;
        case Kind::Close: session.close(); break;
        case Kind::Png: {
            const std::string path = folder.empty() || event.path[0] == '/' ? event.path
                                                                           : folder + "/" + event.path;
            const wince::ScreenFrame frame = session.frame();
            if (!writeFramePng(frame, path)) return false;
            fprintf(stderr, "ironfall-run: %u ms: wrote %s (frame %u)\n", session.now(),
                    path.c_str(), frame.serial);
            break;
        }
        case Kind::End: break;
    }
    return true;
}

}  // namespace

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
    wince::HeadlessSession::Options options;
    options.screenWidth = script->screenWidth;
    options.screenHeight = script->screenHeight;
    bool ok = true;
    {
        wince::HeadlessSession session(g_RunProgram, options);
        for (const RunEvent& event : script->events) {
            if (event.at > session.now()) session.run(event.at - session.now());
            if (session.ended()) break;
            ok = apply(session, event, folder) && ok;
        }
        if (!session.ended() && script->endAt > session.now()) session.run(script->endAt - session.now());
        if (session.ended()) {
            fprintf(stderr, "ironfall-run: the program ended (%d)\n", session.exitCode());
            // A program that could not start fails the run.
            ok = session.exitCode() == 0 && ok;
        }
    }
    return ok ? 0 : 1;
}
