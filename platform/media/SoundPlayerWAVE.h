// Plays a RIFF WAVE file through wave-out: the whole PCM block is one wave
// buffer, written once per start. The header's class id is the Player's.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/media/javax_microedition_media_Player.h"
#include "platform/media/javax_microedition_media_control_TempoControl.h"
#include "platform/media/javax_microedition_media_control_VolumeControl.h"
#include "runtime/Object.h"
#include "wince/WaveOut.h"

// What the wave-out callback writes. It lives on the C heap so that the
// device's thread, which the collector does not know, never touches the
// managed player; the player takes the completion in on its next look at
// its state.
struct SoundPlayerCompletion {
    std::atomic<uint8_t> done;
};

class SoundPlayerWAVE : public Object,
                        public javax_microedition_media_Player,
                        public javax_microedition_media_control_VolumeControl,
                        public javax_microedition_media_control_TempoControl {
public:
    static constexpr uint16_t kClassId = ClassId::javax_microedition_media_Player;
    static constexpr int kHeaderSize = 44;
    static constexpr int32_t kMinRate = 50000;
    static constexpr int32_t kMaxRate = 200000;

    // Copies length bytes of data (none when the copy cannot be made).
    SoundPlayerWAVE(const int8_t* data, int32_t length);

    // Reading, called by realize; replaced by the Ogg player.
    // The first 44 bytes of the file; false without a copy or when the file
    // is shorter than that.
    virtual bool readSoundFileHeader(uint8_t* out);
    // Format, PCM length and duration from the header; false unless "RIFF".
    virtual bool readSoundFileFormat();
    // A new C-heap block with the PCM into *out; its length, or -1.
    virtual int32_t readSoundFilePcmData(char** out);

    void finalize() override;
    void* getInterface(int32_t interfaceId) override;

    // Controllable and Player.
    Object* getControl(String* name) override;
    ObjectArray* getControls() override;
    void realize() override;
    void prefetch() override;
    void start() override;
    void stop() override;
    void deallocate() override;
    void close() override;
    int64_t setMediaTime(int64_t time) override;
    int64_t getMediaTime() override;
    int32_t getState() override;
    int64_t getDuration() override;
    String* getContentType() override;
    void setLoopCount(int32_t count) override;

    // VolumeControl.
    int32_t getLevel() override;
    bool isMuted() override;
    int32_t setLevel(int32_t level) override;
    void setMute(bool mute) override;

    // RateControl and TempoControl.
    int32_t getMinRate() override;
    int32_t getMaxRate() override;
    int32_t getRate() override;
    int32_t setRate(int32_t rate) override;
    int32_t setTempo(int32_t tempo) override;
    int32_t getTempo() override;

    // Registered with waveOutOpen; instance is the player's completion block.
    static void waveOutCallback(HWAVEOUT device, UINT message, DWORD_PTR instance,
                                DWORD_PTR parameter1, DWORD_PTR parameter2);

    // The state with a finished buffer taken in (400 becomes 300).
    int32_t currentState();

    uint8_t* m_pSoundFileData;
    WAVEFORMATEX format;
    HWAVEOUT device;
    WAVEHDR header;
    int32_t fileLength;
    int32_t m_pcmDataLength;
    // Read by other threads that drive the player (the sound thread and the
    // one that stops every sound).
    std::atomic<int32_t> state;
    int32_t loopCount;
    int32_t level;
    uint32_t savedDeviceVolume;
    uint8_t volumeSupported;
    uint8_t muted;
    // 1 once savedDeviceVolume holds what the device reported, so that close
    // never restores a volume nobody read.
    uint8_t deviceVolumeRead;
    int64_t duration;
    SoundPlayerCompletion* completion;

protected:
    // The header bytes at offset of the file copy, little-endian.
    static uint16_t readU16(const uint8_t* bytes, int offset);
    static uint32_t readU32(const uint8_t* bytes, int offset);
};
