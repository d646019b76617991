/*
 * Takes the pending throwable off the calling thread and writes its class, message and trace to
 * the log, using temporary C copies of the strings that are freed here.
 */
#include "runtime/TopLevel.h"

#include <cstdlib>

#include "runtime/Class.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_Throwable.h"

namespace ObjectRuntime {

int32_t clearAtTopLevel(const char* where) {
    java_lang_Throwable* pending = pendingException();
    if (pending == nullptr) return -1;
    // Cleared before the strings are converted and logged, so that this work runs with nothing
    // pending; the local pointer still reaches the throwable.
    clearPendingException();
    const int32_t classId = pending->m_classId;
    const Class* record = classById(classId);
    char* message = pending->message != nullptr ? pending->message->toCString() : nullptr;
    logMessage("%s: uncaught %s: %s", where != nullptr ? where : "",
               record != nullptr && record->m_name != nullptr ? record->m_name : "?",
               message != nullptr ? message : "");
    free(message);
    // The trace recorded when it was thrown; the preallocated error records
    // none, so the current one stands in.
    char* trace = pending->stackTrace != nullptr ? pending->stackTrace->toCString() : nullptr;
    // A recorded trace for which toCString found no room also ends in the else branch.
    if (trace != nullptr) {
        logMessage("%s", trace);
    } else {
        printStackTrace();
    }
    free(trace);
    return classId;
}

}  // namespace ObjectRuntime
