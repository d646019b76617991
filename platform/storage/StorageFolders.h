// The game's folders on the device: the Program Files folder, the storage
// folder below it (record stores) and the resource archive in it.
#pragma once

#include <string>

class String;

// Below the Program Files folder.
inline constexpr char16_t kStorageSubfolder[] = u"\\Pebblark\\Dread Harbour(R) Ironfall";
// Below the storage folder.
inline constexpr char16_t kArchiveName[] = u"\\data.bar";

// The same paths as wide strings, for the host side.
std::u16string g_ProgramFilesFolderPath();
std::u16string g_StorageFolderPath();
std::u16string g_ArchivePath();

// The same paths as new Strings (null when the object heap is exhausted).
String* g_GetProgramFilesFolder();
String* g_GetStorageFolder();
String* g_GetArchivePath();
