/*
 * Makes the build fail unless hasCheckedBase holds for java_lang_ArrayStoreException.
 */
#include "runtime/lang/java_lang_ArrayStoreException.h"

#include "runtime/ObjectRuntime.h"

static_assert(ObjectRuntime::hasCheckedBase<java_lang_ArrayStoreException>());
