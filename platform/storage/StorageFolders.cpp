/*
 * Builds the paths on one another: the archive path extends the storage folder, which extends the
 * system's Program Files folder. Nothing is cached, so each call asks the system again.
 */
#include "platform/storage/StorageFolders.h"

#include "platform/storage/ManagedText.h"
#include "wince/WinCE.h"

std::u16string g_ProgramFilesFolderPath() {
    WCHAR path[MAX_PATH] = {};
    // On failure the base is empty, and the longer paths then start at their own backslash.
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
    return g_NewString(g_ProgramFilesFolderPath());
}

String* g_GetStorageFolder() {
    return g_NewString(g_StorageFolderPath());
}

String* g_GetArchivePath() {
    return g_NewString(g_ArchivePath());
}
