/*
 * Plays one buffer through the waveOut calls and compares what SDL's disk driver wrote with the
 * input, byte for byte. The fixture points SDL at a file in a fresh folder and starts the output;
 * the test opens a device, queues the buffer, waits for its callback and then for the file to
 * grow. Silence may surround the sound in the file, so the comparison first finds where the sound
 * begins.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "wince/WaveOut.h"
#include "wince/WaveOutDevice.h"
#include "wince/sdl/SdlAudio.h"

namespace {

// SDL's disk driver writes what the output mixed to a file, in real time.
class SdlDiskOutput : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ironfall-sdl-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_file = m_folder + "/out.raw";
        // Both variables must be set before the start, when SDL chooses and opens its driver.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_file.c_str(), 1);
        ASSERT_TRUE(wince::g_SdlAudioStart());
    }
    void TearDown() override {
        // A test that called written() has stopped the output already, so stopping twice must be
        // harmless. The file goes first, since rmdir needs an empty folder.
        wince::g_SdlAudioStop();
        unlink(m_file.c_str());
        rmdir(m_folder.c_str());
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Stops the output before reading, so that the file no longer grows.
    std::string written() {
        wince::g_SdlAudioStop();
        return readFile(m_file);
    }
    std::string m_folder;
    std::string m_file;
};

// The instance value is the address of the test's counter, which is atomic because the callback
// may run on another thread. Messages other than WOM_DONE are not counted.
void countDone(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    if (message == WOM_DONE) reinterpret_cast<std::atomic<int>*>(instance)->fetch_add(1);
}

TEST_F(SdlDiskOutput, TheWrittenPcmOfAWaveEqualsItsInput) {
    // A third of a second of 44100 Hz stereo noise whose first frame is not 0.
    std::vector<int16_t> pcm(44100 / 3 * 2);
    uint32_t seed = 1;
    for (auto& s : pcm) {
        seed = seed * 1103515245u + 12345u;
        // The lowest bit makes each sample odd and so never 0: the first frame that is not all
        // zero is the start of the sound.
        s = static_cast<int16_t>((seed >> 16) | 1);
    }
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    std::atomic<int> done{0};
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, 0, &format, reinterpret_cast<DWORD_PTR>(&countDone),
                          reinterpret_cast<DWORD_PTR>(&done), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    WAVEHDR header{};
    header.lpData = reinterpret_cast<char*>(pcm.data());
    header.dwBufferLength = static_cast<DWORD>(pcm.size() * 2);
    ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    const auto start = std::chrono::steady_clock::now();
    while (done.load() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(done.load(), 1);
    // The output plays on its own clock: wait until it has written it all.
    std::string out;
    size_t first = 0;
    // Skips whole 4-byte frames of silence, then waits for the 58800 bytes of sound and 4096 more,
    // so that there is something after the sound to check. Ten seconds after the start it gives
    // up.
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        out = readFile(m_file);
        first = 0;
        while (first + 4 <= out.size() && std::memcmp(out.data() + first, "\0\0\0\0", 4) == 0) first += 4;
    } while (out.size() - first < pcm.size() * 2 + 4096 &&
             std::chrono::steady_clock::now() - start < std::chrono::seconds(10));
    waveOutUnprepareHeader(device, &header, sizeof header);
    waveOutClose(device);
    // first still holds for this longer copy, as the driver only appends.
    out = written();

    // Keeps the comparison below from reading past the end of a short file.
    ASSERT_GE(out.size() - first, pcm.size() * 2);
    EXPECT_EQ(std::memcmp(out.data() + first, pcm.data(), pcm.size() * 2), 0);
    // And nothing after it.
    for (size_t i = first + pcm.size() * 2; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

}  // namespace
