/*
 * Keeps one pending exception per thread and turns the application's call trace into text for logs
 * and throwables. Throwing only stores the object; control returns normally, so calling code has
 * to test for it. checkPendingException records the site where the test succeeded, and
 * findCatchHandler matches that site against a table of catch rows, so the check must come first.
 * The reporting functions log a message and the trace without setting an exception.
 */
#include "runtime/PendingException.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Log.h"
#include "runtime/Object.h"
#include "runtime/RepeatedReports.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_Throwable.h"

namespace {

constexpr int kStackTraceTextSize = 512;

// "stacktrace:\n" and one line per call-trace entry, newest first, cut to
// the buffer.
void formatStackTrace(Application& app, char (&buffer)[kStackTraceTextSize]) {
    const char* entries[Application::kStackTraceCapacity];
    const int32_t count = app.stackTraceEntries(entries);
    int used = snprintf(buffer, sizeof buffer, "stacktrace:\n");
    // snprintf returns the full length even when it cuts the text, so used can pass the buffer
    // size, and the test must precede the subtraction. With used at 500, a 20-character entry and
    // its newline give 521: 11 characters are stored and the loop ends.
    for (int32_t i = count - 1; i >= 0 && used < kStackTraceTextSize; --i) {
        used += snprintf(buffer + used, sizeof buffer - used, "%s\n", entries[i]);
    }
}

// Where the calling thread's pending exception lives: its thread slot, or
// the application's record for threads outside the thread table.
struct PendingState {
    Object** exception;
    int32_t* site;
};

// Both pointers are null when there is neither a slot nor an application, so callers test
// exception before using either.
PendingState pendingState() {
    if (ThreadSlot* slot = ApplicationImpl::currentSlot()) {
        return {&slot->m_pendingException, &slot->m_exceptionSite};
    }
    if (Application* app = Application::instance()) {
        return {&app->m_pendingException, &app->m_exceptionSite};
    }
    return {nullptr, nullptr};
}

}  // namespace

void Application::printStackTrace() {
    char buffer[kStackTraceTextSize];
    formatStackTrace(*this, buffer);
    logMessage("%s", buffer);
}

String* Application::buildStackTraceString() {
    char buffer[kStackTraceTextSize];
    formatStackTrace(*this, buffer);
    return String::fromCString(buffer);
}

namespace ObjectRuntime {

void throwException(java_lang_Throwable* throwable) {
    PendingState state = pendingState();
    if (state.exception == nullptr) return;
    ApplicationImpl* impl = ApplicationImpl::instance();
    java_lang_Throwable* preallocated = impl ? impl->preallocatedOutOfMemoryError() : nullptr;
    if (throwable == nullptr) {
        // Still null without an ApplicationImpl; the store below then leaves nothing pending.
        throwable = preallocated;
    } else if (throwable != preallocated) {
        // The preallocated one is outside the heaps and keeps no references.
        if (Application* app = Application::instance()) {
            throwable->stackTrace = app->buildStackTraceString();
        }
    }
    *state.exception = throwable;
}

int checkPendingException(int32_t site) {
    PendingState state = pendingState();
    if (state.exception == nullptr || *state.exception == nullptr) return 0;
    *state.site = site;
    return 1;
}

java_lang_Throwable* pendingException() {
    PendingState state = pendingState();
    return state.exception ? static_cast<java_lang_Throwable*>(*state.exception) : nullptr;
}

// Rows are tried in order up to a classId of 0, and the first match wins. Sites are half-open: a
// row from 3 to 5 covers 3 and 4. A match clears the exception, so a handler that needs the object
// must fetch it beforehand; -1 leaves it pending.
int findCatchHandler(const CatchRow* table) {
    PendingState state = pendingState();
    if (state.exception == nullptr || *state.exception == nullptr) return -1;
    const int32_t site = *state.site;
    for (int i = 0; table[i].classId != 0; ++i) {
        const CatchRow& row = table[i];
        if (site < row.firstSite || site >= row.endSite) continue;
        if (!instanceOf(*state.exception, row.classId)) continue;
        *state.exception = nullptr;
        return i;
    }
    return -1;
}

void clearPendingException() {
    PendingState state = pendingState();
    if (state.exception != nullptr) *state.exception = nullptr;
}

void printStackTrace() {
    if (Application* app = Application::instance()) app->printStackTrace();
}

void report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logMessageV(format, args);
    va_end(args);
    printStackTrace();
}

void reportNull(const std::source_location& place) {
    if (RepeatedReports::first(place, "NullPointer")) report("NullPointer");
}

bool isNullReported(const Object* object, const std::source_location& place) {
    // A freed object's class id counts as null too.
    if (object != nullptr && object->m_classId != Object::kFreedClassId) return false;
    reportNull(place);
    return true;
}

}  // namespace ObjectRuntime
