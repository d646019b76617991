/*
 * Plays one table row and checks how the run ends. expectPlaysThrough runs the row watched and,
 * where it may be skipped, a second time with skipping, then compares the two end states. Both
 * runs go through playOnce, which stages the level anew and overwrites pending, so pending has to
 * be checked before the next run.
 */
#include "tests/support/ScriptPlayFixture.h"

#include <gtest/gtest.h>

#include "tests/support/RuntimeChecks.h"

void ScriptPlayFixture::SetUp() {
    GameFixture::SetUp();
    game = makeDirectGame();
    ASSERT_NE(game, nullptr);
}

ScriptPlay::Outcome ScriptPlayFixture::playOnce(const Played& row, bool skip,
                                                std::vector<std::pair<std::string, int32_t>>* end) {
    ScriptPlay play(game, *m_clock);
    play.stage(row.level);
    if (row.scene != nullptr) row.scene(game, play);
    std::function<bool()> over;
    // Stays empty for a row that ends in play. Capturing row by reference is enough, as play is
    // local to this call.
    if (row.over != nullptr) over = [this, &row] { return row.over(game); };
    ScriptPlay::Outcome out = play.play(row.id, skip, ScriptPlay::kMaxFrames, over);
    pending = row.over != nullptr ? play.pendingOutsidePlay() : play.pending();
    if (end != nullptr) *end = play.endState();
    return out;
}

void ScriptPlayFixture::expectPlaysThrough(const Played& row) {
    const int32_t id = row.id;
    std::vector<std::pair<std::string, int32_t>> watched, skipped;
    const ScriptPlay::Outcome out = playOnce(row, false, &watched);
    EXPECT_TRUE(out.ended) << "script " << id << " still runs after " << out.frames << " frames";
    EXPECT_EQ(occurrences(out.log, "NullPointer"), 0u) << out.log;
    EXPECT_EQ(pending, "") << "script " << id;
    // The checks above are EXPECTs, so a skippable row gets its skipped run even after a failed
    // watched one.
    if (!row.skippable) return;
    const ScriptPlay::Outcome fast = playOnce(row, true, &skipped);
    EXPECT_TRUE(fast.skipped) << "script " << id << " never ran";
    EXPECT_TRUE(fast.ended) << "script " << id << " skipped still runs after " << fast.frames << " frames";
    EXPECT_EQ(pending, "") << "script " << id << " skipped";
    EXPECT_EQ(ScriptPlay::difference(watched, skipped), "") << "script " << id;
}
