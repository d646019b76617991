/*
 * Turns the device's backslash paths into host paths and runs opens, listings and deletes through
 * that one mapping. hostPath splits a path, starts from the device root or the run's temporary
 * folder, and walks the parts one by one, matching existing names without regard to ASCII case.
 * fopen, folderNames and DeleteFileW all go through it and treat an empty result as failure. The
 * root override, the path cache and the temporary folder each have their own mutex, and no
 * function here holds two of them at once.
 */
#include "wince/DeviceFiles.h"

#include "wince/WinCE.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace wince {

namespace {

std::mutex g_rootMutex;
std::string g_rootOverride;

// Resolved host paths by root and device path as given. Finding a name without
// case reads whole folders, and every resource open would pay for it; an
// entry is trusted only while its host path still exists.
constexpr size_t kCacheLimit = 1024;
std::mutex g_cacheMutex;
std::unordered_map<std::string, std::string> g_cache;

// An empty result means a miss, since the paths stored are not empty. The path is returned as a
// copy because another thread may clear the map once the lock is gone.
std::string cached(const std::string& key) {
    std::lock_guard lock(g_cacheMutex);
    auto it = g_cache.find(key);
    return it == g_cache.end() ? std::string() : it->second;
}

void remember(const std::string& key, const std::string& path) {
    std::lock_guard lock(g_cacheMutex);
    if (g_cache.size() >= kCacheLimit) g_cache.clear();
    g_cache[key] = path;
}

std::mutex g_tempMutex;
std::string g_tempFolder;
// The process that made g_tempFolder. 0 means that none has been made yet, so the exit handler
// still has to be registered.
pid_t g_tempOwner = 0;

// Folds A to Z only. The bytes of an accented letter must match exactly, so its upper and lower
// case count as different names.
bool equalsIgnoringAsciiCase(const std::string& a, const char* b) {
    const size_t n = a.size();
    if (strlen(b) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::string latin1ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // The top two bits go into the lead byte and the low six into the second: 0xE9 becomes
            // 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// False for text that is not UTF-8 of characters up to U+00FF.
bool utf8ToLatin1(const char* text, std::string& out) {
    out.clear();
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        if (*p < 0x80) {
            out.push_back(static_cast<char>(*p));
        } else if ((*p == 0xC2 || *p == 0xC3) && (p[1] & 0xC0) == 0x80) {
            // The reverse of latin1ToUtf8: 0xC3 0xA9 gives (3 << 6) | 0x29, which is 0xE9.
            out.push_back(static_cast<char>(((*p & 0x03) << 6) | (p[1] & 0x3F)));
            ++p;
        } else {
            return false;
        }
    }
    return true;
}

bool exists(const std::string& path) {
    struct stat st;
    // lstat looks at the entry itself, so a symbolic link counts as existing even when its target
    // is gone.
    return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without case: the exact name when
// it exists, else the first such entry in byte order, else name itself.
std::string resolveComponent(const std::string& folder, const std::string& name, bool* found) {
    std::string exact = folder + "/" + name;
    if (exists(exact)) {
        *found = true;
        return exact;
    }
    *found = false;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return exact;
    std::string best;
    while (dirent* entry = readdir(dir)) {
        if (!equalsIgnoringAsciiCase(name, entry->d_name)) continue;
        // readdir promises no order, so the smallest name is kept: with "DATA" and "Data" present,
        // "data" finds "DATA" each time.
        if (best.empty() || strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
    }
    closedir(dir);
    if (best.empty()) return exact;
    *found = true;
    return folder + "/" + best;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

void removeTempFolder() {
    std::lock_guard lock(g_tempMutex);
    // A forked child that exits normally must not take its parent's folder.
    if (g_tempFolder.empty() || g_tempOwner != getpid()) return;
    // FTW_DEPTH visits the contents before their folder, which must be empty for remove to work.
    // FTW_PHYS keeps links from being followed, so the link goes and its target stays.
    nftw(g_tempFolder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    g_tempFolder.clear();
}

}  // namespace

std::string DeviceFiles::deviceRoot() {
    {
        std::lock_guard lock(g_rootMutex);
        if (!g_rootOverride.empty()) return g_rootOverride;
    }
    const char* root = getenv(kRootVariable);
    return (root != nullptr && root[0] != '\0') ? root : kDefaultRoot;
}

void DeviceFiles::setDeviceRoot(const std::string& folder) {
    std::lock_guard lock(g_rootMutex);
    // The path cache needs no clearing here, because its keys begin with the root they were
    // resolved under.
    g_rootOverride = folder;
}

std::string DeviceFiles::tempFolder() {
    std::lock_guard lock(g_tempMutex);
    // A child forked after the folder was made gets its parent's folder here, and g_tempOwner
    // still names the parent.
    if (!g_tempFolder.empty()) return g_tempFolder;
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/ironfall-temp-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp makes the folder with mode 0700 under an unguessable name.
    if (mkdtemp(buffer.data()) == nullptr) return std::string();
    g_tempFolder = buffer.data();
    if (g_tempOwner == 0) atexit(removeTempFolder);
    g_tempOwner = getpid();
    return g_tempFolder;
}

std::string DeviceFiles::hostPath(const char* devicePath) {
    if (devicePath == nullptr) return std::string();
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = devicePath;; ++p) {
        if (*p == '\\' || *p == '/' || *p == '\0') {
            if (!part.empty()) {
                // Only a whole part is refused, so "a..b" is an ordinary name. Empty parts were
                // skipped above, so doubled separators make no difference.
                if (part == "." || part == "..") return std::string();
                parts.push_back(latin1ToUtf8(part));
                part.clear();
            }
            if (*p == '\0') break;
        } else {
            part.push_back(*p);
        }
    }
    std::string path;
    size_t first = 0;
    // Only the first part is compared: "\Temp\x.dat" goes to the temporary folder, while
    // "\data\temp" stays below the device root.
    if (!parts.empty() && equalsIgnoringAsciiCase(parts[0], "temp")) {
        path = tempFolder();
        if (path.empty()) return std::string();
        first = 1;
    } else {
        path = deviceRoot();
    }
    // Parts cannot contain a backslash after the split, so joining with one keeps them apart. They
    // keep the case they were given in, so two spellings of one file have separate entries.
    std::string key = path;
    for (size_t i = first; i < parts.size(); ++i) key += '\\' + parts[i];
    std::string hit = cached(key);
    if (!hit.empty() && exists(hit)) return hit;

    bool found = true;
    for (size_t i = first; i < parts.size(); ++i) {
        // Below a missing folder nothing can match; keep the names as given.
        if (found) {
            path = resolveComponent(path, parts[i], &found);
        } else {
            path += "/" + parts[i];
        }
    }
    // A path with a missing part is not worth keeping: it would fail the exists test above and be
    // walked again.
    if (found) remember(key, path);
    return path;
}

FILE* DeviceFiles::fopen(const char* devicePath, const char* mode) {
    const std::string path = hostPath(devicePath);
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    return ::fopen(path.c_str(), mode);
}

std::vector<std::string> DeviceFiles::folderNames(const char* deviceFolder) {
    std::vector<std::string> names;
    const std::string folder = hostPath(deviceFolder);
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (dir == nullptr) return names;
    std::string name;
    while (dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        if (utf8ToLatin1(entry->d_name, name)) names.push_back(name);
    }
    closedir(dir);
    return names;
}

}  // namespace wince

BOOL DeleteFileW(LPCWSTR path) {
    std::string narrow;
    for (const WCHAR* p = path; p != nullptr && *p != 0; ++p) {
        // Device paths reach the file system as 8-bit characters.
        if (*p > 0xFF) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        narrow.push_back(static_cast<char>(*p));
    }
    const std::string host = wince::DeviceFiles::hostPath(narrow.c_str());
    // A null path leaves narrow empty, for which hostPath gives the device root itself, so path is
    // tested before unlink can run.
    if (path == nullptr || host.empty() || unlink(host.c_str()) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}
