/*
 * Checks a stream call's array and range and reports a failure through the runtime, so the native
 * only has to return.
 */
#include "platform/storage/StreamBounds.h"

#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_IndexOutOfBoundsException.h"

bool g_CheckStreamBounds(ByteArray* b, int32_t off, int32_t len) {
    if (ObjectRuntime::isNullReported(b)) return false;
    // Subtracting avoids the overflow that off + len could cause; len is known to be non-negative
    // by then.
    if (off < 0 || len < 0 || off > b->m_length - len) {
        ObjectRuntime::throwNew<java_lang_IndexOutOfBoundsException>();
        return false;
    }
    return true;
}
