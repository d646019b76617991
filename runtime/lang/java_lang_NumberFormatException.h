/*
 * Places java_lang_NumberFormatException under java_lang_IllegalArgumentException, with only the
 * class macro as its body.
 */
#pragma once

#include "runtime/lang/java_lang_IllegalArgumentException.h"

class java_lang_NumberFormatException : public java_lang_IllegalArgumentException {
    MANAGED_EXCEPTION_CLASS(java_lang_IllegalArgumentException, ClassId::java_lang_NumberFormatException)
};
