/*
 * Places java_lang_Exception, the base of java_lang_RuntimeException, directly under
 * java_lang_Throwable.
 */
#pragma once

#include "runtime/lang/java_lang_Throwable.h"

class java_lang_Exception : public java_lang_Throwable {
    MANAGED_EXCEPTION_CLASS(java_lang_Throwable, ClassId::java_lang_Exception)
};
