/*
 * Looks up resources by name in the archive and serves each as a stream confined to its entry. The
 * first open call runs loadIndex, which fills the statics with parallel arrays of names, offsets
 * and sizes. open then scans the names, opens the archive again, skips to the entry's offset and
 * wraps that file stream with the entry's size. From there read, skip and available reckon with
 * position and size while the bytes come from the inner stream, so both have to advance in step.
 */
#include "platform/storage/javax_microedition_io_ResourceInputStream.h"

#include <algorithm>
#include <cstdio>

#include "platform/storage/ArchiveIndex.h"
#include "platform/storage/BigEndianReader.h"
#include "platform/storage/FileInputStream.h"
#include "platform/storage/ManagedText.h"
#include "platform/storage/StorageFolders.h"
#include "platform/storage/javax_microedition_io_File.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/StartupFault.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/io/java_io_EOFException.h"
#include "wince/DeviceFiles.h"

namespace {

using Statics = javax_microedition_io_ResourceInputStream_Statics;

// The statics are typed as plain Object; this helper and the two after it give back the array
// types that loadIndex stores.
ObjectArray* entryNames(const Statics& statics) {
    return static_cast<ObjectArray*>(statics.entryNames);
}

IntArray* entryOffsets(const Statics& statics) {
    return static_cast<IntArray*>(statics.entryOffsets);
}

IntArray* entrySizes(const Statics& statics) {
    return static_cast<IntArray*>(statics.entrySizes);
}

ArchiveIndex readIndex(javax_microedition_io_File* archive) {
    FILE* file = wince::DeviceFiles::fopen(archive->devicePath().c_str(), "rb");
    // A failed open becomes an index without entries and with a problem text, so loadIndex handles
    // it like an archive that holds nothing usable.
    if (file == nullptr) {
        ArchiveIndex none;
        none.m_problem = "cannot be opened";
        return none;
    }
    const int32_t length = FileInputStream::measure(file);
    BigEndianReader reader(file);
    ArchiveIndex index = ArchiveIndex::read(reader, length);
    fclose(file);
    return index;
}

}  // namespace

static_assert(ObjectRuntime::hasCheckedBase<javax_microedition_io_ResourceInputStream>());

ReferenceFieldTable javax_microedition_io_ResourceInputStream::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(javax_microedition_io_ResourceInputStream, in),
    };
    return {offsets, std::size(offsets)};
}

void javax_microedition_io_ResourceInputStream::loadIndex() {
    Statics& statics = javax_microedition_io_ResourceInputStreamStatics();
    auto* archive = ObjectRuntime::make<javax_microedition_io_File>(g_GetArchivePath());
    if (archive == nullptr) return;
    // Set before the index is read, and it is what open tests, so a missing or damaged archive is
    // not parsed again on later lookups. If the File cannot be made, the static stays null and the
    // next lookup tries again.
    statics.archiveFile = archive;
    const ArchiveIndex index = readIndex(archive);
    // One usable entry is enough to go on; any damage is then only logged.
    const bool usable = std::any_of(index.m_entries.begin(), index.m_entries.end(),
                                    [](const ArchiveIndex::Entry& e) { return e.usable; });
    if (!usable) {
        // Nothing can be read from it: the game cannot start.
        StartupFault::report(wince::DeviceFiles::hostPath(archive->devicePath().c_str()),
                             index.m_problem.empty() ? "holds no entries" : index.m_problem);
    } else if (!index.m_problem.empty()) {
        logMessage("resource archive %s: %s", archive->devicePath().c_str(),
                   index.m_problem.c_str());
    }
    // Stored at once: the statics are roots while the names are made.
    statics.entryNames = ObjectRuntime::newObjectArray(nullptr, index.m_count);
    statics.entryOffsets = ObjectRuntime::newIntArray(index.m_count);
    statics.entrySizes = ObjectRuntime::newIntArray(index.m_count);
    if (!entryNames(statics) || !entryOffsets(statics) || !entrySizes(statics)) return;
    // The arrays are sized by m_count but filled from m_entries, which can be shorter after
    // damage. Slots without an entry are left as created.
    for (size_t i = 0; i < index.m_entries.size(); ++i) {
        const ArchiveIndex::Entry& entry = index.m_entries[i];
        // An entry outside the file keeps a null name and never matches.
        if (!entry.usable) continue;
        String* name = g_NewString(entry.name);
        entryNames(statics)->data()[i] = name;
        entryOffsets(statics)->data()[i] = entry.offset;
        entrySizes(statics)->data()[i] = entry.size;
    }
}

javax_microedition_io_ResourceInputStream* javax_microedition_io_ResourceInputStream::open(
    String* name) {
    if (ObjectRuntime::isNullReported(name)) return nullptr;
    Statics& statics = javax_microedition_io_ResourceInputStreamStatics();
    if (statics.archiveFile == nullptr) loadIndex();
    ObjectArray* names = entryNames(statics);
    // An array is missing when the heap ran out in loadIndex; every lookup then finds nothing.
    if (names == nullptr || entryOffsets(statics) == nullptr || entrySizes(statics) == nullptr) {
        return nullptr;
    }
    int32_t found = -1;
    // The scan stops at the first match, so of two entries with equal names the earlier one is
    // served.
    for (int32_t i = 0; i < names->m_length && found < 0; ++i) {
        auto* stored = static_cast<String*>(names->data()[i]);
        if (stored != nullptr &&
            ArchiveIndex::matches(stored->chars(), static_cast<size_t>(stored->length()),
                                  name->chars(), static_cast<size_t>(name->length()))) {
            found = i;
        }
    }
    if (found < 0) return nullptr;
    auto* archive = static_cast<javax_microedition_io_File*>(statics.archiveFile);
    FileInputStream* in = archive->openInputStream();
    if (in == nullptr) return nullptr;
    // Moves the inner stream from the start of the archive to the entry, which is where this
    // stream's position 0 lies.
    in->skip(entryOffsets(statics)->data()[found]);
    if (ObjectRuntime::pendingException() != nullptr) return nullptr;
    auto* stream = ObjectRuntime::make<javax_microedition_io_ResourceInputStream>(
        in, entrySizes(statics)->data()[found]);
    // With no stream to own it, the newly opened archive file would stay open.
    if (stream == nullptr) in->close();
    return stream;
}

int32_t javax_microedition_io_ResourceInputStream::read(ByteArray* b, int32_t off, int32_t len) {
    if (ObjectRuntime::isNullReported(b)) return 0;
    if (ObjectRuntime::isRangeReported(off, len, b->m_length)) return 0;
    // Tested before the zero length, so at the entry's end even a request for 0 bytes raises the
    // exception. An empty entry does so on its first read.
    if (position >= size) {
        ObjectRuntime::throwNew<java_io_EOFException>();
        return 0;
    }
    if (len == 0) return 0;
    // Cut to what is left: with size 100 and position 90, a request for 32 bytes asks for 10, so
    // bytes of a following entry are not returned.
    const int32_t n = in->read(b, off, std::min(len, size - position));
    // An archive shorter than its index says ends the entry there.
    if (n <= 0) {
        ObjectRuntime::throwNew<java_io_EOFException>();
        return 0;
    }
    position += n;
    return n;
}

int32_t javax_microedition_io_ResourceInputStream::read() {
    if (position >= size) return -1;
    position += 1;
    return in->read();
}

int64_t javax_microedition_io_ResourceInputStream::skip(int64_t n) {
    // Nothing moves backwards: a negative count would let reads start
    // before the entry.
    if (n <= 0) return 0;
    // With size 100 and position 90, skipping 50 is cut to 10 and ends exactly at the entry's end.
    if (static_cast<int64_t>(position) + n >= size) n = size - position;
    const int64_t r = in->skip(n);
    // Moves by the count the inner stream reports, not by the count asked for, so the two
    // positions stay aligned.
    position += static_cast<int32_t>(r);
    return r;
}

int32_t javax_microedition_io_ResourceInputStream::available() {
    // Computed from the index's size, so it can be above 0 although the archive has ended early;
    // read then raises the exception.
    return size - position;
}

void javax_microedition_io_ResourceInputStream::close() {
    // Each stream has the archive open for itself, so closing one leaves the others readable.
    in->close();
}

void javax_microedition_io_ResourceInputStream::mark(int32_t readLimit) {
    in->mark(readLimit);
}

void javax_microedition_io_ResourceInputStream::reset() {
    in->reset();
}

bool javax_microedition_io_ResourceInputStream::markSupported() {
    return in->markSupported();
}
