// The MIDlet's way to make a displayable current.
#pragma once

#include "runtime/Object.h"

class javax_microedition_lcdui_Displayable;

class javax_microedition_lcdui_Display : public Object {
    MANAGED_CLASS(Object, ClassId::javax_microedition_lcdui_Display)

    // A new Display on every call; the MIDlet is not looked at. Null when the
    // heap is exhausted.
    static javax_microedition_lcdui_Display* getDisplay(Object* midlet);
    // The application's current displayable from now on: the next repaint
    // paints it and keys go to it. Nothing is painted or notified here.
    void setCurrent(javax_microedition_lcdui_Displayable* displayable);
};
