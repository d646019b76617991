// Exceptions travel as the pending exception of the current thread: throwing
// stores it and returns; callers check after each call that may throw and
// look for a handler in their catch table.
#pragma once

#include <cstdint>

class Object;

namespace ObjectRuntime {

// One row of a catch table; a row with class id 0 ends the table.
struct CatchRow {
    int32_t classId;
    int32_t firstSite;
    int32_t endSite;  // exclusive
};

void throwException(Object* throwable);
// 1 (and the site recorded) when an exception is pending, else 0.
int checkPendingException(int32_t site);
Object* pendingException();
// Index of the first row whose site range holds the recorded site and whose
// class the pending exception is an instance of (then cleared), else -1.
int findCatchHandler(const CatchRow* table);
void clearPendingException();

// Logs the call trace of the running application.
void printStackTrace();
// Logs "NullPointer" and the call trace; the caller then skips the access.
void reportNull();
// True (after reporting) when object is null or has been freed by the collector.
bool isNullReported(const Object* object);

}  // namespace ObjectRuntime
