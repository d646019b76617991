// The game's folder below a benchmark's device root, with a data.bar that
// holds only the given literal pool.
#pragma once

#include <string>

#include "tests/support/ArchiveBuilder.h"
#include "tests/support/LiteralPoolBuilder.h"
#include "tests/support/TempDeviceRoot.h"

inline void writeGameFolder(const TempDeviceRoot& root, const LiteralPoolBuilder& pool) {
    const std::string folder = "Program Files/Pebblark/Dread Harbour(R) Ironfall";
    root.makeFolder(folder);
    ArchiveBuilder()
        .add(u"constants.bin", pool.build())
        .writeTo(root.path() + "/" + folder + "/data.bar");
}
