/*
 * These tests drive the waveOut calls on a manual clock: sound advances by the milliseconds a test
 * adds, while completion callbacks arrive on another thread in real time. The fixture opens the
 * device with onDone as callback and m_done as its instance value, and buffer() supplies prepared
 * headers. Tests therefore step the clock first and then use waitFor before they look at what a
 * callback did.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include "wince/VirtualDevice.h"
#include "wince/WaveOut.h"
#include "wince/WaveOutDevice.h"

namespace {

struct Done {
    std::atomic<int> count{0};
    std::atomic<DWORD> thread{0};
};

void onDone(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    // The callback is also told of the device opening and closing; only finished buffers count.
    if (message != WOM_DONE) return;
    auto* done = reinterpret_cast<Done*>(instance);
    done->thread.store(GetCurrentThreadId());
    // Raised after the thread id is stored, so a test that has seen the count can read the id.
    done->count.fetch_add(1);
}

// Uses the real steady clock, as the manual one stands still meanwhile. The limit of ten seconds
// turns a missing callback into a failed test and not a hang.
bool waitFor(const std::atomic<int>& value, int wanted) {
    const auto start = std::chrono::steady_clock::now();
    while (value.load() < wanted) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One open handle on 8000 Hz mono 16-bit, on the manual clock.
class WaveOut : public testing::Test {
protected:
    void SetUp() override {
        wince::WaveOutDevice::instance().resetControls();
        // 8000 samples a second of 2 bytes each make 16000 bytes a second.
        const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
        ASSERT_EQ(waveOutOpen(&m_device, 0, &format, reinterpret_cast<DWORD_PTR>(&onDone),
                              reinterpret_cast<DWORD_PTR>(&m_done), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
    }
    void TearDown() override {
        // Reset hands back buffers still queued; without it they could not be unprepared, and the
        // close would be refused as still playing.
        waveOutReset(m_device);
        for (WAVEHDR& h : m_headers) waveOutUnprepareHeader(m_device, &h, sizeof h);
        EXPECT_EQ(waveOutClose(m_device), MMSYSERR_NOERROR);
    }
    // A prepared buffer of milliseconds of sound.
    WAVEHDR* buffer(uint32_t milliseconds, DWORD loops = 0) {
        // 8000 Hz is 8 samples or 16 bytes a millisecond, so 100 ms takes 800 samples and 1600
        // bytes.
        m_pcm.emplace_back(milliseconds * 8, int16_t{100});
        m_headers.emplace_back();
        WAVEHDR* h = &m_headers.back();
        h->lpData = reinterpret_cast<char*>(m_pcm.back().data());
        h->dwBufferLength = milliseconds * 16;
        if (loops) {
            // One header both opens and closes the loop, so it repeats by itself; loops is the
            // total number of plays, 3 times 100 ms giving 300 ms.
            h->dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
            h->dwLoops = loops;
        }
        EXPECT_EQ(waveOutPrepareHeader(m_device, h, sizeof *h), MMSYSERR_NOERROR);
        return h;
    }
    DWORD positionMs() {
        MMTIME t{};
        t.wType = TIME_MS;
        waveOutGetPosition(m_device, &t, sizeof t);
        return t.u.ms;
    }

    wince::ScopedManualClock m_clock{500};
    HWAVEOUT m_device = nullptr;
    Done m_done;
    // Deques, because adding at the end leaves earlier elements in place, and the device is given
    // pointers to the headers and their samples.
    std::deque<std::vector<int16_t>> m_pcm;
    std::deque<WAVEHDR> m_headers;
};

TEST_F(WaveOut, BuffersPlayAtTheirRateOnTheDeviceClock) {
    WAVEHDR* first = buffer(100);
    WAVEHDR* second = buffer(50);
    ASSERT_EQ(waveOutWrite(m_device, first, sizeof *first), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(m_device, second, sizeof *second), MMSYSERR_NOERROR);
    // A header still in the queue cannot be queued again, nor the device closed under it.
    EXPECT_EQ(waveOutWrite(m_device, first, sizeof *first), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(m_device), WAVERR_STILLPLAYING);
    m_clock->advance(99);
    EXPECT_EQ(positionMs(), 99u);
    EXPECT_EQ(m_done.count.load(), 0);
    m_clock->advance(1);
    ASSERT_TRUE(waitFor(m_done.count, 1));
    EXPECT_TRUE(first->dwFlags & WHDR_DONE);
    EXPECT_NE(m_done.thread.load(), GetCurrentThreadId());  // the device's own thread
    // Ten milliseconds more than the second buffer needs, to show that the position stays at 100 +
    // 50.
    m_clock->advance(60);
    ASSERT_TRUE(waitFor(m_done.count, 2));
    EXPECT_EQ(positionMs(), 150u);  // a starved device stops counting
}

TEST_F(WaveOut, LoopsPauseRateAndReset) {
    WAVEHDR* looped = buffer(100, 3);
    waveOutWrite(m_device, looped, sizeof *looped);
    m_clock->advance(250);
    EXPECT_EQ(positionMs(), 250u);
    waveOutPause(m_device);
    m_clock->advance(1000);
    EXPECT_EQ(positionMs(), 250u);
    waveOutRestart(m_device);
    // The rate is 16.16 fixed point, so 0x20000 is double speed: 20 ms of clock play 40 ms of
    // sound, from 250 to 290. The last 10 ms then take 5.
    ASSERT_EQ(waveOutSetPlaybackRate(m_device, 0x20000), MMSYSERR_NOERROR);
    m_clock->advance(20);
    EXPECT_EQ(positionMs(), 290u);
    EXPECT_EQ(m_done.count.load(), 0);
    m_clock->advance(5);
    ASSERT_TRUE(waitFor(m_done.count, 1));  // three plays done
    EXPECT_EQ(positionMs(), 300u);

    WAVEHDR* again = buffer(100);
    waveOutWrite(m_device, again, sizeof *again);
    ASSERT_EQ(waveOutReset(m_device), MMSYSERR_NOERROR);
    // Read without waitFor on purpose: the callback has to have run before waveOutReset came back.
    EXPECT_EQ(m_done.count.load(), 2);  // returned before the reset returns
    EXPECT_EQ(positionMs(), 0u);
    EXPECT_FALSE(again->dwFlags & WHDR_INQUEUE);
}

TEST_F(WaveOut, ArgumentsAndRefusals) {
    WAVEHDR unprepared{};
    std::vector<int16_t> pcm(8);
    unprepared.lpData = reinterpret_cast<char*>(pcm.data());
    unprepared.dwBufferLength = 16;
    EXPECT_EQ(waveOutWrite(m_device, &unprepared, sizeof unprepared), WAVERR_UNPREPARED);
    // 8 bytes is less than a WAVEHDR; the size is refused before the missing preparation is.
    EXPECT_EQ(waveOutWrite(m_device, &unprepared, 8), MMSYSERR_INVALPARAM);
    EXPECT_EQ(waveOutWrite(reinterpret_cast<HWAVEOUT>(999), &unprepared, sizeof unprepared),
              MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutSetPlaybackRate(m_device, 0), MMSYSERR_INVALPARAM);
    HWAVEOUT other = nullptr;
    // Format tag 3 is IEEE float, which the device does not take.
    const WAVEFORMATEX float32{3, 1, 8000, 32000, 4, 32, 0};
    EXPECT_EQ(waveOutOpen(&other, 0, &float32, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    WAVEOUTCAPS caps;
    EXPECT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(sizeof caps, 84u);
    EXPECT_TRUE(caps.dwSupport & WAVECAPS_VOLUME);
    DWORD volume = 0;
    // The low word is the left channel and the high word the right, so differing halves would show
    // a swap.
    EXPECT_EQ(waveOutSetVolume(m_device, 0x12345678), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutGetVolume(m_device, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x12345678u);
    wince::WaveOutDevice::instance().setPresent(false);
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    // The same bad format now gives a device error, so presence is checked ahead of the format.
    EXPECT_EQ(waveOutOpen(&other, 0, &float32, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    // The device object is shared by all tests here; left absent, the next SetUp could not open
    // it.
    wince::WaveOutDevice::instance().setPresent(true);
}

}  // namespace
