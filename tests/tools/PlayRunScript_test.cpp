// The runner on the sample data: the same script gives the same frames,
// byte for byte, every run, and a close ends the program without a stall.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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
    std::ifstream in(std::string(IRONFALL_TEST_DATA) + "/../../tools/headless-play.script");
    std::string error;
    std::optional<RunScript> script = parseRunScript(in, &error);
    ASSERT_TRUE(script) << error;
    // Up to the script's last frame, then a close of the window.
    std::erase_if(script->events, [](const RunEvent& e) { return e.kind != RunEvent::Kind::Png && e.at > 25000; });
    int pngs = 0;
    uint32_t last = 0;
    for (const RunEvent& e : script->events) {
        if (e.kind != RunEvent::Kind::Png) continue;
        ++pngs;
        last = std::max(last, e.at);
    }
    RunEvent close;
    close.at = last + 200;
    close.kind = RunEvent::Kind::Close;
    script->events.push_back(close);
    script->endAt = last + 1000;
    registerProgramLayers();
    // Each run on a fresh sample folder: what one run saves is not the next
    // one's start.
    std::map<std::string, std::vector<char>> runs[2];
    for (auto& frames : runs) {
        TempDeviceRoot device;
        SampleDataOptions sample;
        sample.toneMilliseconds = 0;
        ASSERT_TRUE(writeSampleDeviceFolder(device.path(), sample));
        const std::string folder = device.path() + "/frames";
        std::filesystem::create_directory(folder);
        testing::internal::CaptureStdout();
        const RunOutcome outcome = playRunScript(*script, folder);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(outcome.framesWritten);
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.settleTimeouts, 0);
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            frames[entry.path().filename().string()] = bytesOf(entry.path());
    }
    Application::setMIDletFactory(nullptr);
    wince::Windows::reset();
    EXPECT_EQ(static_cast<int>(runs[0].size()), pngs);
    for (const auto& [name, bytes] : runs[0]) {
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == runs[1][name]) << name;
    }
}

// The script's own ending taps the link: the question blocks the game
// thread inside its locked frame while the main thread waits for that lock,
// and every step still settles (the answer is No, and the program ends).
TEST(PlayRunScript, TheLinkQuestionEndsTheProgramWithoutStallingASettle) {
    std::ifstream in(std::string(IRONFALL_TEST_DATA) + "/../../tools/headless-play.script");
    std::string error;
    std::optional<RunScript> script = parseRunScript(in, &error);
    ASSERT_TRUE(script) << error;
    std::erase_if(script->events, [](const RunEvent& e) { return e.kind == RunEvent::Kind::Png; });
    registerProgramLayers();
    TempDeviceRoot device;
    SampleDataOptions sample;
    sample.toneMilliseconds = 0;
    ASSERT_TRUE(writeSampleDeviceFolder(device.path(), sample));
    testing::internal::CaptureStdout();
    const RunOutcome outcome = playRunScript(*script, device.path());
    testing::internal::GetCapturedStdout();
    Application::setMIDletFactory(nullptr);
    wince::Windows::reset();
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.settleTimeouts, 0);
}

}  // namespace
