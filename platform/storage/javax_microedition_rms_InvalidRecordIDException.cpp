/*
 * Holds only a compile-time check on the exception class's declared base.
 */
#include "platform/storage/javax_microedition_rms_InvalidRecordIDException.h"

#include "runtime/ObjectRuntime.h"

static_assert(ObjectRuntime::hasCheckedBase<javax_microedition_rms_InvalidRecordIDException>());
