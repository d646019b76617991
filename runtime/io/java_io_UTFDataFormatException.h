/*
 * Declares the I/O exception that readUTF raises for a malformed string body.
 */
#pragma once

#include "runtime/io/java_io_IOException.h"

class java_io_UTFDataFormatException : public java_io_IOException {
    MANAGED_EXCEPTION_CLASS(java_io_IOException, ClassId::java_io_UTFDataFormatException)
};
