// Process entry until the host start-up exists: start the runtime and log.
#include "runtime/Log.h"

int main() {
    logMessage("Ironfall starting");
    return 0;
}
