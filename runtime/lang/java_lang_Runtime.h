// The one java.lang.Runtime object, kept in the statics block.
#pragma once

#include "runtime/Object.h"

class java_lang_Runtime : public Object {
    MANAGED_CLASS(Object, ClassId::java_lang_Runtime)

    // The device's two own operations compute nothing and hand back the
    // object they are called on; nothing reads what they return.
    virtual Object* freeMemory() { return this; }
    virtual Object* totalMemory() { return this; }

    // Makes the singleton.
    static void staticInit();
};
