/*
 * Keeps a record store as one index file plus one file per record, named by extending the index
 * path. Opening derives that path, loads the ids into recordIds and lastRecordId, and rebuilds
 * them from the record files when the index does not hold together. Adding writes the record file,
 * then the index, and only then changes the state in memory. Record contents are not cached: reads
 * and sizes go to the files each time. Unknown ids and failed writes in the public calls become
 * pending exceptions.
 */
#include "platform/storage/javax_microedition_rms_RecordStore.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/ManagedText.h"
#include "platform/storage/RecordStoreIndex.h"
#include "platform/storage/StorageFolders.h"
#include "platform/storage/javax_microedition_io_File.h"
#include "platform/storage/javax_microedition_rms_InvalidRecordIDException.h"
#include "platform/storage/javax_microedition_rms_RecordStoreException.h"
#include "platform/storage/javax_microedition_rms_RecordStoreFullException.h"
#include "platform/storage/javax_microedition_rms_RecordStoreNotFoundException.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/util/java_util_Vector.h"
#include "wince/DeviceFiles.h"

namespace {

// String literals of the game's data.
constexpr int32_t kDefaultOwnerLiteral = 9;
constexpr int32_t kFullMessageLiteral = 91;
constexpr int32_t kSeparatorLiteral = 92;
constexpr int32_t kStorePrefixLiteral = 93;
constexpr int32_t kSuffixLiteral = 94;
constexpr int32_t kStoreMessageLiteral = 95;
constexpr int32_t kRecordSeparatorLiteral = 96;

// Paths are built from these literals, so the string pool has to be loaded before a store can be
// opened.
std::u16string literal(int32_t n) {
    return g_StringText(ObjectRuntime::stringLiteral(n));
}

// Decimal digits and the minus sign are ASCII, so widening each byte gives the right character.
std::u16string decimal(int32_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Like the two helpers after it, this only leaves an exception pending and returns; the caller
// still has to leave by itself.
void throwStoreException() {
    ObjectRuntime::throwNew<javax_microedition_rms_RecordStoreException>(
        ObjectRuntime::stringLiteral(kStoreMessageLiteral));
}

void throwFull() {
    ObjectRuntime::throwNew<javax_microedition_rms_RecordStoreFullException>(
        ObjectRuntime::stringLiteral(kFullMessageLiteral));
}

void throwInvalidId(int32_t id) {
    ObjectRuntime::throwNew<javax_microedition_rms_InvalidRecordIDException>(
        g_NewString(decimal(id)));
}

// A missing record file counts as empty.
int32_t fileSizeOf(const std::string& devicePath) {
    return std::max(javax_microedition_io_File::sizeOf(devicePath), 0);
}

}  // namespace

static_assert(ObjectRuntime::hasCheckedBase<javax_microedition_rms_RecordStore>());

ReferenceFieldTable javax_microedition_rms_RecordStore::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(javax_microedition_rms_RecordStore, path),
        MANAGED_FIELD_OFFSET(javax_microedition_rms_RecordStore, recordIds),
    };
    return {offsets, std::size(offsets)};
}

javax_microedition_rms_RecordStore::javax_microedition_rms_RecordStore(String* storePath,
                                                                       bool exists)
    : path(storePath), recordIds(nullptr), lastRecordId(0) {
    // Made before the early returns, so a new store starts with an empty list. It is null only if
    // the allocation failed, which the other methods check for.
    recordIds = ObjectRuntime::make<java_util_Vector>(10, 0);
    if (!exists || recordIds == nullptr) return;
    const auto bytes = AtomicFile::read(indexDevicePath().c_str());
    if (!bytes) return;
    RecordStoreIndex index = RecordStoreIndex::decode(bytes->data(), bytes->size());
    // Ids are handed out from 1 up and never taken back, so a whole index
    // holds exactly 1..last, in order.
    if (index.m_problem.empty()) {
        for (size_t i = 0; i < index.m_ids.size(); ++i) {
            // The ids 1, 2, 4 fail at i = 2, where 3 is expected, and the text names record 3.
            if (index.m_ids[i] != static_cast<int32_t>(i) + 1) {
                index.m_problem = "record " + std::to_string(i + 1) + " is not in the index";
                break;
            }
        }
        // Catches a last id above the ids held, such as 5 with the ids 1 to 3. One that is too
        // small was already raised and noted by decode.
        if (index.m_problem.empty() &&
            index.m_lastRecordId != static_cast<int32_t>(index.m_ids.size())) {
            index.m_problem = "last record id " + std::to_string(index.m_lastRecordId) + " for " +
                              std::to_string(index.m_ids.size()) + " records";
        }
    }
    if (!index.m_problem.empty()) {
        // The ids of a damaged index cannot be trusted: a record left out
        // would be orphaned and a wrong last id would number new records
        // below 1 or past the ones kept. The record files say what is there.
        index.m_ids = recordIdsOnFile();
        // recordIdsOnFile sorts its result, so the last element is the largest id and the next
        // record is numbered one above it.
        index.m_lastRecordId = index.m_ids.empty() ? 0 : index.m_ids.back();
        logMessage("record store %s: %s; rebuilt from %zu record files", indexDevicePath().c_str(),
                   index.m_problem.c_str(), index.m_ids.size());
    }
    // A rebuilt list is not written back here; the index file is replaced by the next addRecord,
    // setRecord or closeRecordStore.
    lastRecordId = index.m_lastRecordId;
    for (int32_t id : index.m_ids) {
        java_lang_Integer* boxed = ObjectRuntime::make<java_lang_Integer>(id);
        if (boxed == nullptr) return;
        recordIds->addElement(boxed);
    }
}

// Lists the store's folder and picks the names made of the index file's name, the record
// separator, a number and the suffix, which is the form recordDevicePath writes. The ids come back
// ascending and without repeats.
std::vector<int32_t> javax_microedition_rms_RecordStore::recordIdsOnFile() {
    const std::string index = indexDevicePath();
    // Split at the last backslash: the left part is the folder to list, the right part begins each
    // record file's name.
    const size_t slash = index.rfind('\\');
    const std::string folder = slash == std::string::npos ? std::string() : index.substr(0, slash);
    const std::string prefix =
        index.substr(slash == std::string::npos ? 0 : slash + 1) +
        javax_microedition_io_File::devicePathOf(literal(kRecordSeparatorLiteral));
    const std::string suffix = javax_microedition_io_File::devicePathOf(literal(kSuffixLiteral));
    std::vector<int32_t> found;
    for (const std::string& name : wince::DeviceFiles::folderNames(folder.c_str())) {
        std::string lowered = name;
        // devicePathOf lowers the prefix and suffix, so a listed name has to be lowered as well
        // before it can match.
        for (char& c : lowered) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        }
        // Demands at least one character between prefix and suffix, which keeps the two from
        // overlapping and makes digits[0] valid.
        if (lowered.size() <= prefix.size() + suffix.size() || !lowered.starts_with(prefix) ||
            !lowered.ends_with(suffix))
            continue;
        const std::string digits =
            lowered.substr(prefix.size(), lowered.size() - prefix.size() - suffix.size());
        // Only the names the store itself writes: decimal, no sign, no
        // leading zero, within 1..INT32_MAX.
        if (digits.size() > 10 || digits[0] == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // At most ten digits get here, so stoll cannot overflow; 2147483648 still parses and is
        // then dropped by the INT32_MAX test.
        const int64_t id = std::stoll(digits);
        if (id <= INT32_MAX) found.push_back(static_cast<int32_t>(id));
    }
    std::sort(found.begin(), found.end());
    // Names that differ only in letter case give the same id; unique drops the repeat and needs
    // the sorted order to find it.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// With both a vendor and a suite the store lies in folders named after them below Program Files;
// if either is null or empty it lies in the storage folder.
std::u16string javax_microedition_rms_RecordStore::indexPathOf(String* name, String* vendor,
                                                               String* suite) {
    const std::u16string separator = literal(kSeparatorLiteral);
    std::u16string text;
    if (vendor != nullptr && suite != nullptr && vendor->length() > 0 && suite->length() > 0) {
        text = g_ProgramFilesFolderPath() + separator + g_StringText(vendor) + separator +
               g_StringText(suite) + separator;
    } else {
        text = g_StorageFolderPath() + separator;
    }
    text += literal(kStorePrefixLiteral) + g_StringText(name) + literal(kSuffixLiteral);
    // Runs over the whole path, not just the store's name, so a store named a/b is kept as a_b.
    // Backslashes stay because they separate folders, and a Windows CE path has no drive letter
    // whose colon could be lost.
    for (char16_t& c : text) {
        if (c == '/' || c == ':' || c == '*' || c == '?' || c == '<' || c == '>' || c == '|')
            c = '_';
    }
    return text;
}

javax_microedition_rms_RecordStore* javax_microedition_rms_RecordStore::openRecordStore(
    String* name, bool create) {
    // The two added arguments only select the next overload, which ignores them.
    return openRecordStore(name, create, 0, true);
}

javax_microedition_rms_RecordStore* javax_microedition_rms_RecordStore::openRecordStore(
    String* name, bool create, int32_t, bool) {
    // One literal serves as both vendor and suite, and whether it is empty decides in indexPathOf
    // which folder is used.
    String* owner = ObjectRuntime::stringLiteral(kDefaultOwnerLiteral);
    return openRecordStore(name, owner, owner, create);
}

javax_microedition_rms_RecordStore* javax_microedition_rms_RecordStore::openRecordStore(
    String* name, String* vendor, String* suite, bool create) {
    if (ObjectRuntime::isNullReported(name)) return nullptr;
    String* storePath = g_NewString(indexPathOf(name, vendor, suite));
    if (storePath == nullptr) return nullptr;
    // The index file alone decides whether a store exists. Creating one writes nothing yet: its
    // index first appears with addRecord or closeRecordStore.
    const bool exists = javax_microedition_io_File::exists(storePath);
    if (!exists && !create) {
        ObjectRuntime::throwNew<javax_microedition_rms_RecordStoreNotFoundException>(storePath);
        return nullptr;
    }
    auto* store = ObjectRuntime::make<javax_microedition_rms_RecordStore>(storePath, exists);
    // The constructor has no result to report failure with, so a pending exception is the sign
    // that the store must not be handed out.
    return ObjectRuntime::pendingException() != nullptr ? nullptr : store;
}

std::string javax_microedition_rms_RecordStore::indexDevicePath() {
    return javax_microedition_io_File::devicePathOf(g_StringText(path));
}

std::string javax_microedition_rms_RecordStore::recordDevicePath(int32_t id) {
    // Extends the full index path, suffix included, so the suffix stands twice in a record's name.
    // recordIdsOnFile looks for the same form, and the two have to change together.
    return javax_microedition_io_File::devicePathOf(g_StringText(path) +
                                                    literal(kRecordSeparatorLiteral) + decimal(id) +
                                                    literal(kSuffixLiteral));
}

// Copies the ids out of the managed vector, so a caller can extend or search the list without
// changing the store.
std::vector<int32_t> javax_microedition_rms_RecordStore::ids() {
    std::vector<int32_t> out;
    if (recordIds == nullptr) return out;
    for (int32_t i = 0; i < recordIds->size(); ++i) {
        auto* boxed = static_cast<java_lang_Integer*>(recordIds->elementAt(i));
        if (boxed != nullptr) out.push_back(boxed->intValue());
    }
    return out;
}

int32_t javax_microedition_rms_RecordStore::getSizeAvailable() {
    // A fixed figure that does not look at the device's free space; a full device shows up as a
    // failed write instead.
    return INT32_MAX;
}

int32_t javax_microedition_rms_RecordStore::getNumRecords() {
    return recordIds != nullptr ? recordIds->size() : 0;
}

// Searches a fresh copy of the list on each call. getRecord, setRecord and getRecordSize use it to
// turn away unknown ids; readRecord does not.
bool javax_microedition_rms_RecordStore::containsRecord(int32_t id) {
    const std::vector<int32_t> all = ids();
    return std::find(all.begin(), all.end(), id) != all.end();
}

int32_t javax_microedition_rms_RecordStore::addRecord(ByteArray* data, int32_t offset,
                                                      int32_t numBytes) {
    // Past the largest id the store is full: the next id would wrap around
    // and name a record already in use (the last id is never below an id in
    // the store).
    if (getSizeAvailable() < numBytes || lastRecordId == INT32_MAX) {
        throwFull();
        return 0;
    }
    // The id is taken only once both files are written, so a failed add
    // leaves the store as it was.
    const int32_t id = lastRecordId + 1;
    std::vector<int32_t> next = ids();
    next.push_back(id);
    // The record file goes first, so a written index does not list a record that failed to be
    // written. If only the index fails, the file is left unlisted and the next add on this store
    // overwrites it under the same id. A range outside data also ends here, as writeRecord refuses
    // it.
    if (!writeRecord(id, data, offset, numBytes) || !writeIndex(id, next)) {
        throwStoreException();
        return 0;
    }
    java_lang_Integer* boxed = ObjectRuntime::make<java_lang_Integer>(id);
    if (boxed == nullptr || recordIds == nullptr) return 0;
    lastRecordId = id;
    recordIds->addElement(boxed);
    return id;
}

void javax_microedition_rms_RecordStore::setRecord(int32_t id, ByteArray* data, int32_t offset,
                                                   int32_t numBytes) {
    if (!containsRecord(id)) {
        throwInvalidId(id);
        return;
    }
    const int32_t old = getRecordSize(id);
    // Only the growth counts against the space: replacing 100 bytes by 140 needs 40. The 64-bit
    // subtraction cannot wrap.
    if (static_cast<int64_t>(getSizeAvailable()) < static_cast<int64_t>(numBytes) - old) {
        throwFull();
        return;
    }
    if (!writeRecord(id, data, offset, numBytes)) {
        throwStoreException();
        return;
    }
    // The ids have not changed, but this rewrites the index and so also saves a list that was
    // rebuilt on opening.
    closeRecordStore();
}

ByteArray* javax_microedition_rms_RecordStore::getRecord(int32_t id) {
    if (!containsRecord(id)) {
        throwInvalidId(id);
        return nullptr;
    }
    // Gives null, with no exception raised here, when the id is listed but its file cannot be
    // read.
    return readRecordBytes(id);
}

int32_t javax_microedition_rms_RecordStore::getRecordSize(int32_t id) {
    if (!containsRecord(id)) {
        throwInvalidId(id);
        return 0;
    }
    return fileSizeOf(recordDevicePath(id));
}

int32_t javax_microedition_rms_RecordStore::getSize() {
    // Wrapping is defined for unsigned sums, unlike signed overflow. Only record files are
    // counted, not the index.
    uint32_t total = 0;
    for (int32_t id : ids()) total += static_cast<uint32_t>(fileSizeOf(recordDevicePath(id)));
    return static_cast<int32_t>(total);
}

void javax_microedition_rms_RecordStore::closeRecordStore() {
    // Closing only saves the index. Nothing is released, so the store stays usable, which
    // setRecord relies on when it calls this after each write.
    if (!writeIndex(lastRecordId, ids())) throwStoreException();
}

ByteArray* javax_microedition_rms_RecordStore::readRecordBytes(int32_t id) {
    const auto bytes = AtomicFile::read(recordDevicePath(id).c_str());
    // An array's length is a signed 32-bit number, so a larger file cannot be returned.
    if (!bytes || bytes->size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    ByteArray* array = ObjectRuntime::newByteArray(static_cast<int32_t>(bytes->size()));
    if (array != nullptr && !bytes->empty()) memcpy(array->data(), bytes->data(), bytes->size());
    return array;
}

int32_t javax_microedition_rms_RecordStore::readRecord(int32_t id, ByteArray* buffer,
                                                       int32_t offset) {
    // The id is not checked against the list: one without a readable file gives 0, just as an
    // empty record does. The read also comes before the buffer test, so in that case a null buffer
    // is not reported.
    const auto bytes = AtomicFile::read(recordDevicePath(id).c_str());
    if (!bytes) return 0;
    if (ObjectRuntime::isNullReported(buffer)) return 0;
    // A record that does not fit is not read (the device overran the buffer).
    const int64_t size = static_cast<int64_t>(bytes->size());
    // A 10-byte record fits a 16-byte buffer at offset 6 but not at 7, where only 9 bytes are
    // left.
    if (offset < 0 || size > static_cast<int64_t>(buffer->m_length) - offset) return 0;
    if (size > 0) memcpy(buffer->data() + offset, bytes->data(), bytes->size());
    return static_cast<int32_t>(size);
}

bool javax_microedition_rms_RecordStore::writeRecord(int32_t id, ByteArray* data, int32_t offset,
                                                     int32_t numBytes) {
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    // A null array writes an empty record whatever offset and numBytes say. Otherwise the whole
    // range has to lie inside the array, or nothing is written and the caller raises the store
    // exception.
    if (data != nullptr) {
        if (!ObjectRuntime::rangeInside(offset, numBytes, data->m_length)) return false;
        bytes = reinterpret_cast<const uint8_t*>(data->data()) + offset;
        count = static_cast<size_t>(numBytes);
    }
    return AtomicFile::write(recordDevicePath(id).c_str(), bytes, count);
}

bool javax_microedition_rms_RecordStore::writeIndex(int32_t last, const std::vector<int32_t>& all) {
    // The ids are written in the order given. The constructor expects 1, 2, 3 and so on at the
    // next opening, so a list in another order would be taken for damage.
    const std::vector<uint8_t> bytes = RecordStoreIndex::encode(last, all);
    return AtomicFile::write(indexDevicePath().c_str(), bytes.data(), bytes.size());
}
