// The stream of one entry of the resource archive. The archive's index is
// read once, on the first lookup, into the statics block; every stream opens
// the archive anew and reads only inside its entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/StaticClass.h"
#include "runtime/io/java_io_InputStream.h"

class FileInputStream;
class String;

// The resource-archive index: File, String[], int[], int[].
struct javax_microedition_io_ResourceInputStream_Statics {
    Object* archiveFile;
    Object* entryNames;
    Object* entryOffsets;
    Object* entrySizes;
};

class javax_microedition_io_ResourceInputStream : public java_io_InputStream {
    MANAGED_CLASS(java_io_InputStream, ClassId::javax_microedition_io_ResourceInputStream)
    static ReferenceFieldTable referenceFields();

    javax_microedition_io_ResourceInputStream(FileInputStream* in, int32_t size)
        : in(in), size(size), position(0) {}

    // The entry with that name, or null.
    static javax_microedition_io_ResourceInputStream* open(String* name);
    // Fills the four index statics. A damaged index keeps the entries read
    // before the damage; an archive that cannot be opened gives an empty one.
    static void loadIndex();
    static constexpr uint32_t kStaticReferences[] = {
        offsetof(javax_microedition_io_ResourceInputStream_Statics, archiveFile),
        offsetof(javax_microedition_io_ResourceInputStream_Statics, entryNames),
        offsetof(javax_microedition_io_ResourceInputStream_Statics, entryOffsets),
        offsetof(javax_microedition_io_ResourceInputStream_Statics, entrySizes),
    };
    static constexpr StaticGroupInfo kStaticGroup =
        staticGroupInfo<javax_microedition_io_ResourceInputStream_Statics>(
            StaticGroup::javax_microedition_io_ResourceInputStream, kStaticReferences);

    using java_io_InputStream::read;
    // Past the entry's end read() gives -1 and read(b, off, len) raises
    // java_io_EOFException.
    int32_t read(ByteArray* b, int32_t off, int32_t len) override;
    int32_t read() override;
    int64_t skip(int64_t n) override;
    int32_t available() override;
    void close() override;
    void mark(int32_t readLimit) override;
    void reset() override;
    bool markSupported() override;

    FileInputStream* in;
    int32_t size;
    int32_t position;
};

inline javax_microedition_io_ResourceInputStream_Statics&
javax_microedition_io_ResourceInputStreamStatics() {
    return staticFields<javax_microedition_io_ResourceInputStream_Statics>(
        StaticGroup::javax_microedition_io_ResourceInputStream);
}
