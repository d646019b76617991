#include "runtime/lang/java_lang_Runtime.h"

#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"

void java_lang_Runtime::staticInit() {
    StaticClass::instance()->java_lang_Runtime_instance = ObjectRuntime::make<java_lang_Runtime>();
}
