// Raised when there is not enough space for a record.
#pragma once

#include "platform/storage/javax_microedition_rms_RecordStoreException.h"

class javax_microedition_rms_RecordStoreFullException
    : public javax_microedition_rms_RecordStoreException {
    MANAGED_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreException, ClassId::javax_microedition_rms_RecordStoreFullException)
};
