/*
 * Serves stream reads from a C FILE that the object owns. The length is measured once at
 * construction and available() counts against it. Closing sets file to null, and the other
 * operations test for that, so a closed stream reads as ended instead of touching a dead handle.
 */
#include "platform/storage/FileInputStream.h"

#include <climits>

#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"

static_assert(ObjectRuntime::hasCheckedBase<FileInputStream>());

FileInputStream::FileInputStream(FILE* f) : file(f), markPosition(0), length(measure(f)) {}

int32_t FileInputStream::measure(FILE* f) {
    if (f == nullptr || fseeko(f, 0, SEEK_END) != 0) return 0;
    const off_t end = ftello(f);
    fseeko(f, 0, SEEK_SET);
    if (end < 0) return 0;
    // Capped to fit the field: a file of 3000000000 bytes counts as 2147483647.
    return end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
}

void FileInputStream::finalize() {
    // Releases a file the program left open; after an explicit close this does nothing.
    close();
    java_io_InputStream::finalize();
}

int32_t FileInputStream::read(ByteArray* b, int32_t off, int32_t len) {
    if (ObjectRuntime::isNullReported(b)) return 0;
    if (ObjectRuntime::isRangeReported(off, len, b->m_length)) return 0;
    if (len == 0) return 0;
    if (file == nullptr) return -1;
    const size_t n =
        fread(reinterpret_cast<uint8_t*>(b->data()) + off, 1, static_cast<size_t>(len), file);
    // A short count near the end is returned as it is; -1 comes only when no byte was read.
    return n == 0 ? -1 : static_cast<int32_t>(n);
}

int32_t FileInputStream::read() {
    if (file == nullptr) return -1;
    const int c = fgetc(file);
    // fgetc gives 0 to 255, so a 0xFF byte is 255 and distinct from -1.
    return c == EOF ? -1 : c;
}

int64_t FileInputStream::skip(int64_t n) {
    if (n <= 0 || file == nullptr) return 0;
    fseeko(file, static_cast<off_t>(n), SEEK_CUR);
    return n;
}

int32_t FileInputStream::available() {
    if (file == nullptr) return 0;
    const off_t at = ftello(file);
    // A skip can move the position past the end, which counts as nothing available.
    if (at < 0 || at >= length) return 0;
    return static_cast<int32_t>(length - at);
}

void FileInputStream::close() {
    if (file == nullptr) return;
    fclose(file);
    file = nullptr;
}

// The read limit is ignored: a mark is a file position and needs no buffer.
void FileInputStream::mark(int32_t) {
    if (file == nullptr) return;
    const off_t at = ftello(file);
    markPosition = (at < 0 || at > INT32_MAX) ? 0 : static_cast<int32_t>(at);
}

void FileInputStream::reset() {
    // Without a mark this returns to the start, as markPosition begins at 0.
    if (file != nullptr) fseeko(file, markPosition, SEEK_SET);
}

bool FileInputStream::markSupported() {
    return true;
}
