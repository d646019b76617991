#include "platform/storage/StorageFolders.h"

#include "runtime/String.h"
#include "wince/WinCE.h"

namespace {

String* newString(const std::u16string& text) {
    // Device paths reach the file system as 8-bit characters anyway.
    std::string narrow;
    for (char16_t c : text) narrow.push_back(static_cast<char>(c & 0xFF));
    return String::fromCString(narrow.c_str());
}

}  // namespace

std::u16string g_ProgramFilesFolderPath() {
    WCHAR path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_PROGRAM_FILES, FALSE)) path[0] = 0;
    return path;
}

std::u16string g_StorageFolderPath() {
    return g_ProgramFilesFolderPath() + kStorageSubfolder;
}

std::u16string g_ArchivePath() {
    return g_StorageFolderPath() + kArchiveName;
}

String* g_GetProgramFilesFolder() {
    return newString(g_ProgramFilesFolderPath());
}

String* g_GetStorageFolder() {
    return newString(g_StorageFolderPath());
}

String* g_GetArchivePath() {
    return newString(g_ArchivePath());
}
