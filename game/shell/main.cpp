// The program: the game's MIDlet on the host's entry, on the device's main
// thread.
#include <cstdio>
#include <memory>

#include "game/shell/GameLayer.h"
#include "platform/host/Host.h"
#include "platform/host/PlatformLayer.h"
#include "wince/sdl/SdlAudio.h"
#include "wince/sdl/SdlFrontEnd.h"

int main() {
    registerPlatformLayer();
    registerGameLayer();
    // A real window and real sound when there is a display; without one the
    // program runs on the headless device.
    std::unique_ptr<wince::SdlFrontEnd> window = wince::SdlFrontEnd::open();
    if (window) {
        wince::g_SdlAudioStart();
    } else {
        fprintf(stderr, "ironfall: no display, so no window: running headless\n");
    }
    return g_RunProgram();
}
