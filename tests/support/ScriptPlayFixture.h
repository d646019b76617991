// The fixture the play-mode tables share: a direct game on the stage level,
// a script played watched and, where it may be, skipped at its first running
// frame, both runs ending clean and at the same end state.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/GameFixture.h"
#include "tests/support/ScriptPlay.h"

class cGame;

// One row of a play-mode table: the script, the game level whose stage it
// plays on, whether it may be skipped, and the scene its start expects
// (units placed, items owned, story bytes), set on the fresh stage before
// each run; null for none. An id may have several rows, each with a scene
// and a variant name of its own.
struct Played {
    int32_t id;
    int32_t level;
    bool skippable;
    void (*scene)(cGame*, ScriptPlay&) = nullptr;
    // Told apart from the id's other rows in the test name; null for none.
    const char* variant = nullptr;
    // For a run that ends with the game leaving play (the end of the game,
    // the way back to the menu): the state it ends in, which names the
    // script's phase and the state change; null for a script that ends in
    // play.
    bool (*over)(cGame*) = nullptr;
};

class ScriptPlayFixture : public GameFixture {
protected:
    void SetUp() override;
    // Plays id on the level's stage after the scene; the outcome and the end state.
    ScriptPlay::Outcome playOnce(const Played& row, bool skip,
                                 std::vector<std::pair<std::string, int32_t>>* end = nullptr);
    void expectPlaysThrough(const Played& row);
    cGame* game = nullptr;
    std::string pending;
};

// A parameterised suite over a table of Played rows, one test per script.
#define IRONFALL_PLAY_TABLE(Suite, table)                                                  \
    class Suite : public ScriptPlayFixture, public testing::WithParamInterface<Played> {}; \
    TEST_P(Suite, EndWithinTheBoundAndSkipToTheSameEnd) { expectPlaysThrough(GetParam()); } \
    INSTANTIATE_TEST_SUITE_P(Scripts, Suite, testing::ValuesIn(table),                     \
                             [](const testing::TestParamInfo<Played>& info) {              \
                                 const char* v = info.param.variant;                       \
                                 return "script_" + std::to_string(info.param.id) +        \
                                        (v != nullptr ? std::string("_") + v : "");         \
                             })
