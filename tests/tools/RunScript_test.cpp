/*
 * Feeds run scripts, as inline text and as files, to the parser and checks the events, the end
 * time and the wording of refusals. Inline text goes through one helper that wraps it in a stream,
 * while the file test writes a script under the temp directory and reads it back by path. A script
 * that parses gives a value; a refused one gives an empty optional and a message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/RunScript.h"
#include "wince/WinCE.h"

namespace {

std::optional<RunScript> parse(const std::string& text, std::string* error = nullptr) {
    std::istringstream in(text);
    std::string ignored;
    // Callers that don't care about the message still hand the parser a real string to write to.
    return parseRunScript(in, error ? error : &ignored);
}

TEST(RunScript, ReadsEveryEventInTimeOrder) {
    const auto script = parse(
        "# demo\n"
        "screen 240 400\n"
        "at 9000 png out.png\n"
        "at 2000 tap 240 400   # the middle\n"
        "at 5000 key 0x62 down\n"
        "at 5000 key 98 press\n"
        "at 6000 focus off\n"
        "at 7000 power idle\n"
        "at 8000 rotate 90\n"
        "at 8500 close\n");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->screenWidth, 240);
    EXPECT_EQ(script->screenHeight, 400);
    // Eight "at" lines make eight events; the screen line sets the size only. The png is written
    // first in the text but, at 9000, comes last at index 7.
    ASSERT_EQ(script->events.size(), 8u);
    EXPECT_EQ(script->events[0].kind, RunEvent::Kind::Tap);
    EXPECT_EQ(script->events[0].x, 240);
    EXPECT_EQ(script->events[1].value, 0x62u);
    EXPECT_TRUE(script->events[1].down);
    EXPECT_TRUE(script->events[2].press);  // equal times keep their order
    EXPECT_EQ(script->events[3].value, 0u);
    EXPECT_EQ(script->events[4].value, POWER_STATE_IDLE);
    EXPECT_EQ(script->events[5].value, DMDO_90);
    EXPECT_EQ(script->events[6].kind, RunEvent::Kind::Close);
    EXPECT_EQ(script->events[7].path, "out.png");
    // With no end line the last event's time closes the run; below, a tap at 100 and an end at
    // 3000 give 3000.
    EXPECT_EQ(script->endAt, 9000u);
    EXPECT_EQ(parse("at 100 tap 1 1\nat 3000 end\n")->endAt, 3000u);
}

TEST(RunScript, NamesTheLineOfAMistake) {
    const std::pair<const char*, const char*> cases[] = {
        {"at 10 tap 1\n", "line 1: not an event"},
        {"\nat x tap 1 1\n", "line 2: at needs a time"},
        {"at 10 key 0x100 down\n", "line 1: not an event"},
        {"at 10 key 1 sideways\n", "line 1: not an event"},
        {"at 10 tap -1 5\n", "line 1: not an event"},
        {"at 10 rotate 45\n", "line 1: not an event"},
        {"at 10 tap 1 1 1\n", "line 1: unexpected \"1\""},
        {"at 10 close\nscreen 1 1\n", "line 2: screen must come before"},
        {"screen 0 10\n", "line 1: screen needs"},
        {"jump 10\n", "line 1: unknown command \"jump\""},
    };
    for (auto [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(parse(text, &error)) << text;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix check.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

TEST(RunScript, FilesThatAreNoScriptAreRefused) {
    const std::string folder = testing::TempDir() + "run-script-test";
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(folder + "/ok.script") << "at 100 close\n";
    struct Case {
        std::string path;
        std::string error;
    } cases[] = {
        {folder, folder + " is a folder, not a script"},
        {folder + "/absent.script", "cannot read " + folder + "/absent.script"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(readRunScriptFile(c.path, &error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
    const auto script = readRunScriptFile(folder + "/ok.script", nullptr);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->events.size(), 1u);
    std::filesystem::remove_all(folder);
}

}  // namespace
