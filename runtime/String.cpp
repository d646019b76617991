/*
 * Implements the string class over 16-bit characters, kept either in the object's own m_inline or
 * in a separately allocated block, with m_chars pointing at whichever is used. m_count includes
 * the terminating 0, so an empty string has a count of 1. The constructors and init methods first
 * make the string empty, then check their arguments and fill it through allocate or fillFrom, so a
 * failure leaves a valid empty string. Methods that give a changed string work on a copy from
 * copyOfRange. An allocation may move character blocks, so source pointers are read again after
 * it.
 */
#include "runtime/String.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/Application.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/StringBuffer.h"

namespace {

constexpr size_t kCharSize = sizeof(uint16_t);

// Changes A to Z only; accented and other non-ASCII letters come back as they are.
uint16_t toLowerAscii(uint16_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + ('a' - 'A')) : c;
}
uint16_t toUpperAscii(uint16_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<uint16_t>(c - ('a' - 'A')) : c;
}

// Read through the array on every call: the caller's appends may move the
// element block.
uint8_t byteAt(ByteArray* bytes, int32_t i) {
    // Elements are signed: the cast turns -61 into 195, which the lead-byte tests of the decoders
    // depend on.
    return static_cast<uint8_t>(bytes->data()[i]);
}

// No character for this step of a decoder.
constexpr int32_t kSkipped = -1;

}  // namespace

String::String(String* other) {
    setEmpty();
    if (ObjectRuntime::isNullReported(other)) return;
    // Passing false bypasses m_inline, so even a one-character copy gets its own block.
    // other->m_chars is read only after this allocation.
    if (!allocate(other->length(), false)) return;
    memcpy(m_chars, other->m_chars, kCharSize * static_cast<size_t>(length()));
}

String::String(CharArray* chars, int32_t offset, int32_t n) {
    initFromCharArray(chars, offset, n);
}

String::String(ByteArray* bytes, int32_t offset, int32_t n, String* encoding) {
    initFromBytesWithEncoding(bytes, offset, n, encoding);
}

String::String(ByteArray* bytes, String* encoding) {
    // Needed before the null check, whose early return would otherwise leave the characters unset.
    setEmpty();
    if (ObjectRuntime::isNullReported(bytes)) return;
    initFromBytesWithEncoding(bytes, 0, bytes->m_length, encoding);
}

String::String(ByteArray* bytes, int32_t offset, int32_t n) {
    initFromLatin1Bytes(bytes, offset, n);
}

String::String(ByteArray* bytes) {
    setEmpty();
    if (ObjectRuntime::isNullReported(bytes)) return;
    initFromLatin1Bytes(bytes, 0, bytes->m_length);
}

String* String::fromCString(const char* cstr) {
    String* s = ObjectRuntime::make<String>();
    if (s != nullptr) s->initFromCString(cstr);
    return s;
}

String* String::fromWideCString(const char16_t* wstr) {
    String* s = ObjectRuntime::make<String>();
    if (s != nullptr) s->initFromWideCString(wstr);
    return s;
}

String* String::valueOf(int32_t value) {
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return fromCString(text);
}

void String::setEmpty() {
    m_inline[0] = 0;
    m_chars = m_inline;
    m_count = 1;
}

// Makes room for length characters and the terminator, and gives false with the string left empty
// when length is negative or memory runs out. The inline path writes only the terminator, so the
// caller must fill every character before it.
bool String::allocate(int32_t length, bool inlineAllowed) {
    setEmpty();
    if (length < 0) return false;
    if (inlineAllowed && length <= kMaxInlineLength) {
        m_inline[length] = 0;
        m_count = length + 1;
        return true;
    }
    // The block comes zeroed, terminating 0 included, and m_chars is its
    // recorded owner.
    if (ObjectRuntime::allocateRaw(kCharSize * (static_cast<size_t>(length) + 1),
                                   reinterpret_cast<void**>(&m_chars)) == nullptr) {
        // Points m_chars back at m_inline, so the failed request leaves nothing behind in it.
        setEmpty();
        return false;
    }
    m_count = length + 1;
    return true;
}

// Takes the address of the source pointer rather than the pointer itself: allocate may move the
// source block and update its owner's field, and *base is read only afterwards. A plain pointer
// argument would go stale. The range is not checked here; callers do that.
template <class P>
bool String::fillFrom(P* const* base, int32_t offset, int32_t n) {
    if (!allocate(n)) return false;
    if (n > 0) {
        memcpy(m_chars, static_cast<const uint16_t*>(*base) + offset,
               kCharSize * static_cast<size_t>(n));
    }
    return true;
}

// StringBuffer::toString copies from its own characters.
template bool String::fillFrom<uint16_t>(uint16_t* const*, int32_t, int32_t);

// Expects a range already checked against length(). The result is null when the object cannot be
// made, but an empty string when only its characters cannot be allocated.
String* String::copyOfRange(int32_t begin, int32_t n) {
    String* s = ObjectRuntime::make<String>();
    if (s != nullptr) s->fillFrom(&m_chars, begin, n);
    return s;
}

void String::initFromCString(const char* cstr) {
    setEmpty();
    if (cstr == nullptr) {
        ObjectRuntime::reportNull();
        return;
    }
    const size_t n = strlen(cstr);
    // The limit leaves room for the terminator, so length + 1 still fits in m_count.
    if (n > static_cast<size_t>(INT32_MAX - 1) || !allocate(static_cast<int32_t>(n))) return;
    // Each byte becomes one character from 0 to 255; no multi-byte decoding takes place.
    for (size_t i = 0; i < n; ++i) m_chars[i] = static_cast<uint8_t>(cstr[i]);
}

void String::initFromLatin1Bytes(ByteArray* bytes, int32_t offset, int32_t n) {
    setEmpty();
    if (ObjectRuntime::isNullReported(bytes) ||
        ObjectRuntime::isRangeReported(offset, n, bytes->m_length) || !allocate(n)) {
        return;
    }
    for (int32_t i = 0; i < n; ++i) m_chars[i] = byteAt(bytes, offset + i);
}

void String::initFromCharArray(CharArray* chars, int32_t offset, int32_t n) {
    setEmpty();
    if (ObjectRuntime::isNullReported(chars) ||
        ObjectRuntime::isRangeReported(offset, n, chars->m_length)) {
        return;
    }
    // Passes the address of the array's own field, so a move of its elements during the allocation
    // is followed.
    fillFrom(&chars->m_elements, offset, n);
}

void String::initFromChars(const uint16_t* pointer, int32_t offset, int32_t n) {
    setEmpty();
    // A null pointer with n of 0 is accepted, as fillFrom then copies nothing and never reads it.
    if (pointer == nullptr && n != 0) {
        ObjectRuntime::reportNull();
        return;
    }
    // A bare pointer carries no length, so only the limit of int32_t is checked; the caller must
    // know that offset + n characters exist. &pointer is a local copy, so the source must also
    // stay put during the allocation.
    if (ObjectRuntime::isRangeReported(offset, n, INT32_MAX)) return;
    fillFrom(&pointer, offset, n);
}

void String::initFromBuffer(const uint16_t* pointer, int32_t n) {
    initFromChars(pointer, 0, n);
}

void String::initFromWideCString(const char16_t* wstr) {
    setEmpty();
    if (wstr == nullptr) {
        ObjectRuntime::reportNull();
        return;
    }
    int32_t n = 0;
    while (wstr[n] != 0 && n < INT32_MAX - 1) ++n;
    if (!allocate(n)) return;
    for (int32_t i = 0; i < n; ++i) m_chars[i] = static_cast<uint16_t>(wstr[i]);
}

void String::initFromBytesWithEncoding(ByteArray* bytes, int32_t offset, int32_t n,
                                       String* encoding) {
    // No encoding name means Latin-1. The two UTF-8 spellings match in any letter case, while the
    // other names are compared with case, so "sjis" ends in the unsupported branch.
    if (encoding == nullptr) {
        initFromLatin1Bytes(bytes, offset, n);
    } else if (encoding->equalsIgnoreCaseCString("UTF-8") ||
               encoding->equalsIgnoreCaseCString("UTF8")) {
        initFromUtf8(bytes, offset, n);
    } else if (encoding->equalsCString("ISO-8859-1")) {
        initFromLatin1Bytes(bytes, offset, n);
    } else if (encoding->equalsCString("SJIS")) {
        initFromSjis(bytes, offset, n);
    } else {
        // The device left such a string unfilled (length -1); empty is safe.
        setEmpty();
        char* name = encoding->toCString();
        logMessage("unsupported encoding %s", name ? name : "");
        // toCString hands over malloc memory, and free accepts the null of a failed allocation.
        free(name);
    }
}

// Runs a decoder over the range and collects its characters in the application's shared buffer,
// since the final length is unknown until the end. step returns how many bytes it took and sets
// *c, or leaves it at kSkipped to drop them; 0 stops the loop.
template <class Step>
void String::decode(ByteArray* bytes, int32_t offset, int32_t n, Step step) {
    setEmpty();
    if (ObjectRuntime::isNullReported(bytes) ||
        ObjectRuntime::isRangeReported(offset, n, bytes->m_length)) {
        return;
    }
    Application* app = Application::instance();
    StringBuffer* buffer = app ? app->sharedStringBuffer() : nullptr;
    if (buffer == nullptr) return;
    // The buffer is shared, so whatever an earlier use left in it must go first.
    buffer->setLength(0);
    const int32_t end = offset + n;
    for (int32_t i = offset; i < end;) {
        int32_t c = kSkipped;
        const int32_t taken = step(bytes, i, end, &c);
        // A sequence cut off by the end of the range stops decoding; the characters before it are
        // kept.
        if (taken == 0) break;
        // May grow the buffer, and so move the bytes: step reads them anew.
        if (c != kSkipped) buffer->append(static_cast<uint16_t>(c));
        i += taken;
    }
    fillFrom(&buffer->m_chars, 0, buffer->m_length);
}

// Joins the payload bits of one to three bytes: C3 A9 gives 3 << 6 | 29 hex = E9, and E2 82 AC
// gives 20AC. Continuation bytes are masked, not tested for their 80 to BF range.
void String::initFromUtf8(ByteArray* bytes, int32_t offset, int32_t n) {
    decode(bytes, offset, n, [](ByteArray* b, int32_t i, int32_t end, int32_t* c) -> int32_t {
        const uint8_t lead = byteAt(b, i);
        if (lead < 0x80) {
            *c = lead;
            return 1;
        }
        if (lead >= 0xC0 && lead <= 0xDF) {
            if (end - i < 2) return 0;
            *c = (lead & 0x1F) << 6 | (byteAt(b, i + 1) & 0x3F);
            return 2;
        }
        if (lead >= 0xE0 && lead <= 0xEF) {
            if (end - i < 3) return 0;
            *c = (lead & 0x0F) << 12 | (byteAt(b, i + 1) & 0x3F) << 6 | (byteAt(b, i + 2) & 0x3F);
            return 3;
        }
        // A four-byte character disappears in four steps: its lead goes first, then each
        // continuation byte in turn.
        return 1;  // a stray continuation byte or a four-byte lead: skipped
    });
}

// Packs byte pairs without converting them to Unicode: 82 A0 becomes the character 82A0. Bytes
// below 80 and from A0 to DF stand alone.
void String::initFromSjis(ByteArray* bytes, int32_t offset, int32_t n) {
    decode(bytes, offset, n, [](ByteArray* b, int32_t i, int32_t end, int32_t* c) -> int32_t {
        const uint8_t first = byteAt(b, i);
        if (first < 0x80 || (first >= 0xA0 && first <= 0xDF)) {
            *c = first;
            return 1;
        }
        if (end - i < 2) return 0;
        *c = first << 8 | byteAt(b, i + 1);
        return 2;
    });
}

void String::finalize() {
    // m_inline is part of the object, so only a separate block may be freed.
    if (m_chars != nullptr && m_chars != m_inline) ObjectRuntime::freeRaw(m_chars);
    // With null here a second call skips the free.
    m_chars = nullptr;
    ObjectRuntime::releaseMonitor(this);
}

bool String::equals(Object* other) {
    if (other == this) return true;
    // The class id must match exactly before the cast. Null is ruled out here because compareTo
    // answers 0 for it, which would read as equal.
    if (other == nullptr || other->m_classId != kClassId) return false;
    return compareTo(static_cast<String*>(other)) == 0;
}

int32_t String::hashCode() {
    // Unsigned, so long strings wrap around without undefined overflow. "AB" gives 31 * 65 + 66 =
    // 2081, and an empty string 0.
    uint32_t h = 0;
    for (int32_t i = 0; i < length(); ++i) h = 31 * h + m_chars[i];
    return static_cast<int32_t>(h);
}

// The first differing character decides, otherwise the lengths do: "AB" against "AD" gives -2, and
// so does "AB" against "ABCD".
int32_t String::compareTo(String* other) {
    if (ObjectRuntime::isNullReported(other)) return 0;
    const int32_t n = length() < other->length() ? length() : other->length();
    for (int32_t i = 0; i < n; ++i) {
        if (m_chars[i] != other->m_chars[i]) return m_chars[i] - other->m_chars[i];
    }
    return length() - other->length();
}

bool String::equalsCString(const char* cstr) {
    if (cstr == nullptr) return false;
    for (int32_t i = 0; i < length(); ++i) {
        if (cstr[i] == '\0' || static_cast<uint8_t>(cstr[i]) != m_chars[i]) return false;
    }
    return true;
}

bool String::equalsIgnoreCaseCString(const char* cstr) {
    if (cstr == nullptr) return false;
    for (int32_t i = 0; i < length(); ++i) {
        if (cstr[i] == '\0' ||
            toLowerAscii(static_cast<uint8_t>(cstr[i])) != toLowerAscii(m_chars[i])) {
            return false;
        }
    }
    return true;
}

bool String::regionMatches(bool ignoreCase, int32_t toffset, String* other, int32_t ooffset,
                           int32_t n) {
    if (ObjectRuntime::isNullReported(other)) return false;
    // Added in 64 bits so a large offset plus n cannot wrap below the length. With offsets in
    // range, n of 0 or less compares nothing and gives true.
    if (toffset < 0 || ooffset < 0 || int64_t{toffset} + n > length() ||
        int64_t{ooffset} + n > other->length()) {
        return false;
    }
    for (int32_t k = 0; k < n; ++k) {
        const uint16_t a = m_chars[toffset + k];
        const uint16_t b = other->m_chars[ooffset + k];
        if (a == b) continue;
        if (ignoreCase &&
            (toUpperAscii(a) == toUpperAscii(b) || toLowerAscii(a) == toLowerAscii(b)))
            continue;
        return false;
    }
    return true;
}

// A null prefix gives false without a report, unlike compareTo and indexOf.
bool String::startsWith(String* prefix, int32_t toffset) {
    if (prefix == nullptr || toffset < 0 || int64_t{toffset} + prefix->length() > length())
        return false;
    return memcmp(m_chars + toffset, prefix->m_chars,
                  kCharSize * static_cast<size_t>(prefix->length())) == 0;
}

bool String::startsWith(String* prefix) {
    return startsWith(prefix, 0);
}

bool String::endsWith(String* suffix) {
    if (suffix == nullptr) return false;
    // A suffix longer than the string makes the offset negative, 3 - 5 = -2, which startsWith
    // turns down.
    return startsWith(suffix, length() - suffix->length());
}

// A negative from starts at 0, and one past the end finds nothing. ch is compared as a full int,
// so a value above FFFF never matches.
int32_t String::indexOf(int32_t ch, int32_t from) {
    for (int32_t i = from < 0 ? 0 : from; i < length(); ++i) {
        if (m_chars[i] == ch) return i;
    }
    return -1;
}

int32_t String::indexOf(String* str, int32_t from) {
    if (ObjectRuntime::isNullReported(str)) return -1;
    const int32_t n = str->length();
    if (n == 1) return indexOf(str->m_chars[0], from);
    if (from < 0) from = 0;
    // An empty text is found at from itself, up to and including length(). This must precede the
    // loop, which reads str's first character.
    if (n == 0) return from <= length() ? from : -1;
    for (int32_t i = from; int64_t{i} + n <= length(); ++i) {
        if (m_chars[i] == str->m_chars[0] &&
            memcmp(m_chars + i, str->m_chars, kCharSize * static_cast<size_t>(n)) == 0) {
            return i;
        }
    }
    return -1;
}

int32_t String::indexOf(String* str) {
    return indexOf(str, 0);
}

void String::getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin) {
    if (ObjectRuntime::isNullReported(dst)) return;
    // Taken in 64 bits so extreme arguments cannot wrap. Both ranges are checked before copying,
    // so a refused call leaves dst untouched.
    const int64_t n = int64_t{srcEnd} - srcBegin;
    if (ObjectRuntime::isRangeReported(srcBegin, n, length()) ||
        ObjectRuntime::isRangeReported(dstBegin, n, dst->m_length)) {
        return;
    }
    if (n > 0) {
        memmove(dst->data() + dstBegin, m_chars + srcBegin, kCharSize * static_cast<size_t>(n));
    }
}

CharArray* String::toCharArray() {
    CharArray* array = ObjectRuntime::newCharArray(length());
    // Read after the allocation, which may have moved the characters.
    if (array != nullptr && length() > 0) {
        memcpy(array->data(), m_chars, kCharSize * static_cast<size_t>(length()));
    }
    return array;
}

ByteArray* String::getBytes() {
    ByteArray* array = ObjectRuntime::newByteArray(length());
    if (array == nullptr) return nullptr;
    // Keeps the low byte only: 20AC becomes AC. data() is fetched for each element.
    for (int32_t i = 0; i < length(); ++i) array->data()[i] = static_cast<int8_t>(m_chars[i]);
    return array;
}

// The caller owns the result and must free() it. Characters are cut to their low byte, and one
// whose low byte is 0 ends the C string early.
char* String::toCString() {
    // The device returned the elements of a new, unreferenced ByteArray, which
    // the next collection could free under the caller.
    const int32_t n = length() < 0 ? 0 : length();
    char* text = static_cast<char*>(malloc(static_cast<size_t>(n) + 1));
    if (text == nullptr) return nullptr;
    for (int32_t i = 0; i < n; ++i) text[i] = static_cast<char>(m_chars[i]);
    text[n] = '\0';
    return text;
}

String* String::substring(int32_t begin, int32_t end) {
    const int64_t n = int64_t{end} - begin;
    // A bad range is reported and answered with a new empty string rather than null.
    if (ObjectRuntime::isRangeReported(begin, n, length())) return copyOfRange(0, 0);
    return copyOfRange(begin, static_cast<int32_t>(n));
}

String* String::substring(int32_t begin) {
    return substring(begin, length());
}

String* String::replace(uint16_t oldChar, uint16_t newChar) {
    // With nothing to change the same object is returned, so callers must not count on a fresh
    // one.
    if (oldChar == newChar || indexOf(oldChar, 0) < 0) return this;
    String* s = copyOfRange(0, length());
    if (s == nullptr) return nullptr;
    // Bounded by the copy's length, not this string's: the copy is empty when its characters could
    // not be allocated.
    for (int32_t i = 0; i < s->length(); ++i) {
        if (s->m_chars[i] == oldChar) s->m_chars[i] = newChar;
    }
    return s;
}

// Maps in the new copy, so this string is unchanged; a new object results even when no character
// differs.
String* String::copyMapped(uint16_t (*map)(uint16_t)) {
    String* s = copyOfRange(0, length());
    if (s == nullptr) return nullptr;
    for (int32_t i = 0; i < s->length(); ++i) s->m_chars[i] = map(s->m_chars[i]);
    return s;
}

String* String::toLowerCase() {
    return copyMapped(toLowerAscii);
}

String* String::toUpperCase() {
    return copyMapped(toUpperAscii);
}

String* String::trim() {
    // Cuts everything up to and including the space, control characters too: for "  ab " begin
    // stops at 2 and end at 4, so two characters are copied. When all are blank the two meet and
    // the result is empty.
    int32_t begin = 0;
    int32_t end = length();
    while (begin < end && m_chars[begin] <= ' ') ++begin;
    while (end > begin && m_chars[end - 1] <= ' ') --end;
    return copyOfRange(begin, end - begin);
}
