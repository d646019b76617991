/*
 * Compares boxed ints by value and turns ints into decimal strings.
 */
#include "runtime/lang/java_lang_Integer.h"

#include <cstdio>

#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"

bool java_lang_Integer::equals(Object* other) {
    return ObjectRuntime::instanceOf(other, kClassId) &&
           static_cast<java_lang_Integer*>(other)->intValue() == value;
}

String* java_lang_Integer::toString() {
    return toString(value);
}

String* java_lang_Integer::toString(int32_t v) {
    // The longest text, -2147483648, takes 11 characters and the terminator, 12 of the 16.
    char text[16];
    snprintf(text, sizeof text, "%d", v);
    return String::fromCString(text);
}
