// The device's file system on the host. Device paths ("\Program Files\...",
// "\temp\...") are 8-bit strings, backslash-separated, taken from the root
// (the device has no current folder), and their letters match without case.
// They live below one host folder: $IRONFALL_DEVICE_ROOT, or "device" in the
// working directory when the variable is unset or empty. "\temp" is instead a
// private folder made for the run (mode 0700) and removed when it ends.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace wince {

class DeviceFiles {
public:
    static constexpr const char* kRootVariable = "IRONFALL_DEVICE_ROOT";
    static constexpr const char* kDefaultRoot = "device";

    // The host folder that stands for the device's "\".
    static std::string deviceRoot();
    // Points the device at another folder (tests); empty goes back to the
    // environment's choice.
    static void setDeviceRoot(const std::string& folder);
    // The host folder of "\temp", made on first use; empty when it cannot be.
    static std::string tempFolder();

    // The host path of a device path. Existing folders and files are found
    // without case; a missing part keeps the name as given, so that files can
    // be created. Empty for a path with "." or ".." parts, which would leave
    // the device. Bytes 0x80..0xFF are Latin-1 and become UTF-8 on the host.
    static std::string hostPath(const char* devicePath);

    // The C run time's fopen on a device path; null (errno set) on failure.
    static FILE* fopen(const char* devicePath, const char* mode);

    // The names in a device folder, as device strings (Latin-1); names the
    // device could not spell are left out. Empty when the folder is missing.
    static std::vector<std::string> folderNames(const char* deviceFolder);
};

}  // namespace wince
