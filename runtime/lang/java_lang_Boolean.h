// A boxed boolean. The two shared instances TRUE and FALSE live in the
// statics block.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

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

    int32_t value;  // 1 or 0
};
