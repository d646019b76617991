/*
 * Defines an error class that adds only a class id and inherits its constructors.
 */
#pragma once

#include "runtime/lang/java_lang_Error.h"

class java_lang_VirtualMachineError : public java_lang_Error {
    MANAGED_EXCEPTION_CLASS(java_lang_Error, ClassId::java_lang_VirtualMachineError)
};
