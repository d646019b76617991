// Raised when the index or a record cannot be written.
#pragma once

#include "runtime/lang/java_lang_Exception.h"

class javax_microedition_rms_RecordStoreException : public java_lang_Exception {
    MANAGED_EXCEPTION_CLASS(java_lang_Exception, ClassId::javax_microedition_rms_RecordStoreException)
};
