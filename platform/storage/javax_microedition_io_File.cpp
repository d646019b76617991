/*
 * Maps a managed File, which is little more than a lowered path, onto C run-time files. The
 * streams opened here take over the FILE, while the size and existence tests open the file briefly
 * and close it again. The static forms build a File from the name first, so they look up the same
 * lowered path as the instance methods. readAll is independent of paths and drains a given stream
 * through a small managed buffer.
 */
#include "platform/storage/javax_microedition_io_File.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/storage/FileInputStream.h"
#include "platform/storage/FileOutputStream.h"
#include "platform/storage/ManagedText.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/io/java_io_InputStream.h"
#include "wince/DeviceFiles.h"

namespace {

constexpr int32_t kReadAllChunk = 512;

char16_t lowerAscii(char16_t c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c;
}

}  // namespace

static_assert(ObjectRuntime::hasCheckedBase<javax_microedition_io_File>());

ReferenceFieldTable javax_microedition_io_File::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(javax_microedition_io_File, path),
    };
    return {offsets, std::size(offsets)};
}

// path stays null for a null name or when no String can be made; the openers, exists and fileSize
// then act as for a file that cannot be opened.
javax_microedition_io_File::javax_microedition_io_File(String* name) : path(nullptr) {
    if (ObjectRuntime::isNullReported(name)) return;
    std::u16string lowered = g_StringText(name);
    for (char16_t& c : lowered) c = lowerAscii(c);
    path = g_NewString(lowered);
}

std::string javax_microedition_io_File::devicePathOf(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size());
    // One byte per character: 'A' is lowered to 0x61, and U+0161 also ends as 0x61 because only
    // its low byte is kept.
    for (char16_t c : text) bytes.push_back(static_cast<char>(lowerAscii(c) & 0xFF));
    return bytes;
}

std::string javax_microedition_io_File::devicePath() {
    return g_StringBytes(path);
}

template <class Stream>
Stream* javax_microedition_io_File::openStream(const char* mode) {
    if (path == nullptr) return nullptr;
    FILE* file = wince::DeviceFiles::fopen(devicePath().c_str(), mode);
    if (file == nullptr) return nullptr;
    Stream* stream = ObjectRuntime::make<Stream>(file);
    // Only a stream that was made takes the file over; without one the handle would leak.
    if (stream == nullptr) fclose(file);
    return stream;
}

FileInputStream* javax_microedition_io_File::openInputStream() {
    return openStream<FileInputStream>("rb");
}

FileOutputStream* javax_microedition_io_File::openOutputStream() {
    return openStream<FileOutputStream>("wb+");
}

bool javax_microedition_io_File::exists() {
    // An empty file gives 0 and so exists; one that cannot be opened gives -1.
    return path != nullptr && sizeOf(devicePath()) >= 0;
}

int32_t javax_microedition_io_File::fileSize() {
    return path == nullptr ? 0 : std::max(sizeOf(devicePath()), 0);
}

int32_t javax_microedition_io_File::sizeOf(const std::string& devicePath) {
    FILE* file = wince::DeviceFiles::fopen(devicePath.c_str(), "rb");
    if (file == nullptr) return -1;
    const int32_t length = FileInputStream::measure(file);
    fclose(file);
    return length;
}

FileInputStream* javax_microedition_io_File::open(String* name) {
    javax_microedition_io_File* file = ObjectRuntime::make<javax_microedition_io_File>(name);
    return file ? file->openInputStream() : nullptr;
}

bool javax_microedition_io_File::exists(String* name) {
    javax_microedition_io_File* file = ObjectRuntime::make<javax_microedition_io_File>(name);
    return file != nullptr && file->exists();
}

ByteArray* javax_microedition_io_File::readAll(java_io_InputStream* in) {
    if (in == nullptr) return nullptr;
    ByteArray* buffer = ObjectRuntime::newByteArray(kReadAllChunk);
    if (buffer == nullptr) return nullptr;
    // Gathered in native memory because the total is not known in advance: 1200 bytes arrive as
    // 512, 512 and 176 if each read fills what it can.
    std::vector<uint8_t> bytes;
    // Asked before each read, since a resource entry's read(b, off, len) raises an exception at
    // its end.
    while (in->available() > 0) {
        const int32_t n = in->read(buffer);
        // The bytes gathered before a failure still go into the result.
        if (ObjectRuntime::pendingException() != nullptr || n <= 0) break;
        const auto* data = reinterpret_cast<const uint8_t*>(buffer->data());
        bytes.insert(bytes.end(), data, data + n);
    }
    ByteArray* all = ObjectRuntime::newByteArray(static_cast<int32_t>(bytes.size()));
    if (all != nullptr && !bytes.empty()) {
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(all->data()));
    }
    return all;
}
