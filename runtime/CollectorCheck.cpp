/*
 * Reports a failed collector check on both output streams, then aborts.
 */
#include "runtime/CollectorCheck.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/Log.h"

namespace ObjectRuntime {

void collectorCheckFailed(const char* what, const char* file, int line) {
    logMessage("collector check failed: %s (%s:%d)", what, file, line);
    // Flushed by hand because abort may drop buffered output.
    fflush(stdout);
    fprintf(stderr, "collector check failed: %s (%s:%d)\n", what, file, line);
    abort();
}

}  // namespace ObjectRuntime
