/*
 * Passes stream writes to a C FILE that the object owns and turns its failures into
 * java_io_IOException. After close, file is null: writing a byte raises, while flush and a second
 * close do nothing.
 */
#include "platform/storage/FileOutputStream.h"

#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/io/java_io_IOException.h"

static_assert(ObjectRuntime::hasCheckedBase<FileOutputStream>());

void FileOutputStream::finalize() {
    close();
    java_io_OutputStream::finalize();
}

void FileOutputStream::close() {
    if (file == nullptr) return;
    const bool failed = fclose(file) != 0;
    // fclose gives up the FILE even when it fails, so the pointer is cleared before raising;
    // otherwise finalize would close it again.
    file = nullptr;
    if (failed) ObjectRuntime::throwNew<java_io_IOException>();
}

void FileOutputStream::flush() {
    if (file != nullptr && fflush(file) != 0) ObjectRuntime::throwNew<java_io_IOException>();
}

void FileOutputStream::write(int32_t b) {
    if (file == nullptr || fputc(b & 0xFF, file) == EOF) {
        ObjectRuntime::throwNew<java_io_IOException>();
    }
}

void FileOutputStream::write(ByteArray* b, int32_t off, int32_t len) {
    if (ObjectRuntime::isNullReported(b)) return;
    // An empty write returns before the file test, so it raises nothing even on a closed stream.
    if (ObjectRuntime::isRangeReported(off, len, b->m_length) || len == 0) return;
    const auto* data = reinterpret_cast<const uint8_t*>(b->data()) + off;
    if (file == nullptr ||
        fwrite(data, 1, static_cast<size_t>(len), file) != static_cast<size_t>(len)) {
        ObjectRuntime::throwNew<java_io_IOException>();
    }
}
