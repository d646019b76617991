// The program: the host's entry on the device's main thread.
#include "platform/host/Host.h"
#include "tools/ProgramLayers.h"

int main() {
    registerProgramLayers();
    return g_RunProgram();
}
