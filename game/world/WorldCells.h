// Cell access for the world's byte and short grids ([x][y] arrays of
// columns). A cell outside an array reads as -1 and is never written, so a
// damaged level or a stray coordinate cannot reach past a column.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Log.h"

namespace world {

inline int32_t cellByte(ObjectArray* grid, int32_t x, int32_t y) {
    auto* c = Array::elementOr<ByteArray>(grid, x);
    if (c == nullptr || y < 0 || y >= c->m_length) return -1;
    return c->data()[y];
}

inline void setCellByte(ObjectArray* grid, int32_t x, int32_t y, int32_t value) {
    auto* c = Array::elementOr<ByteArray>(grid, x);
    if (c != nullptr && y >= 0 && y < c->m_length) c->data()[y] = static_cast<int8_t>(value);
}

inline int32_t cellShort(ObjectArray* grid, int32_t x, int32_t y) {
    auto* c = Array::elementOr<ShortArray>(grid, x);
    if (c == nullptr || y < 0 || y >= c->m_length) return -1;
    return c->data()[y];
}

inline void setCellShort(ObjectArray* grid, int32_t x, int32_t y, int32_t value) {
    auto* c = Array::elementOr<ShortArray>(grid, x);
    if (c != nullptr && y >= 0 && y < c->m_length) c->data()[y] = static_cast<int16_t>(value);
}

// Logs the first time only for each flag.
inline void logOnce(std::atomic<bool>& once, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
inline void logOnce(std::atomic<bool>& once, const char* format, ...) {
    if (once.exchange(true)) return;
    va_list args;
    va_start(args, format);
    logMessageV(format, args);
    va_end(args);
}

}  // namespace world
