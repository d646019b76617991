// Immutable strings of 16-bit characters. Up to 14 characters live inside the
// object; longer strings keep theirs in a movable-heap block.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class String : public Object {
    MANAGED_CLASS(Object, 2)
    static constexpr int kInlineCapacity = 16;

    static String* fromCString(const char* text);

    void finalize() override;

    int32_t length() const { return m_count - 1; }
    const uint16_t* chars() const { return m_chars; }

    uint16_t m_inline[kInlineCapacity];
    uint16_t* m_chars;
    int32_t m_count;  // length + 1: the terminating 0 is counted
};
