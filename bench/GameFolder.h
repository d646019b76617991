// The game's folder below a benchmark's device root, with a data.bar that
// holds only the given literal pool.
#pragma once

#include <string>

#include "tests/support/TempDeviceRoot.h"
#include "tools/builders/ArchiveBuilder.h"
#include "tools/builders/LiteralPoolBuilder.h"

inline void writeGameFolder(const TempDeviceRoot& root, const LiteralPoolBuilder& pool) {
    const std::string folder = "Program Files/Pebblark/Dread Harbour(R) Ironfall";
    root.makeFolder(folder);
    ArchiveBuilder()
        .add(u"constants.bin", pool.build())
        .writeTo(root.path() + "/" + folder + "/data.bar");
}
