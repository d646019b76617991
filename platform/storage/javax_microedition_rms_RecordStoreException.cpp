/*
 * Holds nothing but a compile-time check on the exception class.
 */
#include "platform/storage/javax_microedition_rms_RecordStoreException.h"

#include "runtime/ObjectRuntime.h"

static_assert(ObjectRuntime::hasCheckedBase<javax_microedition_rms_RecordStoreException>());
