// The end of the game on the sample set through the runner: a saved game
// continued on level 3 plays the arrival, the fight with the charger, the
// ending and its pictures, then the closing text, the end text and the
// cross-promotion screen, in that order, with no NullPointer report on the
// way. The fire key does it all: the presses every half second from 20 s to
// 120 s that the script's own events join. IRONFALL_ENDING_FRAMES=folder
// keeps the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Application.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/PlayRunScript.h"
#include "tools/ProgramLayers.h"
#include "tools/make_sample_data.h"
#include "tools/make_sample_saves.h"
#include "wince/Windows.h"

namespace {

constexpr uint32_t kStepMs = 20;
// From 20000 up to but not including 120000 in steps of 500 makes 200 presses, the last at 119500.
constexpr uint32_t kFireFrom = 20000;
constexpr uint32_t kFireUntil = 120000;
constexpr uint32_t kFireEvery = 500;
constexpr int32_t kFirstPicture = 50;
constexpr int32_t kLastPicture = 55;

const std::string kData = std::string(IRONFALL_TEST_DATA);

// The run's milestones, each looked for once the one before is reached.
enum Milestone {
    kContinuedOnLevelThree,
    kArrival,
    kArrivalOver,
    kFight,
    kEnding,
    kPictures,
    kEndOfGame,
    kClosingText,
    kEndText,
    kCrossPromotion,
    kAllReached,
};
// Indexed by Milestone, so the order must match the enum; the last entry keeps the lookup valid
// when the whole run succeeded.
const char* const kMilestoneNames[] = {
    "the game continued on level 3",
    "the arrival (720) running",
    "the arrival over, the figure on (1, 12)",
    "the charger falling, shot down",
    "the ending (730), started by the charger's fall",
    "the pictures (731) chained from the ending",
    "the end of the game: the load with the ending after it",
    "the closing text, without a way back",
    "the end text",
    "the cross-promotion screen",
    "all reached",
};

cGame* theGame() { return static_cast<cGame*>(TivroKOVAStatics().game); }

// Called during playback, it looks at the game's current state and moves along the milestones. It
// only goes forward, so a state that shows up too early counts for nothing unless it holds again
// when its turn comes.
class Watcher {
public:
    void operator()() {
        cGame* g = theGame();
        // There may be no game object yet at the first looks.
        if (g == nullptr) return;
        const cGame_Statics& s = cGameStatics();
        // Pictures are collected apart from the milestones. The set keeps one entry for a counter
        // value however many looks see it, and a value outside the expected range would stay in it
        // and fail the final comparison.
        if (s.scriptId == 731 && s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING && s.currentState == cGame::STATE_GAME)
            pictures.insert(g->scriptCounter);
        while (reached != kAllReached && holds(g, s)) reached = static_cast<Milestone>(reached + 1);
    }

    Milestone reached = kContinuedOnLevelThree;
    std::set<int32_t> pictures;

private:
    // Tests only the milestone now awaited. One look may pass several in a row, since the caller
    // asks again after each step until one doesn't hold.
    bool holds(cGame* g, const cGame_Statics& s) const {
        const bool inGame = s.currentState == cGame::STATE_GAME;
        switch (reached) {
            case kContinuedOnLevelThree:
                return inGame && g->level == 3;
            case kArrival:
                return inGame && s.scriptId == 720 && s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING;
            // An idle script phase also fits the time before the arrival; it means "over" here
            // because this is asked only after the arrival was seen running.
            case kArrivalOver:
                return inGame && s.scriptPhase == cGame::SCRIPT_PHASE_IDLE && g->type3Unit != nullptr &&
                       g->type3Unit->cellX == 1 && g->type3Unit->cellY == 12;
            // Spent hit points alone are not enough: the unit must also be in its dying or dead
            // action.
            case kFight:
                return inGame && g->type5Unit != nullptr && g->type5Unit->hp <= 0 &&
                       (g->type5Unit->action == cGame::ACTION_DYING || g->type5Unit->action == cGame::ACTION_DEAD);
            case kEnding:
                return inGame && s.scriptId == 730;
            case kPictures:
                return inGame && s.scriptId == 731 && s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING;
            // From here on the game state has left STATE_GAME, so inGame is no longer part of the
            // conditions.
            case kEndOfGame:
                return s.currentState == cGame::STATE_LOAD_MENU && s.goToEndingAfterLoad && s.endingReached;
            case kClosingText:
                return s.currentState == cGame::STATE_SCROLLING_TEXT && s.scrollTextReturnMenu == -1 &&
                       s.endingReached;
            case kEndText:
                return s.currentState == cGame::STATE_END_TEXT;
            case kCrossPromotion:
                return s.currentState == cGame::STATE_CROSS_PROMOTION;
            default:
                return false;
        }
    }
};

RunEvent event(uint32_t at, RunEvent::Kind kind) {
    RunEvent e;
    e.at = at;
    e.kind = kind;
    return e;
}

// Reads the script file and adds the fire presses and the looks. The parsed endAt is left as it
// was, so the additions don't change when the run is due to end.
RunScript endingScript() {
    std::string error;
    std::optional<RunScript> script = readRunScriptFile(kData + "/../../tools/sample-ending.script", &error);
    EXPECT_TRUE(script) << error;
    // An ASSERT can't be used in a function that returns a value, so an empty script goes back and
    // the test's check for events stops it there.
    if (!script) return {};
    for (uint32_t at = kFireFrom; at < kFireUntil; at += kFireEvery) {
        RunEvent down = event(at, RunEvent::Kind::Key);
        down.value = 0x65;
        down.down = true;
        RunEvent up = down;
        // Each press is held for 100 ms, which is five steps of kStepMs: down at 20000, up at
        // 20100, down again at 20500.
        up.at = at + 100;
        up.down = false;
        script->events.push_back(down);
        script->events.push_back(up);
    }
    // A look at the game between the script's own events.
    for (uint32_t at = kStepMs; at < script->endAt; at += kStepMs) script->events.push_back(event(at, RunEvent::Kind::End));
    // The additions were appended behind the script's own events, so they have to be sorted into
    // time order. A stable sort keeps the order of insertion at equal times: the script's event
    // first, then the key, then the look, which therefore comes after both.
    std::stable_sort(script->events.begin(), script->events.end(),
                     [](const RunEvent& a, const RunEvent& b) { return a.at < b.at; });
    return *script;
}

TEST(SampleEnding, AContinuedGameOnLevelThreePlaysToTheEndTextAndTheCrossPromotion) {
    registerProgramLayers();
    const RunScript script = endingScript();
    ASSERT_FALSE(script.events.empty());
    TempDeviceRoot device;
    SampleDataOptions sample;
    sample.toneMilliseconds = 0;
    // The device folder must hold the sample set and the level 3 save before playback starts, as
    // the run continues that saved game.
    ASSERT_TRUE(writeSampleDeviceFolder(device.path(), sample));
    ASSERT_TRUE(writeLevelThreeSave(device.path()));
    std::string folder;
    if (const char* kept = std::getenv("IRONFALL_ENDING_FRAMES")) folder = kept;
    // Reached when the variable is unset and also when it is set to nothing.
    if (folder.empty()) folder = device.path() + "/frames";
    std::filesystem::create_directories(folder);

    Watcher watcher;
    RunOutcome outcome;
    // Both streams are captured, so that a NullPointer report is counted whichever one it is
    // printed to.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    outcome = playRunScript(script, folder, [&watcher] { watcher(); });
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // The factory and the window state outlive this test's locals, so they are cleared for the
    // tests that follow in the same process.
    Application::setMIDletFactory(nullptr);
    wince::Windows::reset();

    EXPECT_EQ(watcher.reached, kAllReached) << "stopped before " << kMilestoneNames[watcher.reached];
    std::set<int32_t> all;
    for (int32_t c = kFirstPicture; c <= kLastPicture; ++c) all.insert(c);
    // Equality demands each value from 50 to 55 and no other, so a skipped picture fails as well
    // as an extra one.
    EXPECT_EQ(watcher.pictures, all);
    EXPECT_EQ(occurrences(log, "NullPointer"), 0u);
    EXPECT_TRUE(outcome.framesWritten);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.settleTimeouts, 0);
}

}  // namespace
