/*
 * Builds numbered device paths under \temp and creates, reopens and removes the files there. A
 * write makes the name first and hands it to the caller only once the data is written and the file
 * closed; on failure it frees the name itself. Opening and removal both go through DeviceFiles.
 */
#include "platform/media/TempSoundFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "runtime/Log.h"
#include "wince/DeviceFiles.h"

namespace media {

char* tempSoundFileName(int32_t number, const char* extension) {
    // With no buffer snprintf only counts: 7 and "ogg" give 16 characters, so 17 bytes are
    // allocated.
    const int needed = std::snprintf(nullptr, 0, "\\temp\\sound%d.%s", number, extension);
    char* name = static_cast<char*>(std::malloc(needed + 1));
    if (name != nullptr) std::snprintf(name, needed + 1, "\\temp\\sound%d.%s", number, extension);
    return name;
}

char* writeTempSoundFile(int32_t number, const char* extension, const uint8_t* data,
                         int32_t length) {
    char* name = tempSoundFileName(number, extension);
    if (name == nullptr) return nullptr;
    FILE* file = wince::DeviceFiles::fopen(name, "wb");
    if (file == nullptr) {
        logMessage("cannot create %s: %s\n", name, std::strerror(errno));
        std::free(name);
        return nullptr;
    }
    const size_t written = length > 0 ? std::fwrite(data, 1, length, file) : 0;
    // fclose writes out buffered data, so a full disk may show only here.
    const bool closed = std::fclose(file) == 0;
    // A negative length counts as 0 and leaves an empty file, which is a success.
    if (written != static_cast<size_t>(length > 0 ? length : 0) || !closed) {
        logMessage("cannot write %d bytes to %s\n", length, name);
        deleteTempSoundFile(name);
        std::free(name);
        return nullptr;
    }
    return name;
}

FILE* openTempSoundFile(const char* name) {
    FILE* file = wince::DeviceFiles::fopen(name, "rb");
    if (file == nullptr) logMessage("cannot open %s: %s\n", name, std::strerror(errno));
    return file;
}

void deleteTempSoundFile(const char* name) {
    const std::string host = wince::DeviceFiles::hostPath(name);
    if (!host.empty()) std::remove(host.c_str());
}

}  // namespace media
