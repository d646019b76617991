// Process entry until the host start-up exists: bring the managed world up
// and down once, logging each step.
#include "platform/host/PlatformLayer.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Log.h"
#include "runtime/MemoryManager.h"

int main() {
    ObjectRuntime::installOutOfMemoryHandler();
    registerPlatformLayer();
    static ApplicationImpl impl;
    logMessage("Ironfall starting");
    impl.startRuntime();
    impl.shutdownRuntime();
    return 0;
}
