#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "wince/DeviceFiles.h"

namespace {

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// True when path is a regular file of exactly these bytes.
bool holds(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                static_cast<uint64_t>(info.st_size) == size;
    uint8_t buffer[4096];
    for (size_t done = 0; same && done < size;) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, size - done));
        if (n < 0 && errno == EINTR) continue;
        same = n > 0 && memcmp(buffer, data + done, static_cast<size_t>(n)) == 0;
        if (same) done += static_cast<size_t>(n);
    }
    close(fd);
    return same;
}

// The rename itself is durable only once the folder is synced.
void syncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool AtomicFile::write(const char* devicePath, const uint8_t* data, size_t size) {
    const std::string path = wince::DeviceFiles::hostPath(devicePath);
    if (path.empty()) return false;
    // One fixed temporary name per file: a leftover of a crash is simply
    // overwritten by the next write.
    const std::string temporary = path + ".tmp";
    // A file that already holds these bytes stays as it is, without the two
    // syncs, which a loaded disk can hold up for a long time: a session
    // mostly stores again what its records hold. A leftover of a crash goes
    // all the same.
    if (holds(path, data, size)) {
        unlink(temporary.c_str());
        return true;
    }
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data, size) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) == 0) {
        syncFolderOf(path);
        return true;
    }
    unlink(temporary.c_str());
    return false;
}

std::optional<std::vector<uint8_t>> AtomicFile::read(const char* devicePath) {
    FILE* file = wince::DeviceFiles::fopen(devicePath, "rb");
    if (file == nullptr) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}
