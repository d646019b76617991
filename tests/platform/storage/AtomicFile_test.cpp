#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/storage/AtomicFile.h"
#include "tests/support/TempDeviceRoot.h"

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_device.makeFolder("Store"); }
    TempDeviceRoot m_device;
    const std::string m_root = m_device.path();
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTemporary) {
    const std::vector<uint8_t> first(2048, 0xAA), second{1, 2, 3};
    ASSERT_TRUE(AtomicFile::write("\\store\\rec.dat", first.data(), first.size()));
    EXPECT_EQ(AtomicFile::read("\\STORE\\REC.DAT"), first);
    ASSERT_TRUE(AtomicFile::write("\\store\\REC.dat", second.data(), second.size()));
    EXPECT_EQ(AtomicFile::read("\\store\\rec.dat"), second);
    ASSERT_TRUE(AtomicFile::write("\\store\\rec.dat", nullptr, 0));
    EXPECT_EQ(AtomicFile::read("\\store\\rec.dat"), std::vector<uint8_t>{});
    // Same folder, the name the first write chose, nothing left beside it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_root + "/Store")) {
        names.push_back(entry.path().filename());
    }
    EXPECT_EQ(names, std::vector<std::string>{"rec.dat"});
}

TEST_F(AtomicFileTest, FailureLeavesTheOldFile) {
    const std::vector<uint8_t> old{9, 9};
    ASSERT_TRUE(AtomicFile::write("\\store\\rec.dat", old.data(), old.size()));
    EXPECT_FALSE(AtomicFile::write("\\missing\\rec.dat", old.data(), old.size()));
    EXPECT_FALSE(AtomicFile::write("\\..\\rec.dat", old.data(), old.size()));
    if (geteuid() != 0) {
        chmod((m_root + "/Store").c_str(), 0500);
        EXPECT_FALSE(AtomicFile::write("\\store\\rec.dat", nullptr, 0));
        chmod((m_root + "/Store").c_str(), 0700);
    }
    // A folder where the file should be: the rename fails, the temporary goes.
    fs::create_directories(m_root + "/Store/dir.dat/x");
    EXPECT_FALSE(AtomicFile::write("\\store\\dir.dat", old.data(), old.size()));
    EXPECT_FALSE(fs::exists(m_root + "/Store/dir.dat.tmp"));
    EXPECT_EQ(AtomicFile::read("\\store\\rec.dat"), old);
    EXPECT_EQ(AtomicFile::read("\\store\\none.dat"), std::nullopt);
}

// The bytes the file already holds: the file stays the one it was (no new
// file is renamed over it), a crash's leftover still goes, and the same
// length with other bytes is written.
TEST_F(AtomicFileTest, TheBytesAlreadyThereAreNotWrittenAgain) {
    const std::string path = m_root + "/Store/rec.dat";
    const auto inode = [&] {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const std::vector<uint8_t> bytes(5000, 0x5A);
    ASSERT_TRUE(AtomicFile::write("\\store\\rec.dat", bytes.data(), bytes.size()));
    const auto first = inode();
    FILE* leftover = fopen((path + ".tmp").c_str(), "wb");
    ASSERT_NE(leftover, nullptr);
    fclose(leftover);
    EXPECT_TRUE(AtomicFile::write("\\store\\rec.dat", bytes.data(), bytes.size()));
    EXPECT_EQ(inode(), first);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    std::vector<uint8_t> other = bytes;
    other.back() = 0x5B;
    ASSERT_TRUE(AtomicFile::write("\\store\\rec.dat", other.data(), other.size()));
    EXPECT_EQ(AtomicFile::read("\\store\\rec.dat"), other);
}

}  // namespace
