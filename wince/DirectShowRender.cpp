#include "wince/DirectShowRender.h"

#include <fluidsynth.h>
#include <opencore-amrnb/interf_dec.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace wince {

namespace {

constexpr char kAmrMagic[] = "#!AMR\n";
constexpr size_t kAmrMagicLength = sizeof kAmrMagic - 1;
// Bytes after the table-of-contents byte, by frame type (15: no data).
constexpr uint8_t kAmrFrameBytes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 6, 5, 5, 0, 0, 0, 0};
constexpr int kMidiBlockFrames = 64;

WAVEFORMATEX pcm16(WORD channels, DWORD rate) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = static_cast<WORD>(channels * 2);
    f.nAvgBytesPerSec = rate * channels * 2;
    return f;
}

class Reader {
public:
    Reader(const uint8_t* data, size_t length) : m_data(data), m_length(length) {}
    bool has(size_t n) const { return m_length - m_at >= n; }
    size_t at() const { return m_at; }
    void skip(size_t n) { m_at += std::min(n, m_length - m_at); }
    uint8_t u8() { return has(1) ? m_data[m_at++] : 0; }
    uint32_t be(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | u8();
        return v;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    bool varLength(uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (!has(1)) return false;
            const uint8_t b = u8();
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }

private:
    const uint8_t* m_data;
    size_t m_length;
    size_t m_at = 0;
};

struct TempoChange {
    uint64_t tick;
    uint32_t microsecondsPerQuarter;
};

// Reads one track's events: its tempo changes go to tempos, its end tick is
// returned (-1 when the track is malformed).
int64_t readTrack(Reader r, std::vector<TempoChange>& tempos) {
    uint64_t tick = 0;
    uint8_t running = 0;
    while (r.has(1)) {
        uint32_t delta;
        if (!r.varLength(delta)) return -1;
        tick += delta;
        uint8_t status = r.u8();
        int dataRead = 0;  // data bytes already taken with the status byte
        if (status < 0x80) {
            // Running status: the byte was the first data byte.
            if (running == 0) return -1;
            status = running;
            dataRead = 1;
        }
        if (status == 0xFF) {
            running = 0;
            const uint8_t type = r.u8();
            uint32_t length;
            if (!r.varLength(length) || !r.has(length)) return -1;
            if (type == 0x51 && length == 3) {
                tempos.push_back({tick, r.be(3)});
            } else {
                r.skip(length);
            }
            if (type == 0x2F) return static_cast<int64_t>(tick);
        } else if (status == 0xF0 || status == 0xF7) {
            running = 0;
            uint32_t length;
            if (!r.varLength(length) || !r.has(length)) return -1;
            r.skip(length);
        } else {
            const uint8_t kind = status & 0xF0;
            const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            running = status;
            r.skip(dataBytes - dataRead);
        }
    }
    return static_cast<int64_t>(tick);
}

}  // namespace

int64_t midiDurationMicroseconds(const uint8_t* data, size_t length) {
    Reader r(data, length);
    if (!r.has(14) || std::memcmp(data, "MThd", 4) != 0) return -1;
    r.skip(4);
    const uint32_t headerLength = r.be(4);
    if (headerLength < 6 || !r.has(headerLength)) return -1;
    r.be(2);  // format: one track or several played together, alike here
    const uint32_t tracks = r.be(2);
    const uint32_t division = r.be(2);
    r.skip(headerLength - 6);
    if (division == 0) return -1;

    std::vector<TempoChange> tempos;
    int64_t endTick = 0;
    for (uint32_t t = 0; t < tracks && r.has(8); ++t) {
        const bool isTrack = std::memcmp(data + r.at(), "MTrk", 4) == 0;
        r.skip(4);
        const uint32_t trackLength = r.be(4);
        if (!r.has(trackLength)) return -1;
        if (isTrack) {
            const int64_t end = readTrack(Reader(data + r.at(), trackLength), tempos);
            if (end < 0) return -1;
            endTick = std::max(endTick, end);
        } else {
            --t;  // an unknown chunk is not a track
        }
        r.skip(trackLength);
    }

    if (division & 0x8000) {
        // SMPTE: frames per second and ticks per frame; tempo does not apply.
        const int fps = -static_cast<int8_t>(division >> 8);
        const uint32_t ticksPerFrame = division & 0xFF;
        if (fps <= 0 || ticksPerFrame == 0) return -1;
        return static_cast<int64_t>(static_cast<unsigned __int128>(endTick) * 1000000 /
                                    (static_cast<uint32_t>(fps) * ticksPerFrame));
    }
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    unsigned __int128 sum = 0;  // ticks times microseconds per quarter
    uint64_t tick = 0;
    uint32_t tempo = 500000;
    for (const TempoChange& change : tempos) {
        if (change.tick >= static_cast<uint64_t>(endTick)) break;
        sum += static_cast<unsigned __int128>(change.tick - tick) * tempo;
        tick = change.tick;
        tempo = change.microsecondsPerQuarter;
    }
    sum += static_cast<unsigned __int128>(static_cast<uint64_t>(endTick) - tick) * tempo;
    return static_cast<int64_t>(sum / division);
}

int64_t amrFrameCount(const uint8_t* data, size_t length) {
    if (length < kAmrMagicLength || std::memcmp(data, kAmrMagic, kAmrMagicLength) != 0) return -1;
    int64_t frames = 0;
    size_t at = kAmrMagicLength;
    while (at < length) {
        const size_t size = 1 + kAmrFrameBytes[(data[at] >> 3) & 0x0F];
        if (length - at < size) break;  // a cut-off last frame is not played
        at += size;
        ++frames;
    }
    return frames;
}

std::string soundFontPath() {
    const char* chosen = std::getenv("IRONFALL_SOUNDFONT");
    if (chosen != nullptr && *chosen != '\0') return chosen;
    for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                             "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        if (access(path, R_OK) == 0) return path;
    }
    return {};
}

namespace {

// One synthesizer with the soundfont loaded, kept for the run: loading the
// soundfont is the slow part. Renders take turns.
class MidiRenderer {
public:
    static MidiRenderer& instance() {
        static MidiRenderer renderer;
        return renderer;
    }

    std::mutex m_mutex;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    std::string m_problem;

    ~MidiRenderer() {
        if (m_synth != nullptr) delete_fluid_synth(m_synth);
        if (m_settings != nullptr) delete_fluid_settings(m_settings);
    }

private:
    MidiRenderer() {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, nullptr, nullptr);
        }
        const std::string font = soundFontPath();
        if (font.empty()) {
            m_problem = "no General MIDI soundfont installed";
            return;
        }
        m_settings = new_fluid_settings();
        fluid_settings_setnum(m_settings, "synth.sample-rate", kMidiSampleRate);
        fluid_settings_setint(m_settings, "synth.reverb.active", 0);
        fluid_settings_setint(m_settings, "synth.chorus.active", 0);
        fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
        // The player moves with the samples rendered, not the wall clock.
        fluid_settings_setstr(m_settings, "player.timing-source", "sample");
        // The soundfont is small: it is loaded on this thread alone, where
        // FluidSynth would spread the loading over OpenMP's threads.
        using SetThreads = void (*)(int);
        if (auto setThreads = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) {
            setThreads(1);
        }
        m_synth = new_fluid_synth(m_settings);
        if (m_synth == nullptr || fluid_synth_sfload(m_synth, font.c_str(), 1) == FLUID_FAILED) {
            m_problem = "cannot load the soundfont " + font;
            if (m_synth != nullptr) delete_fluid_synth(m_synth);
            m_synth = nullptr;
        }
    }
};

}  // namespace

bool renderMidi(const uint8_t* data, size_t length, RenderedSound& out, std::string& problem) {
    const int64_t stated = midiDurationMicroseconds(data, length);
    if (stated < 0) {
        problem = "not a standard MIDI file";
        return false;
    }
    MidiRenderer& renderer = MidiRenderer::instance();
    std::lock_guard lock(renderer.m_mutex);
    if (renderer.m_synth == nullptr) {
        problem = renderer.m_problem;
        return false;
    }
    fluid_synth_system_reset(renderer.m_synth);
    // The player goes and the synthesizer is reset on every way out,
    // std::bad_alloc from the rendering included.
    struct Session {
        fluid_synth_t* synth;
        fluid_player_t* player;
        ~Session() {
            if (player != nullptr) {
                fluid_player_stop(player);
                delete_fluid_player(player);
            }
            fluid_synth_system_reset(synth);
        }
    } session{renderer.m_synth, new_fluid_player(renderer.m_synth)};
    fluid_player_t* player = session.player;
    if (player == nullptr || fluid_player_add_mem(player, data, length) != FLUID_OK ||
        fluid_player_play(player) != FLUID_OK) {
        problem = "the MIDI player refused the file";
        return false;
    }
    out.format = pcm16(2, kMidiSampleRate);
    out.pcm.clear();
    // A little past the stated end is allowed for; a player that never ends
    // (a broken file) stops there. The stated length is bounded first, so
    // the product cannot overflow.
    const uint64_t micros =
        std::min<uint64_t>(static_cast<uint64_t>(stated), uint64_t{kMidiLongestSeconds} * 1000000);
    const uint64_t limit = (micros * kMidiSampleRate / 1000000 + kMidiSampleRate) * 2;
    int16_t block[kMidiBlockFrames * 2];
    out.pcm.reserve(static_cast<size_t>(limit) + std::size(block));
    // The song ends when the player's tick passes the longest track; the
    // player itself would go on for a while, letting voices die away.
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && out.pcm.size() < limit &&
           (out.pcm.empty() || fluid_player_get_current_tick(player) < fluid_player_get_total_ticks(player))) {
        fluid_synth_write_s16(renderer.m_synth, kMidiBlockFrames, block, 0, 2, block, 1, 2);
        out.pcm.insert(out.pcm.end(), block, block + kMidiBlockFrames * 2);
    }
    return true;
}

bool renderAmr(const uint8_t* data, size_t length, RenderedSound& out, std::string& problem) {
    const int64_t frames = amrFrameCount(data, length);
    if (frames < 0) {
        problem = "not an AMR-NB file";
        return false;
    }
    out.format = pcm16(1, kAmrSampleRate);
    // Before the decoder is made, so that running out of memory leaves none.
    out.pcm.assign(static_cast<size_t>(frames) * kAmrFrameSamples, 0);
    void* decoder = Decoder_Interface_init();
    if (decoder == nullptr) {
        problem = "no AMR-NB decoder";
        return false;
    }
    size_t at = kAmrMagicLength;
    for (int64_t f = 0; f < frames; ++f) {
        const size_t size = 1 + kAmrFrameBytes[(data[at] >> 3) & 0x0F];
        Decoder_Interface_Decode(decoder, data + at, out.pcm.data() + f * kAmrFrameSamples, 0);
        at += size;
    }
    Decoder_Interface_exit(decoder);
    return true;
}

}  // namespace wince
