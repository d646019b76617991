// Crash-safe replacement of a whole file: the bytes go to a temporary file in
// the same folder, are synced to the disk, and the temporary file is renamed
// over the old one. A crash at any point leaves the old file or the new one,
// whole, never a mix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class AtomicFile {
public:
    // Replaces the file at a device path; false (the old file untouched) when
    // any step fails.
    static bool write(const char* devicePath, const uint8_t* data, size_t size);
    // The whole file at a device path, or nothing when it cannot be read.
    static std::optional<std::vector<uint8_t>> read(const char* devicePath);
};
