// Raised when a store opened without create does not exist.
#pragma once

#include "platform/storage/javax_microedition_rms_RecordStoreException.h"

class javax_microedition_rms_RecordStoreNotFoundException
    : public javax_microedition_rms_RecordStoreException {
    MANAGED_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreException, ClassId::javax_microedition_rms_RecordStoreNotFoundException)
};
