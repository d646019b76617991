/*
 * Takes in bytes and drops them: the range write is empty, so the whole-array write does nothing
 * but check for null and walk the length.
 */
#include "runtime/io/java_io_ConsoleOutputStream.h"

#include <algorithm>

#include "runtime/Array.h"
#include "runtime/PendingException.h"

void java_io_ConsoleOutputStream::close() {}

void java_io_ConsoleOutputStream::flush() {}

void java_io_ConsoleOutputStream::write(int32_t) {}

void java_io_ConsoleOutputStream::write(ByteArray*, int32_t, int32_t) {}

void java_io_ConsoleOutputStream::write(ByteArray* b) {
    if (ObjectRuntime::isNullReported(b)) return;
    for (int32_t off = 0, left = b->m_length; left > 0;) {
        // 1300 bytes go as 512, 512 and 276; an empty array makes no call.
        const int32_t piece = std::min(kPieceSize, left);
        write(b, off, piece);
        off += piece;
        left -= piece;
    }
}
