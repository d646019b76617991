// Every trace file of the level scripts, each run on the trace bench.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/GameFixture.h"
#include "tests/support/ScriptBench.h"

namespace {

const std::string kTraceFolder = std::string(IRONFALL_TEST_DATA) + "/../game/scripts/traces";

// The error code form of the iterator gives an empty list for a folder that cannot be opened,
// where the other form would throw. The files are sorted because a directory is read in no fixed
// order.
std::vector<std::string> traceFiles() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kTraceFolder, error)) {
        if (entry.path().extension() == ".trace") files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class ScriptTraces : public GameFixture, public testing::WithParamInterface<std::string> {};

TEST_P(ScriptTraces, Holds) {
    const TraceFile file = readTraceFile(kTraceFolder + "/" + GetParam());
    ASSERT_EQ(file.error, "");
    cGame* game = makeDirectGame();
    ASSERT_NE(game, nullptr);
    ScriptBench bench(game);
    // The traces of a file share one bench and game and run in file order. A failed one is
    // reported by its text and the rest still run.
    for (const Trace& trace : file.traces) EXPECT_EQ(bench.run(trace, GetParam()), "");
}

// With no trace files the suite has no instances, which would otherwise count as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScriptTraces);
INSTANTIATE_TEST_SUITE_P(Files, ScriptTraces, testing::ValuesIn(traceFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.rfind('.'));
                             // Test names may hold only letters, digits and underscores, so
                             // "a-1.trace" becomes "a_1". Two files must not end up with the same
                             // name.
                             std::replace_if(name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
                             return name;
                         });

}  // namespace
