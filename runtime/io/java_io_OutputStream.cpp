/*
 * Whole-array write built on the subclass's range write; a null array writes nothing.
 */
#include "runtime/io/java_io_OutputStream.h"

#include "runtime/Array.h"
#include "runtime/PendingException.h"

void java_io_OutputStream::write(ByteArray* b) {
    if (ObjectRuntime::isNullReported(b)) return;
    write(b, 0, b->m_length);
}
