// The module's resource pack: its little-endian index, its entries read
// straight from the resource, the field readers and the staged loader.
// The pack is data from outside the program: every count, offset and length
// in it is checked against what is really there, and damage leaves the part
// concerned absent.
#include <vector>

#include "game/promo/IMarquee.h"
#include "game/promo/IMarquee_helpers.h"
#include "game/shell/LiteralIds.h"
#include "platform/lcdui/javax_microedition_lcdui_Command.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Array.h"
#include "runtime/Class.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/java_lang_System.h"

using marquee::catchException;
using marquee::elementAt;
using marquee::lengthOf;
using marquee::literal;
using marquee::reportPackDamage;

namespace {

using Image = javax_microedition_lcdui_Image;

// Count and array go together: readPackEntry finds no entry until loadPackIndex has run again.
void dropPackIndex() {
    IMarquee_Statics& s = IMarqueeStatics();
    s.packOffsetCount = 0;
    s.packOffsets = nullptr;
}

// Each call starts a new stream at the first byte of the pack, so callers have to skip to what
// they want.
java_io_InputStream* openPack() {
    java_io_InputStream* stream =
        Class::getResourceAsStream(literal(LiteralId::kPromoPack));
    if (!catchException()) return nullptr;
    return stream;
}

// Accepts null, and an Exception from closing is dropped because the bytes needed have been read
// by then or given up.
void closePack(java_io_InputStream* stream) {
    if (stream == nullptr) return;
    stream->close();
    catchException();
}

// One byte, or -1 at the end of the stream or on an exception (the module
// treats an EOFException and the end alike).
int32_t readPackByte(java_io_InputStream* stream) {
    const int32_t b = stream->read();
    if (!catchException()) return -1;
    return b;
}

// The bytes left in data from the read position.
int32_t remaining(ByteArray* data) {
    // A read position outside the array counts as nothing left, so the callers' length checks fail
    // instead of reading out of bounds.
    const int32_t p = IMarqueeStatics().readPosition;
    if (data == nullptr || p < 0 || p > data->m_length) return 0;
    return data->m_length - p;
}

// Moves the read position to the end of data after a field that does not
// fit, so that the fields after it read as absent too.
void runOut(ByteArray* data, const char* what) {
    reportPackDamage("%s runs past its entry", what);
    IMarqueeStatics().readPosition = data != nullptr ? data->m_length : 0;
}

// Steps over one byte block (an image the chosen language does not use).
void skipByteBlock(ByteArray* data) {
    // Reading the length moves the position past it, so n is compared with the bytes that really
    // follow.
    const int32_t n = IMarquee::readUnsignedShort(data);
    if (n > remaining(data)) {
        runOut(data, "a byte block");
        return;
    }
    IMarqueeStatics().readPosition += n;
}

// An index outside the table drops the image. A null image is stored like any other and empties
// the slot.
void storeImage(Object* images, int32_t i, Object* image) {
    auto* array = static_cast<ObjectArray*>(images);
    if (array == nullptr || i < 0 || i >= array->m_length) return;
    Array::storeReference(array, i, image);
}

// Skips to the block of the chosen language, copies its text bytes and cuts them up with a table
// of end positions. Needs languageIndex to be set and the text ids assigned, because the two
// commands take their labels from the new strings.
void loadTexts() {
    IMarquee_Statics& s = IMarqueeStatics();
    ByteArray* data = IMarquee::readPackEntry(1);
    if (data == nullptr) return;
    // Each block starts with its size, which does not count the two size bytes themselves.
    for (int32_t i = 0; i < s.languageIndex; ++i) {
        const int32_t size = IMarquee::readUnsignedShort(data);
        if (size > remaining(data)) return runOut(data, "a language block");
        s.readPosition += size;
    }
    // The size of the chosen block is read only to step over it.
    IMarquee::readUnsignedShort(data);
    const int32_t length = IMarquee::readUnsignedShort(data);
    // One slot per byte of text is enough when no text is empty, since each then takes at least
    // one byte. Empty texts use up numbers without using bytes, which is why the loop below checks
    // the slot.
    ObjectArray* strings = ObjectRuntime::newObjectArray(nullptr, length);
    s.strings = strings;
    if (strings == nullptr) return;
    if (length > remaining(data)) return runOut(data, "the text data");
    ByteArray* textData = ObjectRuntime::newByteArray(length);
    if (textData == nullptr) return;
    java_lang_System::arraycopy(data, s.readPosition, textData, 0, length);
    s.readPosition += length;
    IMarquee::readUnsignedShort(data);
    const int32_t count = IMarquee::readUnsignedShort(data);
    // The pack stores one end fewer than there are texts, because the last text ends with the
    // data. A count of 0 gives -2 here and passes.
    if (2 * (count - 1) > remaining(data)) return runOut(data, "the text end table");
    ShortArray* ends = ObjectRuntime::newShortArray(count);
    s.stringEnds = ends;
    if (ends == nullptr) return;
    for (int32_t i = 0; i + 1 < count; ++i) {
        const int32_t end = IMarquee::readUnsignedShort(data);
        // Ends above 32767 turn negative in the 16-bit array: 40000 is kept as -25536. The casts
        // to uint16_t below bring 40000 back.
        static_cast<ShortArray*>(s.stringEnds)->data()[i] = static_cast<int16_t>(end);
    }
    // A block without texts has no last end to store.
    if (count > 0) static_cast<ShortArray*>(s.stringEnds)->data()[count - 1] = static_cast<int16_t>(length);
    String* encoding = literal(LiteralId::kTextEncoding);
    for (int32_t i = 0; i < count; ++i) {
        auto* table = static_cast<ShortArray*>(s.stringEnds);
        // A text starts where the one before it ended. With 9 bytes and the stored ends 4 and 4,
        // the texts are bytes 0 to 3, an empty one, and bytes 4 to 8.
        const int32_t start = i == 0 ? 0 : static_cast<uint16_t>(table->data()[i - 1]);
        const int32_t end = static_cast<uint16_t>(table->data()[i]);
        // An empty text keeps its number, but its slot stays null.
        if (end == start) continue;
        if (end < start || end > length) {
            reportPackDamage("text %d lies outside the text data", static_cast<int>(i));
            continue;
        }
        // More texts than slots: the texts past them have nowhere to go.
        if (i >= length) break;
        String* text = ObjectRuntime::make<String>(textData, start, end - start, encoding);
        Array::storeReference(static_cast<ObjectArray*>(s.strings), i, text);
    }
    if (s.hasCommandListener) {
        // The types are those of MIDP: 4 is Command.OK and 2 is Command.BACK.
        s.okCommand = ObjectRuntime::make<javax_microedition_lcdui_Command>(
            IMarquee::getString(s.textOkCommand), 4, 1);
        s.backCommand = ObjectRuntime::make<javax_microedition_lcdui_Command>(
            IMarquee::getString(s.textBackCommand), 2, 1);
    }
}

// Builds the font in three colours from one PNG, then spreads the glyph records into a table
// addressed directly by character code.
void loadFont() {
    IMarquee_Statics& s = IMarqueeStatics();
    s.fontImages = ObjectRuntime::newObjectArray(nullptr, 3);
    ByteArray* data = IMarquee::readPackEntry(2);
    if (data == nullptr || s.fontImages == nullptr) return;
    const int32_t pngLength = IMarquee::readUnsignedShort(data);
    // The length was read ahead for the recolouring; going back to 0 lets readImage read the same
    // field again.
    s.readPosition = 0;
    // This image has to be made before the two recolourings below, which change the PNG bytes it
    // is read from.
    storeImage(s.fontImages, 0, IMarquee::readImage(data));
    if (elementAt(s.fontImages, 0) == nullptr) return;
    // The entry is a fresh array of its own: recolouring it in place leaves
    // the pack untouched.
    storeImage(s.fontImages, 1, IMarquee::setPngPaletteColor(data, 2, pngLength, 1, 0x00B4EF));
    storeImage(s.fontImages, 2, IMarquee::setPngPaletteColor(data, 2, pngLength, 1, 0xFF0000));
    const int32_t recordBytes = IMarquee::readUnsignedShort(data);
    const int32_t highest = IMarquee::readUnsignedShort(data);
    const int32_t g = s.glyphExtraBytes;
    // One row for each code from 0 to the highest. With a highest code of 255 and no extra bytes
    // that is 256 * 4 = 1024 bytes; codes without a record keep zeros.
    s.glyphTable = ObjectRuntime::newByteArray((highest + 1) * (4 + g));
    if (s.glyphTable == nullptr) return;
    // A record is a 2-byte character code followed by the 4 + g bytes of its table row, so 600
    // bytes with g = 0 hold 100 records.
    const int32_t records = recordBytes / (6 + g);
    // Running out leaves no bytes, so the loop below does not start and the table stays zero.
    if (records * (6 + g) > remaining(data)) runOut(data, "the glyph records");
    for (int32_t r = 0; r < records && remaining(data) >= 6 + g; ++r) {
        const int32_t c = IMarquee::readUnsignedShort(data);
        if (c > highest) {
            reportPackDamage("glyph of character %d above the highest code %d", static_cast<int>(c),
                             static_cast<int>(highest));
        } else {
            // The row lies at the code times the row size: character 65 goes to byte 260 when g is
            // 0.
            java_lang_System::arraycopy(data, s.readPosition, s.glyphTable, c * (4 + g), 4 + g);
        }
        // Done for a rejected glyph too, so the next record is read from its own start.
        s.readPosition += 4 + g;
    }
    auto* table = static_cast<ByteArray*>(s.glyphTable);
    // The height of the space, character 32, stands for the whole font. With 2 extra bytes and the
    // height field at 5 it is byte 32 * 6 + 5 = 197.
    const int32_t spaceHeight = 32 * (4 + g) + s.glyphFieldHeight;
    // A table that ends before the space gives height 0 instead of a read past its end.
    s.fontHeight = spaceHeight < table->m_length ? table->data()[spaceHeight] : 0;
    s.charSpacingAdjust = s.fontHeight == 13 ? 0 : -1;
    // From the property's own text each time: the last load left it
    // upper-cased and broken into lines.
    s.headline = s.headlineSource;
    IMarquee::wrapToTwoLines();
}

// Steps 3 to 9 read a run of images into a table.
void loadImages(int32_t entry, Object* table, int32_t first, int32_t count) {
    ByteArray* data = IMarquee::readPackEntry(entry);
    if (data == nullptr) return;
    // An image whose slot does not exist is still read, which keeps the position right for the
    // next one.
    for (int32_t i = 0; i < count; ++i) storeImage(table, first + i, IMarquee::readImage(data));
}

// The pack holds one image fewer than the list has keys. With 5 keys, rows 0 to 3 come from the
// pack and row 4 gets shared image 11. The shared images must therefore be loaded first, by step
// 3.
void loadListImages(int32_t list) {
    IMarquee_Statics& s = IMarqueeStatics();
    const int32_t keys = lengthOf(list == 0 ? s.list0Keys : s.list1Keys);
    Object* images = elementAt(s.listImages, list);
    loadImages(6 + list, images, 0, keys - 1);
    // The last row links to the list's own page; a list without keys has none.
    if (keys > 0) storeImage(images, keys - 1, marquee::uiImage(11));
    storeImage(s.slotImages, list == 0 ? s.slotList0 : s.slotList1, marquee::uiImage(10));
}

bool chosenLanguageIs(int32_t literalNumber) {
    IMarquee_Statics& s = IMarqueeStatics();
    return marquee::sameText(static_cast<String*>(elementAt(s.languageCodes, s.languageIndex)),
                             literal(literalNumber));
}

}  // namespace

// The pack starts with a 16-bit count and that many 32-bit offsets. The old index is dropped first
// and the new one is published only when complete, so a failure at any point leaves no index.
bool IMarquee::loadPackIndex() {
    IMarquee_Statics& s = IMarqueeStatics();
    dropPackIndex();
    java_lang_System::gc();
    java_io_InputStream* stream = openPack();
    if (stream == nullptr) return false;
    const int32_t b0 = readPackByte(stream);
    const int32_t b1 = b0 < 0 ? -1 : readPackByte(stream);
    if (b1 < 0) {
        closePack(stream);
        reportPackDamage("no offset count");
        return false;
    }
    // Two bytes limit the count to 65535, which also bounds the memory taken below.
    const int32_t n = b0 + 256 * b1;
    // Read before the array is made: the stream's reads may let a
    // collection move the array's elements.
    std::vector<uint32_t> read(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        uint32_t offset = 0;
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t b = readPackByte(stream);
            if (b < 0) {
                // An index cut short gives no offsets at all rather than
                // zeros that would read as entries.
                closePack(stream);
                reportPackDamage("the index ends after %d of %d offsets", static_cast<int>(i),
                                 static_cast<int>(n));
                return false;
            }
            // The lowest byte comes first: 10 02 00 00 in hexadecimal gives 0x210, or 528.
            offset |= static_cast<uint32_t>(b) << (8 * k);
        }
        read[static_cast<size_t>(i)] = offset;
    }
    IntArray* offsets = ObjectRuntime::newIntArray(n);
    if (offsets == nullptr) {
        closePack(stream);
        return false;
    }
    // Offsets above the signed range are kept bit for bit; readPackEntry casts them back to
    // unsigned.
    for (int32_t i = 0; i < n; ++i) offsets->data()[i] = static_cast<int32_t>(read[static_cast<size_t>(i)]);
    closePack(stream);
    s.packOffsetCount = n;
    s.packOffsets = offsets;
    return true;
}

// Entry i lies between offsets i and i + 1, so n offsets describe n - 1 entries. The result is a
// new array holding the complete entry, or null. The shared read position is not touched: callers
// set it to 0 before they read fields.
ByteArray* IMarquee::readPackEntry(int32_t entry) {
    IMarquee_Statics& s = IMarqueeStatics();
    auto* offsets = static_cast<IntArray*>(s.packOffsets);
    if (offsets == nullptr || entry < 0 || entry >= s.packOffsetCount - 1) return nullptr;
    const uint32_t from = static_cast<uint32_t>(offsets->data()[entry]);
    const uint32_t to = static_cast<uint32_t>(offsets->data()[entry + 1]);
    // Two equal offsets mean an entry that is absent on purpose, so no damage is reported.
    if (to == from) return nullptr;
    // A longer range would not fit the signed 32-bit length of an array.
    if (to < from || to - from > 0x7FFFFFFFu) {
        reportPackDamage("entry %d has a reversed range", static_cast<int>(entry));
        return nullptr;
    }
    const int32_t length = static_cast<int32_t>(to - from);
    java_io_InputStream* stream = openPack();
    if (stream == nullptr) return nullptr;
    // Offsets count from the end of the index. With 12 offsets the index takes 2 + 48 = 50 bytes,
    // so offset 528 is byte 578 of the resource. The sum is 64-bit because offset and index
    // together can exceed 32 bits.
    const int64_t position = 2 + 4 * int64_t{s.packOffsetCount} + from;
    int64_t skipped = stream->skip(position);
    if (!catchException()) return nullptr;
    const int32_t left = skipped == position ? stream->available() : 0;
    if (!catchException()) return nullptr;
    // Checked before the array is made, so a damaged offset cannot ask for memory the pack has no
    // data for.
    if (skipped != position || left < length) {
        closePack(stream);
        reportPackDamage("entry %d lies past the end of the pack", static_cast<int>(entry));
        return nullptr;
    }
    ByteArray* bytes = ObjectRuntime::newByteArray(length);
    if (bytes == nullptr) {
        closePack(stream);
        return nullptr;
    }
    int32_t filled = 0;
    while (filled < length) {
        // A stream may deliver fewer bytes than asked for, so each read continues where the last
        // one stopped.
        const int32_t n = stream->read(bytes, filled, length - filled);
        if (!catchException()) return nullptr;
        // The end of the stream (a -1, or an EOFException caught above) ends
        // the loop: an entry cut short is absent.
        if (n <= 0) break;
        filled += n;
    }
    closePack(stream);
    if (filled < length) {
        reportPackDamage("entry %d is cut short", static_cast<int>(entry));
        return nullptr;
    }
    return bytes;
}

// Reads the low byte first and moves the shared position, so fields must be read in the order they
// are stored. E8 03 in hexadecimal gives 1000. A field that does not fit gives 0, as null data
// does, so 0 can also mean absent.
int32_t IMarquee::readUnsignedShort(ByteArray* data) {
    IMarquee_Statics& s = IMarqueeStatics();
    if (remaining(data) < 2) {
        if (data != nullptr) runOut(data, "a 16-bit field");
        return 0;
    }
    const int32_t p = s.readPosition;
    s.readPosition = p + 2;
    // The masks undo the sign of the bytes; without them E8 would count as -24 and spoil the high
    // byte.
    return (data->data()[p] & 0xFF) | (data->data()[p + 1] & 0xFF) << 8;
}

ByteArray* IMarquee::readByteArray(ByteArray* data) {
    IMarquee_Statics& s = IMarqueeStatics();
    const int32_t n = readUnsignedShort(data);
    if (n > remaining(data)) {
        runOut(data, "a byte block");
        // A damaged block gives an empty array, not null, so callers can still use its length.
        return ObjectRuntime::newByteArray(0);
    }
    ByteArray* copy = ObjectRuntime::newByteArray(n);
    if (copy != nullptr) java_lang_System::arraycopy(data, s.readPosition, copy, 0, n);
    // Moves on even when the copy could not be made, so the next field is still read from its own
    // start.
    s.readPosition += n;
    return copy;
}

javax_microedition_lcdui_Image* IMarquee::readImage(ByteArray* data) {
    IMarquee_Statics& s = IMarqueeStatics();
    const int32_t n = readUnsignedShort(data);
    // Null data reads as length 0 and would pass the first test, hence the second one. It gives
    // null without a report, because the entry was already found absent.
    if (n > remaining(data) || (n == 0 && data == nullptr)) {
        if (data != nullptr) runOut(data, "an image");
        return nullptr;
    }
    ByteArray* copy = ObjectRuntime::newByteArray(n);
    if (copy == nullptr) return nullptr;
    java_lang_System::arraycopy(data, s.readPosition, copy, 0, n);
    // Moved before the image is decoded, so the next image is read from its own start whatever the
    // decoder makes of this one.
    s.readPosition += n;
    return Image::createImage(copy, 0, n);
}

ObjectArray* IMarquee::readStringArray(ByteArray* data) {
    IMarquee_Statics& s = IMarqueeStatics();
    const int32_t count = readUnsignedShort(data);
    // Each string takes at least its two length bytes.
    if (2 * count > remaining(data)) {
        runOut(data, "a string array");
        return ObjectRuntime::newObjectArray(nullptr, 0);
    }
    ObjectArray* strings = ObjectRuntime::newObjectArray(nullptr, count);
    if (strings == nullptr) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t n = readUnsignedShort(data);
        if (n > remaining(data)) {
            runOut(data, "a string array");
            // One string that does not fit discards those already read: callers number their slots
            // and texts by the array's length and get either all strings or none.
            return ObjectRuntime::newObjectArray(nullptr, 0);
        }
        String* text = ObjectRuntime::make<String>(data, s.readPosition, n);
        Array::storeReference(strings, i, text);
        s.readPosition += n;
    }
    return strings;
}

// Does one stage of loading per call, in rising order from -1. The sizes, list keys and late step
// numbers come from loadData, which must have run before. Step -1 makes the tables and step 0 the
// index that the other reading steps depend on.
void IMarquee::runLoadStep(int32_t step) {
    IMarquee_Statics& s = IMarqueeStatics();
    s.readPosition = 0;
    switch (step) {
        case -1: {
            s.uiImages = ObjectRuntime::newObjectArray(nullptr, s.uiImageCount);
            s.slotImages = ObjectRuntime::newObjectArray(nullptr, s.slotCount);
            ObjectArray* lists = ObjectRuntime::newObjectArray(nullptr, 3);
            s.listImages = lists;
            if (lists == nullptr) return;
            Object* keys[3] = {s.list0Keys, s.list1Keys, s.list2Keys};
            for (int32_t l = 0; l < 3; ++l) {
                // One image slot per key, so image rows and keys share their index. A list without
                // keys gets an empty row.
                ObjectArray* row = ObjectRuntime::newObjectArray(nullptr, lengthOf(keys[l]));
                Array::storeReference(static_cast<ObjectArray*>(s.listImages), l, row);
            }
            return;
        }
        case 0:
            loadPackIndex();
            return;
        case 1:
            loadTexts();
            return;
        case 2:
            loadFont();
            return;
        case 3:
            loadImages(3, s.uiImages, 0, s.uiImageCount);
            return;
        case 4:
            // Only the game slots at the front of the table are filled here; those behind them get
            // their images in other steps.
            loadImages(4, s.slotImages, 0, s.gameCount);
            return;
        case 5: {
            ByteArray* data = readPackEntry(5);
            if (data == nullptr) return;
            storeImage(s.slotImages, s.slotPropertyLink, readImage(data));
            // One image per language follows: with languageIndex 2, two blocks are skipped and the
            // third is read.
            for (int32_t i = 0; i < s.languageIndex; ++i) skipByteBlock(data);
            s.languageImage = readImage(data);
            return;
        }
        case 6:
        case 7:
            loadListImages(step - 6);
            return;
        case 8: {
            ByteArray* data = readPackEntry(8);
            if (data == nullptr) return;
            storeImage(s.slotImages, s.slotLink, readImage(data));
            const bool extra = chosenLanguageIs(LiteralId::kPromoExtraImageLanguage1) ||
                               chosenLanguageIs(LiteralId::kPromoExtraImageLanguage2);
            // The extra image lies right behind the link image, so it can only be read after it.
            // It is kept once loaded, and later loads leave it alone.
            if (extra && s.extraLanguageImage == nullptr) s.extraLanguageImage = readImage(data);
            return;
        }
        default:
            // These step numbers are assigned at run time by loadData and so cannot be case
            // labels. The optional step's number is also the number of its pack entry.
            if (step == marquee::intAt(s.optionalStep, 0)) {
                loadImages(step, s.slotImages, s.slotOptional, 1);
            } else if (step == s.releaseStep) {
                // All entries have been read by now. Later reads find nothing until step 0 builds
                // the index again.
                dropPackIndex();
                java_lang_System::gc();
            }
            return;
    }
}
