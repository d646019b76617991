// The program: the game's MIDlet on the host's entry, on the device's main
// thread.
#include "game/shell/GameLayer.h"
#include "platform/host/Host.h"
#include "platform/host/PlatformLayer.h"

int main() {
    registerPlatformLayer();
    registerGameLayer();
    return g_RunProgram();
}
