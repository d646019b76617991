// Small shared steps of the cross-promotion module's sources: literals,
// joined texts, the MIDlet's properties, checked element reads and image
// sizes. None keeps a pointer to elements or characters across a call.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/promo/IMarquee.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"

class String;

namespace marquee {

inline String* literal(int32_t n) { return ObjectRuntime::stringLiteral(n); }

// The texts one after the other; a null part adds nothing.
String* join(std::initializer_list<String*> parts);

// Property key of the MIDlet given to init; null without a MIDlet or a key.
String* appProperty(String* key);

// Both non-null and equal.
bool sameText(String* a, String* b);
bool isEmpty(String* s);
// s converted to upper case equals the literal.
bool upperEquals(String* s, int32_t literalNumber);

// Element i of an array, or null / 0 / false when the array is null or i lies
// outside it (no report: absent data is expected here).
Object* elementAt(Object* array, int32_t i);
int32_t intAt(Object* array, int32_t i);
bool boolAt(Object* array, int32_t i);
int32_t lengthOf(Object* array);

// The size of an image; 0 for an absent one.
int32_t widthOf(Object* image);
int32_t heightOf(Object* image);
inline Object* uiImage(int32_t k) { return elementAt(IMarqueeStatics().uiImages, k); }

// The module's handler: a pending Exception is cleared (true); false when
// something else is pending and the caller must return at once.
bool catchException();

// Logs what is wrong with the pack, the first time only.
void reportPackDamage(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace marquee
