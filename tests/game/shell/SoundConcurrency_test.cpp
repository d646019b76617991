// The game thread and the main thread queue thousands of commands while the
// sound thread runs them (and the main thread now and then runs the queues
// itself, as it does while paused). Every play names a sound of its own, so
// that its run shows as that Player's start: each play runs once, in the
// order queued, or is cancelled by a later play queued before it was taken;
// the last play of each channel always runs, and two runners never call
// Players at the same time.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "game/render/QXLibPlayer.h"
#include "game/shell/cGame.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/lang/java_lang_Thread.h"
#include "tests/support/ManagedThreads.h"
#include "tests/support/RecordingPlayer.h"

namespace {

using Q = QXLibPlayer;
using Call = RecordingPlayer::Call;

constexpr int32_t kPlaysPerThread = 1000;

class SoundConcurrency : public SoundFixture {
protected:
    void SetUp() override {
        startSound();
        makeBank(2 * kPlaysPerThread);
    }
};

// The started sounds of one channel's range, in the order they started.
std::vector<int32_t> startsIn(int32_t first, int32_t count) {
    std::vector<int32_t> out;
    for (const RecordingPlayer::Event& e : RecordingPlayer::events()) {
        if (e.call == Call::Start && e.player >= first && e.player < first + count) {
            out.push_back(e.player);
        }
    }
    return out;
}

TEST_F(SoundConcurrency, EveryCommandRunsOnceOrIsCancelled) {
    testing::internal::CaptureStdout();
    // The game thread: effects on channel 1, sounds 0 .. n-1.
    std::function<void()> gameBody = [] {
        for (int32_t i = 0; i < kPlaysPerThread; ++i) {
            Q::queueCommand(1, Q::CMD_PLAY, i, 0, 100, 1);
            // A collection the sound thread starts waits for this park; the
            // short sleeps keep pace with the main thread's clock.
            java_lang_Thread::sleep(i % 2 == 0 ? 1 : 0);
        }
    };
    java_lang_Thread* gameThread = startManagedThread(gameBody);
    ASSERT_NE(gameThread, nullptr);

    // The main thread: music on channel 0, sounds n .. 2n-1, with the
    // pause handling's stops and resumes, the clock moved on and the queues
    // run here now and then.
    for (int32_t i = 0; i < kPlaysPerThread; ++i) {
        Q::queueCommand(0, Q::CMD_PLAY, kPlaysPerThread + i, 0, 100, 0);
        if (i % 7 == 0) Q::stopAllSounds();
        if (i % 11 == 0) Q::queueCommand(0, Q::CMD_RESUME, -1, -1, -1, -1);
        if (i % 13 == 0) Q::processCommands();
        // Half a sound-thread period a command.
        m_clock->advance(20);
        java_lang_Thread::sleep(0);
        // A moment of real time for the other two threads.
        ApplicationImpl::parked([] { std::this_thread::sleep_for(std::chrono::microseconds(20)); });
    }
    // The clock goes on until the game thread is done.
    GameClock& clock = *m_clock;
    ApplicationImpl::parked([&] {
        while (gameThread->isAlive()) {
            clock.advance(1);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    // The sound thread ends (it may be inside a pass); the test's thread, now
    // the only runner, empties what is left.
    Q::stopSoundThread();
    Q::processCommands();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ring(0).empty());
    EXPECT_TRUE(ring(1).empty());

    EXPECT_FALSE(RecordingPlayer::overlapped());
    EXPECT_EQ(log.find("full"), std::string::npos);
    for (int32_t channel : {1, 0}) {
        SCOPED_TRACE(channel);
        const int32_t first = channel == 1 ? 0 : kPlaysPerThread;
        const std::vector<int32_t> starts = startsIn(first, kPlaysPerThread);
        ASSERT_FALSE(starts.empty());
        // Once each, in the order queued, and the last one always.
        for (size_t k = 1; k < starts.size(); ++k) EXPECT_LT(starts[k - 1], starts[k]);
        EXPECT_EQ(starts.back(), first + kPlaysPerThread - 1);
        // Each start came with its loop count and level.
        std::map<int32_t, int> calls;
        for (const RecordingPlayer::Event& e : RecordingPlayer::events()) {
            if (e.player >= first && e.player < first + kPlaysPerThread &&
                (e.call == Call::SetLoopCount || e.call == Call::SetLevel)) {
                ++calls[e.player];
            }
        }
        for (int32_t id : starts) EXPECT_EQ(calls[id], 2) << id;
        EXPECT_EQ(calls.size(), starts.size());
    }
}

}  // namespace
