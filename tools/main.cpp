// Process entry until the host start-up exists: bring the managed world up
// and down once, logging each step.
#include "runtime/ApplicationImpl.h"
#include "runtime/Log.h"
#include "runtime/MemoryManager.h"

int main() {
    ObjectRuntime::installOutOfMemoryHandler();
    static ApplicationImpl impl;
    logMessage("Ironfall starting");
    impl.startRuntime();
    impl.shutdownRuntime();
    return 0;
}
