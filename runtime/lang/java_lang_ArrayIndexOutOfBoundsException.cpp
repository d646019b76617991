/*
 * Checks the class's base at compile time and builds the message text from an index.
 */
#include "runtime/lang/java_lang_ArrayIndexOutOfBoundsException.h"

#include "runtime/ObjectRuntime.h"
#include "runtime/StringBuffer.h"

static_assert(ObjectRuntime::hasCheckedBase<java_lang_ArrayIndexOutOfBoundsException>());

java_lang_ArrayIndexOutOfBoundsException::java_lang_ArrayIndexOutOfBoundsException(int32_t index)
    : java_lang_IndexOutOfBoundsException(nullptr) {
    StringBuffer* text = ObjectRuntime::make<StringBuffer>();
    // Without a buffer the exception is still constructed, only without this text.
    if (text == nullptr) return;
    message = text->append(ObjectRuntime::stringLiteral(198))->append(index)->toString();
}
