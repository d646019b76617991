/*
 * Creates the single runtime object and stores it in the statics block.
 */
#include "runtime/lang/java_lang_Runtime.h"

#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"

void java_lang_Runtime::staticInit() {
    java_lang_RuntimeStatics().instance = ObjectRuntime::make<java_lang_Runtime>();
}
