/*
 * Registers storage, LCDUI, the MIDlet's statics group and the host's own hooks, in that order, by
 * calling each layer's registration once.
 */
#include "platform/host/PlatformLayer.h"

#include "platform/host/HostLayer.h"
#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "platform/lcdui/LcduiLayer.h"
#include "platform/storage/StorageLayer.h"
#include "runtime/StaticClass.h"

void registerPlatformLayer() {
    registerStorageLayer();
    registerLcduiLayer();
    StaticClass::registerGroup(javax_microedition_midlet_MIDlet::kStaticGroup);
    registerHostLayer();
}
