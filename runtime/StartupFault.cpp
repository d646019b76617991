/*
 * Lets the first start-up fault of a run through to the log and drops the later ones until reset.
 */
#include "runtime/StartupFault.h"

#include <atomic>

#include "runtime/Log.h"

namespace {
std::atomic<bool> g_raised{false};
}  // namespace

void StartupFault::report(const std::string& file, const std::string& what) {
    // exchange sets the flag and returns its old value in one step, so of two threads reporting
    // together only one logs.
    if (g_raised.exchange(true)) return;
    logMessage("cannot start: %s: %s", file.c_str(), what.c_str());
}

bool StartupFault::raised() {
    return g_raised.load();
}

void StartupFault::reset() {
    g_raised.store(false);
}
