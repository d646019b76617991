// A boxed boolean. The two shared instances TRUE and FALSE live in the
// statics block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/Object.h"
#include "runtime/StaticClass.h"

// TRUE and FALSE, underscored: the stand-in defines those words as macros.
struct java_lang_Boolean_Statics {
    Object* TRUE_;
    Object* FALSE_;
};

class java_lang_Boolean : public Object {
    MANAGED_CLASS(Object, ClassId::java_lang_Boolean)
    explicit java_lang_Boolean(bool v) : value(v ? 1 : 0) {}

    bool equals(Object* other) override;
    // String literal 210 for true, 211 for false.
    String* toString() override;
    int32_t hashCode() override { return value; }

    bool booleanValue() const { return value != 0; }

    // Makes TRUE and FALSE.
    static void staticInit();
    static constexpr uint32_t kStaticReferences[] = {offsetof(java_lang_Boolean_Statics, TRUE_),
                                                     offsetof(java_lang_Boolean_Statics, FALSE_)};
    static constexpr StaticGroupInfo kStaticGroup = staticGroupInfo<java_lang_Boolean_Statics>(
        StaticGroup::java_lang_Boolean, kStaticReferences);

    int32_t value;  // 1 or 0
};

inline java_lang_Boolean_Statics& java_lang_BooleanStatics() {
    return staticFields<java_lang_Boolean_Statics>(StaticGroup::java_lang_Boolean);
}
