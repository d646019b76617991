// The runner on the sample data: the same script gives the same frames,
// byte for byte, every run, and a close ends the program without a stall.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/Application.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/PlayRunScript.h"
#include "tools/ProgramLayers.h"
#include "tools/make_sample_data.h"
#include "wince/Windows.h"

namespace {

std::vector<char> bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PlayRunScript, TheSameScriptGivesTheSameFramesAndItsCloseEndsTheProgram) {
    TempDeviceRoot device;
    SampleDataOptions sample;
    sample.toneMilliseconds = 0;
    ASSERT_TRUE(writeSampleDeviceFolder(device.path(), sample));
    std::ifstream in(std::string(IRONFALL_TEST_DATA) + "/../../tools/headless-play.script");
    std::string error;
    const std::optional<RunScript> script = parseRunScript(in, &error);
    ASSERT_TRUE(script) << error;
    registerProgramLayers();
    const std::string folders[] = {device.path() + "/first", device.path() + "/second"};
    for (const std::string& folder : folders) {
        std::filesystem::create_directory(folder);
        testing::internal::CaptureStdout();
        const RunOutcome outcome = playRunScript(*script, folder);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(outcome.framesWritten);
        // The script closes the window before its end.
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.settleTimeouts, 0);
    }
    Application::setMIDletFactory(nullptr);
    wince::Windows::reset();
    int frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folders[0])) {
        ++frames;
        const std::vector<char> first = bytesOf(entry.path());
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, bytesOf(folders[1] / entry.path().filename()))
            << entry.path().filename();
    }
    EXPECT_EQ(frames, 8);
}

}  // namespace
