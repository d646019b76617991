// Ogg Vorbis decoding by the integer decoder the Ogg player uses, beside
// libvorbisfile (what oggdec decodes with) on the same file; and one buffer
// handed through the wave-out device.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <tremor/ivorbisfile.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/RatioToBaseline.h"
#include "tests/support/SoundFixtures.h"
#include "wince/VirtualDevice.h"
#include "wince/WaveOut.h"

namespace {

const std::string& oggFile() {
    static const std::string bytes = media_test::fixture("tone.ogg");
    return bytes;
}

// Opens the file from memory with open(FILE*), reads it through read(buffer)
// in 4096-byte requests, as the Ogg player does, and closes it with clear().
template <class Open, class Read, class Clear>
size_t decodeAll(const std::string& ogg, Open open, Read read, Clear clear) {
    FILE* file = fmemopen(const_cast<char*>(ogg.data()), ogg.size(), "rb");
    if (open(file) < 0) {
        std::fclose(file);
        return 0;
    }
    char buffer[4096];
    size_t total = 0;
    long n;
    while ((n = read(buffer)) > 0) total += n;
    clear();
    return total;
}

size_t decodeWithTremor(const std::string& ogg) {
    OggVorbis_File vf;
    int section = 0;
    return decodeAll(
        ogg, [&](FILE* f) { return ov_open(f, &vf, nullptr, 0); },
        [&](char* buffer) { return ov_read(&vf, buffer, 4096, &section); }, [&] { ov_clear(&vf); });
}

// libvorbisfile exports the same names as the integer decoder, so it is
// loaded on its own, its symbols bound inside it.
struct Vorbisfile {
    using Open = int (*)(FILE*, void*, const char*, long);
    using Read = long (*)(void*, char*, int, int, int, int, int*);
    using Clear = int (*)(void*);
    void* library = nullptr;
    Open open = nullptr;
    Read read = nullptr;
    Clear clear = nullptr;

    Vorbisfile() {
        library = dlopen("libvorbisfile.so.3", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (library == nullptr) return;
        open = reinterpret_cast<Open>(dlsym(library, "ov_open"));
        read = reinterpret_cast<Read>(dlsym(library, "ov_read"));
        clear = reinterpret_cast<Clear>(dlsym(library, "ov_clear"));
    }
    bool ready() const { return open && read && clear; }

    size_t decode(const std::string& ogg) const {
        alignas(16) unsigned char state[4096];  // its OggVorbis_File is smaller
        int section = 0;
        // Little-endian, 16-bit, signed: oggdec's raw output.
        return decodeAll(
            ogg, [&](FILE* f) { return open(f, state, nullptr, 0); },
            [&](char* buffer) { return read(state, buffer, 4096, 0, 2, 1, &section); },
            [&] { clear(state); });
    }
};

const Vorbisfile& vorbisfile() {
    static const Vorbisfile v;
    return v;
}

// Each iteration decodes the file once with each library; the counter is the
// integer decoder's time over libvorbisfile's.
void BM_OggDecodeRatio(benchmark::State& state) {
    if (!vorbisfile().ready()) {
        state.SkipWithError("libvorbisfile.so.3 not found");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration tremor{};
    Clock::duration reference{};
    for (auto _ : state) {
        const auto a = Clock::now();
        benchmark::DoNotOptimize(decodeWithTremor(oggFile()));
        const auto b = Clock::now();
        benchmark::DoNotOptimize(vorbisfile().decode(oggFile()));
        const auto c = Clock::now();
        tremor += b - a;
        reference += c - b;
    }
    state.counters["tremor_over_vorbisfile"] =
        static_cast<double>(tremor.count()) / static_cast<double>(reference.count());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * decodeWithTremor(oggFile())));
}
BENCHMARK(BM_OggDecodeRatio);

void countDone(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    if (message == WOM_DONE) reinterpret_cast<std::atomic<int>*>(instance)->fetch_add(1);
}

// A request handed to a thread of its own and its answer waited for, over a
// mutex and a condition variable: the least a hand-off to a device thread
// costs.
class RoundTrip {
public:
    RoundTrip()
        : m_thread([this] {
              std::unique_lock lock(m_mutex);
              for (;;) {
                  m_changed.wait(lock, [&] { return m_asked != m_answered || m_stop; });
                  if (m_stop) return;
                  m_answered = m_asked;
                  m_changed.notify_all();
              }
          }) {}
    ~RoundTrip() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    void operator()() {
        std::unique_lock lock(m_mutex);
        ++m_asked;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_answered == m_asked; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint64_t m_asked = 0, m_answered = 0;
    bool m_stop = false;
    std::thread m_thread;
};

// One buffer written and returned: the write, and the WOM_DONE the device's
// thread delivers before the reset returns; beside a plain round trip to
// another thread.
void BM_WaveOutHandOff(benchmark::State& state) {
    wince::ScopedManualClock clock;
    const WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    std::atomic<int> done{0};
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, 0, &format, reinterpret_cast<DWORD_PTR>(&countDone),
                    reinterpret_cast<DWORD_PTR>(&done), CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        state.SkipWithError("no wave-out device");
        return;
    }
    std::vector<int16_t> pcm(4096 * 2);
    WAVEHDR header{};
    header.lpData = reinterpret_cast<char*>(pcm.data());
    header.dwBufferLength = static_cast<DWORD>(pcm.size() * 2);
    waveOutPrepareHeader(device, &header, sizeof header);
    RoundTrip roundTrip;
    runBeside(
        state, "x_thread_round_trip",
        [&] {
            waveOutWrite(device, &header, sizeof header);
            waveOutReset(device);
        },
        roundTrip);
    waveOutUnprepareHeader(device, &header, sizeof header);
    waveOutClose(device);
    if (done.load() != static_cast<int>(state.iterations()))
        state.SkipWithError("a buffer was not returned");
}
BENCHMARK(BM_WaveOutHandOff);

}  // namespace
