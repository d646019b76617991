// Text between the runtime's Strings and the host side.
#pragma once

#include <cstddef>
#include <string>

class String;

// A new String of the characters; null when the object heap is exhausted.
String* g_NewString(const char16_t* chars, size_t length);
String* g_NewString(const std::u16string& text);
// The characters of a String; empty for null.
std::u16string g_StringText(String* s);
// The low byte of each character, as the file natives pass paths on.
std::string g_StringBytes(String* s);
