#include "runtime/String.h"

#include <cstring>

#include "runtime/ObjectRuntime.h"

String* String::fromCString(const char* text) {
    String* s = ObjectRuntime::make<String>();
    if (s == nullptr) return nullptr;
    const int32_t length = static_cast<int32_t>(strlen(text));
    s->m_count = length + 1;
    if (length < kInlineCapacity - 1) {
        s->m_chars = s->m_inline;
    } else {
        ObjectRuntime::allocateRaw(sizeof(uint16_t) * (length + 1),
                                   reinterpret_cast<void**>(&s->m_chars));
        if (s->m_chars == nullptr) {
            s->m_count = 1;
            s->m_chars = s->m_inline;
            return s;
        }
    }
    for (int32_t i = 0; i < length; ++i) s->m_chars[i] = static_cast<uint8_t>(text[i]);
    s->m_chars[length] = 0;
    return s;
}

void String::finalize() {
    if (m_chars != nullptr && m_chars != m_inline) ObjectRuntime::freeRaw(m_chars);
    m_chars = nullptr;
}
