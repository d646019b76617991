/*
 * Edits a run of 16-bit characters in a block that may move whenever memory is allocated. Inserts
 * and appends all end in insertChars, which enlarges the block through grow if needed, shifts the
 * tail and writes a terminating 0; setLength shares grow but may fill the block to its last
 * character. When growth fails the content stays as it was, and the insert and append calls still
 * return the buffer.
 */
#include "runtime/StringBuffer.h"

#include <cstdio>
#include <cstring>

#include "runtime/Application.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/MemoryManager.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"

namespace {
constexpr size_t kCharSize = sizeof(uint16_t);
}  // namespace

StringBuffer::StringBuffer() : StringBuffer(kDefaultCapacity) {}

StringBuffer::StringBuffer(int32_t capacity) {
    m_chars = nullptr;
    m_capacity = 0;
    m_length = 0;
    // The capacity is recorded only once the block exists, so a failed or non-positive request
    // leaves an empty buffer of capacity 0 that grow can still enlarge.
    if (capacity > 0 && ObjectRuntime::allocateRaw(kCharSize * static_cast<size_t>(capacity),
                                                   reinterpret_cast<void**>(&m_chars)) != nullptr) {
        m_capacity = capacity;
    }
    setLength(0);
}

void StringBuffer::finalize() {
    ObjectRuntime::freeRaw(m_chars);
    m_chars = nullptr;
    ObjectRuntime::releaseMonitor(this);
}

String* StringBuffer::toString() {
    String* s = ObjectRuntime::make<String>();
    // The field's address is passed because filling the string may allocate and so move this
    // block.
    if (s != nullptr) s->fillFrom(&m_chars, 0, m_length);
    return s;
}

// With capacity 16, a need of 18 gives 32, while a need of 51 gives 51. From capacity 0 doubling
// gives 0, so the need decides. The sums are 64-bit so that doubling cannot overflow before the
// limit is tested.
bool StringBuffer::grow(int64_t needed) {
    const int64_t doubled = 2 * int64_t{m_capacity};
    const int64_t capacity = doubled > needed ? doubled : needed;
    if (capacity > INT32_MAX) {
        ObjectRuntime::report("StringBuffer of %lld characters", static_cast<long long>(capacity));
        return false;
    }
    // Taken without an owner, so that nothing moves it before it is linked;
    // the old block may move during the allocation, so m_chars is read after.
    auto* fresh = static_cast<uint16_t*>(
        ObjectRuntime::allocateRaw(kCharSize * static_cast<size_t>(capacity)));
    if (fresh == nullptr) return false;
    if (m_length > 0) memcpy(fresh, m_chars, kCharSize * static_cast<size_t>(m_length));
    uint16_t* old = m_chars;
    m_chars = fresh;
    if (Application* app = Application::instance(); app && app->m_movableHeap)
        app->m_movableHeap->setOwner(fresh, reinterpret_cast<void**>(&m_chars));
    ObjectRuntime::freeRaw(old);
    m_capacity = static_cast<int32_t>(capacity);
    return true;
}

void StringBuffer::setLength(int32_t n) {
    if (n < 0) {
        ObjectRuntime::isIndexReported(n, m_capacity);
        return;
    }
    if (n > m_capacity) {
        // The new block is zeroed past the old length.
        if (!grow(n)) return;
    } else if (n > m_length) {
        // Characters left from a longer content must read 0 again.
        memset(m_chars + m_length, 0, kCharSize * static_cast<size_t>(n - m_length));
    }
    // At n == capacity there is no room for a terminating 0, and none is needed.
    if (n < m_capacity) m_chars[n] = 0;
    m_length = n;
}

void StringBuffer::insertChars(int32_t offset, const uint16_t* const* source, int32_t sourceOffset,
                               int32_t n) {
    // An offset equal to the length is valid and appends. The source's own length is unknown here,
    // so the caller must make sure that the n characters exist.
    if (ObjectRuntime::isRangeReported(offset, 0, m_length) ||
        ObjectRuntime::isRangeReported(sourceOffset, n, INT32_MAX)) {
        return;
    }
    // The extra 1 is for the terminating 0. After setLength(16) on a capacity of 16 even an insert
    // of 0 characters needs 17 and grows, which keeps the final write inside the block.
    const int64_t needed = int64_t{m_length} + n + 1;
    if (m_capacity < needed && !grow(needed)) return;
    // The tail moves first, and the two areas can overlap: inserting 2 characters at 1 in "abcd"
    // moves "bcd" from 1 to 3, then fills 1 and 2.
    memmove(m_chars + offset + n, m_chars + offset,
            kCharSize * static_cast<size_t>(m_length - offset));
    if (n > 0) memcpy(m_chars + offset, *source + sourceOffset, kCharSize * static_cast<size_t>(n));
    // Not setLength: that would clear the characters just inserted.
    m_length += n;
    m_chars[m_length] = 0;
}

StringBuffer* StringBuffer::insert(int32_t offset, String* s) {
    if (s == nullptr) {
        static constexpr uint16_t kNull[] = {'n', 'u', 'l', 'l'};
        const uint16_t* chars = kNull;
        insertChars(offset, &chars, 0, 4);
    } else {
        insertChars(offset, &s->m_chars, 0, s->length());
    }
    return this;
}

StringBuffer* StringBuffer::append(String* s) {
    return insert(m_length, s);
}

StringBuffer* StringBuffer::append(Object* o) {
    // Both arms are a String*, so this picks the string overload and does not call itself.
    return append(o == nullptr ? nullptr : o->toString());
}

// Takes at most 16 characters, enough for its callers: the longest text is "-2147483648" with 11.
StringBuffer* StringBuffer::appendCString(const char* text) {
    uint16_t chars[16];
    int32_t n = 0;
    while (text[n] != '\0' && n < 16) {
        chars[n] = static_cast<uint8_t>(text[n]);
        ++n;
    }
    const uint16_t* source = chars;
    insertChars(m_length, &source, 0, n);
    return this;
}

StringBuffer* StringBuffer::append(bool b) {
    return appendCString(b ? "true" : "false");
}

StringBuffer* StringBuffer::append(uint16_t c) {
    const uint16_t* source = &c;
    insertChars(m_length, &source, 0, 1);
    return this;
}

StringBuffer* StringBuffer::append(char c) {
    // The step through unsigned char keeps byte 0xE9 as 0x00E9 where a signed char would give
    // 0xFFE9.
    return append(static_cast<uint16_t>(static_cast<unsigned char>(c)));
}

StringBuffer* StringBuffer::append(char16_t c) {
    return append(static_cast<uint16_t>(c));
}

StringBuffer* StringBuffer::append(int32_t i) {
    char text[16];
    snprintf(text, sizeof text, "%d", i);
    return appendCString(text);
}

uint16_t StringBuffer::charAt(int32_t index) {
    if (index < 0 || index >= m_length) {
        ObjectRuntime::report("charAt OOB");
        return 0;
    }
    return m_chars[index];
}

void StringBuffer::setCharAt(int32_t index, uint16_t c) {
    if (index < 0 || index >= m_length) {
        ObjectRuntime::report("setCharAt OOB");
        return;
    }
    m_chars[index] = c;
}

// Created on first use. If that allocation fails the field stays null, the caller gets null and
// the next call tries again.
StringBuffer* Application::sharedStringBuffer() {
    if (m_sharedStringBuffer == nullptr)
        m_sharedStringBuffer = ObjectRuntime::make<StringBuffer>(256);
    return static_cast<StringBuffer*>(m_sharedStringBuffer);
}
