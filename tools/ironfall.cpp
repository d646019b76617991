// The program: the host's entry on the device's main thread.
#include "platform/host/Host.h"
#include "platform/host/PlatformLayer.h"

int main() {
    registerPlatformLayer();
    return g_RunProgram();
}
