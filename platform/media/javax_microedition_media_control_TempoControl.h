// RateControl's four operations first, so its view serves as a RateControl.
#pragma once

#include <cstdint>

#include "platform/media/javax_microedition_media_control_RateControl.h"

class javax_microedition_media_control_TempoControl
    : public javax_microedition_media_control_RateControl {
public:
    static constexpr uint16_t kClassId = ClassId::javax_microedition_media_control_TempoControl;
    virtual int32_t setTempo(int32_t tempo) = 0;
    virtual int32_t getTempo() = 0;
};
