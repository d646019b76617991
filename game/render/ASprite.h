// A sprite bank: modules (small pictures and shapes), frames built from
// positioned frame modules, animation frames that place frames over time and
// animations that are runs of them; also the sprite fonts.
#pragma once

#include <cstdint>

#include "runtime/Object.h"
#include "runtime/StaticClass.h"

class Array;
class ByteArray;
class CharArray;
class IntArray;
class ObjectArray;
class ShortArray;
class String;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

// The class's static fields, in block order.
struct ASprite_Statics {
    int32_t savedPalette;
    int32_t stringWidth;
    int32_t stringHeight;
    Object* wrapLines;  // short[], made on first use
    int32_t substringStart;
    int32_t substringEnd;
    int32_t charLimit;
    Object* scratchPixels;   // int[51200], made on first use
    Object* scratchPixels2;  // int[51200], made on first use
    Object* transformToGraphics;
    Object* composeFlipX;
    Object* composeFlipY;
    Object* composeRotate;
    Object* frameRectScratch;
    bool gcAroundLoad;
};

inline ASprite_Statics& ASpriteStatics() {
    return *static_cast<ASprite_Statics*>(
        StaticClass::instance()->groupFields(StaticGroup::ASprite));
}

class ASprite : public Object {
    MANAGED_CLASS(Object, ClassId::ASprite)
    static ReferenceFieldTable referenceFields();

    // Module kinds (moduleTypes).
    enum Kind : int8_t {
        kImage = 0,
        kRect = 1,
        kFillRect = 2,
        kArc = 3,
        kFillArc = 4,
        kMarker = 5,
        kTriangle = 6,
        kFillTriangle = 7,
    };
    // Bits of the file's flags word.
    static constexpr int32_t kFlagImages = 0x8;
    static constexpr int32_t kFlagModuleSize16 = 0x10;
    static constexpr int32_t kFlagDataSize32 = 0x80;
    static constexpr int32_t kFlagOffsets16 = 0x400;
    static constexpr int32_t kFlagComputeRects = 0x1000;
    static constexpr int32_t kFlagPaletteBytes = 0x4000;
    static constexpr int32_t kFlagExtraRects = 0x8000;
    static constexpr int32_t kFlagAFrameOffsets16 = 0x40000;
    static constexpr int32_t kFlagImageData = 0x1000000;
    // Frame-module flag: the entry draws a whole frame.
    static constexpr int32_t kFModuleFrame = 0x10;
    // The most module paints one frame may come to through the frames it
    // draws; a sprite with a frame past it is refused at load.
    static constexpr uint32_t kMaxFramePaints = 4096;
    static constexpr int32_t kMaxPalettes = 16;
    static constexpr int32_t kScratchPixels = 51200;
    static constexpr int32_t kWrapLinesLength = 300;

    // Colour formats and pixel encodings of the image data.
    static constexpr int32_t kFormat4444 = 0x4444;
    static constexpr int32_t kFormat5515 = 0x5515;
    static constexpr int32_t kFormat6505 = 0x6505;
    static constexpr int32_t kFormat8808 = 0x8808;
    static constexpr int32_t kFormat8888 = 0x8888;
    static constexpr int32_t kEncoding1Bit = 0x0200;
    static constexpr int32_t kEncoding2Bit = 0x0400;
    static constexpr int32_t kEncoding4Bit = 0x1600;
    static constexpr int32_t kEncodingRunLength = 0x27F1;
    static constexpr int32_t kEncodingSignedRuns = 0x56F2;
    static constexpr int32_t kEncodingPackedRuns = 0x64F0;
    static constexpr int32_t kEncodingAlphaRuns = 0xA256;
    static constexpr int32_t kEncodingAlphaPairs = 0xA562;
    static constexpr int32_t kEncodingPackedRunsAlpha = 0xA640;

    // The constant transform tables the statics are filled from.
    static constexpr int32_t kTransformToGraphics[8] = {0, 2, 1, 3, 5, 7, 4, 6};
    static constexpr int32_t kComposeFlipX[8] = {1, 0, 3, 2, 6, 7, 4, 5};
    static constexpr int32_t kComposeFlipY[8] = {2, 3, 0, 1, 5, 4, 7, 6};
    static constexpr int32_t kComposeRotate[8] = {4, 5, 6, 7, 3, 2, 1, 0};

    ASprite() {}

    // The class initialiser.
    static void staticInit(StaticClass* block);

    virtual void setCurrentPalette(int32_t p);

    // --- loading ---
    // Parses the sprite file at data[pos...]. False, after one log line,
    // when the file is damaged (counts, sizes or ids that do not fit the
    // data or the tables); the sprite must then not be used.
    bool load(ByteArray* data, int32_t pos);

    int32_t getFrameCount();
    int32_t getFrameWidth(int32_t f);
    int32_t getFrameHeight(int32_t f);
    int32_t getFrameModuleX(int32_t f, int32_t i);
    int32_t getFrameModuleY(int32_t f, int32_t i);
    int32_t getAFrameTime(int32_t a, int32_t i);
    int32_t getAFrameX(int32_t a, int32_t i);
    int32_t getAFrameY(int32_t a, int32_t i);
    int32_t findModuleParams(int32_t m);
    // The unsigned width and height of module m (0 outside the table).
    int32_t moduleWidth(int32_t m);
    int32_t moduleHeight(int32_t m);
    int32_t getAnimAFrameCount(int32_t a);

    // --- pixels ---
    IntArray* decodeModuleRGB(int32_t m);
    void buildCacheImages(int32_t p, int32_t first, int32_t last, int32_t copyFrom);

    // --- drawing ---
    void paintFrame(javax_microedition_lcdui_Graphics* g, int32_t f, int32_t x, int32_t y,
                    int32_t flags);
    void paintAFrame(javax_microedition_lcdui_Graphics* g, int32_t a, int32_t i, int32_t x,
                     int32_t y, int32_t flags);
    void paintFModule(javax_microedition_lcdui_Graphics* g, int32_t f, int32_t i, int32_t x,
                      int32_t y, int32_t flags);
    void paintModule(javax_microedition_lcdui_Graphics* g, int32_t m, int32_t x, int32_t y,
                     int32_t flags);
    static void drawRGB(javax_microedition_lcdui_Graphics* g, IntArray* rgb, int32_t offset,
                        int32_t scanlength, int32_t x, int32_t y, int32_t w, int32_t h,
                        bool processAlpha, int32_t flags);
    // Null (after a report) when w x h is above the scratch size.
    static IntArray* transformRGB(IntArray* rgb, int32_t w, int32_t h, int32_t flags);
    static void fillRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w,
                         int32_t h);
    int32_t countFrameMarkers(int32_t f, int32_t moduleFilter);
    IntArray* getFrameMarkers(int32_t f, IntArray* out, int32_t mode, int32_t moduleFilter);
    // The smallest box (min x, min y, max x, max y) of the module rectangles
    // frame f covers at (x, y) under flags; nothing is drawn. An empty frame
    // gives (x, y, x, y).
    void computeFrameRect(IntArray* rect, int32_t f, int32_t x, int32_t y, int32_t flags);

    // --- fonts ---
    void setCharMap(ShortArray* table);
    void initFontMetrics();
    int32_t getCharFrame(int32_t c);
    int32_t getCharAdvance(int32_t f);
    void measureString(String* text, CharArray* chars);
    void drawString(javax_microedition_lcdui_Graphics* g, String* text, CharArray* chars, int32_t x,
                    int32_t y, int32_t anchor, bool restorePalette);
    void drawString(javax_microedition_lcdui_Graphics* g, String* text, int32_t x, int32_t y,
                    int32_t anchor, bool restorePalette);
    // The wrap table: element 0 the line count, then per line its end and
    // its width, each an unsigned 16-bit value. A text whose length or a
    // line width passes 65535 does not fit: it gets no lines (reported).
    ShortArray* wrapText(String* text, int32_t maxWidth, bool breakAnywhere);
    static constexpr int32_t kMaxWrapValue = 0xFFFF;
    // Element i of a wrap table, read unsigned; 0 outside it.
    static int32_t wrapValue(ShortArray* lines, int32_t i);
    void drawTextPage(javax_microedition_lcdui_Graphics* g, String* text, ShortArray* lines,
                      int32_t x, int32_t y, int32_t first, int32_t count, int32_t anchor,
                      int32_t limit);

    int32_t lineHeight;
    int32_t lineSpacing;
    int32_t spaceWidth;
    int32_t baselineOffset;
    bool underline;
    bool bold;
    ObjectArray* charMap;
    int16_t charMapSize;
    int32_t moduleCount;
    ShortArray* moduleWidths;
    ShortArray* moduleHeights;
    ShortArray* moduleParams;
    ShortArray* moduleParamIndex;
    ByteArray* frameFModuleCount;
    ShortArray* frameFirstFModule;
    Array* frameRects;  // ByteArray, or ShortArray with flag 0x400
    Array* frameExtraRects;
    ShortArray* frameExtraIndex;
    ByteArray* fmoduleModule;
    ByteArray* fmoduleFlags;
    ShortArray* fmoduleX;
    ShortArray* fmoduleY;
    ByteArray* fmodulePalette;
    ByteArray* animAFrameCount;
    ShortArray* animFirstAFrame;
    ByteArray* aframeFrame;
    ByteArray* aframeTime;
    ShortArray* aframeX;
    ShortArray* aframeY;
    ByteArray* aframeFlags;
    ByteArray* moduleData;
    IntArray* moduleDataOffsets;
    int32_t flags;
    ObjectArray* palettes;
    int32_t paletteCount;
    int32_t colorsPerPalette;
    int32_t currentPalette;
    bool hasTransparency;
    int16_t pixelEncoding;
    int32_t indexMask;
    int32_t indexBits;
    ObjectArray* imageCache;
    ByteArray* moduleTypes;
    IntArray* moduleColors;

    // --- helpers of the sources ---
    int32_t loadModules(ByteArray* data, int32_t pos);
    int32_t loadFrameModules(ByteArray* data, int32_t pos);
    int32_t loadFrames(ByteArray* data, int32_t pos);
    int32_t loadAFrames(ByteArray* data, int32_t pos);
    int32_t loadAnims(ByteArray* data, int32_t pos);
    int32_t loadImageData(ByteArray* data, int32_t pos);
    // The ids and ranges the sections hold against the tables they address,
    // and no frame reaching itself through frame references; -1 when not.
    int32_t checkTables();
    // Index of frame module i of frame f, or -1 after a report.
    int32_t fmoduleIndex(int32_t f, int32_t i);
    // Index of AFrame i of animation a, or -1 after a report.
    int32_t aframeIndex(int32_t a, int32_t i);
    // Module m's pixels into the scratch buffer with the current palette;
    // false when they cannot be decoded. *cut is set when the module's bytes
    // ran out before its pixels (the rest are transparent).
    bool decodeModulePixels(int32_t m, int32_t width, int32_t height, bool* cut);
    void ensureImageCache(int32_t p);
    void createModuleImage(int32_t p, int32_t m, IntArray* px, int32_t w, int32_t h);
    // The cached Image of module m in the current palette, or null.
    javax_microedition_lcdui_Image* cachedImage(int32_t m);
    // Checks of caller numbers: false after one report when n is outside
    // 0..count-1.
    bool frameInRange(int32_t f);
    bool moduleInRange(int32_t m);
    bool animInRange(int32_t a);
    // The glyph frame of a frame id, out-of-range ids counting as frame 0.
    int32_t glyphFrame(int32_t f);
    int32_t frameModuleCountOf(int32_t f);
    // Value k (0-3) of frame f's rectangle, unsigned; 0 without one.
    int32_t frameRectValue(int32_t f, int32_t k);
    // Drawn or measured range [s, e) of a text of n characters.
    static void textRange(int32_t n, bool drawing, int32_t& s, int32_t& e);
    // The static scratch arrays, made on first use; null when no heap has
    // room.
    static IntArray* ensureScratchPixels();
    static IntArray* ensureScratchPixels2();
    // Records that n elements of target were written (see createModuleImage).
    static void noteScratchWritten(IntArray* target, int32_t n);
    // Palette records: bytes per colour of a format (0 for an unknown one),
    // and one record as 0xAARRGGBB; *transparent is set by the format's rule.
    static int32_t bytesPerColour(int32_t format);
    static uint32_t colourFromRecord(int32_t format, const uint8_t* record, bool* transparent);
    // True for the eight encodings the decoder knows.
    static bool knownEncoding(int32_t encoding);
};

