// Rates in milli-percent: 100000 is normal speed.
#pragma once

#include <cstdint>

#include "runtime/ClassTable.h"

// Gives callers one view for reading the rate limits and reading or setting the current rate; it
// stores nothing itself.
class javax_microedition_media_control_RateControl {
public:
    static constexpr uint16_t kClassId = ClassId::javax_microedition_media_control_RateControl;
    virtual int32_t getMinRate() = 0;
    virtual int32_t getMaxRate() = 0;
    virtual int32_t getRate() = 0;
    virtual int32_t setRate(int32_t rate) = 0;
};
