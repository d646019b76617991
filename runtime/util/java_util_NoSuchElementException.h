/*
 * Defines a runtime exception that adds only its class id, inheriting its constructors.
 */
#pragma once

#include "runtime/lang/java_lang_RuntimeException.h"

class java_util_NoSuchElementException : public java_lang_RuntimeException {
    MANAGED_EXCEPTION_CLASS(java_lang_RuntimeException, ClassId::java_util_NoSuchElementException)
};
