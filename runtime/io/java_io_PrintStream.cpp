/*
 * Forwards bytes and strings to m_out and swallows the I/O errors that come back. Each operation
 * checks m_out, makes its call on the wrapped stream and runs dropIOException straight afterwards,
 * since the catch table covers call site 0 alone. println is print followed by one more write.
 */
#include "runtime/io/java_io_PrintStream.h"

#include "runtime/Array.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"

namespace {

// Every method has the one call at site 0; an IOException from it is caught.
constexpr ObjectRuntime::CatchRow kCatchIOException[] = {{ClassId::java_io_IOException, 0, 1},
                                                         {0, 0, 0}};

// The handler search runs only with an exception pending; the table's one row matches
// java_io_IOException, and the zero row ends it.
void dropIOException() {
    if (ObjectRuntime::checkPendingException(0)) ObjectRuntime::findCatchHandler(kCatchIOException);
}

}  // namespace

ReferenceFieldTable java_io_PrintStream::referenceFields() {
    static constexpr uint32_t offsets[] = {MANAGED_FIELD_OFFSET(java_io_PrintStream, m_out)};
    return {offsets, std::size(offsets)};
}

void java_io_PrintStream::close() {
    if (ObjectRuntime::isNullReported(m_out)) return;
    m_out->close();
    dropIOException();
}

void java_io_PrintStream::flush() {
    if (ObjectRuntime::isNullReported(m_out)) return;
    m_out->flush();
    dropIOException();
}

void java_io_PrintStream::write(int32_t b) {
    if (ObjectRuntime::isNullReported(m_out)) return;
    m_out->write(b);
    dropIOException();
}

void java_io_PrintStream::write(ByteArray* b, int32_t off, int32_t len) {
    if (ObjectRuntime::isNullReported(m_out)) return;
    m_out->write(b, off, len);
    dropIOException();
}

void java_io_PrintStream::print(String* s) {
    if (ObjectRuntime::isNullReported(m_out) || ObjectRuntime::isNullReported(s)) return;
    ByteArray* bytes = s->getBytes();
    if (ObjectRuntime::isNullReported(bytes)) return;
    m_out->write(bytes);
    dropIOException();
}

void java_io_PrintStream::println(String* s) {
    print(s);
    // An exception left by print stops the newline; an I/O error that print has dropped does not.
    if (ObjectRuntime::checkPendingException(0)) return;
    if (ObjectRuntime::isNullReported(m_out)) return;
    m_out->write(10);
    dropIOException();
}
