/*
 * Reads numbers and strings from a byte array through a cursor that moves on even when the data
 * runs out. Each read asks inside whether its bytes exist, takes them or a fallback, then moves
 * position through advanced. A caller can therefore run a whole sequence of reads and test overrun
 * once at the end.
 */
#include "game/shell/ByteArrayReader.h"

#include <algorithm>

#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"

ReferenceFieldTable ByteArrayReader::referenceFields() {
    static constexpr uint32_t offsets[] = {MANAGED_FIELD_OFFSET(ByteArrayReader, data),
                                           MANAGED_FIELD_OFFSET(ByteArrayReader, length)};
    return {offsets, std::size(offsets)};
}

ByteArrayReader::ByteArrayReader(ByteArray* bytes)
    : data(bytes), position(0), length(nullptr), overrun(false), reportOverrun(true) {
    ShortArray* n = ObjectRuntime::newShortArray(1);
    length = n;
    // The cast keeps 16 bits, so 40000 is held as -25536; the bounds checks use data->m_length
    // instead.
    if (n != nullptr && bytes != nullptr) n->data()[0] = static_cast<int16_t>(bytes->m_length);
}

bool ByteArrayReader::inside(int32_t n) {
    const int64_t size = data != nullptr ? data->m_length : 0;
    // The sum is 64-bit, so a position near INT32_MAX cannot wrap and pass.
    if (position >= 0 && int64_t{position} + n <= size) return true;
    if (!overrun && reportOverrun) {
        logMessage("ByteArrayReader: read of %d bytes at %d past the end (%d bytes)",
                   static_cast<int>(n), static_cast<int>(position), static_cast<int>(size));
    }
    overrun = true;
    return false;
}

// The cursor moves like the device's even past the end, with 32-bit wrap.
static int32_t advanced(int32_t position, int32_t n) {
    // Unsigned addition, since signed overflow is undefined: 2147483647 + 1 gives -2147483648,
    // which inside then refuses.
    return static_cast<int32_t>(static_cast<uint32_t>(position) + static_cast<uint32_t>(n));
}

bool ByteArrayReader::readBoolean() {
    return readByte() != 0;
}

int32_t ByteArrayReader::readByte() {
    const int32_t v = inside(1) ? data->data()[position] : 0;
    position = advanced(position, 1);
    return v;
}

int32_t ByteArrayReader::readUnsignedByte() {
    return readByte() & 0xFF;
}

int32_t ByteArrayReader::readShort() {
    int32_t v = 0;
    if (inside(2)) {
        const int8_t* d = data->data() + position;
        // Without the masks a low byte of 0x80 or more would sign-extend over the high byte; FF FE
        // gives -2.
        v = static_cast<int16_t>(((d[0] & 0xFF) << 8) | (d[1] & 0xFF));
    }
    position = advanced(position, 2);
    return v;
}

String* ByteArrayReader::readString(int32_t n) {
    int32_t from = position;
    int32_t count = std::max(n, 0);
    if (n < 0) {
        inside(INT32_MAX);  // records the damage
    } else if (!inside(count)) {
        // Only the bytes that are there.
        const int32_t size = data != nullptr ? data->m_length : 0;
        from = std::clamp(position, 0, size);
        const int64_t end = std::clamp<int64_t>(int64_t{position} + count, 0, size);
        // With 10 bytes, position 8 and n 5, from is 8, end 10 and count 2, yet the cursor still
        // moves to 13.
        count = static_cast<int32_t>(std::max<int64_t>(end - from, 0));
    }
    String* s = ObjectRuntime::make<String>();
    if (s != nullptr) {
        if (count > 0) {
            s->initFromLatin1Bytes(data, from, count);
        } else {
            s->initFromCString("");
        }
    }
    position = advanced(position, std::max(n, 0));
    return s;
}
