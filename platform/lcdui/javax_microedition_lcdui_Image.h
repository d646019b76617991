// A picture in one of the fixed pixel formats: the off-screen drawing targets,
// the images decoded from PNG data and those made from ARGB arrays.
#pragma once

#include <cstdint>

#include "platform/lcdui/Raster.h"
#include "runtime/Object.h"

class ByteArray;
class IntArray;
class ShortArray;
class javax_microedition_lcdui_Graphics;

class javax_microedition_lcdui_Image : public Object {
    MANAGED_CLASS(Object, ClassId::javax_microedition_lcdui_Image)
    static ReferenceFieldTable referenceFields();

    // Bit of typeAndFlags that makes the image mutable.
    static constexpr int32_t kMutable = 0x1000000;
    // Larger images are refused: their pixels could not be addressed with
    // 32-bit element counts, nor held by the heaps.
    static constexpr int32_t kMaxDimension = 8192;
    static constexpr int64_t kMaxPixels = int64_t{1} << 24;

    javax_microedition_lcdui_Image() { clearFields(); }
    javax_microedition_lcdui_Image(int32_t width, int32_t height, int32_t typeAndFlags,
                                   int32_t extraBytes);

    virtual javax_microedition_lcdui_Graphics* getGraphics();
    virtual int32_t getWidth() { return width; }
    virtual int32_t getHeight() { return height; }

    // A mutable black image of pixel type 0; null (after a report) for a size
    // below 1 or above the limits.
    static javax_microedition_lcdui_Image* createImage(int32_t width, int32_t height);
    // The PNG bytes data[offset, offset + length); not mutable.
    static javax_microedition_lcdui_Image* createImage(ByteArray* data, int32_t offset,
                                                       int32_t length);
    static javax_microedition_lcdui_Image* createImageFromPng(ByteArray* data, int32_t offset,
                                                              int32_t length);
    static javax_microedition_lcdui_Image* createRGBImage(IntArray* rgb, int32_t width,
                                                          int32_t height, bool processAlpha);
    void getRGB(IntArray* argb, int32_t offset, int32_t scanLength, int32_t x, int32_t y,
                int32_t width, int32_t height);

    void clearFields();
    void allocatePixels(int32_t width, int32_t height, int32_t typeAndFlags, int32_t extraBytes);
    // The pixel array as a ShortArray; another kind is reported with "".
    ShortArray* getPixelShorts();
    void detectColorKey();
    // The 16-bit pixels for the length of one call; false (and out cleared)
    // when the image has no complete ShortArray. Never reports.
    bool pixelSurface(PixelSurface& out);

    static bool sizeAllowed(int32_t width, int32_t height);

    Object* pixels;  // ShortArray for types 0-2, ByteArray for the indexed types
    int32_t width;
    int32_t height;
    int32_t stride;  // bytes per row
    uint8_t isMutable;
    int32_t m_pixelType;
};
