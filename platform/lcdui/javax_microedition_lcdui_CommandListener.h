// Receiver of a Command's action; an interface reached through getInterface.
#pragma once

#include <cstdint>

#include "runtime/ClassTable.h"

class javax_microedition_lcdui_Command;
class javax_microedition_lcdui_Displayable;

class javax_microedition_lcdui_CommandListener {
public:
    static constexpr uint16_t kClassId = ClassId::javax_microedition_lcdui_CommandListener;
    virtual void commandAction(javax_microedition_lcdui_Command* command,
                               javax_microedition_lcdui_Displayable* displayable) = 0;
};
