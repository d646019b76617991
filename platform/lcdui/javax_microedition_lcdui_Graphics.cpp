/*
 * Checks the managed arguments and leaves the pixel work to Raster. Each drawing call gets a fresh
 * PixelSurface through target() and builds a temporary Raster from it and the current state, so no
 * pixel pointer outlives the call. drawImage is the untransformed, whole-image case of drawRegion.
 * Text runs from drawString to drawSubstring, which has SystemText render the characters and blits
 * the rows from inside its callback. The clip setters change only the state, but need the image's
 * size to do so.
 */
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"

#include <algorithm>
#include <cstdlib>

#include "platform/lcdui/PixelArrays.h"
#include "platform/lcdui/SystemText.h"
#include "platform/lcdui/javax_microedition_lcdui_Font.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

ReferenceFieldTable Graphics::referenceFields() {
    // The array is static because the returned table still points to it after the function ends.
    static constexpr uint32_t offsets[] = {MANAGED_FIELD_OFFSET(Graphics, image)};
    return {offsets, std::size(offsets)};
}

// A null target is accepted and gives an empty 0 x 0 clip.
Graphics::javax_microedition_lcdui_Graphics(Image* target) : image(target) {
    state.reset(target ? target->getWidth() : 0, target ? target->getHeight() : 0);
}

// Shared gate of the drawing calls: false when the image fails the null check or has no usable
// pixel surface, and the caller then draws nothing.
bool Graphics::target(PixelSurface& out) {
    if (ObjectRuntime::isNullReported(image)) return false;
    if (!image->pixelSurface(out)) {
        ObjectRuntime::report("%s", "");
        return false;
    }
    return true;
}

void Graphics::setClip(int32_t x, int32_t y, int32_t w, int32_t h) {
    // The image's width and height are read directly below, so this check has to come first.
    if (ObjectRuntime::isNullReported(image)) return;
    state.setClip(x, y, w, h, image->width, image->height);
}

void Graphics::clipRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (ObjectRuntime::isNullReported(image)) return;
    state.clipRect(x, y, w, h, image->width, image->height);
}

void Graphics::fillRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    PixelSurface s;
    if (target(s)) Raster(s, state).fillRect(x, y, w, h);
}

void Graphics::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    PixelSurface s;
    if (target(s)) Raster(s, state).drawLine(x1, y1, x2, y2);
}

void Graphics::drawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    PixelSurface s;
    if (target(s)) Raster(s, state).drawRect(x, y, w, h);
}

void Graphics::drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                       int32_t arcAngle) {
    PixelSurface s;
    if (target(s)) Raster(s, state).drawArc(x, y, w, h, startAngle, arcAngle);
}

void Graphics::fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                       int32_t arcAngle) {
    PixelSurface s;
    if (target(s)) Raster(s, state).fillArc(x, y, w, h, startAngle, arcAngle);
}

void Graphics::fillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                            int32_t y3) {
    PixelSurface s;
    if (target(s)) Raster(s, state).fillTriangle(x1, y1, x2, y2, x3, y3);
}

void Graphics::drawRegion(Image* src, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h,
                          int32_t transform, int32_t xDest, int32_t yDest, int32_t anchor) {
    // Only an object marked as freed is stopped here. A plain null goes on to Raster, which
    // reports it if clipping leaves anything to draw.
    if (src != nullptr && src->m_classId == Object::kFreedClassId) {
        ObjectRuntime::reportNull();
        return;
    }
    PixelSurface s;
    if (!target(s)) return;
    // An indexed or pixel-less source keeps its size and type so that the
    // region checks report it; its pixels stay null.
    PixelSurface source;
    if (src != nullptr) src->pixelSurface(source);
    // For a null src, source was not filled in, so a null pointer is passed instead of its
    // address.
    Raster(s, state).drawRegion(src ? &source : nullptr, xSrc, ySrc, w, h, transform, xDest, yDest,
                                anchor);
}

void Graphics::drawImage(Image* img, int32_t x, int32_t y, int32_t anchor) {
    // Its size is read first, so a null image cannot go on to drawRegion.
    if (img == nullptr) {
        ObjectRuntime::report("drawRegion pSrc");
        return;
    }
    if (ObjectRuntime::isNullReported(img)) return;
    drawRegion(img, 0, 0, img->getWidth(), img->getHeight(), 0, x, y, anchor);
}

void Graphics::drawRGB(IntArray* rgb, int32_t offset, int32_t scanLength, int32_t x, int32_t y,
                       int32_t w, int32_t h, bool processAlpha) {
    // Tested before the target, so a bad array is reported even when the target is unusable too.
    if (rgb == nullptr || rgb->m_classId == Object::kFreedClassId) {
        ObjectRuntime::report("drawRGB rgbData");
        return;
    }
    PixelSurface s;
    if (!target(s)) return;
    const int32_t* values = PixelArrays::elements(rgb, rgb->m_length);
    // Without elements the length becomes 0, so Raster's range check refuses the data instead of
    // reading through a null pointer.
    Raster(s, state).drawRGB(values, values ? rgb->m_length : 0, offset, scanLength, x, y, w, h,
                             processAlpha);
}

void Graphics::drawString(String* str, int32_t x, int32_t y, int32_t anchor) {
    // A missing string is skipped silently, unlike the missing array in drawRGB, which is
    // reported.
    if (str == nullptr || str->m_classId == Object::kFreedClassId) return;
    drawSubstring(str, 0, str->length(), x, y, anchor);
}

void Graphics::drawSubstring(String* str, int32_t offset, int32_t length, int32_t x, int32_t y,
                             int32_t anchor) {
    if (str == nullptr || str->m_classId == Object::kFreedClassId || str->length() <= 0) return;
    // The original tested only offset + length against the string's length.
    if (length == 0 || !ObjectRuntime::rangeInside(offset, length, str->length())) return;
    // The font supplies just the ascent and height here. Fetching it may allocate, so it comes
    // before the character pointer is taken.
    javax_microedition_lcdui_Font* font = javax_microedition_lcdui_Font::getDefaultFont();
    if (font == nullptr) return;
    // No managed allocation from here on: the characters and the target's
    // pixels stay where they are.
    const uint16_t* chars = str->chars() + offset;
    const int32_t w = SystemText::textWidth(chars, length);
    const int32_t h = font->height;
    // A width or height of 0 also stands for a failed measurement, and nothing is drawn then.
    if (w <= 0 || h <= 0) return;
    // The rendered rows are blitted where they are; any part of the w x h
    // box they do not cover would be background, which the keyed blit skips.
    struct Blit {
        // The callback is a plain function pointer and cannot capture, so its inputs travel in
        // this struct. It lives on the stack, which suffices because the rows are used before
        // RenderSystemTextRows returns.
        Graphics* g;
        int32_t w, h, ascent, anchor, x, y;
    } blit{this, w, h, font->ascent, anchor, x, y};
    // The mask drops the top byte of the colour, leaving the 0xRRGGBB that the renderer expects.
    RenderSystemTextRows(
        chars, length, state.color & 0xFFFFFF,
        [](void* context, const uint32_t* bits, int32_t cols, int32_t rows, int32_t pitch) {
            const Blit& b = *static_cast<const Blit*>(context);
            PixelSurface s;
            // The surface is fetched once the text is rendered, right before its use; if that
            // fails, the rendered rows are simply discarded.
            if (!b.g->target(s)) return;
            int64_t left = 0;
            int64_t top = 0;
            // Anchoring uses the measured box, not the rendered extent, so the position does not
            // depend on what the renderer returned.
            AnchorText(b.w, b.h, b.ascent, b.anchor, b.x, b.y, left, top);
            // blitText takes absolute coordinates, so the translation is added here, in 64 bits.
            // With x = 100, a width of 40, kRight and translateX = 5, left is 60 and the blit
            // starts at 65. The smaller of the measured and rendered sizes keeps the reads inside
            // the rendered rows.
            Raster(s, b.g->state)
                .blitText(bits, std::min(b.w, cols), std::min(b.h, rows),
                          left + b.g->state.translateX, top + b.g->state.translateY, pitch);
        },
        &blit);
}
