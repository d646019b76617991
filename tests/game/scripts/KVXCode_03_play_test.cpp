// The level-1 scripts played in whole frames on the stage level: each ends
// within its frame bound with no NullPointer report and nothing left
// pending, and a skippable one skipped at its first running frame leaves
// the end state it leaves when watched.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ScriptPlayFixture.h"

namespace {

const std::vector<Played> kPlayed = {
    {400, 1, true}, {410, 1, true}, {430, 1, true}, {440, 1, true},
    {460, 1, true}, {470, 1, true}, {490, 1, true},
    {560, 1, true}, {580, 1, true}, {600, 1, true}, {610, 1, true}, {620, 1, true}, {830, 1, true},
    // Not yet through: 540, 550, 570, 590, 630 (each wants the scene its
    // start expects); 480 and 810 (no start on the stage), 500 (skipped, the
    // character ends a cell short of the watched end), 140 and 510 (a
    // NullPointer report).
};

IRONFALL_PLAY_TABLE(LevelOnePlay, kPlayed);

}  // namespace
