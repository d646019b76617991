// A growable run of 16-bit characters in a movable-heap block owned by
// m_chars; the block doubles (at least) when it fills. No lock of its own.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class String;

class StringBuffer : public Object {
    MANAGED_CLASS(Object, ClassId::StringBuffer)
    static constexpr int32_t kDefaultCapacity = 16;

    StringBuffer();
    explicit StringBuffer(int32_t capacity);

    void finalize() override;
    // A new String of the first length characters.
    String* toString() override;

    int32_t length() const { return m_length; }

    // Below the capacity the character at n becomes 0; above it the buffer
    // grows to max(2 x capacity, n). Characters between the old length and
    // n read 0. A negative n is reported and ignored.
    void setLength(int32_t n);
    // Inserts n characters read from *source + sourceOffset at offset,
    // growing to max(2 x capacity, length + n + 1) when the capacity is below
    // length + n + 1. source is the field that holds the characters' address
    // (a String's m_chars, or a local for characters in C memory): it is read
    // after the growth, which may move movable characters. The source must
    // not be this buffer's own characters.
    void insertChars(int32_t offset, const uint16_t* const* source, int32_t sourceOffset,
                     int32_t n);
    // The string's characters, or "null" for a null string.
    StringBuffer* insert(int32_t offset, String* s);

    // Each appends at the current length and returns the buffer.
    StringBuffer* append(String* s);  // "null" for null
    StringBuffer* append(Object* o);  // toString, "null" for null or a null result
    StringBuffer* append(bool b);     // "true" or "false"
    StringBuffer* append(uint16_t c);
    // A character literal appends the character, as Java's append(char):
    // without these, 'A' and u'A' would promote to int and append "65".
    StringBuffer* append(char c);  // ISO-8859-1
    StringBuffer* append(char16_t c);
    StringBuffer* append(int32_t i);  // "%d"

    // An index outside 0..length-1 logs "charAt OOB" or "setCharAt OOB" and
    // the stack trace; charAt then gives 0 and setCharAt changes nothing.
    uint16_t charAt(int32_t index);
    void setCharAt(int32_t index, uint16_t c);

    uint16_t* m_chars;  // null while the capacity is 0
    int32_t m_capacity;
    int32_t m_length;

private:
    // A zeroed block of capacity characters holding the current ones; false
    // (nothing changed) when no heap has room.
    bool grow(int64_t capacity);
    StringBuffer* appendCString(const char* text);
};
