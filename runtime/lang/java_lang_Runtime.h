// The one java.lang.Runtime object, kept in the statics block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/Object.h"
#include "runtime/StaticClass.h"

struct java_lang_Runtime_Statics {
    Object* instance;
};

class java_lang_Runtime : public Object {
    MANAGED_CLASS(Object, ClassId::java_lang_Runtime)

    // The device's two own operations compute nothing and hand back the
    // object they are called on; nothing reads what they return.
    virtual Object* freeMemory() { return this; }
    virtual Object* totalMemory() { return this; }

    // Makes the singleton.
    static void staticInit();
    static constexpr uint32_t kStaticReferences[] = {offsetof(java_lang_Runtime_Statics, instance)};
    static constexpr StaticGroupInfo kStaticGroup = staticGroupInfo<java_lang_Runtime_Statics>(
        StaticGroup::java_lang_Runtime, kStaticReferences);
};

inline java_lang_Runtime_Statics& java_lang_RuntimeStatics() {
    return staticFields<java_lang_Runtime_Statics>(StaticGroup::java_lang_Runtime);
}
