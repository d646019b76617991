// A file by its device path, and the natives that open it. The path is kept
// with its ASCII letters lowered, as the device's file system sees it.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

class ByteArray;
class FileInputStream;
class FileOutputStream;
class String;
class java_io_InputStream;

class javax_microedition_io_File : public Object {
    MANAGED_CLASS(Object, ClassId::javax_microedition_io_File)
    static ReferenceFieldTable referenceFields();

    explicit javax_microedition_io_File(String* path);

    // Null when the file cannot be opened.
    FileInputStream* openInputStream();
    // Creates or truncates; null when the file cannot be opened.
    FileOutputStream* openOutputStream();
    bool exists();
    // The length of the file; 0 for a file that cannot be opened.
    int32_t fileSize();

    static FileInputStream* open(String* name);
    static bool exists(String* name);
    // The stream's remaining bytes; null for a null stream.
    static ByteArray* readAll(java_io_InputStream* in);

    // The length of the file at a device path; -1 when it cannot be opened.
    static int32_t sizeOf(const std::string& devicePath);

    // The path as the C run time gets it: the low byte of each character.
    std::string devicePath();
    // The lowered device path of any text, as a File would keep it.
    static std::string devicePathOf(const std::u16string& path);

    String* path;

private:
    template <class Stream>
    Stream* openStream(const char* mode);
};
