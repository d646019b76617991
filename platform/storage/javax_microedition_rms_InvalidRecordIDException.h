// Raised for a record id that is not in the store.
#pragma once

#include "platform/storage/javax_microedition_rms_RecordStoreException.h"

class javax_microedition_rms_InvalidRecordIDException
    : public javax_microedition_rms_RecordStoreException {
    MANAGED_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreException, ClassId::javax_microedition_rms_InvalidRecordIDException)
};
