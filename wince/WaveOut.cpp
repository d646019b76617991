// The virtual wave-out device: open handles play their queued buffers on the
// device's tick source, and WOM_DONE reaches each handle's callback on the
// device's own thread.
#include "wince/WaveOut.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "wince/VirtualDevice.h"
#include "wince/WaveOutDevice.h"

namespace {

using wince::WaveOutDevice;
using Call = WaveOutDevice::Call;

// Both 16-bit channel halves are at their maximum.
constexpr DWORD kFullVolume = 0xFFFFFFFFu;
// Rates are 16.16 fixed point: 0x10000 is normal speed, 0x8000 half speed, and the limit below
// four times normal speed.
constexpr DWORD kNormalRate = 0x10000u;
// Rates beyond this would only race through a buffer; the device refuses them.
constexpr DWORD kMaxRate = 0x40000u;
constexpr DWORD kDefaultSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME | WAVECAPS_PLAYBACKRATE;
// While a buffer plays the device looks at the tick source at least this
// often (real milliseconds), so that a clock moved by hand is seen promptly.
constexpr int kPollMilliseconds = 2;

// State of one open handle, guarded by Device::m_mutex. A header moves from queue to done and then
// to the callback. Only pointers to the caller's headers are kept, so a header must stay valid
// until it has been returned.
struct Stream {
    WAVEFORMATEX format{};
    WAVEOUTPROC callback = nullptr;
    DWORD_PTR instance = 0;
    std::deque<WAVEHDR*> queue;
    DWORD offset = 0;     // bytes of the head buffer already played
    DWORD headLength = 0;  // the head buffer's whole frames, in bytes
    DWORD loopsLeft = 0;  // plays of the head buffer still to come, this one included
    uint64_t position = 0;  // bytes played since open or the last reset
    // Part of a frame left over from the last advance, in units of 1/65,536,000 frame.
    unsigned __int128 carry = 0;
    uint32_t lastTick = 0;
    bool paused = false;
    DWORD volume = kFullVolume;
    DWORD rate = kNormalRate;
    // Negative while the stream has no voice in the sink; calls to the sink are then skipped.
    int voice = -1;
    // WOM_DONE callbacks found due but not yet delivered, and those running.
    std::deque<WAVEHDR*> done;
    // A header leaves done before its callback runs, so this count is what tells waitDelivered
    // that a callback is still under way.
    int delivering = 0;
};

// The state shared by the wave-out functions and one playing thread. The functions change streams
// under m_mutex and signal m_changed; the thread moves playback on and delivers WOM_DONE. The same
// condition variable also wakes callers waiting for those deliveries, hence notify_all throughout.
class Device {
public:
    static Device& instance() {
        static Device device;
        return device;
    }

    // The quit flag is set under the lock so that the thread cannot miss it between its test and
    // its wait. The join comes after the lock is released, because the thread needs the lock to
    // leave its loop.
    ~Device() {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable()) m_thread.join();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Streams are held by pointer so that their addresses survive growth of the table while the
    // thread is inside a callback.
    std::vector<std::unique_ptr<Stream>> m_streams;  // index + 1 is the handle
    wince::AudioSink* m_sink = nullptr;
    bool m_present = true;
    DWORD m_support = kDefaultSupport;
    int m_failures[static_cast<int>(Call::Count)] = {};
    int m_calls[static_cast<int>(Call::Count)] = {};
    DWORD m_lastVolume = 0;
    int m_doneCallbacks = 0;

    // Handle 1 is entry 0. Null, values beyond the table and slots of closed handles all give
    // null. The caller must hold the lock.
    Stream* find(HWAVEOUT handle) {
        const uintptr_t index = reinterpret_cast<uintptr_t>(handle);
        if (index == 0 || index > m_streams.size()) return nullptr;
        return m_streams[index - 1].get();
    }

    // True (and the failure used up) when a test asked this call to fail;
    // otherwise the call is counted as made.
    bool failing(Call call) {
        // With a count of 2 set for a call, the next two attempts fail uncounted and the third is
        // counted. Callers check arguments first, so a rejected argument uses up no failure.
        int& pending = m_failures[static_cast<int>(call)];
        if (pending > 0) {
            --pending;
            return true;
        }
        ++m_calls[static_cast<int>(call)];
        return false;
    }

    // Called with the lock held at each open; only the first one starts the thread, which then
    // lives until the device is destroyed.
    void startThread() {
        if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
    }

    // Plays the stream up to the tick source's now: whole frames at the
    // format's rate times the playback rate, the remainder carried over.
    void advance(Stream& s, uint32_t now) {
        // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives
        // 32.
        const uint32_t elapsed = now - s.lastTick;
        // The tick moves on even when nothing plays, so that paused or idle time is not charged to
        // a later buffer.
        s.lastTick = now;
        if (s.paused || s.queue.empty() || elapsed == 0) return;
        // 65536 takes out the fixed-point rate and 1000 the milliseconds. For 10 ms at 11025 Hz
        // and normal rate the result is 110.25 frames: 110 are played and 16,384,000 units are
        // carried, so four such steps give exactly 441.
        const unsigned __int128 scale = 65536u * 1000u;
        // The product can pass 64 bits when a large tick step meets a high rate, hence the 128-bit
        // arithmetic.
        const unsigned __int128 units =
            static_cast<unsigned __int128>(elapsed) * s.rate * s.format.nSamplesPerSec + s.carry;
        uint64_t bytes = static_cast<uint64_t>(units / scale) * s.format.nBlockAlign;
        s.carry = units % scale;
        // One step may cross several buffers. With 250 bytes to play and 100 left in the head, the
        // head finishes and the next buffer starts with 150.
        while (bytes > 0 && !s.queue.empty()) {
            const uint64_t take = std::min<uint64_t>(bytes, s.headLength - s.offset);
            s.offset += static_cast<DWORD>(take);
            s.position += take;
            bytes -= take;
            if (s.offset < s.headLength) break;
            s.offset = 0;
            // The count includes the play that has just ended, so a count of 3 goes to 2, then 1,
            // and the third end finishes the buffer. The position keeps growing through the
            // repeats.
            if (s.loopsLeft > 1) {
                --s.loopsLeft;
                continue;
            }
            finishHead(s);
        }
        if (s.queue.empty()) s.carry = 0;  // the device starves; the clock runs on
    }

    // Returns the head buffer, whether played out or cut off by a reset, and makes the next one
    // current. The callback is not made here because the lock is held; the header is only put in
    // line for the device thread.
    void finishHead(Stream& s) {
        WAVEHDR* head = s.queue.front();
        s.queue.pop_front();
        head->dwFlags = (head->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        s.done.push_back(head);
        s.offset = 0;
        startHead(s);
        m_changed.notify_all();
    }

    void startHead(Stream& s) {
        if (s.queue.empty()) return;
        const WAVEHDR* head = s.queue.front();
        // A part frame at the end is cut off: 1001 bytes with 4-byte frames give 1000.
        // waveOutWrite rounds the same way, which keeps empty heads out of the queue.
        s.headLength = head->dwBufferLength - head->dwBufferLength % s.format.nBlockAlign;
        // A buffer repeats only if it carries both loop flags itself; a loop count of 0 still
        // means one play.
        const bool looped = (head->dwFlags & (WHDR_BEGINLOOP | WHDR_ENDLOOP)) ==
                            (WHDR_BEGINLOOP | WHDR_ENDLOOP);
        s.loopsLeft = looped ? std::max<DWORD>(head->dwLoops, 1) : 1;
    }

    bool anyPlaying() {
        // Closed handles leave null entries in the table, so the pointer is tested first.
        return std::any_of(m_streams.begin(), m_streams.end(), [](auto& s) {
            return s && !s->paused && !s->queue.empty();
        });
    }

    // Blocks (dropping the lock meanwhile) until no WOM_DONE of s is due or
    // running; the device thread is the one that delivers them.
    void waitDelivered(std::unique_lock<std::mutex>& lock, Stream& s) {
        // The device thread may be in its untimed wait, so it is woken to deliver what is due.
        // This must not be reached from a WOM_DONE callback of the same stream, whose own delivery
        // keeps the count above zero.
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return s.done.empty() && s.delivering == 0; });
    }

private:
    // Touching the virtual device first makes it finish construction before this object, so it is
    // destroyed later and its clock still exists until the playing thread has been joined.
    Device() { wince::VirtualDevice::instance(); }

    // Each pass plays all streams up to one common tick, delivers the callbacks found due and then
    // waits. The lock is held except during callbacks and waits.
    void run() {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            // The clock is read only while something plays: a test may swap
            // its manual clock once its handles are closed.
            if (anyPlaying()) {
                const uint32_t now = wince::VirtualDevice::instance().clock().now();
                for (auto& stream : m_streams) {
                    if (stream) advance(*stream, now);
                }
            }
            bool delivered = false;
            // By index: a handle opened during a callback may grow the table.
            for (size_t i = 0; i < m_streams.size(); ++i) {
                Stream* s = m_streams[i].get();
                while (s != nullptr && !s->done.empty()) {
                    WAVEHDR* header = s->done.front();
                    // The header is taken out before the callback, which may write the same header
                    // again.
                    s->done.pop_front();
                    ++s->delivering;
                    // The callback data is copied while the lock is held, for use once it has been
                    // released.
                    const WAVEOUTPROC callback = s->callback;
                    const DWORD_PTR instance = s->instance;
                    const HWAVEOUT handle = reinterpret_cast<HWAVEOUT>(i + 1);
                    // A callback may call waveOutWrite or other functions that take this mutex, so
                    // it has to run without the lock. The stream outlives the call because
                    // waveOutClose waits for the delivering count to drop to zero.
                    lock.unlock();
                    if (callback != nullptr) {
                        callback(handle, WOM_DONE, instance, reinterpret_cast<DWORD_PTR>(header), 0);
                    }
                    lock.lock();
                    --s->delivering;
                    // Counted for handles without a callback function as well.
                    ++m_doneCallbacks;
                    delivered = true;
                }
            }
            if (delivered) {
                // Wakes threads in waitDelivered. The loop then starts over rather than waiting,
                // since a callback may have queued more work while the lock was free.
                m_changed.notify_all();
                continue;
            }
            if (anyPlaying()) {
                m_changed.wait_for(lock, std::chrono::milliseconds(kPollMilliseconds));
            } else {
                // With nothing playing there is no tick to watch, so whatever makes work for this
                // thread must signal m_changed.
                m_changed.wait(lock);
            }
        }
    }

    std::thread m_thread;
    bool m_quit = false;
};

uint32_t now() {
    return wince::VirtualDevice::instance().clock().now();
}

bool formatSupported(const WAVEFORMATEX& f) {
    if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f.nChannels < 1 || f.nChannels > 2) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    if (f.nSamplesPerSec == 0 || f.nSamplesPerSec > 192000) return false;
    // 16-bit stereo needs 2 * 16 / 8 = 4 bytes a frame. With the checks above, frame size and
    // sample rate are never zero, so advance and waveOutGetPosition can divide by them.
    return f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

bool headerArgumentsBad(LPWAVEHDR header, UINT size) {
    return header == nullptr || size < sizeof(WAVEHDR);
}

// Runs body(device, stream) under the device lock for an open handle.
template <class Body>
MMRESULT onStream(HWAVEOUT handle, Body&& body) {
    // The lock is held for the whole body, which therefore must not call another wave-out
    // function. Functions that wait for deliveries or call the program back do their own locking
    // instead.
    Device& d = Device::instance();
    std::lock_guard lock(d.m_mutex);
    Stream* s = d.find(handle);
    if (s == nullptr) return MMSYSERR_INVALHANDLE;
    return body(d, *s);
}

}  // namespace

UINT waveOutGetNumDevs() {
    Device& d = Device::instance();
    std::lock_guard lock(d.m_mutex);
    return d.m_present ? 1 : 0;
}

MMRESULT waveOutGetDevCaps(UINT_PTR deviceId, LPWAVEOUTCAPS caps, UINT size) {
    Device& d = Device::instance();
    std::lock_guard lock(d.m_mutex);
    // Only device 0 exists, and only while the device is set as present.
    if (!d.m_present || deviceId != 0) return MMSYSERR_BADDEVICEID;
    if (caps == nullptr || size < sizeof(WAVEOUTCAPS)) return MMSYSERR_INVALPARAM;
    std::memset(caps, 0, sizeof *caps);
    const char16_t name[] = u"Virtual wave out";
    // The end of the array lies after the terminating zero, so that is copied too.
    std::copy(std::begin(name), std::end(name), caps->szPname);
    caps->dwFormats = 0x00000FFF;
    caps->wChannels = 2;
    caps->dwSupport = d.m_support;
    return MMSYSERR_NOERROR;
}

// The new stream is entered in the table and its handle stored in the caller's variable before
// WOM_OPEN is sent, so the callback can already use the handle. It runs on the calling thread.
MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags) {
    Device& d = Device::instance();
    std::unique_lock lock(d.m_mutex);
    if (!d.m_present || deviceId != 0) return MMSYSERR_BADDEVICEID;
    if (device == nullptr || format == nullptr) return MMSYSERR_INVALPARAM;
    if (!formatSupported(*format)) return WAVERR_BADFORMAT;
    if ((flags & CALLBACK_FUNCTION) != CALLBACK_FUNCTION && flags != CALLBACK_NULL) {
        return MMSYSERR_NOTSUPPORTED;
    }
    if (d.failing(Call::Open)) return MMSYSERR_ERROR;
    auto stream = std::make_unique<Stream>();
    stream->format = *format;
    if (flags == CALLBACK_FUNCTION) stream->callback = reinterpret_cast<WAVEOUTPROC>(callback);
    stream->instance = instance;
    stream->lastTick = now();
    if (d.m_sink != nullptr) stream->voice = d.m_sink->openVoice(*format);
    // The first free slot is reused: with handles 1 and 3 open, the next open gives 2.
    size_t slot = 0;
    while (slot < d.m_streams.size() && d.m_streams[slot]) ++slot;
    if (slot == d.m_streams.size()) d.m_streams.emplace_back();
    d.m_streams[slot] = std::move(stream);
    *device = reinterpret_cast<HWAVEOUT>(slot + 1);
    d.startThread();
    const WAVEOUTPROC proc = d.m_streams[slot]->callback;
    // The lock is released so that the callback may call wave-out functions itself.
    lock.unlock();
    if (proc != nullptr) proc(*device, WOM_OPEN, instance, 0, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device) {
    Device& d = Device::instance();
    std::unique_lock lock(d.m_mutex);
    Stream* s = d.find(device);
    if (s == nullptr) return MMSYSERR_INVALHANDLE;
    // Buffers still in the queue block the close; the caller resets the handle first or lets them
    // play out.
    if (!s->queue.empty()) return WAVERR_STILLPLAYING;
    // Deliveries still due are finished first, so that WOM_CLOSE is the handle's last message.
    d.waitDelivered(lock, *s);
    // The wait drops the lock, so the handle is looked up again.
    s = d.find(device);
    if (s == nullptr) return MMSYSERR_INVALHANDLE;
    const WAVEOUTPROC proc = s->callback;
    const DWORD_PTR instance = s->instance;
    if (s->voice >= 0 && d.m_sink != nullptr) d.m_sink->closeVoice(s->voice);
    // The slot is emptied, not removed, because removing it would shift the handles after it.
    d.m_streams[reinterpret_cast<uintptr_t>(device) - 1].reset();
    lock.unlock();
    if (proc != nullptr) proc(device, WOM_CLOSE, instance, 0, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size) {
    return onStream(device, [&](Device& d, Stream&) -> MMRESULT {
        if (headerArgumentsBad(header, size) || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
        if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
        if (d.failing(Call::PrepareHeader)) return MMSYSERR_ERROR;
        // Preparing only sets the flag that waveOutWrite asks for.
        header->dwFlags |= WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size) {
    return onStream(device, [&](Device&, Stream&) -> MMRESULT {
        if (headerArgumentsBad(header, size)) return MMSYSERR_INVALPARAM;
        if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
        // Clearing the flag on a header that was never prepared also succeeds.
        header->dwFlags &= ~WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size) {
    return onStream(device, [&](Device& d, Stream& s) -> MMRESULT {
        if (headerArgumentsBad(header, size)) return MMSYSERR_INVALPARAM;
        if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
        if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
        if (d.failing(Call::Write)) return MMSYSERR_ERROR;
        // Brings the stream's tick up to date before the buffer joins the queue. If the last tick
        // was 1000 and the write comes at 5000 on an idle stream, the buffer would otherwise be
        // credited with four seconds of play.
        d.advance(s, now());
        header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
        // A part frame at the end is not played.
        const DWORD length = header->dwBufferLength - header->dwBufferLength % s.format.nBlockAlign;
        s.queue.push_back(header);
        // Only a buffer that becomes the head is set up here; one behind others is set up by
        // finishHead when its turn comes.
        if (s.queue.size() == 1) d.startHead(s);
        if (length == 0) {
            // Nothing to play: the buffer is returned at once.
            s.queue.pop_back();
            header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
            s.done.push_back(header);
        } else if (s.voice >= 0 && d.m_sink != nullptr) {
            const bool looped = (header->dwFlags & (WHDR_BEGINLOOP | WHDR_ENDLOOP)) ==
                                (WHDR_BEGINLOOP | WHDR_ENDLOOP);
            // The sink gets the whole frames and the number of plays in one call. It never reports
            // back: WOM_DONE follows the tick source alone.
            d.m_sink->queue(s.voice, header->lpData, length,
                            looped ? std::max<DWORD>(header->dwLoops, 1) : 1);
        }
        // The device thread may be in its untimed wait and would not notice the buffer by itself.
        d.m_changed.notify_all();
        return MMSYSERR_NOERROR;
    });
}

// Returns the queued buffers unplayed, in queue order and without their remaining loops, then sets
// position and pause state back. When it returns, their WOM_DONE callbacks have run.
MMRESULT waveOutReset(HWAVEOUT device) {
    Device& d = Device::instance();
    std::unique_lock lock(d.m_mutex);
    Stream* s = d.find(device);
    if (s == nullptr) return MMSYSERR_INVALHANDLE;
    while (!s->queue.empty()) d.finishHead(*s);
    s->position = 0;
    s->carry = 0;
    s->offset = 0;
    s->paused = false;
    s->lastTick = now();
    if (s->voice >= 0 && d.m_sink != nullptr) {
        d.m_sink->flush(s->voice);
        d.m_sink->setPaused(s->voice, false);
    }
    d.waitDelivered(lock, *s);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT device) {
    return onStream(device, [&](Device& d, Stream& s) -> MMRESULT {
        // Counts what was played up to this moment, before the paused flag makes advance ignore
        // elapsed time.
        d.advance(s, now());
        s.paused = true;
        if (s.voice >= 0 && d.m_sink != nullptr) d.m_sink->setPaused(s.voice, true);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutRestart(HWAVEOUT device) {
    return onStream(device, [&](Device& d, Stream& s) -> MMRESULT {
        // On a stream that is not paused the tick must stay as it is, or time played since the
        // last advance would be lost.
        if (s.paused) {
            // Skips the pause: paused at 2000 and restarted at 7000, playback goes on from 7000.
            s.lastTick = now();
            s.paused = false;
            if (s.voice >= 0 && d.m_sink != nullptr) d.m_sink->setPaused(s.voice, false);
            d.m_changed.notify_all();
        }
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutGetPosition(HWAVEOUT device, LPMMTIME time, UINT size) {
    return onStream(device, [&](Device& d, Stream& s) -> MMRESULT {
        if (time == nullptr || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
        if (d.failing(Call::GetPosition)) return MMSYSERR_ERROR;
        // Without this the position could lag behind the clock by the thread's polling interval.
        d.advance(s, now());
        const uint64_t frames = s.position / s.format.nBlockAlign;
        switch (time->wType) {
            case TIME_MS:
                // For 16-bit stereo at 22050 Hz, 44100 bytes are 11025 frames, which gives 500 ms.
                // The product is formed in 64 bits before it is cut down.
                time->u.ms = static_cast<DWORD>(frames * 1000 / s.format.nSamplesPerSec);
                break;
            case TIME_SAMPLES:
                time->u.sample = static_cast<DWORD>(frames);
                break;
            default:
                // Other time types are answered in bytes, and the type is rewritten so that the
                // caller can tell.
                time->wType = TIME_BYTES;
                time->u.cb = static_cast<DWORD>(s.position);
                break;
        }
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume) {
    // A null handle means the device's own volume, which is kept apart from the streams and skips
    // the support and failure checks.
    if (device == nullptr) {
        if (volume == nullptr) return MMSYSERR_INVALPARAM;
        *volume = wince::VirtualDevice::instance().volume();
        return MMSYSERR_NOERROR;
    }
    return onStream(device, [&](Device& d, Stream& s) -> MMRESULT {
        if (volume == nullptr) return MMSYSERR_INVALPARAM;
        if (!(d.m_support & WAVECAPS_VOLUME)) return MMSYSERR_NOTSUPPORTED;
        if (d.failing(Call::GetVolume)) return MMSYSERR_ERROR;
        *volume = s.volume;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
    if (device == nullptr) {
        wince::VirtualDevice::instance().setVolume(volume);
        return MMSYSERR_NOERROR;
    }
    return onStream(device, [&](Device& d, Stream& s) -> MMRESULT {
        if (!(d.m_support & WAVECAPS_VOLUME)) return MMSYSERR_NOTSUPPORTED;
        if (d.failing(Call::SetVolume)) return MMSYSERR_ERROR;
        // Without separate channels the left word sets both.
        if (!(d.m_support & WAVECAPS_LRVOLUME)) volume = (volume & 0xFFFFu) | (volume << 16);
        // Without separate channels, 0x12345678 has become 0x56785678 here, and that is what
        // waveOutGetVolume reports and the sink receives.
        s.volume = volume;
        d.m_lastVolume = volume;
        if (s.voice >= 0 && d.m_sink != nullptr) d.m_sink->setVolume(s.voice, volume);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutGetPlaybackRate(HWAVEOUT device, LPDWORD rate) {
    return onStream(device, [&](Device& d, Stream& s) -> MMRESULT {
        if (rate == nullptr) return MMSYSERR_INVALPARAM;
        if (!(d.m_support & WAVECAPS_PLAYBACKRATE)) return MMSYSERR_NOTSUPPORTED;
        if (d.failing(Call::GetPlaybackRate)) return MMSYSERR_ERROR;
        *rate = s.rate;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT waveOutSetPlaybackRate(HWAVEOUT device, DWORD rate) {
    return onStream(device, [&](Device& d, Stream& s) -> MMRESULT {
        if (!(d.m_support & WAVECAPS_PLAYBACKRATE)) return MMSYSERR_NOTSUPPORTED;
        // Zero would stop playback without pausing it, so it is refused along with rates above the
        // limit.
        if (rate == 0 || rate > kMaxRate) return MMSYSERR_INVALPARAM;
        if (d.failing(Call::SetPlaybackRate)) return MMSYSERR_ERROR;
        // The time up to now is played at the old rate. The carry stays valid, as its unit does
        // not depend on the rate.
        d.advance(s, now());
        s.rate = rate;
        if (s.voice >= 0 && d.m_sink != nullptr) d.m_sink->setRate(s.voice, rate);
        return MMSYSERR_NOERROR;
    });
}

namespace wince {

WaveOutDevice& WaveOutDevice::instance() {
    static WaveOutDevice device;
    Device::instance();
    return device;
}

void WaveOutDevice::setSink(AudioSink* sink) {
    Device& d = Device::instance();
    std::lock_guard lock(d.m_mutex);
    // Voice numbers belong to the sink that gave them, so they are closed there and forgotten
    // before the new sink takes over.
    if (d.m_sink != nullptr) {
        for (auto& s : d.m_streams) {
            if (s && s->voice >= 0) d.m_sink->closeVoice(s->voice);
            if (s) s->voice = -1;
        }
    }
    d.m_sink = sink;
    // Without a sink the streams still play on the tick source, only silently.
    if (sink == nullptr) return;
    // Open streams get a voice with their current volume and rate; the new sink receives only
    // buffers written from now on.
    for (auto& s : d.m_streams) {
        if (!s) continue;
        s->voice = sink->openVoice(s->format);
        if (s->voice < 0) continue;
        sink->setVolume(s->voice, s->volume);
        sink->setRate(s->voice, s->rate);
    }
}

void WaveOutDevice::setPresent(bool present) {
    Device& d = Device::instance();
    std::lock_guard lock(d.m_mutex);
    // Affects the device count, the capabilities query and new opens; handles already open carry
    // on.
    d.m_present = present;
}

void WaveOutDevice::setSupport(DWORD support) {
    Device& d = Device::instance();
    std::lock_guard lock(d.m_mutex);
    // The flags are tested at each call, so handles already open follow the change.
    d.m_support = support;
}

void WaveOutDevice::failNext(Call call, int count) {
    Device& d = Device::instance();
    std::lock_guard lock(d.m_mutex);
    // Replaces the pending count rather than adding to it, so 0 cancels failures not yet used.
    d.m_failures[static_cast<int>(call)] = count;
}

// Restores the test settings and counters only; open streams and the sink stay.
void WaveOutDevice::resetControls() {
    Device& d = Device::instance();
    std::lock_guard lock(d.m_mutex);
    d.m_present = true;
    d.m_support = kDefaultSupport;
    std::fill(std::begin(d.m_failures), std::end(d.m_failures), 0);
    std::fill(std::begin(d.m_calls), std::end(d.m_calls), 0);
    d.m_lastVolume = 0;
    d.m_doneCallbacks = 0;
}

int WaveOutDevice::calls(Call call) {
    Device& d = Device::instance();
    std::lock_guard lock(d.m_mutex);
    return d.m_calls[static_cast<int>(call)];
}

DWORD WaveOutDevice::lastVolumeSet() {
    Device& d = Device::instance();
    std::lock_guard lock(d.m_mutex);
    // Holds the value as stored by a handle's volume call, after any doubling of the left word;
    // setting the volume with a null handle does not change it.
    return d.m_lastVolume;
}

int WaveOutDevice::openHandles() {
    Device& d = Device::instance();
    std::lock_guard lock(d.m_mutex);
    return static_cast<int>(
        std::count_if(d.m_streams.begin(), d.m_streams.end(), [](auto& s) { return s != nullptr; }));
}

int WaveOutDevice::doneCallbacks() {
    Device& d = Device::instance();
    std::lock_guard lock(d.m_mutex);
    return d.m_doneCallbacks;
}

}  // namespace wince
