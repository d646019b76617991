/*
 * Checks how paths written the device's way, with backslashes and in whatever letter case, reach
 * files under a temporary host folder. The fixture writes files straight to the host and reads
 * them back through DeviceFiles, so a match proves the path translation. Other tests cover
 * creating, deleting, refused paths, the choice of root folder, and the temporary folder, which
 * lies outside that root.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempDeviceRoot.h"
#include "wince/DeviceFiles.h"
#include "wince/WinCE.h"

namespace fs = std::filesystem;
using wince::DeviceFiles;

namespace {

class DeviceFilesTest : public ::testing::Test {
protected:
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories(fs::path(m_root + "/" + relative).parent_path());
        std::ofstream(m_root + "/" + relative) << text;
    }
    // Returns a marker when the open fails, so that a missing file differs from an empty one.
    std::string read(const char* devicePath) {
        FILE* f = DeviceFiles::fopen(devicePath, "rb");
        if (f == nullptr) return "<missing>";
        std::string text;
        // The character is an int so that a 0xFF byte is not taken for EOF.
        for (int c; (c = fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
        fclose(f);
        return text;
    }

    TempDeviceRoot m_device;
    // Initialised from m_device, so it must stay declared after it.
    const std::string m_root = m_device.path();
};

TEST_F(DeviceFilesTest, FindsFilesWithoutCase) {
    write("Program Files/Pebblark/Dread Harbour(R) Ironfall/data.bar", "archive");
    EXPECT_EQ(read("\\Program Files\\Pebblark\\Dread Harbour(R) Ironfall\\data.bar"), "archive");
    EXPECT_EQ(read("\\program files\\pebblark\\dread harbour(r) ironfall\\DATA.BAR"), "archive");
    // The device has no current folder and accepts either separator.
    EXPECT_EQ(read("program files/PEBBLARK\\\\dread harbour(r) ironfall\\data.bar"), "archive");
    EXPECT_EQ(read("\\program files\\pebblark\\data.bar"), "<missing>");
}

TEST_F(DeviceFilesTest, PrefersTheExactNameAmongCaseVariants) {
    // Needs a host file system that tells case apart. 'D' (0x44) sorts before 'd' (0x64), hence
    // "upper" for \DOCS.
    write("Docs/a.txt", "upper");
    write("docs/a.txt", "lower");
    EXPECT_EQ(read("\\docs\\a.txt"), "lower");
    EXPECT_EQ(read("\\Docs\\a.txt"), "upper");
    // Neither spelling given: the first in byte order.
    EXPECT_EQ(read("\\DOCS\\a.txt"), "upper");
}

TEST_F(DeviceFilesTest, CreatesFilesInExistingFoldersOfAnotherCase) {
    write("My Documents/keep", "");
    FILE* f = DeviceFiles::fopen("\\my documents\\new.txt", "wb");
    ASSERT_NE(f, nullptr);
    fputs("made", f);
    fclose(f);
    EXPECT_TRUE(fs::exists(m_root + "/My Documents/new.txt"));
    EXPECT_EQ(read("\\MY DOCUMENTS\\NEW.TXT"), "made");
    // Folders are not made on the fly, as on the device.
    EXPECT_EQ(DeviceFiles::fopen("\\no such folder\\x", "wb"), nullptr);
}

TEST_F(DeviceFilesTest, RefusesPathsThatLeaveTheDevice) {
    // A "." or ".." component is refused wherever it leads: \temp\..\x would still end inside the
    // root.
    for (const char* path :
         {"\\..\\etc\\passwd", "\\a\\..\\..\\x", "\\.\\x", "..", "\\temp\\..\\x"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(DeviceFiles::hostPath(path), "");
        EXPECT_EQ(DeviceFiles::fopen(path, "rb"), nullptr);
    }
    // Dots inside a name are ordinary.
    EXPECT_EQ(DeviceFiles::hostPath("\\a..b"), m_root + "/a..b");
}

TEST_F(DeviceFilesTest, DeletesFilesByWidePath) {
    write("Temp Files/sound1.mid", "x");
    EXPECT_TRUE(DeleteFileW(u"\\temp files\\SOUND1.MID"));
    EXPECT_FALSE(fs::exists(m_root + "/Temp Files/sound1.mid"));
    EXPECT_FALSE(DeleteFileW(u"\\temp files\\sound1.mid"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileW(u"\\\u20ac"));
    EXPECT_FALSE(DeleteFileW(nullptr));
}

TEST_F(DeviceFilesTest, Latin1NamesBecomeUtf8) {
    // 0xE9 becomes two bytes: 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 & 0x3F) = 0xA9.
    EXPECT_EQ(DeviceFiles::hostPath("\\caf\xE9"), m_root + "/caf\xC3\xA9");
}

TEST_F(DeviceFilesTest, RootComesFromTheEnvironmentWithADefault) {
    DeviceFiles::setDeviceRoot("");
    const char* saved = getenv(DeviceFiles::kRootVariable);
    // Copied, because changing the environment may invalidate the pointer from getenv; saved then
    // serves only as a flag.
    std::string keep = saved ? saved : "";
    unsetenv(DeviceFiles::kRootVariable);
    EXPECT_EQ(DeviceFiles::deviceRoot(), "device");
    setenv(DeviceFiles::kRootVariable, "/some/where", 1);
    // The variable is looked up again on each call, so a change shows at once.
    EXPECT_EQ(DeviceFiles::deviceRoot(), "/some/where");
    EXPECT_EQ(DeviceFiles::hostPath("\\x"), "/some/where/x");
    if (saved) {
        setenv(DeviceFiles::kRootVariable, keep.c_str(), 1);
    } else {
        unsetenv(DeviceFiles::kRootVariable);
    }
}

TEST_F(DeviceFilesTest, TempIsAPrivateFolderOfTheRun) {
    const std::string temp = DeviceFiles::tempFolder();
    ASSERT_FALSE(temp.empty());
    // rfind from position 0 can match only at the start, so npos means the folder is not below the
    // device root.
    EXPECT_EQ(temp.rfind(m_root, 0), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and leaves the permissions: owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_EQ(DeviceFiles::tempFolder(), temp);

    // \Temp in any case leads to the private folder, not to a Temp below the root.
    FILE* f = DeviceFiles::fopen("\\Temp\\sound0.mid", "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_TRUE(fs::exists(temp + "/sound0.mid"));
    EXPECT_EQ(DeviceFiles::hostPath("\\temp"), temp);
}

}  // namespace
