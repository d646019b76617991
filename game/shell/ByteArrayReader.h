// A cursor over a byte array with big-endian reads, for the level file and
// the item definitions.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class ByteArray;
class ShortArray;
class String;

class ByteArrayReader : public Object {
    MANAGED_CLASS(Object, ClassId::ByteArrayReader)
    static ReferenceFieldTable referenceFields();

    // data, position 0 and a short[1] holding data's length.
    explicit ByteArrayReader(ByteArray* data);

    virtual bool readBoolean();
    virtual int32_t readByte();
    virtual int32_t readShort();  // high byte first, signed
    int32_t readUnsignedByte();
    // ISO-8859-1.
    String* readString(int32_t length);

    ByteArray* data;
    int32_t position;
    ShortArray* length;
    // Set by the first read that reached past the data (which gave 0, or for
    // readString only the bytes there): the loaders reject such a file.
    bool overrun;
    // Whether that first overrun is logged here; a loader that reports the
    // damage itself clears it.
    bool reportOverrun;

private:
    // True when [position, position + n) lies inside data; otherwise the
    // overrun is recorded (logged the first time).
    bool inside(int32_t n);
};
