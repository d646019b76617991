/*
 * Checks the exception's declared base at compile time and holds no runtime code.
 */
#include "runtime/util/java_util_NoSuchElementException.h"

#include "runtime/ObjectRuntime.h"

static_assert(ObjectRuntime::hasCheckedBase<java_util_NoSuchElementException>());
