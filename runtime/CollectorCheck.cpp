#include "runtime/CollectorCheck.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/Log.h"

namespace ObjectRuntime {

void collectorCheckFailed(const char* what, const char* file, int line) {
    logMessage("collector check failed: %s (%s:%d)", what, file, line);
    fflush(stdout);
    abort();
}

}  // namespace ObjectRuntime
