// The filter graph of the stand-in: RenderFile decodes the whole file to PCM
// (DirectShowRender), and the graph plays it through a wave-out handle of
// its own, so that its position and its end come from the rendered length on
// the device's tick source.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "wince/DeviceFiles.h"
#include "wince/DirectShow.h"
#include "wince/DirectShowDevice.h"
#include "wince/DirectShowRender.h"
#include "wince/WaveOut.h"

// Plays a decoded sound file through the device's wave-out behind COM-style interfaces. A caller
// initializes COM, creates the graph, renders one file into it, then runs, pauses, seeks or waits
// for events. Rendering leaves PCM in memory and an open wave-out handle; running queues the part
// between the current position and the stop position as a single buffer, and its return posts the
// completion event that GetEvent hands out. Positions are kept in 100 ns units and turned into
// frames when a buffer is written. Process-wide atomic counters hold the failures tests ask for,
// the live graphs and the COM initializations.
bool operator==(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

namespace {
// The identifiers differ in the first field alone, so each needs its own n. Being constexpr, it
// lets the constants below be initialized before dynamic initializers run.
constexpr GUID standInGuid(uint32_t n) {
    return {n, 0x1f0a, 0x4e11, {0x9c, 0x3d, 0x69, 0x72, 0x6f, 0x6e, 0x66, 0x6c}};
}
}  // namespace

const CLSID CLSID_FilterGraph = standInGuid(1);
const IID IID_IUnknown = standInGuid(2);
const IID IID_IGraphBuilder = standInGuid(3);
const IID IID_IMediaControl = standInGuid(4);
const IID IID_IMediaEvent = standInGuid(5);
const IID IID_IMediaEventSink = standInGuid(6);
const IID IID_IMediaSeeking = standInGuid(7);
const IID IID_IBasicAudio = standInGuid(8);

namespace {

using Step = wince::DirectShowDevice::Step;

constexpr int64_t kUnitsPerSecond = 10000000;  // 100 ns
constexpr long kSilence = -10000;

// Failures still to be delivered, indexed by Step; Count is there to size the array.
std::atomic<int> g_failures[static_cast<int>(Step::Count)];
std::atomic<int> g_liveGraphs{0};
std::atomic<int> g_comInitializations{0};

// Uses up one requested failure. The exchange retries when another thread changed the count, so a
// count of 2 makes exactly two calls fail and never drops below zero.
bool failing(Step step) {
    std::atomic<int>& pending = g_failures[static_cast<int>(step)];
    int now = pending.load();
    while (now > 0) {
        if (pending.compare_exchange_weak(now, now - 1)) return true;
    }
    return false;
}

// Narrows the wide path to ASCII: a unit of 0x80 or above becomes '?', and a null path gives an
// empty string.
std::string devicePath(LPCWSTR path) {
    std::string out;
    for (; path != nullptr && *path != 0; ++path) out += *path < 0x80 ? static_cast<char>(*path) : '?';
    return out;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* file = wince::DeviceFiles::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    uint8_t chunk[16384];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return true;
}

struct Event {
    long code;
    LONG_PTR param1;
    LONG_PTR param2;
};

// Two locks split the state: m_mutex guards the sound, the wave-out handle and the playback
// fields, m_eventMutex guards the event queue. Where both are held, m_mutex is taken first, as
// when writeFrom posts. m_wave doubles as the sign that a file is loaded, which is why the
// playback and seeking methods fail while it is null.
class FilterGraph final : public IGraphBuilder,
                          public IMediaControl,
                          public IMediaEvent,
                          public IMediaEventSink,
                          public IMediaSeeking,
                          public IBasicAudio {
public:
    FilterGraph() { g_liveGraphs.fetch_add(1); }

    ~FilterGraph() {
        {
            std::lock_guard lock(m_mutex);
            // The buffer has to come back and be unprepared before the handle can be closed, and
            // the device must be done with m_header and the PCM before they are destroyed.
            dropBuffer();
            if (m_wave != nullptr) waveOutClose(m_wave);
        }
        g_liveGraphs.fetch_sub(1);
    }

    // Each base carries its own IUnknown and its own vtable pointer, so the cast to the exact
    // interface must come before the conversion to void*. IUnknown is answered with the
    // IGraphBuilder part, giving one fixed pointer for identity. A requested failure is used up
    // just when its interface is asked for.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IGraphBuilder) {
            *object = static_cast<IGraphBuilder*>(this);
        } else if (iid == IID_IMediaControl) {
            if (failing(Step::QueryMediaControl)) return E_NOINTERFACE;
            *object = static_cast<IMediaControl*>(this);
        } else if (iid == IID_IMediaEvent) {
            if (failing(Step::QueryMediaEvent)) return E_NOINTERFACE;
            *object = static_cast<IMediaEvent*>(this);
        } else if (iid == IID_IMediaEventSink) {
            *object = static_cast<IMediaEventSink*>(this);
        } else if (iid == IID_IMediaSeeking) {
            if (failing(Step::QueryMediaSeeking)) return E_NOINTERFACE;
            *object = static_cast<IMediaSeeking*>(this);
        } else if (iid == IID_IBasicAudio) {
            if (failing(Step::QueryBasicAudio)) return E_NOINTERFACE;
            *object = static_cast<IBasicAudio*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return m_references.fetch_add(1) + 1; }

    ULONG Release() override {
        const ULONG left = m_references.fetch_sub(1) - 1;
        if (left == 0) delete this;
        return left;
    }

    HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override {
        if (file == nullptr || playList != nullptr) return E_INVALIDARG;
        if (failing(Step::RenderFile)) return E_FAIL;
        std::lock_guard lock(m_mutex);
        // A failed attempt leaves m_wave null, so RenderFile may be called again after it.
        if (m_wave != nullptr) return E_FAIL;  // one file per graph
        std::string problem;
        bool rendered = false;
        try {
            std::vector<uint8_t> bytes;
            if (!readWholeFile(devicePath(file), bytes)) return VFW_E_NOT_FOUND;
            if (failing(Step::RenderMemory)) throw std::bad_alloc();
            // The leading bytes choose the decoder, not the file name. With neither signature,
            // rendered stays false and the stream is reported as unsupported.
            if (bytes.size() >= 4 && std::memcmp(bytes.data(), "MThd", 4) == 0) {
                rendered = wince::renderMidi(bytes.data(), bytes.size(), m_sound, problem);
            } else if (bytes.size() >= 6 && std::memcmp(bytes.data(), "#!AMR\n", 6) == 0) {
                rendered = wince::renderAmr(bytes.data(), bytes.size(), m_sound, problem);
            }
        } catch (const std::bad_alloc&) {
            // Frees whatever part of the sound was decoded before memory ran out.
            m_sound = wince::RenderedSound{};
            return E_OUTOFMEMORY;
        }
        if (!rendered) return VFW_E_UNSUPPORTED_STREAM;
        // From here on m_sound must stay unchanged, since queued buffers point straight into its
        // samples.
        if (waveOutOpen(&m_wave, 0, &m_sound.format, reinterpret_cast<DWORD_PTR>(&waveDone),
                        reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
            m_wave = nullptr;
            return E_FAIL;  // no audio renderer
        }
        m_duration = unitsOf(m_sound.frames());
        m_stop = m_duration;
        m_base = 0;
        // A volume set before the file was rendered could not reach the device then, so it is
        // applied now.
        applyVolume();
        return S_OK;
    }

    HRESULT Run() override {
        std::lock_guard lock(m_mutex);
        if (m_wave == nullptr) return E_FAIL;
        // Running an already running graph changes nothing. Reaching the end does not alter
        // m_state, so the graph still reports running until Pause or Stop.
        if (m_state != State_Running && !m_queued) writeFrom(m_base);
        m_state = State_Running;
        return S_OK;
    }

    HRESULT Pause() override {
        std::lock_guard lock(m_mutex);
        if (m_wave == nullptr) return E_FAIL;
        // Must precede dropBuffer, which resets the device's sample count. Pausing 1.5 s into a
        // run from 0 stores 15000000, and the next Run queues the rest from there.
        m_base = position();
        dropBuffer();
        m_state = State_Paused;
        return S_OK;
    }

    HRESULT Stop() override {
        std::lock_guard lock(m_mutex);
        if (m_wave == nullptr) return E_FAIL;
        m_base = position();
        dropBuffer();
        m_state = State_Stopped;
        return S_OK;
    }

    HRESULT GetState(LONG, OAFilterState* state) override {
        if (state == nullptr) return E_POINTER;
        std::lock_guard lock(m_mutex);
        *state = m_state;
        return S_OK;
    }

    HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long msTimeout) override {
        if (code == nullptr || param1 == nullptr || param2 == nullptr) return E_POINTER;
        std::unique_lock lock(m_eventMutex);
        // INFINITE cast to long is negative where long has 32 bits but a large positive number
        // where it has 64, so both tests are needed.
        if (msTimeout < 0 || static_cast<DWORD>(msTimeout) == INFINITE) {
            m_eventArrived.wait(lock, [&] { return !m_events.empty(); });
        } else {
            // The timeout runs on the device's tick source, looked at in short
            // slices of real time.
            const DWORD start = GetTickCount();
            // The queue is looked at before the clock, so a waiting event is returned even with a
            // timeout of 0.
            while (m_events.empty()) {
                // The unsigned difference stays right when the tick count wraps around to 0.
                if (GetTickCount() - start >= static_cast<DWORD>(msTimeout)) return E_ABORT;
                m_eventArrived.wait_for(lock, std::chrono::milliseconds(1));
            }
        }
        const Event event = m_events.front();
        m_events.pop_front();
        *code = event.code;
        *param1 = event.param1;
        *param2 = event.param2;
        return S_OK;
    }

    HRESULT FreeEventParams(long, LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT CancelDefaultHandling(long) override { return S_OK; }
    HRESULT RestoreDefaultHandling(long) override { return S_OK; }

    HRESULT Notify(long code, LONG_PTR param1, LONG_PTR param2) override {
        post({code, param1, param2});
        return S_OK;
    }

    HRESULT GetDuration(LONGLONG* duration) override {
        if (duration == nullptr) return E_POINTER;
        std::lock_guard lock(m_mutex);
        if (m_wave == nullptr) return E_FAIL;
        *duration = m_duration;
        return S_OK;
    }

    HRESULT GetStopPosition(LONGLONG* stop) override {
        if (stop == nullptr) return E_POINTER;
        std::lock_guard lock(m_mutex);
        if (m_wave == nullptr) return E_FAIL;
        *stop = m_stop;
        return S_OK;
    }

    HRESULT GetCurrentPosition(LONGLONG* current) override {
        if (current == nullptr) return E_POINTER;
        std::lock_guard lock(m_mutex);
        if (m_wave == nullptr) return E_FAIL;
        *current = position();
        return S_OK;
    }

    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                         DWORD stopFlags) override {
        std::lock_guard lock(m_mutex);
        if (m_wave == nullptr) return E_FAIL;
        const bool moveCurrent = currentFlags == AM_SEEKING_AbsolutePositioning;
        const bool moveStop = stopFlags == AM_SEEKING_AbsolutePositioning;
        if ((moveCurrent && current == nullptr) || (moveStop && stop == nullptr)) return E_POINTER;
        // Taken before m_stop changes and the buffer is dropped, because position() depends on
        // both. Targets outside the sound are clamped to 0 or to the duration.
        const int64_t base = moveCurrent ? std::clamp<int64_t>(*current, 0, m_duration) : position();
        if (moveStop) m_stop = std::clamp<int64_t>(*stop, 0, m_duration);
        dropBuffer();
        m_base = base;
        // A running graph goes on from the new position at once. If that lies at or past the stop
        // position, writeFrom posts completion straight away.
        if (m_state == State_Running) writeFrom(m_base);
        return S_OK;
    }

    HRESULT put_Volume(long volume) override {
        if (volume < kSilence || volume > 0) return E_INVALIDARG;
        std::lock_guard lock(m_mutex);
        m_volume = volume;
        applyVolume();
        return S_OK;
    }

    HRESULT get_Volume(long* volume) override {
        if (volume == nullptr) return E_POINTER;
        std::lock_guard lock(m_mutex);
        *volume = m_volume;
        return S_OK;
    }

private:
    // On the device's thread. It takes only the event lock, never the graph
    // lock, which is held across the wave-out calls that wait for it.
    static void waveDone(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR header, DWORD_PTR) {
        if (message != WOM_DONE) return;
        auto* graph = reinterpret_cast<FilterGraph*>(instance);
        const auto* done = reinterpret_cast<const WAVEHDR*>(header);
        // A buffer returned by a reset is not the end of the stream.
        if (done->dwUser != graph->m_generation.load()) return;
        // Set before the event is posted, so that a thread woken by it already reads the stop
        // position.
        graph->m_completed.store(true);
        graph->post({EC_COMPLETE, 0, 0});
    }

    void post(const Event& event) {
        std::lock_guard lock(m_eventMutex);
        m_events.push_back(event);
        m_eventArrived.notify_all();
    }

    // The 128-bit product cannot overflow, and the division rounds down, as in framesOf. At 8000
    // Hz a frame is exactly 1250 units; at 44100 Hz one frame gives 226 units, which convert back
    // to frame 0. Needs a rendered format, or the rate would be zero.
    int64_t unitsOf(uint64_t frames) const {
        return static_cast<int64_t>(static_cast<unsigned __int128>(frames) * kUnitsPerSecond /
                                    m_sound.format.nSamplesPerSec);
    }
    uint64_t framesOf(int64_t units) const {
        return static_cast<uint64_t>(static_cast<unsigned __int128>(units) *
                                     m_sound.format.nSamplesPerSec / kUnitsPerSecond);
    }

    // Under m_mutex.
    int64_t position() {
        if (!m_queued) return m_base;
        if (m_completed.load()) return m_stop;
        MMTIME time;
        time.wType = TIME_SAMPLES;
        if (waveOutGetPosition(m_wave, &time, sizeof time) != MMSYSERR_NOERROR) return m_base;
        return std::min(m_stop, m_base + unitsOf(time.u.sample));
    }

    // Called under m_mutex with no buffer queued. Sends the frames from start up to m_stop as one
    // buffer.
    void writeFrom(int64_t start) {
        const uint64_t first = std::min<uint64_t>(framesOf(start), m_sound.frames());
        const uint64_t last = std::min<uint64_t>(framesOf(m_stop), m_sound.frames());
        // Cleared before the write, since the device's thread may finish the buffer before
        // waveOutWrite returns.
        m_completed.store(false);
        if (first >= last) {
            m_completed.store(true);
            post({EC_COMPLETE, 0, 0});
            return;
        }
        std::memset(&m_header, 0, sizeof m_header);
        // The pointer advances in samples, the length counts bytes: for 16-bit stereo, frames 100
        // to 300 start at sample 200 and take 800 bytes.
        m_header.lpData = reinterpret_cast<char*>(m_sound.pcm.data() + first * m_sound.format.nChannels);
        m_header.dwBufferLength = static_cast<DWORD>((last - first) * m_sound.format.nBlockAlign);
        // Marks the buffer with the new generation, which waveDone compares with the current one.
        m_header.dwUser = m_generation.fetch_add(1) + 1;
        if (waveOutPrepareHeader(m_wave, &m_header, sizeof m_header) != MMSYSERR_NOERROR) return;
        if (waveOutWrite(m_wave, &m_header, sizeof m_header) != MMSYSERR_NOERROR) {
            waveOutUnprepareHeader(m_wave, &m_header, sizeof m_header);
            return;
        }
        m_queued = true;
    }

    void dropBuffer() {
        if (!m_queued) return;
        // Must come before the reset, which returns the buffer through waveDone. A buffer marked 1
        // then meets generation 2 and is not taken for the end of the stream.
        m_generation.fetch_add(1);
        waveOutReset(m_wave);
        waveOutUnprepareHeader(m_wave, &m_header, sizeof m_header);
        m_queued = false;
        m_completed.store(false);
    }

    void applyVolume() {
        if (m_wave == nullptr) return;
        // Hundredths of a decibel become an amplitude factor: -600 gives 10^-0.3, about 0.501,
        // hence 32845 of 65535. The lowest volume is made true silence.
        const double gain = m_volume <= kSilence ? 0.0 : std::pow(10.0, m_volume / 2000.0);
        const DWORD word = static_cast<DWORD>(std::lround(gain * 0xFFFF));
        // The low word is the left channel and the high word the right; both get the same level.
        waveOutSetVolume(m_wave, word | word << 16);
    }

    // Starts at 1, the reference of whoever created the graph.
    std::atomic<ULONG> m_references{1};
    std::mutex m_mutex;
    wince::RenderedSound m_sound;
    HWAVEOUT m_wave = nullptr;
    // The device uses this header until the buffer is returned, so it lives as long as the graph.
    WAVEHDR m_header{};
    // Stays true after the buffer has played out; dropBuffer clears it.
    bool m_queued = false;
    std::atomic<bool> m_completed{false};
    std::atomic<DWORD_PTR> m_generation{0};
    OAFilterState m_state = State_Stopped;
    // Where the queued buffer starts, or the resting position when none is queued.
    int64_t m_base = 0;
    int64_t m_stop = 0;
    int64_t m_duration = 0;
    long m_volume = 0;

    std::mutex m_eventMutex;
    std::condition_variable m_eventArrived;
    std::deque<Event> m_events;
};

}  // namespace

HRESULT CoInitializeEx(LPVOID, DWORD) {
    if (failing(Step::CoInitialize)) return E_FAIL;
    g_comInitializations.fetch_add(1);
    return S_OK;
}

void CoUninitialize() {
    int now = g_comInitializations.load();
    // Extra calls leave the count at zero. A failed exchange reloads now, so the loop ends once
    // the decrement succeeds or nothing is left.
    while (now > 0 && !g_comInitializations.compare_exchange_weak(now, now - 1)) {
    }
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD, REFIID iid, LPVOID* object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (g_comInitializations.load() <= 0) return CO_E_NOTINITIALIZED;
    if (!(clsid == CLSID_FilterGraph) || outer != nullptr) return REGDB_E_CLASSNOTREG;
    if (failing(Step::CreateInstance)) return E_OUTOFMEMORY;
    auto* graph = new FilterGraph;
    const HRESULT hr = graph->QueryInterface(iid, object);
    // Gives up the creation reference. On success the caller's reference remains; if the interface
    // was refused, this deletes the graph.
    graph->Release();
    return hr;
}

namespace wince {

void DirectShowDevice::failNext(Step step, int count) {
    // Replaces the pending count instead of adding to it.
    g_failures[static_cast<int>(step)].store(count);
}

void DirectShowDevice::resetControls() {
    // Clears the requested failures; the counts of graphs and initializations are left alone.
    for (auto& f : g_failures) f.store(0);
}

int DirectShowDevice::liveGraphs() {
    return g_liveGraphs.load();
}

int DirectShowDevice::comInitializations() {
    return g_comInitializations.load();
}

}  // namespace wince
