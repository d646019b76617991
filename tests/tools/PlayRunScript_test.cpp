// The runner on the sample data: the same script gives the same frames,
// byte for byte, every run, and a close ends the program without a stall;
// the script's new game shows the start's box, then the opening scene, as
// its regression goldens (IRONFALL_UPDATE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "runtime/Application.h"
#include "tests/support/GoldenFrame.h"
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

std::optional<RunScript> headlessScript() {
    std::ifstream in(std::string(IRONFALL_TEST_DATA) + "/../../tools/headless-play.script");
    std::string error;
    std::optional<RunScript> script = parseRunScript(in, &error);
    EXPECT_TRUE(script) << error;
    return script;
}

// What the game shows when a frame is written: the script, its step and
// the sub-state.
struct Shown {
    int32_t script = -1, step = -1, subState = -1;
};

// The new game's frames: their goldens and what the game stood at.
struct NewGameFrame {
    const char* file;
    const char* golden;
    int32_t script, step, subState;
};
const NewGameFrame kNewGameFrames[] = {
    // The start's box, full screen.
    {"frame-28-new-game-box.png", "headless_new_game_box.png", 0, 0, cGame::SUBSTATE_DIALOG},
    // The opening scene: character 1 on its way to (27, 43).
    {"frame-33-opening-scene.png", "headless_opening_scene.png", 10, 0, cGame::SUBSTATE_PLAY},
    // Its first words.
    {"frame-38-opening-first-words.png", "headless_opening_first_words.png", 10, 2, cGame::SUBSTATE_DIALOG},
    // On towards (25, 40).
    {"frame-41-opening-walk-on.png", "headless_opening_walk_on.png", 10, 4, cGame::SUBSTATE_PLAY},
};

TEST(PlayRunScript, TheSameScriptGivesTheSameFramesAndItsCloseEndsTheProgram) {
    std::optional<RunScript> script = headlessScript();
    ASSERT_TRUE(script);
    int pngs = 0;
    for (const RunEvent& e : script->events) pngs += e.kind == RunEvent::Kind::Png ? 1 : 0;
    registerProgramLayers();
    // Each run on a fresh sample folder: what one run saves is not the next
    // one's start.
    std::map<std::string, std::vector<char>> runs[2];
    std::map<std::string, Shown> shown;
    for (auto& frames : runs) {
        TempDeviceRoot device;
        SampleDataOptions sample;
        sample.toneMilliseconds = 0;
        ASSERT_TRUE(writeSampleDeviceFolder(device.path(), sample));
        const std::string folder = device.path() + "/frames";
        std::filesystem::create_directory(folder);
        size_t next = 0;
        const auto look = [&] {
            const RunEvent* e = next < script->events.size() ? &script->events[next] : nullptr;
            ++next;
            auto* g = static_cast<cGame*>(TivroKOVAStatics().game);
            if (e == nullptr || e->kind != RunEvent::Kind::Png || g == nullptr) return;
            const cGame_Statics& s = cGameStatics();
            shown[e->path] = {s.scriptId, g->scriptStep, s.subState};
        };
        testing::internal::CaptureStdout();
        const RunOutcome outcome = playRunScript(*script, folder, look);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(outcome.framesWritten);
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.settleTimeouts, 0);
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            frames[entry.path().filename().string()] = bytesOf(entry.path());
        if (&frames == &runs[0]) {
            for (const NewGameFrame& f : kNewGameFrames) expectGoldenFile(folder + "/" + f.file, f.golden);
        }
    }
    Application::setMIDletFactory(nullptr);
    wince::Windows::reset();
    EXPECT_EQ(static_cast<int>(runs[0].size()), pngs);
    for (const auto& [name, bytes] : runs[0]) {
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == runs[1][name]) << name;
    }
    for (const NewGameFrame& f : kNewGameFrames) {
        const Shown& at = shown[f.file];
        EXPECT_EQ(at.script, f.script) << f.file;
        EXPECT_EQ(at.step, f.step) << f.file;
        EXPECT_EQ(at.subState, f.subState) << f.file;
    }
}

// The script's menus, then the link: the question blocks the game thread
// inside its locked frame while the main thread waits for that lock, and
// every step still settles (the answer is No, and the program ends).
TEST(PlayRunScript, TheLinkQuestionEndsTheProgramWithoutStallingASettle) {
    std::optional<RunScript> script = headlessScript();
    ASSERT_TRUE(script);
    // Up to the last return to the main menu, where the new game starts.
    constexpr uint32_t kMainMenu = 25600;
    std::erase_if(script->events,
                  [](const RunEvent& e) { return e.kind == RunEvent::Kind::Png || e.at > kMainMenu; });
    RunEvent link;
    link.at = kMainMenu + 200;
    link.kind = RunEvent::Kind::Tap;
    link.x = 240;
    link.y = 508;
    script->events.push_back(link);
    script->endAt = kMainMenu + 1400;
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
