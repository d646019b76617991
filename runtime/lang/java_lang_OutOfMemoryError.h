/*
 * Places java_lang_OutOfMemoryError under java_lang_VirtualMachineError, with only the class macro
 * as its body.
 */
#pragma once

#include "runtime/lang/java_lang_VirtualMachineError.h"

class java_lang_OutOfMemoryError : public java_lang_VirtualMachineError {
    MANAGED_EXCEPTION_CLASS(java_lang_VirtualMachineError, ClassId::java_lang_OutOfMemoryError)
};
