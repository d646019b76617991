#include "runtime/lang/java_lang_ArrayIndexOutOfBoundsException.h"

#include <string>

#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"

static_assert(ObjectRuntime::hasCheckedBase<java_lang_ArrayIndexOutOfBoundsException>());

java_lang_ArrayIndexOutOfBoundsException::java_lang_ArrayIndexOutOfBoundsException(int32_t index)
    : java_lang_IndexOutOfBoundsException(nullptr) {
    // TODO(arrays): join through StringBuffer once it lands.
    std::string text;
    if (String* prefix = ObjectRuntime::stringLiteral(198)) {
        for (int32_t i = 0; i < prefix->length(); ++i)
            text += static_cast<char>(prefix->chars()[i]);
    }
    text += std::to_string(index);
    message = String::fromCString(text.c_str());
}
