// Immutable strings of 16-bit characters. Up to 14 characters live inside the
// object; longer strings keep theirs in a movable-heap block owned by m_chars.
// Every string stores a terminating 0 and counts it in m_count.
//
// The characters may move whenever the world stops: at any allocation, and
// at any park point, where another thread's collection may run (a blocking
// monitor enter, a sleep, a wait). Read m_chars again after any call that can
// allocate or park instead of keeping the pointer.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class ByteArray;
class CharArray;
class StringBuffer;

class String : public Object {
    MANAGED_CLASS(Object, ClassId::String)
    static constexpr int kInlineCapacity = 16;
    static constexpr int32_t kMaxInlineLength = 14;

    // Fields are zero until one of the init routines fills them.
    String() {}
    // The bodies of new String(...). A null array or string is reported as
    // "NullPointer" and a range outside the array as an index report; the
    // string is then empty.
    explicit String(String* other);  // always copies into a movable block
    String(CharArray* chars, int32_t offset, int32_t n);
    String(ByteArray* bytes, int32_t offset, int32_t n, String* encoding);
    String(ByteArray* bytes, String* encoding);
    String(ByteArray* bytes, int32_t offset, int32_t n);  // ISO-8859-1
    explicit String(ByteArray* bytes);                    // ISO-8859-1

    // New strings; null when the object heap is exhausted.
    static String* fromCString(const char* cstr);  // ISO-8859-1
    static String* fromWideCString(const char16_t* wstr);
    static String* valueOf(int32_t value);  // "%d"

    // Fill a new (zeroed) string. The pointer forms read C memory (stack,
    // C heap, constants), never movable characters.
    void initFromCString(const char* cstr);
    void initFromLatin1Bytes(ByteArray* bytes, int32_t offset, int32_t n);
    void initFromCharArray(CharArray* chars, int32_t offset, int32_t n);
    void initFromChars(const uint16_t* pointer, int32_t offset, int32_t n);
    void initFromBuffer(const uint16_t* pointer, int32_t n);
    void initFromWideCString(const char16_t* wstr);
    // encoding null: ISO-8859-1; "UTF-8"/"UTF8" (any case), "ISO-8859-1" or
    // "SJIS" as equalsCString matches them. Any other name leaves the string
    // empty, after a log line.
    void initFromBytesWithEncoding(ByteArray* bytes, int32_t offset, int32_t n, String* encoding);
    // Both decode through the application's shared StringBuffer. A sequence
    // cut off by the end of the range gives no character.
    void initFromUtf8(ByteArray* bytes, int32_t offset, int32_t n);
    void initFromSjis(ByteArray* bytes, int32_t offset, int32_t n);  // raw two-byte codes

    void finalize() override;
    // True for a String (class 2) with the same characters.
    bool equals(Object* other) override;
    String* toString() override { return this; }
    int32_t hashCode() override;  // h = 31 * h + c

    int32_t length() const { return m_count - 1; }
    const uint16_t* chars() const { return m_chars; }

    // Difference of the first differing characters, else of the lengths.
    int32_t compareTo(String* other);
    // True when cstr begins with this string's characters (it may go on).
    bool equalsCString(const char* cstr);
    // The same with A-Z folded to a-z on both sides.
    bool equalsIgnoreCaseCString(const char* cstr);
    bool regionMatches(bool ignoreCase, int32_t toffset, String* other, int32_t ooffset, int32_t n);
    bool startsWith(String* prefix, int32_t toffset);
    bool startsWith(String* prefix);
    bool endsWith(String* suffix);
    // First index >= from holding ch, else -1; a negative from counts as 0.
    int32_t indexOf(int32_t ch, int32_t from);
    // An empty str is found at from when 0 <= from <= length, else -1.
    int32_t indexOf(String* str, int32_t from);
    int32_t indexOf(String* str);
    void getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin);
    CharArray* toCharArray();
    // The low byte of each character, no encoding.
    ByteArray* getBytes();
    // The low byte of each character and a terminating 0 in a block of the C
    // heap that the caller releases with free(); null when there is no room.
    char* toCString();

    // New strings. substring reports a range outside the string and gives an
    // empty string.
    String* substring(int32_t begin, int32_t end);
    String* substring(int32_t begin);
    // This string itself when the characters are equal or oldChar is absent.
    String* replace(uint16_t oldChar, uint16_t newChar);
    String* toLowerCase();  // A-Z only
    String* toUpperCase();  // a-z only
    // Without the leading and trailing characters of code 32 or less.
    String* trim();

    uint16_t m_inline[kInlineCapacity];
    uint16_t* m_chars;
    int32_t m_count;  // length + 1: the terminating 0 is counted

private:
    friend class StringBuffer;

    void setEmpty();
    // Room for length characters and the terminating 0, inline when short
    // (unless a movable block is asked for); false, with the string left
    // empty, when no heap has room.
    bool allocate(int32_t length, bool inlineAllowed = true);
    // allocate, then copy n characters from *base + offset: the source is
    // read through the field that owns it, after the allocation moved it.
    template <class P>
    bool fillFrom(P* const* base, int32_t offset, int32_t n);
    // A new string of n characters of this one from begin.
    String* copyOfRange(int32_t begin, int32_t n);
    // A new string of this one's characters passed through map.
    String* copyMapped(uint16_t (*map)(uint16_t));
    // Fills from the shared buffer after decoding into it with step, which
    // turns the bytes at i into a character and returns the bytes it took
    // (0 for a cut-off sequence, which ends the decoding).
    template <class Step>
    void decode(ByteArray* bytes, int32_t offset, int32_t n, Step step);
};
