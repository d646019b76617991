// Marks behaviour that another part of the game builds: the first pass
// through the place logs "not built yet: what", later passes log nothing.
#pragma once

#include <atomic>

#include "runtime/Log.h"

struct Unbuilt {
    std::atomic<bool> logged{false};
    void note(const char* what) {
        if (!logged.exchange(true)) logMessage("not built yet: %s", what);
    }
};

#define UNBUILT(what)           \
    do {                        \
        static Unbuilt unbuilt; \
        unbuilt.note(what);     \
    } while (0)
