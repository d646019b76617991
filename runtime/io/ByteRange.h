// Range checks and copies for the byte-array streams, which take offsets and
// lengths from their callers.
#pragma once

#include <cstdint>

class ByteArray;

namespace ObjectRuntime {

// True, after a report in the debug log, when b is null or freed or the
// range [off, off + len) does not lie inside it; the caller then skips the
// access.
bool isByteRangeReported(ByteArray* b, int32_t off, int32_t len);

// Copies n bytes between two checked ranges (overlap-safe).
void copyBytes(ByteArray* src, int32_t srcPos, ByteArray* dst, int32_t dstPos, int32_t n);

}  // namespace ObjectRuntime
