// The resource package reader: one open package, one open part file, entries
// sought by index and read as byte arrays (unpacked when packed) or typed
// arrays, and the counted little-endian stream readers.
//
// Damage never reaches memory or a null stream: a header or offset table that
// cannot be right, an index outside the package and a part file that is not
// there leave the entry absent (null; the seek gives 0); a stream that ends
// inside an entry leaves it null too. The first such report of an open
// package is logged.
#include <cstdarg>
#include <cstdio>

#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/Class.h"
#include "runtime/Log.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/io/java_io_ByteArrayInputStream.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/java_lang_System.h"

namespace {

// Reading goes through one shared state in cGameStatics(): the open stream, the position counted
// along it, the current part and that part's offset table. openPackage fills it from the header;
// seekPackageEntry then picks the part, moves the stream to the entry and takes its type byte, and
// the readers continue from there. Streams run forward, so a seek to an earlier position closes
// the part and skips from its start. Typed arrays and the string table use the stream readers
// instead, which count in streamBytesRead and flag streamAtEnd.
constexpr int32_t kModeResource = 1;
constexpr int32_t kModeBytes = 3;
constexpr int32_t kSkipBlock = 256;

// The device's 32-bit counters wrap instead of overflowing.
void advance(int32_t& counter, int32_t by) {
    // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 plus 1 comes
    // out as -2147483648.
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(by));
}

// An exception raised by a stream call is consumed where the reader would
// have caught it; true when there was one.
bool consumeException() {
    if (ObjectRuntime::pendingException() == nullptr) return false;
    // Left pending, the exception would be taken by the next consumeException for a failure of its
    // own call.
    ObjectRuntime::clearPendingException();
    return true;
}

// Reads length bytes into buffer from offset, as many reads as it takes;
// false when the stream is missing, fails or ends first.
bool readFully(java_io_InputStream* stream, ByteArray* buffer, int32_t offset, int32_t length) {
    int32_t remaining = length;
    // A length of 0 succeeds at once, even on a null stream, so an empty payload does not count as
    // cut short.
    while (remaining > 0) {
        if (stream == nullptr) return false;
        const int32_t r = stream->read(buffer, offset, remaining);
        // The exception is checked first so that it is cleared whatever r holds. A read of 0 bytes
        // counts as failure too, or the loop could spin without progress.
        if (consumeException() || r <= 0) return false;
        offset += r;
        remaining -= r;
    }
    return true;
}

void reportPackage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void reportPackage(const char* format, ...) {
    cGame_Statics& s = cGameStatics();
    // One fault often causes several more, so just the first is logged until openPackageHeader
    // clears the flag for a fresh package.
    if (s.packageReported) return;
    s.packageReported = true;
    char text[256];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 255 characters and the closing zero.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logMessage("package: %s", text);
}

// The entry last sought is not there: null from the readers, 0 from the seek.
int32_t absent() {
    cGame_Statics& s = cGameStatics();
    // 0 is also the size of an empty entry, so callers have to test entryMissing and not the
    // returned size.
    s.entryMissing = true;
    s.entryPacked = false;
    return 0;
}

void dropPackageBytes() {
    cGame_Statics& s = cGameStatics();
    if (s.packageMode == kModeBytes) s.packageBytes = nullptr;
}

// packageName + literal 146 + decimal part, or the name itself for part 0.
String* partName(int32_t part) {
    cGame_Statics& s = cGameStatics();
    if (part == 0) return s.packageName;
    StringBuffer* b = ObjectRuntime::make<StringBuffer>();
    // A null name needs no handling by the caller: openPackageStream answers it with null and
    // openPart reports the part as missing.
    if (b == nullptr) return nullptr;
    b->append(cGameStatics().packageName);
    b->append(ObjectRuntime::stringLiteral(LiteralId::kPartSeparator));
    b->append(part);
    return b->toString();
}

// The caller closes the old stream first, since the field is simply overwritten. Neither
// currentPart nor the offset table is touched here.
void openPart(int32_t part) {
    String* name = partName(part);
    java_io_InputStream* stream = cGame::openPackageStream(name);
    cGame_Statics& s = cGameStatics();
    s.packageStream = stream;
    s.packagePosition = 0;
    if (stream == nullptr) reportPackage("part %d is missing", static_cast<int>(part));
}

// A header that cannot be right leaves the package without entries.
void dropHeader(const char* why) {
    cGame_Statics& s = cGameStatics();
    // With a count of 0, seekPackageEntry turns down every index before it looks at the tables.
    s.packageEntryCount = 0;
    s.packagePartCount = 0;
    s.partFirstEntry = nullptr;
    s.partOffsets = nullptr;
    reportPackage("damaged header: %s", why);
}

int32_t readPackageU16() {
    // Two statements fix the order of the reads, which a single expression would leave open. Bytes
    // 0x34, 0x12 give 0x1234. A missing byte comes as -1 and is masked to 255, so the end of the
    // stream shows in packageReadShort, not in the value.
    const int32_t b0 = cGame::readPackageByte();
    const int32_t b1 = cGame::readPackageByte();
    return (b0 & 0xFF) | (b1 & 0xFF) << 8;
}

uint32_t readPackageU32() {
    // The low half has to be read first, in its own statement: bytes 1, 2, 3, 4 give 0x04030201.
    const uint32_t lo = static_cast<uint32_t>(readPackageU16());
    return lo | static_cast<uint32_t>(readPackageU16()) << 16;
}

// Opens a package and reads its header and part 0's offsets; fresh: a
// package of its own, whose damage is told anew.
void openPackageHeader(String* name, ByteArray* bytes, int32_t offset, bool fresh) {
    cGame_Statics& s = cGameStatics();
    // An equal name keeps the loaded header, and the call's bytes and offset are ignored. The
    // stream may be closed by then; the next seek reopens it.
    if (s.packageName != nullptr && name != nullptr && s.packageName->equals(name)) return;
    cGame::closeResourceStream();
    // This has to come before the new bytes are stored below, or it would drop them instead of the
    // old ones.
    dropPackageBytes();
    java_lang_System::gc();

    s.packageName = name;
    s.packageBytes = bytes;
    s.packageBytesOffset = offset;
    if (fresh) s.packageReported = false;
    // The byte readers set this flag but do not clear it, so it is reset before the header is
    // read.
    s.packageReadShort = false;
    // packageMode selects the source, so the caller has to set it before opening.
    s.packageStream = cGame::openPackageStream(name);
    s.packagePosition = 0;
    s.currentPart = 0;
    if (s.packageStream == nullptr) {
        dropHeader("the package is missing");
        return;
    }
    // The cast makes counts above 32767 negative, for example 0x8000 becomes -32768, and the range
    // check below then rejects them.
    s.packageEntryCount = static_cast<int16_t>(readPackageU16());
    s.packagePartCount = static_cast<int16_t>(readPackageU16());
    const int32_t n = s.packageEntryCount;
    const int32_t parts = s.packagePartCount;
    // Tested before the range, because missing bytes read as 0xFFFF, that is -1, and would be
    // reported as a bad count.
    if (s.packageReadShort) return dropHeader("cut short");
    if (n < 0 || parts < 1) return dropHeader("entry or part count out of range");
    ShortArray* first = ObjectRuntime::newShortArray(parts);
    s.partFirstEntry = first;
    if (first == nullptr) return dropHeader("no room for the part table");
    int32_t previous = 0;
    for (int32_t i = 0; i < parts; i++) {
        const int32_t f = static_cast<int16_t>(readPackageU16());
        // Each value is the first entry of its part. With 10 entries and the table 0, 4, 7, the
        // parts hold 0..3, 4..6 and 7..9. Equal neighbours mean an empty part; a falling value
        // would give readSubPackOffsets a negative count.
        if ((i == 0 && f != 0) || f < previous || f > n) {
            return dropHeader("first entries out of order");
        }
        first->data()[i] = static_cast<int16_t>(f);
        previous = f;
    }
    if (s.packageReadShort) return dropHeader("cut short");
    // The stream now stands just behind the part table, where part 0 keeps its offsets, and
    // currentPart is already 0.
    cGame::readSubPackOffsets();
}

// Reopens part 0 through openPackage, which re-reads the header.
void reopenPackage() {
    cGame_Statics& s = cGameStatics();
    String* name = s.packageName;
    // Cleared because openPackageHeader returns early when the name equals the open one.
    s.packageName = nullptr;
    s.packageMode = kModeResource;
    // The same package: damage already told is not told again.
    openPackageHeader(name, s.packageBytes, s.packageBytesOffset, false);
}

}  // namespace

java_io_InputStream* cGame::openPackageStream(String* name) {
    cGame_Statics& s = cGameStatics();
    if (name == nullptr) return nullptr;
    if (s.packageMode == kModeResource) {
        java_io_InputStream* stream = Class::getResourceAsStream(name);
        // A failed lookup may leave an exception pending; it is cleared here so that the caller
        // sees just the stream or null.
        consumeException();
        return stream;
    }
    if (s.packageMode == kModeBytes) {
        ByteArray* bytes = s.packageBytes;
        if (bytes == nullptr) return nullptr;
        const int32_t offset = s.packageBytesOffset;
        // The stream covers the array from offset to its end: 1000 bytes with offset 200 leave
        // 800. Positions in the package therefore count from offset, not from the start of the
        // array.
        return ObjectRuntime::make<java_io_ByteArrayInputStream>(
            bytes, offset,
            static_cast<int32_t>(static_cast<uint32_t>(bytes->m_length) -
                                 static_cast<uint32_t>(offset)));
    }
    return nullptr;
}

void cGame::openPackage(String* name, ByteArray* bytes, int32_t offset) {
    openPackageHeader(name, bytes, offset, true);
}

void cGame::readSubPackOffsets() {
    cGame_Statics& s = cGameStatics();
    // Cleared first, so that each early return leaves null, which seekPackageEntry takes as an
    // absent entry. The stream must stand at the table: behind the header in part 0, at the start
    // of the file in other parts.
    s.partOffsets = nullptr;
    ShortArray* first = s.partFirstEntry;
    const int32_t part = s.currentPart;
    if (first == nullptr || part < 0 || part >= first->m_length) return;
    const int32_t from = first->data()[part];
    // The last part has no successor in the table and ends at the package's entry count.
    const int32_t to = part + 1 < first->m_length ? first->data()[part + 1] : s.packageEntryCount;
    const int32_t count = to - from;
    if (s.packageStream == nullptr) return;
    // One offset more than entries: the extra one is the end of the last entry, so a size is the
    // difference of two neighbours.
    IntArray* offsets = ObjectRuntime::newIntArray(count + 1);
    if (offsets == nullptr) return;
    s.packageReadShort = false;
    // The entries start after the tables, in increasing order.
    int64_t previous = int64_t{4} * (count + 1) + (part == 0 ? 4 + 2 * int64_t{first->m_length} : 0);
    // Offsets count from the start of the part file, so none may point into the tables. For part 0
    // with 4 entries in a package of 3 parts the least offset is 4 * 5 + 4 + 2 * 3 = 30; a later
    // part with 3 entries starts at 16 or above. Equal offsets are allowed and mean an empty
    // entry.
    for (int32_t i = 0; i <= count; i++) {
        const int64_t o = static_cast<int32_t>(readPackageU32());
        if (o < previous) {
            reportPackage("offset table of part %d out of order", static_cast<int>(part));
            return;
        }
        offsets->data()[i] = static_cast<int32_t>(o);
        previous = o;
    }
    if (s.packageReadShort) {
        reportPackage("offset table of part %d cut short", static_cast<int>(part));
        return;
    }
    // Published when every offset has been checked, so seekPackageEntry can subtract neighbours
    // without testing them again.
    s.partOffsets = offsets;
}

void cGame::closeResourceStream() {
    cGame_Statics& s = cGameStatics();
    if (s.packageStream != nullptr) {
        s.packageStream->close();
        consumeException();
    }
    // The name, part number and tables stay, which lets the next seek reopen the same part.
    // Calling this with no stream open does no harm.
    s.packageStream = nullptr;
    s.packagePosition = 0;
}

void cGame::closePackage() {
    closeResourceStream();
    dropPackageBytes();
    java_lang_System::gc();
}

int32_t cGame::seekPackageEntry(int32_t n) {
    cGame_Statics& s = cGameStatics();
    // Both flags describe the latest seek, so they are reset before the first return.
    s.entryMissing = false;
    s.entryPacked = false;
    if (n < 0 || n >= s.packageEntryCount || s.partFirstEntry == nullptr) {
        reportPackage("entry %d outside 0..%d", static_cast<int>(n),
                      static_cast<int>(s.packageEntryCount) - 1);
        return absent();
    }
    // The search runs from the last part down. With first entries 0, 4, 7, entry 5 is below 7 but
    // not below 4, so it lies in part 1. Where an empty part shares its first entry with the next,
    // the later part, which holds the entry, is found first.
    int32_t part = s.packagePartCount - 1;
    while (part > 0 && n < s.partFirstEntry->data()[part]) part--;

    if (part != s.currentPart) {
        // Set before the part is opened, because readSubPackOffsets takes the part number from
        // here.
        s.currentPart = part;
        closeResourceStream();
        dropPackageBytes();
        java_lang_System::gc();
        if (part > 0) {
            openPart(part);
            readSubPackOffsets();
        } else {
            // Part 0 keeps its offsets behind the package header, so the header has to be read
            // again to reach them.
            reopenPackage();
        }
    } else if (s.packageStream == nullptr) {
        if (part > 0) {
            // Same part, closed stream: the offset table is still in memory, so opening the file
            // again is enough.
            openPart(part);
        } else {
            reopenPackage();
        }
    }
    // The reopen may have found the package changed or gone.
    if (s.packageStream == nullptr || s.partOffsets == nullptr || s.partFirstEntry == nullptr ||
        n >= s.packageEntryCount) {
        return absent();
    }
    // Index within the part: entry 5 in a part that begins at 4 is k = 1 and lies between offsets
    // 1 and 2.
    const int32_t k = n - s.partFirstEntry->data()[s.currentPart];
    if (k < 0 || k + 1 >= s.partOffsets->m_length) return absent();
    const int32_t start = s.partOffsets->data()[k];
    const int32_t end = s.partOffsets->data()[k + 1];
    // A flag left from an earlier read would make this entry look cut off.
    s.packageReadShort = false;
    seekPackage(start);
    s.entryPacked = false;
    // An entry of no bytes has no type byte either: the result is 0, entryMissing stays false and
    // entryType keeps its earlier value.
    if (end - start < 1) return end - start;

    const int32_t t = readPackageByte();
    if (t < 0 || s.packageReadShort) {
        reportPackage("entry %d lies past the end of its part", static_cast<int>(n));
        return absent();
    }
    s.entryType = t;
    // The type byte also carries the packed mark: values up to 126 are plain types, and from 127
    // on the entry is packed with 127 added, so 130 means type 3, packed.
    if (t > 126) {
        s.entryType = t - 127;
        s.entryPacked = true;
    }
    // The type byte is already consumed: offsets 100 and 150 give a payload of 49, with the stream
    // at 101.
    return end - start - 1;
}

void cGame::seekPackage(int32_t position) {
    cGame_Statics& s = cGameStatics();
    if (position == s.packagePosition) return;
    // Going from 500 back to 120 reopens the part at 0 and skips 120; going from 120 to 500 just
    // skips 380. The tables in memory stay valid, so no header is read again.
    if (position < s.packagePosition) {
        closeResourceStream();
        openPart(s.currentPart);
        skipPackageBytes(position);
        return;
    }
    skipPackageBytes(position - s.packagePosition);
}

void cGame::skipPackageBytes(int32_t count) {
    cGame_Statics& s = cGameStatics();
    if (count <= 0) return;
    if (s.packageMode == kModeBytes) {
        advance(s.packagePosition, count);
        int64_t remaining = count;
        while (remaining > 0) {
            java_io_InputStream* stream = cGameStatics().packageStream;
            if (stream == nullptr) break;
            // skip may pass over fewer bytes than asked, hence the loop.
            const int64_t skipped = stream->skip(remaining);
            if (consumeException()) break;
            if (skipped <= 0) {
                // Past the array's end: no progress can come.
                cGameStatics().packageReadShort = true;
                reportPackage("skip past the end of the package bytes");
                break;
            }
            remaining -= skipped;
        }
        return;
    }
    // Made once and kept for later skips; its contents are never used.
    if (s.skipBuffer == nullptr) s.skipBuffer = ObjectRuntime::newByteArray(kSkipBlock);
    int32_t target = s.packagePosition;
    // The target is worked out ahead so that a skip that fails midway still leaves the position at
    // the place asked for.
    advance(target, count);
    if (s.skipBuffer == nullptr) {
        s.packagePosition = target;
        s.packageReadShort = true;
        return;
    }
    int32_t remainder = count;
    if (count > kSkipBlock) {
        // Rounds so that 1 to 256 bytes remain for the last read: 600 gives 2 blocks and 88 left,
        // 512 gives 1 block and 256 left.
        const uint32_t blocks = ((static_cast<uint32_t>(count) - 257u) >> 8) + 1;
        for (uint32_t i = 0; i < blocks; i++) {
            readPackageBytes(s.skipBuffer, 0, kSkipBlock);
            // A part that has ended gives nothing more; the count still moves.
            if (s.packageReadShort) {
                s.packagePosition = target;
                return;
            }
        }
        remainder = count - static_cast<int32_t>(blocks * 256u);
    }
    // readPackageBytes moves the position itself, so the blocks and this remainder together add up
    // to count.
    readPackageBytes(s.skipBuffer, 0, remainder);
}

int32_t cGame::readPackageByte() {
    cGame_Statics& s = cGameStatics();
    advance(s.packagePosition, 1);
    java_io_InputStream* stream = s.packageStream;
    if (stream == nullptr) {
        s.packageReadShort = true;
        return -1;
    }
    const int32_t b = stream->read();
    if (consumeException()) return 0;
    // The -1 alone is easily lost, as readPackageU16 masks it, so the end is recorded in the flag
    // as well.
    if (b < 0) cGameStatics().packageReadShort = true;
    return b;
}

int32_t cGame::readPackageBytes(ByteArray* buffer, int32_t offset, int32_t length) {
    // The position moves by the full length and the full length is returned even when the read
    // falls short. Callers clear packageReadShort beforehand and test it afterwards.
    advance(cGameStatics().packagePosition, length);
    // The rest stays as it was when the entry is cut short.
    if (!readFully(cGameStatics().packageStream, buffer, offset, length)) {
        cGameStatics().packageReadShort = true;
    }
    return length;
}

int32_t cGame::readStreamByte(java_io_InputStream* stream) {
    cGame_Statics& s = cGameStatics();
    if (stream == nullptr) {
        s.streamAtEnd = true;
        return -1;
    }
    int32_t b = stream->read();
    // A failed read is treated like the end of the stream, so loops that watch streamAtEnd stop on
    // either.
    if (consumeException()) b = -1;
    if (b < 0) {
        cGameStatics().streamAtEnd = true;
        return -1;
    }
    // Counted just for a byte that was delivered, unlike readStreamBytes, which counts the length
    // asked for.
    advance(cGameStatics().streamBytesRead, 1);
    return b;
}

int32_t cGame::readStreamU16(java_io_InputStream* stream) {
    // At the end of the stream each byte becomes 255 and the result 65535, a valid value too;
    // streamAtEnd tells them apart.
    const int32_t b0 = readStreamByte(stream) & 0xFF;
    const int32_t b1 = readStreamByte(stream) & 0xFF;
    return b0 + 256 * b1;
}

int32_t cGame::readStreamU32(java_io_InputStream* stream) {
    const uint32_t lo = static_cast<uint32_t>(readStreamU16(stream));
    // Bytes 0, 0, 0, 0x80 give -2147483648, since the top bit becomes the sign.
    return static_cast<int32_t>(lo | static_cast<uint32_t>(readStreamU16(stream)) << 16);
}

int32_t cGame::readStreamBytes(java_io_InputStream* stream, ByteArray* buffer, int32_t offset,
                               int32_t length) {
    advance(cGameStatics().streamBytesRead, length);
    if (!readFully(stream, buffer, offset, length)) cGameStatics().streamAtEnd = true;
    return length;
}

ByteArray* cGame::readPackageEntry(int32_t n) {
    const int32_t size = seekPackageEntry(n);
    cGame_Statics& s = cGameStatics();
    // Tested before size is used, since the 0 of an absent entry would otherwise produce an empty
    // array.
    if (s.entryMissing) return nullptr;
    if (!s.entryPacked) {
        ByteArray* data = ObjectRuntime::newByteArray(size);
        if (data == nullptr) return nullptr;
        cGameStatics().packageReadShort = false;
        readPackageBytes(data, 0, size);
        if (cGameStatics().packageReadShort) {
            reportPackage("entry %d cut short", static_cast<int>(n));
            return nullptr;
        }
        return data;
    }
    const bool unpacked = decompressPackageEntry(s.packageStream, size);
    cGame_Statics& after = cGameStatics();
    ByteArray* data = after.lzmaOutput;
    // The array now belongs to the caller; clearing the field keeps the shared state from holding
    // it.
    after.lzmaOutput = nullptr;
    // The unpacker is given the stream itself, so the position is moved here by the packed size.
    advance(after.packagePosition, size);
    if (!unpacked) {
        reportPackage("packed entry %d does not unpack", static_cast<int>(n));
        // The payload may not have been read at all: the part is reopened
        // and skipped to where the position says the stream is.
        const int32_t at = cGameStatics().packagePosition;
        // The position was saved above because closing sets it to 0.
        closeResourceStream();
        openPart(cGameStatics().currentPart);
        skipPackageBytes(at);
        return nullptr;
    }
    return data;
}

ByteArray* cGame::readPackageEntryFrom(String* name, int32_t n) {
    // Without a name the entry comes from the open package, which stays open; with a name that
    // package is replaced and its stream closed afterwards.
    if (name == nullptr) return readPackageEntry(n);
    cGameStatics().packageMode = kModeResource;
    openPackage(name, nullptr, 0);
    ByteArray* data = readPackageEntry(n);
    closeResourceStream();
    dropPackageBytes();
    java_lang_System::gc();
    return data;
}

Object* cGame::readTypedArrayEntry(int32_t n) {
    seekPackageEntry(n);
    cGame_Statics& s = cGameStatics();
    // Reset so that the count covers this record alone; it is added to packagePosition after the
    // record is parsed.
    s.streamBytesRead = 0;
    if (s.entryMissing) return nullptr;
    if (!s.entryPacked) {
        Object* record = readTypedArray(s.packageStream);
        advance(cGameStatics().packagePosition, cGameStatics().streamBytesRead);
        return record;
    }
    // This seeks again. The first seek took the type byte, so the stream is one byte past the
    // entry's start and the part is closed and reopened to go back.
    ByteArray* data = readPackageEntry(n);
    if (data == nullptr) return nullptr;
    java_io_ByteArrayInputStream* in = ObjectRuntime::make<java_io_ByteArrayInputStream>(data);
    if (in == nullptr) return nullptr;
    return readTypedArray(in);
}

void cGame::loadStringTable(String* name) {
    // The table is loaded once; later calls return at once, whatever name they pass.
    if (cGameStatics().packageEntries != nullptr) return;
    java_io_InputStream* stream = openPackageStream(name);
    if (stream == nullptr) {
        logMessage("package: string table missing");
        return;
    }
    cGameStatics().streamAtEnd = false;
    // Layout: a count byte, then for each string a length byte and its bytes, so at most 255
    // strings of 255 bytes. An empty stream gives -1 and a table of length 0.
    const int32_t count = readStreamByte(stream);
    ObjectArray* table = ObjectRuntime::newObjectArray(nullptr, count < 0 ? 0 : count);
    if (table != nullptr) {
        for (int32_t i = 0; i < count; i++) {
            const int32_t length = readStreamByte(stream);
            if (length < 0) break;
            ByteArray* bytes = ObjectRuntime::newByteArray(length);
            if (bytes == nullptr) break;
            readStreamBytes(stream, bytes, 0, length);
            // A string cut by the end of the table stays null.
            if (cGameStatics().streamAtEnd) break;
            Array::storeReference(table, i, bytes);
        }
        if (cGameStatics().streamAtEnd) logMessage("package: string table cut short");
    }
    stream->close();
    consumeException();
    // The part stream was never touched, so it needs no restoring.
    cGameStatics().packageEntries = table;
}

String* cGame::getPackageEntryString(int32_t i) {
    ObjectArray* table = cGameStatics().packageEntries;
    if (table == nullptr || i < 0 || i >= table->m_length) {
        return ObjectRuntime::stringLiteral(LiteralId::kEmpty);
    }
    ByteArray* bytes = static_cast<ByteArray*>(Array::loadReference(table, i));
    if (bytes == nullptr) return ObjectRuntime::stringLiteral(LiteralId::kEmpty);
    // The table holds raw bytes, so each call decodes them into a new String. An index out of
    // range or a null slot gives the kEmpty literal instead of null.
    return ObjectRuntime::make<String>(bytes, ObjectRuntime::stringLiteral(LiteralId::kTextEncoding));
}
