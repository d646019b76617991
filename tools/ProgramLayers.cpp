#include "tools/ProgramLayers.h"

#include "platform/host/PlatformLayer.h"

void registerProgramLayers() {
    registerPlatformLayer();
}
