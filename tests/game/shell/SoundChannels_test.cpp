// The sound channels over a bank of recording Players: the command rings,
// the runner, the channel states and the sound thread's life. The sound
// thread sleeps on the standing clock, so the test runs the queues itself.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

#include "game/render/QXLibPlayer.h"
#include "game/shell/cGame.h"
#include "runtime/Application.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/lang/java_lang_Thread.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/RuntimeChecks.h"

namespace {

using Q = QXLibPlayer;
using Call = RecordingPlayer::Call;
using Event = RecordingPlayer::Event;

constexpr int32_t kMusic = 0;
constexpr int32_t kEffects = 1;

std::vector<std::pair<int32_t, Call>> calls(const std::vector<Event>& events) {
    std::vector<std::pair<int32_t, Call>> out;
    for (const Event& e : events) out.emplace_back(e.player, e.call);
    return out;
}

// The calls of a whole play (loop count, level, start) of player p.
std::vector<Event> playOf(int32_t p, int32_t loops, int32_t level, uint32_t tick) {
    return {{p, Call::SetLoopCount, loops, tick}, {p, Call::SetLevel, level, tick},
            {p, Call::Start, 0, tick}};
}

void play(int32_t channel, int32_t id, int32_t volume = 100, int32_t loops = 1,
          int32_t priority = 0) {
    Q::queueCommand(channel, Q::CMD_PLAY, id, priority, volume, loops);
}

class SoundChannels : public SoundFixture {
protected:
    void SetUp() override {
        startSound();
        makeBank(41);
    }
    uint32_t now() { return m_clock->now(); }
};

// Before sndInit: the initial values, and every entry point does nothing.
class SoundStatics : public SoundFixture {};

TEST_F(SoundStatics, NothingWorksBeforeInit) {
    startSound();
    QXLibPlayer_Statics& s = QXLibPlayerStatics();
    EXPECT_EQ(s.frameUnit, 40);
    EXPECT_EQ(s.channelCount, 2);
    EXPECT_EQ(s.masterVolume, 100);
    EXPECT_EQ(s.soundCount, 0);
    EXPECT_EQ(s.soundReady.load(), 0);
    EXPECT_EQ(s.processing.load(), 0);
    EXPECT_EQ(s.soundThread, nullptr);
    EXPECT_EQ(s.commandRing, nullptr);
    EXPECT_EQ(s.defaultAnimation, -1);
    const int threads = threadCount();
    play(kMusic, 3);
    Q::stopAllSounds();
    Q::processCommands();
    Q::sndPlay(kMusic, 3, 0, 0, 100);
    Q::sndRelease(kMusic);
    Q::sndLoad(ObjectRuntime::newByteArray(8), 0, 0, true);
    EXPECT_FALSE(Q::dequeueCommand(kMusic, ObjectRuntime::newIntArray(6)));
    EXPECT_EQ(Q::sndGetChannel(kMusic), 0);
    EXPECT_EQ(Q::sndGetState(0), -1);
    EXPECT_EQ(threadCount(), threads);
    cGame::startSoundThreadIfStopped();
    EXPECT_EQ(threadCount(), threads);
}

TEST_F(SoundChannels, StaticsStartInTheirOrderWithTheirValues) {
    QXLibPlayer_Statics& s = QXLibPlayerStatics();
    EXPECT_EQ(s.frameUnit, 40);
    EXPECT_EQ(s.channelCount, 2);
    EXPECT_EQ(s.masterVolume, 100);
    EXPECT_EQ(s.soundCount, 41);
    EXPECT_EQ(s.soundReady.load(), 1);
    EXPECT_EQ(s.defaultAnimation, -1);
    EXPECT_EQ(s.commandRing->m_length, 2 * 35);
    EXPECT_EQ(s.commandScratch->m_length, 6);
    EXPECT_EQ(channelSound(0), -1);
    EXPECT_EQ(channelSound(1), -1);
    EXPECT_EQ(channelState(0), Q::CHANNEL_FREE);
    // Every reference static of the block is a collector root.
    StaticClass* block = StaticClass::instance();
    EXPECT_LT(block->m_staticRootCount, StaticClass::kStaticRootCapacity);
    bool threadIsRoot = false;
    for (int i = 0; i < block->m_staticRootCount; ++i) {
        threadIsRoot |= block->m_staticRoots[i] == &s.soundThread;
    }
    EXPECT_TRUE(threadIsRoot);
    // The sound thread sleeps its 40 ms where a collection finds it parked.
    EXPECT_EQ(m_clock->lastSleep(), 40u);
    java_lang_System::gc();
    EXPECT_TRUE(static_cast<java_lang_Thread*>(s.soundThread)->isAlive());
    // Entry k of channel c sits at c * 35 + k * 5.
    Q::queueCommand(1, Q::CMD_STOP, -1, -1, -1, -1);
    Q::queueCommand(1, Q::CMD_PAUSE, -1, -1, -1, -1);
    EXPECT_EQ(s.commandRing->data()[35], Q::CMD_STOP);
    EXPECT_EQ(s.commandRing->data()[40], Q::CMD_PAUSE);
}

// The edge cases of the channels, each from a fresh bank: what is queued,
// then what the run leaves on the Players.
TEST_F(SoundChannels, EdgeCases) {
    const uint32_t t = now();
    // Two plays of the effect channel before a run: only the second plays.
    play(kEffects, 5);
    play(kEffects, 6);
    EXPECT_EQ(ring(kEffects), (std::vector<int32_t>{Q::CMD_CANCELLED, 5, 0, 100, 1, Q::CMD_PLAY, 6,
                                                    0, 100, 1}));
    Q::processCommands();
    EXPECT_EQ(RecordingPlayer::events(), playOf(6, 1, 100, t));
    EXPECT_EQ(channelState(kEffects), Q::CHANNEL_PLAYING);

    // A stop after a play: both run, in order.
    RecordingPlayer::clearEvents();
    play(kMusic, 3, 100, 0);
    Q::queueCommand(kMusic, Q::CMD_STOP, -1, -1, -1, -1);
    Q::processCommands();
    std::vector<Event> expected = playOf(3, -1, 100, t);  // loop count 0 plays endlessly
    expected.push_back({3, Call::Stop, 0, t});
    EXPECT_EQ(RecordingPlayer::events(), expected);
    EXPECT_EQ(channelState(kMusic), Q::CHANNEL_READY);

    // A replay of the sound a ready channel holds keeps its Player: no
    // stop, no release.
    RecordingPlayer::clearEvents();
    Object* assigned = channelPlayerObject(kMusic);
    play(kMusic, 3, 100, 0);
    Q::processCommands();
    EXPECT_EQ(RecordingPlayer::events(), playOf(3, -1, 100, t));
    EXPECT_EQ(channelPlayerObject(kMusic), assigned);

    // Volume x master volume / 100 is the level.
    RecordingPlayer::clearEvents();
    QXLibPlayerStatics().masterVolume = 40;
    play(kEffects, 7, 50, 2);
    Q::processCommands();
    EXPECT_EQ(RecordingPlayer::eventsOf(7), playOf(7, 2, 20, t));
}

TEST_F(SoundChannels, StopAllSoundsRunsAtOnceOnlyWhilePaused) {
    play(kMusic, 3);
    Q::processCommands();
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        RecordingPlayer::clearEvents();
        cGameStatics().appPaused = paused;
        Q::stopAllSounds();
        if (paused) {
            EXPECT_EQ(calls(RecordingPlayer::events()), (std::vector<std::pair<int32_t, Call>>{{3, Call::Stop}}));
            EXPECT_TRUE(ring(kMusic).empty());
            EXPECT_TRUE(ring(kEffects).empty());
        } else {
            EXPECT_TRUE(RecordingPlayer::events().empty());
            EXPECT_EQ(ring(kMusic), (std::vector<int32_t>{Q::CMD_STOP, -1, -1, -1, -1}));
            EXPECT_EQ(ring(kEffects), (std::vector<int32_t>{Q::CMD_STOP, -1, -1, -1, -1}));
        }
    }
    // Nothing plays while paused.
    RecordingPlayer::clearEvents();
    play(kEffects, 8);
    Q::processCommands();
    EXPECT_TRUE(RecordingPlayer::events().empty());
    cGameStatics().appPaused = false;
}

// 0 -> 1 -> 2 -> 1, 2 -> 3 -> 2, any -> 0, and 2 -> 1 once the Player has
// ended.
TEST_F(SoundChannels, ChannelStates) {
    struct Step {
        int32_t command;
        int32_t sound;
        int32_t state;
    };
    const Step steps[] = {
        {Q::CMD_PREPARE, 4, Q::CHANNEL_READY}, {Q::CMD_PLAY, 4, Q::CHANNEL_PLAYING},
        {Q::CMD_STOP, -1, Q::CHANNEL_READY},   {Q::CMD_PLAY, 4, Q::CHANNEL_PLAYING},
        {Q::CMD_PAUSE, -1, Q::CHANNEL_PAUSED}, {Q::CMD_PAUSE, -1, Q::CHANNEL_PAUSED},
        {Q::CMD_RESUME, -1, Q::CHANNEL_PLAYING}, {Q::CMD_RESUME, -1, Q::CHANNEL_PLAYING},
        {Q::CMD_RELEASE, -1, Q::CHANNEL_FREE},  {Q::CMD_STOP, -1, Q::CHANNEL_FREE},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        Q::queueCommand(kEffects, step.command, step.sound, 0, 100, 1);
        Q::processCommands();
        EXPECT_EQ(channelState(kEffects), step.state);
    }
    EXPECT_EQ(channelSound(kEffects), -1);
    EXPECT_EQ(channelPlayerObject(kEffects), nullptr);
    // A bank Player stays open after a release.
    for (const Event& e : RecordingPlayer::events()) EXPECT_NE(e.call, Call::Close);

    // A sound that has ended is found by the next command. The clock moves
    // now, so the sound thread goes first.
    Q::stopSoundThread();
    bankPlayer(9)->durationMs = 100;
    play(kEffects, 9);
    Q::processCommands();
    EXPECT_EQ(channelState(kEffects), Q::CHANNEL_PLAYING);
    EXPECT_EQ(Q::sndGetChannel(kEffects), 1);
    m_clock->advance(100);
    EXPECT_EQ(Q::sndGetChannel(kEffects), 0);
    Q::queueCommand(kEffects, Q::CMD_PAUSE, -1, -1, -1, -1);
    Q::processCommands();
    EXPECT_EQ(channelState(kEffects), Q::CHANNEL_READY);  // not paused: it no longer played
    EXPECT_EQ(Q::sndGetState(9), 300);
    EXPECT_EQ(Q::sndGetState(41), -1);
}

TEST_F(SoundChannels, ThePreviousSoundIsStoppedAndTheLowerPriorityNumberWins) {
    play(kEffects, 5, 100, 1, 1);
    Q::processCommands();
    // Priority 2 does not replace a playing 1; priority 0 does, and 5 stops.
    play(kEffects, 6, 100, 1, 2);
    Q::processCommands();
    EXPECT_EQ(channelSound(kEffects), 5);
    RecordingPlayer::clearEvents();
    play(kEffects, 6, 100, 1, 0);
    Q::processCommands();
    EXPECT_EQ(calls(RecordingPlayer::events()),
              (std::vector<std::pair<int32_t, Call>>{{5, Call::Stop},
                                                     {6, Call::SetLoopCount},
                                                     {6, Call::SetLevel},
                                                     {6, Call::Start}}));
    EXPECT_EQ(bankPlayer(5)->state.load(), 300);
    // Queued plays of lower priority (higher number) are kept, the others
    // cancelled.
    play(kMusic, 1, 100, 0, 1);
    play(kMusic, 2, 100, 0, 0);
    play(kMusic, 3, 100, 0, 1);
    const std::vector<int32_t> r = ring(kMusic);
    EXPECT_EQ((std::vector<int32_t>{r[0], r[5], r[10]}),
              (std::vector<int32_t>{Q::CMD_CANCELLED, Q::CMD_PLAY, Q::CMD_PLAY}));
}

// A full ring drops its cancelled entries first, keeping the order; still
// full, the new command is dropped and logged and the queued ones stay.
TEST_F(SoundChannels, AFullRingKeepsItsCommands) {
    const int32_t distinct[] = {Q::CMD_PREPARE, Q::CMD_RELEASE, Q::CMD_STOP, Q::CMD_PAUSE,
                                Q::CMD_RESUME};
    for (int32_t c : distinct) Q::queueCommand(kEffects, c, 1, 0, c, 0);
    play(kEffects, 2);
    play(kEffects, 3);  // cancels the play of 2: seven entries, one cancelled
    ASSERT_EQ(ring(kEffects).size(), 35u);
    play(kEffects, 4);  // cancels 3; the two cancelled go, 4 joins
    std::vector<int32_t> commands;
    const std::vector<int32_t> r = ring(kEffects);
    for (size_t i = 0; i < r.size(); i += 5) commands.push_back(r[i]);
    EXPECT_EQ(commands, (std::vector<int32_t>{Q::CMD_PREPARE, Q::CMD_RELEASE, Q::CMD_STOP,
                                              Q::CMD_PAUSE, Q::CMD_RESUME, Q::CMD_PLAY}));
    EXPECT_EQ(r[26], 4);
    // Seven live commands (a play of priority 1 keeps the one of 0): a
    // play of priority 2 cancels nothing and is dropped.
    play(kEffects, 5, 100, 1, 1);
    ASSERT_EQ(ring(kEffects).size(), 35u);
    const std::string log = logOf([] { play(kEffects, 6, 100, 1, 2); });
    EXPECT_NE(log.find("ring of channel 1 is full; command 3 dropped"), std::string::npos) << log;
    EXPECT_EQ(ring(kEffects).size(), 35u);
    EXPECT_EQ(ring(kEffects)[0], Q::CMD_PREPARE);
}

TEST_F(SoundChannels, TakingAnEntryLeavesTheCountBeforeInTheScratch) {
    IntArray* scratch = QXLibPlayerStatics().commandScratch;
    EXPECT_FALSE(Q::dequeueCommand(kMusic, scratch));
    EXPECT_EQ(scratch->data()[5], 0);
    play(kMusic, 3, 70, 0);
    Q::queueCommand(kMusic, Q::CMD_STOP, -1, -1, -1, -1);
    EXPECT_TRUE(Q::dequeueCommand(kMusic, scratch));
    EXPECT_EQ(std::vector<int32_t>(scratch->data(), scratch->data() + 6),
              (std::vector<int32_t>{Q::CMD_PLAY, 3, 0, 70, 0, 2}));
    EXPECT_EQ(QXLibPlayerStatics().commandHead->data()[kMusic], 1);
    EXPECT_EQ(QXLibPlayerStatics().commandCount->data()[kMusic], 1);
}

// The ring's a3 is the volume and a4 the loop count, whatever sndPlay's
// own argument order.
TEST_F(SoundChannels, TheRunnerPassesTheRingsVolumeAndLoopCount) {
    Q::queueCommand(kEffects, Q::CMD_PLAY, 11, 0, 30, 2);
    Q::processCommands();
    EXPECT_EQ(RecordingPlayer::events(), playOf(11, 2, 30, now()));
    EXPECT_EQ(QXLibPlayerStatics().channelVolume->data()[kEffects], 30);
    EXPECT_EQ(QXLibPlayerStatics().channelLoops->data()[kEffects], 2);
}

// Channels and sounds outside the bank, from the ring or a caller, are
// dropped and logged.
TEST_F(SoundChannels, OutOfRangeChannelsAndSoundsAreDropped) {
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* logged;
    };
    const Case cases[] = {
        {"queue on channel -1", [] { play(-1, 3); }, "channel -1 is not one of the 2 channels"},
        {"queue on channel 2", [] { play(2, 3); }, "channel 2 is not one of the 2 channels"},
        {"play of sound 41", [] { play(kEffects, 41); Q::processCommands(); }, "sound 41 is not in the bank of 41"},
        {"play of sound -7", [] { play(kEffects, -7); Q::processCommands(); }, "sound -7 is not in the bank of 41"},
        {"prepare of sound 99", [] { Q::sndPrepare(kMusic, 99, 0); }, "sound 99 is not in the bank"},
        {"load into slot 41", [] { Q::sndLoad(ObjectRuntime::newByteArray(4), 0, 41, false); }, "sound 41 is not in the bank"},
        {"channel query 5", [] { EXPECT_EQ(Q::sndGetChannel(5), 0); }, "channel 5 is not one of"},
        {"stop of channel 9", [] { Q::sndStopChannel(9); }, "channel 9 is not one of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string log = logOf(c.call);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    EXPECT_TRUE(RecordingPlayer::events().empty());
    EXPECT_TRUE(ring(kMusic).empty());
    EXPECT_TRUE(ring(kEffects).empty());
    EXPECT_EQ(Q::sndGetState(-1), -1);
}

TEST_F(SoundChannels, AnExceptionDropsOnlyItsCommand) {
    bankPlayer(12)->failNext(Call::Start);
    play(kEffects, 12);
    Q::queueCommand(kEffects, Q::CMD_STOP, -1, -1, -1, -1);
    play(kMusic, 13);  // channel 0 runs first
    const std::string log = logOf([] { Q::processCommands(); });
    EXPECT_NE(log.find("QXLibPlayer::processCommands"), std::string::npos) << log;
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
    EXPECT_EQ(calls(RecordingPlayer::events()),
              (std::vector<std::pair<int32_t, Call>>{{13, Call::SetLoopCount},
                                                     {13, Call::SetLevel},
                                                     {13, Call::Start},
                                                     {12, Call::SetLoopCount},
                                                     {12, Call::SetLevel},
                                                     {12, Call::Start},
                                                     {12, Call::Stop}}));
    EXPECT_EQ(QXLibPlayerStatics().processing.load(), 0);
}

// A runner that finds another one running returns at once and leaves the
// queue to it.
TEST_F(SoundChannels, ASecondRunnerReturnsAtOnce) {
    QXLibPlayerStatics().processing = 1;
    play(kEffects, 5);
    Q::processCommands();
    EXPECT_TRUE(RecordingPlayer::events().empty());
    EXPECT_EQ(ring(kEffects).size(), 5u);
    QXLibPlayerStatics().processing = 0;
    Q::processCommands();
    EXPECT_EQ(calls(RecordingPlayer::events()).back(),
              (std::pair<int32_t, Call>{5, Call::Start}));
}

// sndInit runs once per run: a second call keeps the arrays, the thread and
// the queued commands.
TEST_F(SoundChannels, ASecondInitIsIgnored) {
    QXLibPlayer_Statics& s = QXLibPlayerStatics();
    Object* thread = s.soundThread;
    Object* bank = s.soundPlayer;
    const int threads = threadCount();
    play(kEffects, 5);
    const std::string log = logOf([] { Q::sndInit(12); });
    EXPECT_NE(log.find("already set up; ignored"), std::string::npos) << log;
    EXPECT_EQ(s.soundThread, thread);
    EXPECT_EQ(s.soundPlayer, bank);
    EXPECT_EQ(s.soundCount, 41);
    EXPECT_EQ(threadCount(), threads);
    EXPECT_EQ(ring(kEffects).size(), 5u);
}

// Shut-down clears soundThread, wakes the sleeping thread (the clock stands
// still) and waits for it; the frame's restart then has nothing to start.
TEST_F(SoundChannels, ShutDownEndsTheSoundThread) {
    auto* thread = static_cast<java_lang_Thread*>(QXLibPlayerStatics().soundThread);
    ASSERT_TRUE(thread->isAlive());
    const int threads = threadCount();
    Application::stopLayerThreads();
    EXPECT_EQ(QXLibPlayerStatics().soundThread, nullptr);
    EXPECT_FALSE(thread->isAlive());
    EXPECT_EQ(threadCount(), threads - 1);
    cGame::startSoundThreadIfStopped();
    EXPECT_EQ(threadCount(), threads - 1);
    Application::stopLayerThreads();  // harmless again
}

// The frame's restart brings back a sound thread that has ended.
TEST_F(SoundChannels, TheFrameRestartsAnEndedSoundThread) {
    auto* thread = static_cast<java_lang_Thread*>(QXLibPlayerStatics().soundThread);
    const int threads = threadCount();
    Application::stopLayerThreads();
    QXLibPlayerStatics().soundThread = thread;
    cGame::startSoundThreadIfStopped();
    EXPECT_EQ(threadCount(), threads);
    EXPECT_TRUE(thread->isAlive());
    ASSERT_TRUE(waitForGameThreadSleeping());
}

}  // namespace
