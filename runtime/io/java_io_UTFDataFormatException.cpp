/*
 * Makes the build fail unless hasCheckedBase holds for java_io_UTFDataFormatException.
 */
#include "runtime/io/java_io_UTFDataFormatException.h"

#include "runtime/ObjectRuntime.h"

static_assert(ObjectRuntime::hasCheckedBase<java_io_UTFDataFormatException>());
