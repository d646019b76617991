// How failures travel, layer by layer:
// - Inside the game and the class library a failure is a pending exception
//   of the current thread: throwing stores it and returns; callers check
//   after each call that may throw and look for a handler in their catch
//   table. Each thread's top level logs and clears what nobody caught.
// - Misuse that the device only logged (a null reference, an index or
//   argument out of range, a bad lcdui argument) is reported: report() logs
//   the line and the call trace, and the caller skips the operation.
// - Parsers of bytes (archive index, literal pool, PNG, record stores) throw
//   nothing: they return a result with a problem text, which the caller logs
//   once before applying its fallback.
// - Game code tells data from program faults. Data that is absent or
//   damaged (a missing package entry, a short table, an index a file gave)
//   is skipped: the place logs it once and goes on with its fallback
//   (Array::elementOr gives null for an element that is not there). A
//   program fault (a null the code itself made, an index the code computed)
//   is reported as above.
// - The Windows CE stand-in answers as Win32 does: a BOOL (or a null handle)
//   and the reason in the thread's last error.
#pragma once

#include <cstdint>
#include <source_location>
#include <utility>

#include "runtime/ObjectRuntime.h"

class Object;
class java_lang_Throwable;

namespace ObjectRuntime {

// One row of a catch table; a row with class id 0 ends the table.
struct CatchRow {
    int32_t classId;
    int32_t firstSite;
    int32_t endSite;  // exclusive
};

// Fills the throwable's stack trace and makes it the calling thread's pending
// exception. A null throwable (its allocation failed) makes the preallocated
// java_lang_OutOfMemoryError pending instead, so the failure is never lost.
void throwException(java_lang_Throwable* throwable);
// Makes, constructs and throws an exception of class T.
template <class T, class... Args>
void throwNew(Args&&... args) {
    throwException(make<T>(std::forward<Args>(args)...));
}
// 1 (and the site recorded) when an exception is pending, else 0.
int checkPendingException(int32_t site);
java_lang_Throwable* pendingException();
// Index of the first row whose site range holds the recorded site and whose
// class the pending exception is an instance of (then cleared), else -1.
int findCatchHandler(const CatchRow* table);
void clearPendingException();

// Logs the call trace of the running application.
void printStackTrace();
// Logs the formatted line and the call trace; the caller then skips the
// operation.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs "NullPointer" and the call trace; the caller then skips the access.
// Only the first report from a place is logged whole; later ones are
// counted (RepeatedReports).
void reportNull(const std::source_location& place = std::source_location::current());
// True (after reporting) when object is null or has been freed by the collector.
bool isNullReported(const Object* object,
                    const std::source_location& place = std::source_location::current());

}  // namespace ObjectRuntime
