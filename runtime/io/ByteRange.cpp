/*
 * Tests a byte range against its array, logging a refusal with the stack trace, and copies between
 * ranges that the caller has already tested.
 */
#include "runtime/io/ByteRange.h"

#include <cstring>

#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/PendingException.h"

namespace ObjectRuntime {

bool isByteRangeReported(ByteArray* b, int32_t off, int32_t len) {
    if (isNullReported(b)) return true;
    // 64-bit sums: off + len may pass the 32-bit range.
    if (off >= 0 && len >= 0 && int64_t{off} + len <= b->m_length) return false;
    logMessage("byte range %d+%d outside array of %d", off, len, b->m_length);
    printStackTrace();
    return true;
}

void copyBytes(ByteArray* src, int32_t srcPos, ByteArray* dst, int32_t dstPos, int32_t n) {
    // A negative n must stop here, since the cast to size_t would make it huge.
    if (n <= 0) return;
    memmove(dst->data() + dstPos, src->data() + srcPos, static_cast<size_t>(n));
}

}  // namespace ObjectRuntime
