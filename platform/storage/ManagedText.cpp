/*
 * Copies characters between runtime Strings and standard strings, in both directions; the results
 * on the host side own their text.
 */
#include "platform/storage/ManagedText.h"

#include <vector>

#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"

String* g_NewString(const char16_t* chars, size_t length) {
    String* s = ObjectRuntime::make<String>();
    if (s == nullptr) return nullptr;
    // char16_t and uint16_t are distinct types, so the characters are copied instead of casting
    // the pointer.
    std::vector<uint16_t> copy(chars, chars + length);
    s->initFromBuffer(copy.data(), static_cast<int32_t>(length));
    return s;
}

String* g_NewString(const std::u16string& text) {
    return g_NewString(text.data(), text.size());
}

std::u16string g_StringText(String* s) {
    if (s == nullptr) return std::u16string();
    return std::u16string(s->chars(), s->chars() + s->length());
}

// Loses information above 0xFF: U+00E9 stays 0xE9, but U+0141 becomes 0x41.
std::string g_StringBytes(String* s) {
    std::string bytes;
    if (s == nullptr) return bytes;
    bytes.reserve(static_cast<size_t>(s->length()));
    for (int32_t i = 0; i < s->length(); ++i)
        bytes.push_back(static_cast<char>(s->chars()[i] & 0xFF));
    return bytes;
}
