// The screen: an image of class 92 whose pixels are the display's back buffer.
#pragma once

#include <cstdint>

#include "platform/lcdui/javax_microedition_lcdui_Image.h"

class ScreenImage : public javax_microedition_lcdui_Image {
    // A variant of class 92 with its own virtual table, not a subclass in the
    // class table.
    MANAGED_CLASS(Object, ClassId::javax_microedition_lcdui_Image)

    // Lays the image over width x height RGB565 pixels with rows padded to 4
    // bytes; the memory stays the display's.
    virtual void initOverBuffer(int32_t width, int32_t height, uint16_t* pixels);
};
