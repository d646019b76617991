// Levels 0..100.
#pragma once

#include <cstdint>

#include "runtime/ClassTable.h"

// Lets a caller read and set a level and, through separate calls, a mute state; it stores neither
// itself.
class javax_microedition_media_control_VolumeControl {
public:
    static constexpr uint16_t kClassId = ClassId::javax_microedition_media_control_VolumeControl;
    virtual int32_t getLevel() = 0;
    virtual bool isMuted() = 0;
    // The previous level.
    virtual int32_t setLevel(int32_t level) = 0;
    virtual void setMute(bool mute) = 0;
};
