// A ShortArray whose elements are the display's back buffer.
#pragma once

#include "runtime/Array.h"

class ScreenPixelArray : public ShortArray {
public:
    // The memory belongs to the display: only the pointer goes.
    void finalize() override;
};
