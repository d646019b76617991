/*
 * Checks that CreateProcessW turns a request for the device's browser into a launch of xdg-open
 * and refuses other programs. A recording launcher stands in for the real one while in scope, so
 * these tests start nothing. The last test uses SpawnLauncher itself and runs a real program.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "wince/Process.h"
#include "wince/WinCE.h"

namespace {

TEST(Process, BrowserStartsAsXdgOpenWithTheCommandLineAsOneArgument) {
    wince::ScopedRecordingLauncher launcher;
    // A writable array, as CreateProcessW takes a non-const command line. The space, semicolon and
    // $(x) would be split or expanded by a shell.
    WCHAR url[] = u"http://example.com/a b;$(x)";
    STARTUPINFOW startup{};
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(u"iexplore", url, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
    ASSERT_EQ(launcher->launches().size(), 1u);
    EXPECT_EQ(launcher->launches()[0].program, "xdg-open");
    ASSERT_EQ(launcher->launches()[0].arguments.size(), 1u);
    EXPECT_EQ(launcher->launches()[0].arguments[0], "http://example.com/a b;$(x)");
}

TEST(Process, UnknownProgramsAndFailedLaunchesFail) {
    {
        wince::ScopedRecordingLauncher launcher;
        WCHAR line[] = u"-rf /";
        EXPECT_FALSE(CreateProcessW(u"rm", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                    nullptr, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
        EXPECT_TRUE(launcher->launches().empty());
    }
    // With false the launcher reports failure, so a known program fails too and sets an error.
    wince::ScopedRecordingLauncher refusing(false);
    WCHAR url[] = u"http://example.com";
    EXPECT_FALSE(CreateProcessW(u"iexplore", url, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                nullptr, nullptr));
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
}

TEST(Process, SpawnPassesArgumentsWithoutAShell) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the X's in place, so pattern then holds the folder's name.
    char pattern[] = "/tmp/process-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string target = std::string(pattern) + "/a;touch b";
    wince::SpawnLauncher launcher;
    ASSERT_TRUE(launcher.launch("touch", {target}));
    // The program runs on its own; give it a moment to finish.
    for (int i = 0; i < 500 && !fs::exists(target); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fs::exists(target));
    EXPECT_FALSE(fs::exists(std::string(pattern) + "/b"));
    EXPECT_FALSE(launcher.launch("no-such-program-ironfall", {}));
    fs::remove_all(pattern);
}

}  // namespace
