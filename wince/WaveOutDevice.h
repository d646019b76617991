// The virtual wave-out device behind the wave-out calls, and what tests and
// front ends reach it through.
#pragma once

#include <cstdint>

#include "wince/WaveOut.h"

namespace wince {

// Where the device hands its PCM to be heard. Every call comes from the
// device (under its lock), never from inside the sink's own audio thread; a
// sink must not call wave-out or block for long.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    // A voice for one open handle; negative when the sink has no room.
    virtual int openVoice(const WAVEFORMATEX& format) = 0;
    virtual void closeVoice(int voice) = 0;
    // Appends a copy of bytes, played loops times (at least once), after
    // what the voice still holds.
    virtual void queue(int voice, const void* data, uint32_t bytes, uint32_t loops) = 0;
    // Drops everything the voice holds.
    virtual void flush(int voice) = 0;
    virtual void setPaused(int voice, bool paused) = 0;
    // The wave-out volume word and 16.16 playback rate.
    virtual void setVolume(int voice, uint32_t volume) = 0;
    virtual void setRate(int voice, uint32_t rate) = 0;
};

class WaveOutDevice {
public:
    // The calls whose failure a test can ask for.
    enum class Call { Open, PrepareHeader, Write, GetVolume, SetVolume, GetPlaybackRate,
                      SetPlaybackRate, GetPosition, Count };

    static WaveOutDevice& instance();

    // Installs (or with null removes) the sink; open handles keep playing
    // silently when it goes.
    void setSink(AudioSink* sink);

    // Test controls. With present false waveOutGetNumDevs answers 0 and
    // waveOutOpen fails; the support flags are those of waveOutGetDevCaps.
    void setPresent(bool present);
    void setSupport(DWORD support);
    // The next calls of this kind fail with MMSYSERR_ERROR (count times).
    void failNext(Call call, int count = 1);
    // Restores presence, support and failures, and the call counts.
    void resetControls();

    // How often a call succeeded since resetControls, and the last volume
    // set through any handle.
    int calls(Call call);
    DWORD lastVolumeSet();
    int openHandles();
    // WOM_DONE callbacks delivered since resetControls.
    int doneCallbacks();
};

}  // namespace wince
