/*
 * Registers the platform layer first, then the game layer.
 */
#include "tools/ProgramLayers.h"

#include "game/shell/GameLayer.h"
#include "platform/host/PlatformLayer.h"

void registerProgramLayers() {
    registerPlatformLayer();
    registerGameLayer();
}
