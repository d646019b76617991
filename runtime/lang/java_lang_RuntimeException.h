/*
 * Places java_lang_RuntimeException directly under java_lang_Exception, with only the class macro
 * as its body.
 */
#pragma once

#include "runtime/lang/java_lang_Exception.h"

class java_lang_RuntimeException : public java_lang_Exception {
    MANAGED_EXCEPTION_CLASS(java_lang_Exception, ClassId::java_lang_RuntimeException)
};
