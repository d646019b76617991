// The level-2 and level-3 scripts played in whole frames on the stage level: each ends
// within its frame bound with no NullPointer report and nothing left
// pending, and a skippable one skipped at its first running frame leaves
// the end state it leaves when watched.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ScriptPlayFixture.h"

namespace {

const std::vector<Played> kPlayed = {
    {530, 2, true}, {650, 2, true}, {700, 2, true}, {710, 2, true}, {750, 3, true}, {760, 3, true},
    {770, 3, true}, {780, 3, true}, {840, 2, true}, {850, 2, true},
    // Not yet through (each wants the scene its start expects): 640, 670,
    // 680, 690, 720, 730 to 732, 860 and 870.
};

IRONFALL_PLAY_TABLE(LevelTwoAndThreePlay, kPlayed);

}  // namespace
