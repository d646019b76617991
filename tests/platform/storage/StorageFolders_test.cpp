/*
 * Checks the fixed device paths for the program folder, the storage folder and the archive, and
 * that a lower-case archive path still leads to the mixed-case folder on the host.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/storage/StorageFolders.h"
#include "runtime/String.h"
#include "tests/support/PlatformFixture.h"
#include "tests/support/TempDeviceRoot.h"
#include "wince/DeviceFiles.h"

namespace {

std::u16string text(String* s) {
    return s ? std::u16string(s->chars(), s->chars() + s->length()) : u"<null>";
}

class StorageFolders : public PlatformFixture {};

TEST_F(StorageFolders, FoldersBelowProgramFiles) {
    EXPECT_EQ(text(g_GetProgramFilesFolder()), u"\\Program Files");
    EXPECT_EQ(text(g_GetStorageFolder()), u"\\Program Files\\Pebblark\\Dread Harbour(R) Ironfall");
    EXPECT_EQ(text(g_GetArchivePath()),
              u"\\Program Files\\Pebblark\\Dread Harbour(R) Ironfall\\data.bar");
}

TEST_F(StorageFolders, TheLoweredArchivePathFindsTheDeviceFolder) {
    TempDeviceRoot device;
    device.makeFolder("Program Files/Pebblark/Dread Harbour(R) Ironfall");
    std::string lowered;
    // Lowers ASCII letters only, by adding 32, which is enough for this path.
    for (char16_t c : g_ArchivePath()) {
        lowered.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    }
    // The archive file itself is not created, so only its folders can be matched on disk.
    EXPECT_EQ(wince::DeviceFiles::hostPath(lowered.c_str()),
              device.path() + "/Program Files/Pebblark/Dread Harbour(R) Ironfall/data.bar");
}

}  // namespace
