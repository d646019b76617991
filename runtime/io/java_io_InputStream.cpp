/*
 * Whole-array read built on the subclass's range read; a null array reads 0 bytes.
 */
#include "runtime/io/java_io_InputStream.h"

#include "runtime/Array.h"
#include "runtime/PendingException.h"

int32_t java_io_InputStream::read(ByteArray* b) {
    if (ObjectRuntime::isNullReported(b)) return 0;
    const int32_t n = read(b, 0, b->m_length);
    if (ObjectRuntime::checkPendingException(0)) return 0;
    return n;
}
