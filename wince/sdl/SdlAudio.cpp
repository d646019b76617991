/*
 * Mixes the voices of the wave output into one 16-bit stereo stream at 44100 Hz, which SDL pulls
 * from its audio thread. The program's side opens voices and queues chunks of samples on the sink,
 * while SDL's callback resamples each playing voice, applies its volume and adds it to the sum.
 * Both sides meet only in the voice table, under the sink's mutex. Starting opens the device,
 * attaches the sink and then lets it play; stopping detaches the sink before the device closes.
 */
#include "wince/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "wince/WaveOutDevice.h"

namespace wince {

namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
// At 44100 Hz this is about 23 ms of sound per callback.
constexpr int kOutputFrames = 1024;
constexpr int kMaxVoices = 32;
constexpr uint32_t kUnityGain = 0x10000;  // 16.16

struct Chunk {
    std::vector<uint8_t> data;
    uint32_t frames;
    // Plays still to come, counting the current one, so it is at least 1 while the chunk is
    // queued.
    uint32_t loopsLeft;
};

struct Voice {
    bool used = false;
    WAVEFORMATEX format{};
    std::deque<Chunk> chunks;
    // The upper 32 bits are the frame index and the lower 32 the fraction: 0x2_80000000 is frame
    // 2.5.
    uint64_t position = 0;  // 32.32 frames into the head chunk
    uint64_t step = 0;      // 32.32 source frames per output frame
    bool paused = false;
    uint32_t gainLeft = kUnityGain;
    uint32_t gainRight = kUnityGain;
    // Playback speed in 16.16: 0x8000 plays at half speed.
    uint32_t rate = 0x10000;
};

// Gives a sample in the signed 16-bit range. Mono data serves both output channels. 8-bit samples
// are unsigned around 128, so 128 becomes 0 and 255 becomes 32512. The caller keeps frame below
// the chunk's frame count.
int32_t sampleAt(const Voice& v, const Chunk& c, uint32_t frame, int channel) {
    const int ch = v.format.nChannels == 1 ? 0 : channel;
    const uint8_t* at = c.data.data() + static_cast<size_t>(frame) * v.format.nBlockAlign;
    if (v.format.wBitsPerSample == 8) return (static_cast<int32_t>(at[ch]) - 128) << 8;
    int16_t s;
    std::memcpy(&s, at + ch * 2, 2);
    return s;
}

class SdlSink final : public AudioSink {
public:
    // The result is the voice's index in the table, which the other methods use directly, so -1
    // (all slots taken) must not be passed to them.
    int openVoice(const WAVEFORMATEX& format) override {
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < kMaxVoices; ++i) {
            if (m_voices[i].used) continue;
            m_voices[i] = Voice{};
            m_voices[i].used = true;
            m_voices[i].format = format;
            updateStep(m_voices[i]);
            return i;
        }
        return -1;
    }
    void closeVoice(int voice) override {
        std::lock_guard lock(m_mutex);
        m_voices[voice] = Voice{};
    }
    void queue(int voice, const void* data, uint32_t bytes, uint32_t loops) override {
        std::lock_guard lock(m_mutex);
        Voice& v = m_voices[voice];
        const auto* p = static_cast<const uint8_t*>(data);
        // Rounds down to whole frames: 1026 bytes at 4 bytes a frame give 256, and the last 2
        // bytes are never played. The format's nBlockAlign must not be 0.
        const uint32_t frames = bytes / v.format.nBlockAlign;
        if (frames == 0) return;
        // The bytes are copied, so the caller's buffer may change after the call. A loop count of
        // 0 plays once, like 1; stored as 0 it would wrap when mixVoice counts it down.
        v.chunks.push_back({std::vector<uint8_t>(p, p + bytes), frames, std::max<uint32_t>(loops, 1)});
    }
    void flush(int voice) override {
        std::lock_guard lock(m_mutex);
        m_voices[voice].chunks.clear();
        // Without this the next chunk would start partway in.
        m_voices[voice].position = 0;
    }
    void setPaused(int voice, bool paused) override {
        std::lock_guard lock(m_mutex);
        m_voices[voice].paused = paused;
    }
    void setVolume(int voice, uint32_t volume) override {
        std::lock_guard lock(m_mutex);
        // The low word is the left volume, the high word the right. 0xFFFF is raised to 0x10000 so
        // that full volume leaves samples unchanged; 0x8000 halves them.
        auto gain = [](uint32_t word) { return word >= 0xFFFF ? kUnityGain : word; };
        m_voices[voice].gainLeft = gain(volume & 0xFFFF);
        m_voices[voice].gainRight = gain(volume >> 16);
    }
    void setRate(int voice, uint32_t rate) override {
        std::lock_guard lock(m_mutex);
        m_voices[voice].rate = rate;
        updateStep(m_voices[voice]);
    }

    // SDL's audio thread: mixes what the voices hold, nothing more.
    void mix(int16_t* out, int frames) {
        // Summed in 32 bits so that loud voices do not wrap before the clamp: 30000 + 10000 gives
        // 40000, which is then cut to 32767.
        std::vector<int32_t> sum(static_cast<size_t>(frames) * kOutputChannels, 0);
        {
            std::lock_guard lock(m_mutex);
            for (Voice& v : m_voices) {
                if (v.used && !v.paused) mixVoice(v, sum.data(), frames);
            }
        }
        for (size_t i = 0; i < sum.size(); ++i) out[i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
    }

private:
    static void updateStep(Voice& v) {
        // The 16.16 rate is shifted by 16 more to give 32.32. At normal rate, 22050 Hz yields
        // 0x80000000, half a source frame per output frame. The product can exceed 64 bits, hence
        // the 128-bit type.
        v.step = static_cast<uint64_t>((static_cast<unsigned __int128>(v.rate) * v.format.nSamplesPerSec << 16) /
                                       kOutputRate);
    }

    static void mixVoice(Voice& v, int32_t* sum, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Past the head chunk: its next loop, or the next chunk.
            while (!v.chunks.empty() && (v.position >> 32) >= v.chunks.front().frames) {
                Chunk& head = v.chunks.front();
                // Subtracts the length instead of setting 0, so the overshoot carries over the
                // seam: 100.5 in a chunk of 100 frames becomes 0.5. The loop repeats because a
                // large step can pass several short chunks.
                v.position -= static_cast<uint64_t>(head.frames) << 32;
                if (--head.loopsLeft == 0) v.chunks.pop_front();
            }
            if (v.chunks.empty()) {
                // The voice has run dry: the rest of the buffer gets nothing from it, and the next
                // queued chunk starts at its first frame.
                v.position = 0;
                return;
            }
            const Chunk& c = v.chunks.front();
            const uint32_t frame = static_cast<uint32_t>(v.position >> 32);
            // The last frame is blended with itself, as reading one further would leave the
            // chunk's data.
            const uint32_t next = std::min(frame + 1, c.frames - 1);
            const int64_t fraction = static_cast<int64_t>(v.position & 0xFFFFFFFFu);
            for (int ch = 0; ch < kOutputChannels; ++ch) {
                const int64_t a = sampleAt(v, c, frame, ch);
                const int64_t b = sampleAt(v, c, next, ch);
                // Linear interpolation: between 100 and 200 with fraction 0x80000000 the result is
                // 150.
                const int64_t s = a + (((b - a) * fraction) >> 32);
                sum[i * kOutputChannels + ch] += static_cast<int32_t>((s * (ch == 0 ? v.gainLeft : v.gainRight)) >> 16);
            }
            v.position += v.step;
        }
    }

    std::mutex m_mutex;
    Voice m_voices[kMaxVoices];
};

struct Output {
    std::mutex mutex;
    SDL_AudioDeviceID device = 0;
    SdlSink sink;
    // A program that never stopped the output: SDL's thread must be done
    // with the sink before it goes.
    ~Output() {
        if (device != 0) SDL_CloseAudioDevice(device);
    }
};

Output& output() {
    static Output o;
    return o;
}

void callback(void* user, Uint8* stream, int length) {
    // SDL gives the length in bytes; at 4 bytes per stereo frame, 4096 bytes are 1024 frames.
    static_cast<SdlSink*>(user)->mix(reinterpret_cast<int16_t*>(stream),
                                     length / static_cast<int>(kOutputChannels * sizeof(int16_t)));
}

}  // namespace

bool g_SdlAudioStart() {
    Output& o = output();
    std::lock_guard lock(o.mutex);
    if (o.device != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "no SDL audio: %s\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = kOutputChannels;
    want.samples = kOutputFrames;
    want.callback = callback;
    want.userdata = &o.sink;
    SDL_AudioSpec have{};
    // The final 0 allows no deviation from the wanted format, so SDL converts for the hardware and
    // mix can rely on 16-bit stereo at kOutputRate.
    o.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (o.device == 0) {
        std::fprintf(stderr, "no SDL audio output: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    WaveOutDevice::instance().setSink(&o.sink);
    // SDL opens devices paused, so no callback runs until this line.
    SDL_PauseAudioDevice(o.device, 0);
    return true;
}

void g_SdlAudioStop() {
    Output& o = output();
    std::lock_guard lock(o.mutex);
    if (o.device == 0) return;
    WaveOutDevice::instance().setSink(nullptr);
    SDL_CloseAudioDevice(o.device);
    o.device = 0;
    // Balances the SDL_InitSubSystem of the successful start, which SDL counts.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace wince
