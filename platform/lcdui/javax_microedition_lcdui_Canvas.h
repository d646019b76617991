// The displayable the game draws on: the host delivers keys, pointer events
// and show/hide notifications to it and paints it through repaint.
#pragma once

#include <cstdint>

#include "platform/lcdui/javax_microedition_lcdui_Displayable.h"

class javax_microedition_lcdui_Graphics;

class javax_microedition_lcdui_Canvas : public javax_microedition_lcdui_Displayable {
    MANAGED_CLASS(javax_microedition_lcdui_Displayable, ClassId::javax_microedition_lcdui_Canvas)

    // The screen image's size (480 x 800), whatever the canvas.
    virtual int32_t getWidth();
    virtual int32_t getHeight();
    // The rest is the subclass's; the slot order is fixed.
    virtual void sizeChanged(int32_t width, int32_t height) = 0;
    virtual void keyPressed(int32_t keyCode) = 0;
    virtual void keyReleased(int32_t keyCode) = 0;
    virtual void pointerPressed(int32_t x, int32_t y) = 0;
    virtual void pointerReleased(int32_t x, int32_t y) = 0;
    virtual void pointerDragged(int32_t x, int32_t y) = 0;
    virtual void showNotify() = 0;
    virtual void hideNotify() = 0;
    virtual void paint(javax_microedition_lcdui_Graphics* g) = 0;

    // Paints the current displayable (not necessarily this one) and presents
    // the frame at once, on the calling thread, when the host allows it.
    void repaint();

    // The host's paint-and-present; the host installs it at registration
    // (the canvas lies below the host and cannot call it by name).
    using RepaintHandler = void (*)();
    static void setRepaintHandler(RepaintHandler handler);
};
