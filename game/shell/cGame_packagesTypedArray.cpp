// Typed-array records: a tag (kind, 16-bit count flag, width code), the
// count, then the elements or nested records, little-endian.
//
// The end of the stream inside a record makes it null (a missing byte would
// otherwise read as -1, so tag 0xFF with count 65535 nests without end), and
// so does nesting deeper than kMaxDepth.
#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/Log.h"

namespace {

constexpr int kMaxDepth = 16;

// damaged: the stream ended, nesting went too deep or an array could not be
// made; the whole outermost record is then null, since the bytes after the
// damage cannot be placed.
Object* readRecord(java_io_InputStream* stream, int depth, bool& damaged) {
    if (depth > kMaxDepth) {
        logMessage("typed array nested deeper than %d", kMaxDepth);
        damaged = true;
        return nullptr;
    }
    const int32_t tag = cGame::readStreamByte(stream);
    const int32_t count = (tag & 0x08) ? cGame::readStreamU16(stream) : cGame::readStreamByte(stream);
    if (cGameStatics().streamAtEnd) {
        damaged = true;
        return nullptr;
    }
    const int32_t kind = tag & 0x07;
    const int32_t width = tag >> 4;
    Array* made = nullptr;
    switch (kind) {
        case 0: {
            ByteArray* a = ObjectRuntime::newByteArray(count);
            if (a != nullptr) cGame::readStreamBytes(stream, a, 0, count);
            made = a;
            break;
        }
        case 1: {
            ShortArray* a = ObjectRuntime::newShortArray(count);
            for (int32_t i = 0; a != nullptr && i < count && !cGameStatics().streamAtEnd; i++) {
                const int32_t v = width == 0 ? static_cast<int8_t>(cGame::readStreamByte(stream))
                                             : cGame::readStreamU16(stream);
                a->data()[i] = static_cast<int16_t>(v);
            }
            made = a;
            break;
        }
        case 2: {
            IntArray* a = ObjectRuntime::newIntArray(count);
            for (int32_t i = 0; a != nullptr && i < count && !cGameStatics().streamAtEnd; i++) {
                int32_t v;
                if (width == 0) {
                    v = static_cast<int8_t>(cGame::readStreamByte(stream));
                } else if (width == 1) {
                    v = static_cast<int16_t>(cGame::readStreamU16(stream));
                } else {
                    v = cGame::readStreamU32(stream);
                }
                a->data()[i] = v;
            }
            made = a;
            break;
        }
        default: {
            ObjectArray* a = ObjectRuntime::newObjectArray(nullptr, count);
            for (int32_t i = 0; a != nullptr && i < count; i++) {
                Object* element = readRecord(stream, depth + 1, damaged);
                if (damaged) return nullptr;
                Array::storeReference(a, i, element);
            }
            made = a;
            break;
        }
    }
    if (made == nullptr || cGameStatics().streamAtEnd) {
        damaged = true;
        return nullptr;
    }
    return made;
}

}  // namespace

Object* cGame::readTypedArray(java_io_InputStream* stream) {
    cGameStatics().streamAtEnd = false;
    bool damaged = false;
    Object* record = readRecord(stream, 0, damaged);
    if (!damaged) return record;
    if (cGameStatics().streamAtEnd) logMessage("typed array cut by the end of its stream");
    return nullptr;
}
