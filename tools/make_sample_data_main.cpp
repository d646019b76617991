// Builds the sample device folder: make_sample_data [DEVICE_ROOT]
// (default: $IRONFALL_DEVICE_ROOT, else "device"). An archive already there
// is left alone.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tools/make_sample_data.h"
#include "wince/DeviceFiles.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        fprintf(stderr, "usage: %s [DEVICE_ROOT]\n", argv[0]);
        return 2;
    }
    const std::string root = argc == 2 ? argv[1] : wince::DeviceFiles::deviceRoot();
    if (std::filesystem::exists(sampleArchivePath(root))) {
        fprintf(stderr, "make_sample_data: %s exists; left as it is\n", sampleArchivePath(root).c_str());
        return 0;
    }
    if (!writeSampleDeviceFolder(root)) return 1;
    fprintf(stderr, "make_sample_data: wrote %s\n", sampleArchivePath(root).c_str());
    return 0;
}
