// Plays MIDI and AMR data through a DirectShow filter graph that renders a
// temporary copy of it; a thread of its own rewinds the graph at each end
// of stream to loop. The header's class id is the Player's.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/media/javax_microedition_media_Player.h"
#include "platform/media/javax_microedition_media_control_VolumeControl.h"
#include "runtime/Object.h"
#include "wince/DirectShow.h"

// The loop thread's share, on the C heap: the thread never touches the
// managed player. The player frees it once the thread has been joined.
struct SoundPlayerLoop {
    DWORD threadId;                // written by CreateThread
    std::atomic<uint8_t> running;  // cleared by the thread at its end
    std::atomic<uint8_t> stop;     // set by the player to end the thread
    IMediaEvent* event;
    IMediaControl* control;
    IMediaSeeking* seeking;
    int32_t loops;
};

class SoundPlayerDirectShow : public Object,
                              public javax_microedition_media_Player,
                              public javax_microedition_media_control_VolumeControl {
public:
    static constexpr uint16_t kClassId = ClassId::javax_microedition_media_Player;
    static constexpr int32_t STOPPED = 600;
    static constexpr int32_t kEndlessLoops = 100000;
    // IBasicAudio's silence, in hundredths of a decibel.
    static constexpr long kSilence = -10000;

    // Copies the data to the temporary file "\temp\sound<n>.<extension>".
    SoundPlayerDirectShow(const int8_t* data, int32_t length, const char* type);

    // 1 when the graph renders the file, 0 after printing why not.
    int32_t openGraph();

    void finalize() override;
    void* getInterface(int32_t interfaceId) override;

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

    // Levels 0..100 map to the graph's hundredths of a decibel: 100 is 0
    // (full), 0 is silence, and 20 log10(level / 100) dB between.
    int32_t getLevel() override;
    bool isMuted() override;
    int32_t setLevel(int32_t level) override;
    void setMute(bool mute) override;

    static long volumeOfLevel(int32_t level);
    static int32_t levelOfVolume(long volume);
    // The process-wide count of DirectShow players made; never lowered.
    static int32_t playerCount();
    static DWORD loopThread(LPVOID parameter);

    char* path;
    WCHAR* widePath;
    std::atomic<int32_t> state;
    int32_t level;
    char* contentType;
    const char* extension;
    IGraphBuilder* graph;
    IMediaControl* control;
    IMediaEvent* event;
    IMediaSeeking* seeking;
    IBasicAudio* audio;
    DWORD loopThreadId;
    HANDLE loopThreadHandle;
    SoundPlayerLoop* loop;
    uint8_t comInitialized;

private:
    // Asks the loop thread to end, wakes it and waits for it.
    void endLoopThread();
};
