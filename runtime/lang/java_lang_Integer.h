// A boxed int: the keys and values of the game's tables and the record ids of
// the record stores.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class java_lang_Integer : public Object {
    MANAGED_CLASS(Object, ClassId::java_lang_Integer)
    explicit java_lang_Integer(int32_t v) : value(v) {}

    bool equals(Object* other) override;
    String* toString() override;
    int32_t hashCode() override { return value; }

    virtual int8_t byteValue() { return static_cast<int8_t>(value); }
    virtual int16_t shortValue() { return static_cast<int16_t>(value); }
    virtual int32_t intValue() { return value; }
    virtual int64_t longValue() { return value; }

    // The decimal text of v as a new String.
    static String* toString(int32_t v);

    int32_t value;
};
