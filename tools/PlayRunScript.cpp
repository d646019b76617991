/*
 * Plays a parsed script against a headless session that runs g_RunProgram. For each event the
 * clock is first run up to the event's time, then apply() turns it into a session call or a PNG,
 * then the caller's hook runs. The loop relies on events being in time order, as parseRunScript
 * leaves them.
 */
#include "tools/PlayRunScript.h"

#include <cstdio>

#include "platform/host/Host.h"
#include "tools/PngWriter.h"
#include "wince/headless/HeadlessSession.h"

namespace {

// False only when a PNG could not be written; input events always give true.
bool apply(wince::HeadlessSession& session, const RunEvent& event, const std::string& folder) {
    using Kind = RunEvent::Kind;
    switch (event.kind) {
        case Kind::Tap: session.tap(event.x, event.y); break;
        case Kind::Down: session.stylusDown(event.x, event.y); break;
        case Kind::Move: session.stylusMove(event.x, event.y); break;
        case Kind::Up: session.stylusUp(event.x, event.y); break;
        case Kind::Key:
            // A press sends both halves: key 0x62 goes down here and up in the next line.
            session.key(event.value, event.down || event.press);
            if (event.press) session.key(event.value, false);
            break;
        case Kind::Focus: session.focus(event.value != 0); break;
        case Kind::Power: session.power(event.value); break;
        case Kind::Rotate: session.rotate(event.value); break;
        case Kind::Close: session.close(); break;
        case Kind::Png: {
            // An absolute path is kept; otherwise out.png with folder shots becomes shots/out.png.
            const std::string path = folder.empty() || event.path[0] == '/' ? event.path
                                                                           : folder + "/" + event.path;
            const wince::ScreenFrame frame = session.frame();
            if (!writeFramePng(frame, path)) return false;
            fprintf(stderr, "ironfall-run: %u ms: wrote %s (frame %u)\n", session.now(),
                    path.c_str(), frame.serial);
            break;
        }
        // parseRunScript turns an end line into endAt and does not store it as an event.
        case Kind::End: break;
    }
    return true;
}

}  // namespace

RunOutcome playRunScript(const RunScript& script, const std::string& folder,
                         const std::function<void()>& afterEvent) {
    wince::HeadlessSession::Options options;
    options.screenWidth = script.screenWidth;
    options.screenHeight = script.screenHeight;
    RunOutcome outcome;
    wince::HeadlessSession session(g_RunProgram, options);
    for (const RunEvent& event : script.events) {
        // Events at the same time run no clock between them. The test also keeps the unsigned
        // subtraction from wrapping.
        if (event.at > session.now()) session.run(event.at - session.now());
        // The program may end while the clock runs; the remaining events are then dropped.
        if (session.ended()) break;
        // apply() stands first so that it still runs after an earlier failure, while one false
        // lasts to the end.
        outcome.framesWritten = apply(session, event, folder) && outcome.framesWritten;
        if (afterEvent) afterEvent();
    }
    if (!session.ended() && script.endAt > session.now()) session.run(script.endAt - session.now());
    if (afterEvent && !session.ended()) afterEvent();
    outcome.ended = session.ended();
    outcome.exitCode = session.exitCode();
    outcome.settleTimeouts = session.settleTimeouts();
    return outcome;
}
