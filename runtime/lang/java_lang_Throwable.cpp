/*
 * Gives throwables a message and nothing more: one constructor stores the text it is handed, the
 * default one fetches a string literal, and toString returns whichever was stored. The stack trace
 * starts null, and printing it has no effect.
 */
#include "runtime/lang/java_lang_Throwable.h"

#include "runtime/ObjectRuntime.h"

namespace {
constexpr int32_t kDefaultMessageLiteral = 9;
}  // namespace

static_assert(ObjectRuntime::hasCheckedBase<java_lang_Throwable>());

// The offsets are static because the returned table points at them after the call.
ReferenceFieldTable java_lang_Throwable::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(java_lang_Throwable, message),
        MANAGED_FIELD_OFFSET(java_lang_Throwable, stackTrace),
    };
    return {offsets, std::size(offsets)};
}

java_lang_Throwable::java_lang_Throwable()
    : message(ObjectRuntime::stringLiteral(kDefaultMessageLiteral)), stackTrace(nullptr) {}

java_lang_Throwable::java_lang_Throwable(String* message) : message(message), stackTrace(nullptr) {}

String* java_lang_Throwable::toString() {
    return message;
}

void java_lang_Throwable::printStackTrace() {
    // System.err writes nowhere on this device, so there is nothing to do.
}
