// PROVISIONAL (branch pkg only): stands in for the game's cGame.h until it
// lands; only the resource-package section is meant to survive the merge.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/Object.h"
#include "runtime/StaticClass.h"

class ByteArray;
class IntArray;
class ObjectArray;
class ShortArray;
class String;
class java_io_InputStream;

class cGame {
public:
    // Resource packages
    static void openPackage(String* name, ByteArray* bytes, int32_t offset);
    static void closePackage();
    static void closeResourceStream();
    static int32_t seekPackageEntry(int32_t n);
    static ByteArray* readPackageEntry(int32_t n);
    static ByteArray* readPackageEntryFrom(String* name, int32_t n);
    static Object* readTypedArrayEntry(int32_t n);
    static bool isSpriteEntryNeeded(int32_t index);
    static bool shouldCacheSpriteImages(int32_t index);
    static bool shouldFreeSpriteData(int32_t index);
    static void loadStringTable(String* name);
    static String* getPackageEntryString(int32_t i);
    static java_io_InputStream* openPackageStream(String* name);
    static void readSubPackOffsets();
    static void seekPackage(int32_t position);
    static void skipPackageBytes(int32_t count);
    static int32_t readPackageByte();
    static int32_t readPackageBytes(ByteArray* buffer, int32_t offset, int32_t length);
    static int32_t readStreamByte(java_io_InputStream* stream);
    static int32_t readStreamU16(java_io_InputStream* stream);
    static int32_t readStreamU32(java_io_InputStream* stream);
    static int32_t readStreamBytes(java_io_InputStream* stream, ByteArray* buffer, int32_t offset,
                                   int32_t length);
    // LZMA entries: true when lzmaOutput holds the whole unpacked entry.
    static bool decompressPackageEntry(java_io_InputStream* stream, int32_t length);
    static bool lzmaDecode(int32_t probBytes, int32_t lc, int32_t lp, int32_t pb,
                           ByteArray* input, int32_t size);
    static void lzmaInitRangeDecoder(ByteArray* input, int32_t length);
    // Texts
    static void loadTextPackage(String* packageName, int32_t entry);
    static int32_t parseTextPackage(java_io_InputStream* stream);
    static Object* readTypedArray(java_io_InputStream* stream);
    static String* getText(int32_t id);
    static String* decodeUTF8(ByteArray* data, int32_t offset, int32_t length);
    static void cacheAllTexts();
    static void freeTextCache();
    static String* formatText(String* text, ObjectArray* args);

    // Provisional stand-ins of the game object's fields.
    String* spritePackageName;
    int32_t savedLevel;
    static cGame* instance();
};

struct cGame_Statics {
    // Resource packages
    String* packageName;
    java_io_InputStream* packageStream;
    int32_t packageMode;
    ByteArray* packageBytes;
    int32_t packageBytesOffset;
    int32_t packagePosition;
    int16_t packageEntryCount;
    IntArray* partOffsets;
    int16_t packagePartCount;
    ShortArray* partFirstEntry;
    int32_t currentPart;
    int32_t entryType;
    bool entryPacked;
    ByteArray* skipBuffer;
    ObjectArray* packageEntries;
    int32_t streamBytesRead;
    // Damage seen by the reader: the open package's first report was made;
    // the entry last sought is absent; a part-stream read ended early; a
    // counted stream read met the end.
    bool packageReported;
    bool entryMissing;
    bool packageReadShort;
    bool streamAtEnd;
    // LZMA entries
    ByteArray* lzmaInput;
    int64_t lzmaRange;
    int64_t lzmaCode;
    ByteArray* lzmaOutput;
    int32_t lzmaInputPos;
    ShortArray* lzmaProbs;
    // Texts
    int32_t textCount;
    String* textEncoding;
    ByteArray* textData;
    IntArray* textOffsets;
    ObjectArray* textCache;
};

inline constexpr uint32_t kcGamePackageReferences[] = {
    offsetof(cGame_Statics, packageName),    offsetof(cGame_Statics, packageStream),
    offsetof(cGame_Statics, packageBytes),   offsetof(cGame_Statics, partOffsets),
    offsetof(cGame_Statics, partFirstEntry), offsetof(cGame_Statics, skipBuffer),
    offsetof(cGame_Statics, packageEntries), offsetof(cGame_Statics, lzmaInput),
    offsetof(cGame_Statics, lzmaOutput),     offsetof(cGame_Statics, lzmaProbs),
    offsetof(cGame_Statics, textEncoding),   offsetof(cGame_Statics, textData),
    offsetof(cGame_Statics, textOffsets),    offsetof(cGame_Statics, textCache)};

inline cGame_Statics& cGameStatics() {
    return staticFields<cGame_Statics>(StaticGroup::cGame);
}
