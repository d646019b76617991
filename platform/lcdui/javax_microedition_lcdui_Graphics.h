// The drawing context of every painter: draws into the 16-bit pixels of one
// image with an absolute clip, a translation and a colour.
#pragma once

#include <cstdint>

#include "platform/lcdui/Raster.h"
#include "runtime/Object.h"

class IntArray;
class String;
class javax_microedition_lcdui_Image;

class javax_microedition_lcdui_Graphics : public Object {
    MANAGED_CLASS(Object, ClassId::javax_microedition_lcdui_Graphics)
    static ReferenceFieldTable referenceFields();

    explicit javax_microedition_lcdui_Graphics(javax_microedition_lcdui_Image* target);

    void setColor(int32_t rgb) { state.setColor(rgb); }
    void setColor(int32_t r, int32_t g, int32_t b) { state.setColor(r, g, b); }
    void setClip(int32_t x, int32_t y, int32_t w, int32_t h);
    void clipRect(int32_t x, int32_t y, int32_t w, int32_t h);
    int32_t getClipX() { return state.getClipX(); }
    int32_t getClipY() { return state.getClipY(); }
    int32_t getClipWidth() { return state.getClipWidth(); }
    int32_t getClipHeight() { return state.getClipHeight(); }
    void translate(int32_t dx, int32_t dy) { state.translate(dx, dy); }
    int32_t getTranslateX() { return state.translateX; }
    int32_t getTranslateY() { return state.translateY; }

    void fillRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void drawRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle);
    void fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle);
    void fillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    void drawRegion(javax_microedition_lcdui_Image* src, int32_t xSrc, int32_t ySrc, int32_t w,
                    int32_t h, int32_t transform, int32_t xDest, int32_t yDest, int32_t anchor);
    // A null image is reported and nothing is drawn.
    void drawImage(javax_microedition_lcdui_Image* img, int32_t x, int32_t y, int32_t anchor);
    // offset and scanLength are checked against the array: a range outside
    // it is reported and nothing is drawn.
    void drawRGB(IntArray* rgb, int32_t offset, int32_t scanLength, int32_t x, int32_t y, int32_t w,
                 int32_t h, bool processAlpha);
    void drawString(String* str, int32_t x, int32_t y, int32_t anchor);
    // Characters [offset, offset + length) in the system font; a range
    // outside the string draws nothing.
    void drawSubstring(String* str, int32_t offset, int32_t length, int32_t x, int32_t y,
                       int32_t anchor);

    javax_microedition_lcdui_Image* image;
    GraphicsState state;  // colour, clip, translation, in field order

private:
    // The target's pixels for one call; false after reporting "" when the
    // image has no 16-bit pixel array.
    bool target(PixelSurface& out);
};
