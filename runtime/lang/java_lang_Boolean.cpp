/*
 * Compares boxed booleans by value, gives their text from the literal pool and fills the statics
 * block with the two shared objects.
 */
#include "runtime/lang/java_lang_Boolean.h"

#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"

namespace {
constexpr int32_t kTrueLiteral = 210;
constexpr int32_t kFalseLiteral = 211;
}  // namespace

bool java_lang_Boolean::equals(Object* other) {
    // The class test comes first, since the cast is valid only for a java_lang_Boolean.
    return ObjectRuntime::instanceOf(other, kClassId) &&
           static_cast<java_lang_Boolean*>(other)->value == value;
}

String* java_lang_Boolean::toString() {
    return ObjectRuntime::stringLiteral(value != 0 ? kTrueLiteral : kFalseLiteral);
}

void java_lang_Boolean::staticInit() {
    java_lang_Boolean_Statics& statics = java_lang_BooleanStatics();
    statics.TRUE_ = ObjectRuntime::make<java_lang_Boolean>(true);
    statics.FALSE_ = ObjectRuntime::make<java_lang_Boolean>(false);
}
