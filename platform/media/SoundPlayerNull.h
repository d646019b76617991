// Stands in for sound data of an unknown kind: it keeps a state and plays
// nothing, so that callers work the same whatever the data is. Its header
// carries Object's class id.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/media/javax_microedition_media_Player.h"
#include "platform/media/javax_microedition_media_control_TempoControl.h"
#include "platform/media/javax_microedition_media_control_VolumeControl.h"
#include "runtime/Object.h"

class SoundPlayerNull : public Object,
                        public javax_microedition_media_Player,
                        public javax_microedition_media_control_VolumeControl,
                        public javax_microedition_media_control_TempoControl {
public:
    static constexpr uint16_t kClassId = ClassId::Object;

    SoundPlayerNull();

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

    int32_t getLevel() override;
    bool isMuted() override;
    int32_t setLevel(int32_t level) override;
    void setMute(bool mute) override;

    // Through the TempoControl view; the RateControl view answers 0 to all
    // four (see getInterface).
    int32_t getMinRate() override;
    int32_t getMaxRate() override;
    int32_t getRate() override;
    int32_t setRate(int32_t rate) override;
    int32_t setTempo(int32_t tempo) override;
    int32_t getTempo() override;

    std::atomic<int32_t> state;
};
