#pragma once

#include <cstdint>

#include "runtime/lang/java_lang_IndexOutOfBoundsException.h"

class java_lang_ArrayIndexOutOfBoundsException : public java_lang_IndexOutOfBoundsException {
    MANAGED_EXCEPTION_CLASS(java_lang_IndexOutOfBoundsException, ClassId::java_lang_ArrayIndexOutOfBoundsException)
    java_lang_ArrayIndexOutOfBoundsException() = default;
    // The message is string literal 198 followed by the index in decimal.
    explicit java_lang_ArrayIndexOutOfBoundsException(int32_t index);
};
