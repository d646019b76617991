// The level-0 scripts of the chains and the puzzles (150 to 390, 800, 820) played in whole frames on the stage level: each ends
// within its frame bound with no NullPointer report and nothing left
// pending, and a skippable one skipped at its first running frame leaves
// the end state it leaves when watched.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ScriptPlayFixture.h"

namespace {

const std::vector<Played> kPlayed = {
    {170, 0, true}, {171, 0, true}, {172, 0, true}, {190, 0, true}, {191, 0, true}, {192, 0, true},
    {200, 0, true}, {210, 0, true}, {340, 0, true}, {360, 0, true}, {820, 0, true},
    // Not yet through (each wants the scene its start expects): 150, 160,
    // 180, 220 to 330, 350, 370, 380, 390, 800.
};

IRONFALL_PLAY_TABLE(ChainsAndPuzzlesPlay, kPlayed);

}  // namespace
