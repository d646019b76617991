// The filter graph's decoders: a MIDI file rendered by FluidSynth, an AMR-NB
// file decoded by opencore-amrnb, each to 16-bit PCM; and the lengths the
// files themselves state, which the rendered PCM must agree with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wince/WaveOut.h"

namespace wince {

struct RenderedSound {
    WAVEFORMATEX format{};
    std::vector<int16_t> pcm;  // interleaved
    // Frames of pcm, also a sound's playing time at the format's rate.
    uint64_t frames() const { return format.nChannels ? pcm.size() / format.nChannels : 0; }
};

constexpr uint32_t kMidiSampleRate = 44100;
constexpr uint32_t kAmrSampleRate = 8000;
constexpr uint32_t kAmrFrameSamples = 160;  // 20 ms
// The longest MIDI rendering, whatever the file states: the game's songs are
// a few minutes, and a damaged delta time can state days.
constexpr uint32_t kMidiLongestSeconds = 300;

// The MIDI file's length in microseconds from its delta times and tempo
// changes (all tracks, the longest one counts); -1 when it is not a
// standard MIDI file.
int64_t midiDurationMicroseconds(const uint8_t* data, size_t length);
// Whole AMR-NB frames after the "#!AMR\n" magic; -1 without the magic.
int64_t amrFrameCount(const uint8_t* data, size_t length);

// The soundfont the MIDI renderer loads: $IRONFALL_SOUNDFONT, else the
// small General MIDI one of timgm6mb-soundfont, else the system's default.
std::string soundFontPath();

// false, with problem set, when the data cannot be rendered. Memory running
// out throws std::bad_alloc, with nothing left held.
bool renderMidi(const uint8_t* data, size_t length, RenderedSound& out, std::string& problem);
bool renderAmr(const uint8_t* data, size_t length, RenderedSound& out, std::string& problem);

}  // namespace wince
