// The root of the exception classes. The whole family shares its virtual
// operations: toString gives the message.
#pragma once

#include "runtime/Object.h"

class String;

class java_lang_Throwable : public Object {
    MANAGED_CLASS(Object, ClassId::java_lang_Throwable)
    static ReferenceFieldTable referenceFields();

    // The message is string literal 9.
    java_lang_Throwable();
    explicit java_lang_Throwable(String* message);

    String* toString() override;
    // Prints the stack trace on System.err, which discards what it is given.
    void printStackTrace();

    String* message;
    String* stackTrace;  // filled when thrown
};

// Declares a class of the family: its id, its base, and the base's
// constructors.
#define MANAGED_EXCEPTION_CLASS(Base, Id) \
    MANAGED_CLASS(Base, Id)               \
    using Base::Base;
