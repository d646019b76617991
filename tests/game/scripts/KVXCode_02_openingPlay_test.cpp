// The level-0 scripts of the opening and the first rooms (0 to 130) played in whole frames on the stage level: each ends
// within its frame bound with no NullPointer report and nothing left
// pending, and a skippable one skipped at its first running frame leaves
// the end state it leaves when watched.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ScriptPlayFixture.h"

namespace {

const std::vector<Played> kPlayed = {
    // 40 and 120 never reach a running step on the bare stage: played, not skipped.
    {0, 0, false}, {10, 0, true}, {40, 0, false}, {50, 0, true}, {70, 0, true}, {80, 0, true},
    {120, 0, false},
    // Not yet through (each wants the scene its start expects): 20, 30, 60,
    // 90, 100, 110, 130.
};

IRONFALL_PLAY_TABLE(OpeningAndFirstLevelPlay, kPlayed);

}  // namespace
