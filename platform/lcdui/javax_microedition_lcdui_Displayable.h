// Something the Display can show; only the Canvas is used.
#pragma once

#include "runtime/Object.h"

class javax_microedition_lcdui_Displayable : public Object {
    MANAGED_CLASS(Object, ClassId::javax_microedition_lcdui_Displayable)
};
