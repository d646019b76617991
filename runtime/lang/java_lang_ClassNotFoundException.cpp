/*
 * Makes the build fail unless hasCheckedBase holds for java_lang_ClassNotFoundException.
 */
#include "runtime/lang/java_lang_ClassNotFoundException.h"

#include "runtime/ObjectRuntime.h"

static_assert(ObjectRuntime::hasCheckedBase<java_lang_ClassNotFoundException>());
