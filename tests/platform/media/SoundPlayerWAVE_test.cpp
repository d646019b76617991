/*
 * Drives WAVE players through a simulated wave-out device whose clock moves only by advance, so
 * playing times can be checked to the millisecond. The fixture makes a player from generated file
 * bytes; each test then takes it through realize, prefetch, start, stop and close, and compares
 * its state and fields with what the device counted. The device is one shared object, so tests
 * compare its call counts before and after a step. Buffer completions come from another thread and
 * have to be waited for, while state changes made by a direct call are checked at once.
 */
#include <gtest/gtest.h>

#include "platform/media/SoundPlayerWAVE.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Monitor.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_IllegalStateException.h"
#include "tests/support/ManagedThreads.h"
#include "tests/support/MediaFixture.h"
#include "wince/WaveOutDevice.h"

namespace {

using Player = javax_microedition_media_Player;
using Call = wince::WaveOutDevice::Call;

wince::WaveOutDevice& device() {
    return wince::WaveOutDevice::instance();
}

class WavePlayer : public MediaFixture {
protected:
    // The log of create is captured and dropped. googletest allows one stdout capture at a time,
    // so a test must call this before it starts a capture of its own. The result is null when
    // create gives no SoundPlayerWAVE.
    SoundPlayerWAVE* make(const std::string& data) {
        testing::internal::CaptureStdout();
        auto* player = dynamic_cast<SoundPlayerWAVE*>(create(data, "audio/x-wav"));
        testing::internal::GetCapturedStdout();
        return player;
    }
    // Managed exceptions do not unwind C++; they stay pending until cleared. This clears whatever
    // is pending, even one of another class, so the next check in a test sees only what came after
    // this one.
    bool illegalStatePending() {
        const bool pending = ObjectRuntime::instanceOf(
            reinterpret_cast<Object*>(ObjectRuntime::pendingException()),
            java_lang_IllegalStateException::kClassId);
        ObjectRuntime::clearPendingException();
        return pending;
    }
    // The completion arrives on the device's thread.
    bool waitForState(SoundPlayerWAVE* player, int32_t state) {
        return waitUntil([&] { return player->getState() == state; });
    }
};

// Follows one player through its whole life: the states in order, the end of the buffer, a replay,
// a stop and two closes.
TEST_F(WavePlayer, PlaysOnTheDeviceClockAndReplaysFromTheStart) {
    // One second of mono 22050 Hz 16-bit PCM: file length 44144.
    SoundPlayerWAVE* player = make(media_test::wave(22050, 1, 16, 22050, 44100).substr(0, 44144));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getState(), Player::UNREALIZED);
    player->realize();
    EXPECT_EQ(player->getState(), Player::REALIZED);
    // The value agrees with 44144 / 44 = 1003 whole milliseconds: the 44 header bytes are counted
    // in, and 44100 bytes per second are cut to 44 per millisecond. That makes it slightly longer
    // than the sound.
    EXPECT_EQ(player->getDuration(), 1003000);
    // The duration divides by the rate and the sample size alone: a stereo
    // file of that length has the same.
    SoundPlayerWAVE* stereo = make(media_test::wave(22050, 2, 16, 11025, 44100).substr(0, 44144));
    stereo->realize();
    EXPECT_EQ(stereo->getDuration(), 1003000);
    stereo->close();
    EXPECT_EQ(player->m_pSoundFileData, nullptr);  // freed at realize
    EXPECT_EQ(player->m_pcmDataLength, 44100);
    player->prefetch();
    EXPECT_EQ(player->getState(), Player::PREFETCHED);
    player->start();
    EXPECT_EQ(player->getState(), Player::STARTED);

    advance(500);
    EXPECT_EQ(player->getMediaTime(), 500000);
    EXPECT_EQ(player->getState(), Player::STARTED);
    // Read before the clock reaches the end of the buffer, so that the increase by one belongs to
    // this playing alone.
    const int done = device().doneCallbacks();
    advance(500);
    // Asserted, since the replay below needs the player back in PREFETCHED.
    ASSERT_TRUE(waitForState(player, Player::PREFETCHED));
    EXPECT_EQ(device().doneCallbacks(), done + 1);

    // Played to its end, start writes the same buffer again from its start.
    // The device's position runs on across buffers until a reset.
    player->start();
    EXPECT_EQ(player->getState(), Player::STARTED);
    advance(250);
    // 1000 ms of the first playing plus 250 ms of the second. 250 ms are 5512.5 frames, so the
    // device may stand at 5512 and the time come out as 1249 ms, which the tolerance of 1000
    // microseconds allows.
    EXPECT_NEAR(player->getMediaTime(), 1250000, 1000);  // whole milliseconds of whole frames
    player->stop();
    EXPECT_EQ(player->getState(), Player::PREFETCHED);
    player->start();
    EXPECT_EQ(player->getMediaTime(), 0);  // no pause position

    const int before = device().doneCallbacks();
    player->close();
    EXPECT_EQ(player->getState(), Player::CLOSED);
    EXPECT_EQ(device().openHandles(), 0);
    const int afterClose = device().doneCallbacks();
    EXPECT_EQ(afterClose, before + 1);  // the reset returned the buffer
    // Moves the clock well past the end of the one-second sound: a buffer still queued after close
    // would complete now and raise the count.
    advance(2000);
    Sleep(0);
    EXPECT_EQ(device().doneCallbacks(), afterClose);
    player->close();  // a second close changes nothing
    EXPECT_EQ(player->getState(), Player::CLOSED);
}

// The count has to be set before realize, which copies it into the wave header and puts the field
// back to 1. Negative counts become 0x7FFFFFFF and 0 becomes a single play.
TEST_F(WavePlayer, LoopCountsGoIntoTheWaveHeaderAtRealize) {
    struct Case {
        int32_t count;
        DWORD loops;
    };
    for (const Case& c : {Case{-1, 0x7FFFFFFFu}, Case{-7, 0x7FFFFFFFu}, Case{0, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.count);
        SoundPlayerWAVE* player = make(media_test::wave(8000, 1, 8, 800));
        player->setLoopCount(c.count);
        player->realize();
        EXPECT_EQ(player->header.dwLoops, c.loops);
        // One header carries both flags, so the loop begins and ends with the same buffer and
        // repeats the whole sound.
        EXPECT_EQ(player->header.dwFlags & (WHDR_BEGINLOOP | WHDR_ENDLOOP), WHDR_BEGINLOOP | WHDR_ENDLOOP);
        EXPECT_EQ(player->loopCount, 1);
        player->setLoopCount(5);  // only the field, until the next realize
        EXPECT_EQ(player->header.dwLoops, c.loops);
        EXPECT_EQ(player->loopCount, 5);
        player->close();
    }
    // Three plays of 100 ms end after 300 ms.
    SoundPlayerWAVE* player = make(media_test::wave(8000, 1, 8, 800));
    player->setLoopCount(3);
    player->start();
    EXPECT_EQ(player->getState(), Player::STARTED);
    // 10 ms before the end of the third play: a player that ignored the loop count would have
    // finished at 100 ms.
    advance(290);
    EXPECT_EQ(player->getState(), Player::STARTED);
    advance(10);
    EXPECT_TRUE(waitForState(player, Player::PREFETCHED));
    player->close();
}

// realize reports no error to its caller, so a refusal shows only in the state and the log. start
// tries again on the same data and must fail in the same way, without leaving a device handle
// open.
TEST_F(WavePlayer, BadFilesStayUnrealized) {
    struct Case {
        const char* name;
        std::string data;
    };
    std::string notRiff = media_test::wave(8000, 1, 16, 100);
    notRiff[0] = 'X';
    const Case cases[] = {
        {"not RIFF", notRiff},
        {"shorter than the header", media_test::wave(8000, 1, 16, 100).substr(0, 43)},
        {"header only", media_test::wave(8000, 1, 16, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundPlayerWAVE* player = make(c.data);
        testing::internal::CaptureStdout();
        player->realize();
        player->start();
        const std::string log = testing::internal::GetCapturedStdout();
        if (c.data.size() < 44) {
            EXPECT_NE(log.find("43 bytes are too few for a WAVE header"), std::string::npos) << log;
        }
        EXPECT_EQ(player->getState(), Player::UNREALIZED);
        EXPECT_EQ(device().openHandles(), 0);
        player->close();
    }
}

// The header claims 0x7FFFFFF0 bytes, but 100 frames of 2 bytes give 200. Both the player's length
// and the buffer length handed to the device must be cut, or the device would read past the end of
// the samples.
TEST_F(WavePlayer, DataSizePastTheFileIsCutToWhatIsThere) {
    SoundPlayerWAVE* player = make(media_test::wave(8000, 1, 16, 100, 0x7FFFFFF0u));
    testing::internal::CaptureStdout();
    player->realize();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cut"), std::string::npos);
    EXPECT_EQ(player->getState(), Player::REALIZED);
    EXPECT_EQ(player->m_pcmDataLength, 200);
    EXPECT_EQ(player->header.dwBufferLength, 200u);
    player->close();
}

// Before realize only getContentType raises the exception, and getDuration gives 0 without one.
// After close all three getters raise it.
TEST_F(WavePlayer, StateErrorsMakeIllegalStatePending) {
    SoundPlayerWAVE* player = make(media_test::wave(8000, 1, 16, 100));
    testing::internal::CaptureStdout();  // the exceptions' default message is not in this pool
    EXPECT_EQ(player->getContentType(), nullptr);
    EXPECT_TRUE(illegalStatePending());
    EXPECT_EQ(player->getDuration(), 0);
    EXPECT_FALSE(illegalStatePending());
    player->realize();
    ASSERT_NE(player->getContentType(), nullptr);
    EXPECT_FALSE(illegalStatePending());
    player->close();
    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and could not share one list.
    for (auto operation : {+[](SoundPlayerWAVE* p) { p->getContentType(); },
                           +[](SoundPlayerWAVE* p) { p->getDuration(); },
                           +[](SoundPlayerWAVE* p) { p->getMediaTime(); }}) {
        operation(player);
        EXPECT_TRUE(illegalStatePending());
    }
    testing::internal::GetCapturedStdout();
}

// Levels run from 0 to 100 and values outside are clamped. prefetch reads the device's volume,
// which close writes back.
TEST_F(WavePlayer, VolumeLevelsAndTheSavedDeviceVolume) {
    SoundPlayerWAVE* player = make(media_test::wave(8000, 1, 16, 8000));
    // Before realize there is no device: the level is kept, nothing is set.
    EXPECT_EQ(player->setLevel(40), 100);
    EXPECT_EQ(device().calls(Call::SetVolume), 0);
    player->prefetch();
    // The 40 set earlier is gone: the level read from the device takes its place.
    EXPECT_EQ(player->getLevel(), 100);  // read from the device at prefetch
    struct Case {
        int32_t level;
        int32_t stored;
        DWORD word;
    };
    int32_t previous = 100;
    // Level 50 becomes 50 * 65535 / 100 = 32767, which is 0x7FFF, in the low word; the high word
    // is 0. Each call returns the level stored by the one before, so 150 is handed back as 100.
    for (const Case& c : {Case{150, 100, 0x0000FFFF}, Case{-5, 0, 0}, Case{50, 50, 0x7FFF}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(player->setLevel(c.level), previous);
        EXPECT_EQ(player->getLevel(), c.stored);
        EXPECT_EQ(device().lastVolumeSet(), c.word);
        previous = c.stored;
    }
    const int sets = device().calls(Call::SetVolume);
    player->close();
    EXPECT_EQ(device().calls(Call::SetVolume), sets + 1);  // the saved volume restored
    EXPECT_EQ(device().lastVolumeSet(), 0xFFFFFFFFu);

    // The level is the left (low) word of the device's volume.
    SoundPlayerWAVE* left = make(media_test::wave(8000, 1, 16, 8000));
    left->realize();
    // Set between realize, which opens the handle, and prefetch, which reads the volume. The low
    // word 0x8000 is 32768 * 100 / 65535 = 50 in whole numbers; the full right channel must not
    // change that.
    ASSERT_EQ(waveOutSetVolume(left->device, 0xFFFF8000u), MMSYSERR_NOERROR);
    left->prefetch();
    EXPECT_EQ(left->getLevel(), 50);
    left->close();
    EXPECT_EQ(device().lastVolumeSet(), 0xFFFF8000u);

    // A volume that could not be read is not restored.
    SoundPlayerWAVE* unread = make(media_test::wave(8000, 1, 16, 8000));
    device().failNext(Call::GetVolume);
    // With the read failed there is no saved value, and writing one at close would change the
    // device's volume to something it never had.
    unread->prefetch();
    const int before = device().calls(Call::SetVolume);
    unread->close();
    EXPECT_EQ(device().calls(Call::SetVolume), before);
}

// start on a muted player writes no buffer and leaves the state at PREFETCHED. Clearing the mute
// does not begin playing by itself; start has to be called again.
TEST_F(WavePlayer, MuteKeepsThePlayerPrefetchedAndSilent) {
    SoundPlayerWAVE* player = make(media_test::wave(8000, 1, 16, 8000));
    player->setMute(true);
    EXPECT_TRUE(player->isMuted());
    player->start();
    EXPECT_EQ(player->getState(), Player::PREFETCHED);
    EXPECT_EQ(device().calls(Call::Write), 0);
    player->setMute(false);
    player->start();
    EXPECT_EQ(player->getState(), Player::STARTED);
    player->close();
}

// Rates are in thousandths of a percent, so 100000 is normal speed, and are held between 50000 and
// 200000. The device takes a 16.16 fixed-point factor, where 0x00010000 is normal speed. A rate of
// -1 is refused and leaves the current one alone.
TEST_F(WavePlayer, RatesMapToThePlaybackFactor) {
    SoundPlayerWAVE* player = make(media_test::wave(8000, 1, 16, 8000));
    EXPECT_EQ(player->getRate(), -1);  // no device yet
    EXPECT_EQ(player->setRate(100000), -1);
    player->realize();
    struct Case {
        int32_t rate;
        int32_t returned;
        int32_t now;
    };
    // setRate returns the previous factor, unclamped; getRate reads it clamped.
    for (const Case& c : {Case{100000, 100000, 100000}, Case{300000, 100000, 200000},
                          Case{10000, 200000, 50000}, Case{75000, 50000, 75000}, Case{-1, -1, 75000}}) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(player->setRate(c.rate), c.returned);
        EXPECT_EQ(player->getRate(), c.now);
        EXPECT_EQ(player->getTempo(), c.now);
    }
    DWORD factor = 0;
    player->setRate(300000);
    waveOutGetPlaybackRate(player->device, &factor);
    EXPECT_EQ(factor, 0x00020000u);
    // setTempo changes the same device factor as setRate, and getTempo reads the same value as
    // getRate.
    player->setTempo(100000);
    waveOutGetPlaybackRate(player->device, &factor);
    EXPECT_EQ(factor, 0x00010000u);
    // At twice the speed one second of sound ends after half a second.
    player->setRate(200000);
    player->start();
    advance(500);
    EXPECT_TRUE(waitForState(player, Player::PREFETCHED));
    player->close();
}

TEST_F(WavePlayer, MediaTimeOfALongSoundNeedsSixtyFourBits) {
    // 40 minutes of 8-bit mono at 1000 Hz: past 2^31 microseconds.
    SoundPlayerWAVE* player = make(media_test::wave(1000, 1, 8, 2400000));
    player->start();
    advance(2300000);
    // 2300000 ms are 2300000000 microseconds, above the 32-bit limit of 2147483647. The braces
    // make the expected product 64-bit too. The clock stops 100 seconds before the end, so the
    // sound is still playing.
    EXPECT_EQ(player->getMediaTime(), int64_t{2300000} * 1000);
    player->close();
}

// A realize that fails at the device must keep the sound data, since the later attempt on the same
// player needs it.
TEST_F(WavePlayer, NoDeviceOrAFailedOpenLeavesItUnrealizedToBeTriedAgain) {
    device().setPresent(false);
    SoundPlayerWAVE* absent = make(media_test::wave(8000, 1, 16, 100));
    absent->start();
    EXPECT_EQ(absent->getState(), Player::UNREALIZED);
    EXPECT_EQ(absent->setLevel(20), 100);
    // A failed realize can be tried again.
    device().setPresent(true);
    absent->realize();
    EXPECT_EQ(absent->getState(), Player::REALIZED);
    absent->close();

    // Fails one open only, so the second prefetch below gets its device.
    device().failNext(Call::Open);
    SoundPlayerWAVE* failed = make(media_test::wave(8000, 1, 16, 100));
    testing::internal::CaptureStdout();
    failed->prefetch();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(failed->getState(), Player::UNREALIZED);
    // The handle must be null after a failed open, so that nothing later takes it for an open
    // device.
    EXPECT_EQ(failed->device, nullptr);
    failed->prefetch();
    EXPECT_EQ(failed->getState(), Player::PREFETCHED);
    // 100 frames of 2 bytes: the second attempt still found all the samples.
    EXPECT_EQ(failed->header.dwBufferLength, 200u);
    failed->close();
    EXPECT_EQ(failed->getState(), Player::CLOSED);
}

TEST_F(WavePlayer, FinalizeClosesTheDeviceAndReleasesTheMonitor) {
    SoundPlayerWAVE* player = make(media_test::wave(8000, 1, 16, 8000));
    player->start();
    // Entering once gives the player a monitor entry, which stays after the exit. Without it the
    // last check would pass even if finalize released nothing.
    ASSERT_TRUE(ObjectRuntime::monitorEnter(player));
    ObjectRuntime::monitorExit(player);
    ASSERT_GE(ApplicationImpl::instance()->findMonitor(player, 0), 0);
    // Called while the sound is playing. The object itself stays readable afterwards; only its
    // device and monitor are given up.
    player->finalize();
    EXPECT_EQ(player->getState(), Player::CLOSED);
    EXPECT_EQ(device().openHandles(), 0);
    EXPECT_LT(ApplicationImpl::instance()->findMonitor(player, 0), 0);
}

}  // namespace
