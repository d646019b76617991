// The software renderer under javax_microedition_lcdui_Graphics: every
// drawing operation on a 16-bit target with an absolute clip and a
// translation, free of managed objects.
#pragma once

#include <cstdint>

// A view of an image's 16-bit pixels, valid for the length of one call.
struct PixelSurface {
    uint16_t* pixels;  // element 0; null when the image has no 16-bit pixel array
    int32_t width;
    int32_t height;
    int32_t stride;  // bytes per row
    int32_t pixelType;
};

// The drawing state of a Graphics, in its field order.
struct GraphicsState {
    uint32_t color;
    int32_t clipX1;  // absolute, inclusive
    int32_t clipY1;
    int32_t clipX2;  // absolute, exclusive
    int32_t clipY2;
    int32_t translateX;
    int32_t translateY;

    // A new Graphics: colour 0, no translation, clip = the whole image.
    void reset(int32_t imageWidth, int32_t imageHeight);
    void setColor(int32_t rgb);
    void setColor(int32_t r, int32_t g, int32_t b);
    void setClip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t imageWidth,
                 int32_t imageHeight);
    void clipRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t imageWidth,
                  int32_t imageHeight);
    void translate(int32_t dx, int32_t dy);
    int32_t getClipX() const;
    int32_t getClipY() const;
    int32_t getClipWidth() const;
    int32_t getClipHeight() const;
};

// A rectangle in absolute target pixels; 64-bit so that translation and
// anchoring never overflow.
struct ClipBox {
    int64_t x;
    int64_t y;
    int64_t w;
    int64_t h;
};

namespace Anchor {
inline constexpr int32_t kHCenter = 1;
inline constexpr int32_t kVCenter = 2;
inline constexpr int32_t kLeft = 4;
inline constexpr int32_t kRight = 8;
inline constexpr int32_t kTop = 16;
inline constexpr int32_t kBottom = 32;
inline constexpr int32_t kBaseline = 64;
}  // namespace Anchor

class Raster {
public:
    // target.pixels must hold height rows of stride bytes. The state is
    // copied with its clip narrowed to the target.
    Raster(const PixelSurface& target, const GraphicsState& state);

    void fillRect(int64_t x, int64_t y, int64_t w, int64_t h);
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void drawRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle);
    void fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle);
    void fillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    // src null reports "drawRegion pSrc" (when anything is left after clipping).
    void drawRegion(const PixelSurface* src, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h,
                    int32_t transform, int32_t xDest, int32_t yDest, int32_t anchor);
    // rgb holds length ARGB8888 values; a clipped range outside them is
    // reported and nothing is drawn.
    void drawRGB(const int32_t* rgb, int64_t length, int32_t offset, int32_t scanLength, int32_t x,
                 int32_t y, int32_t w, int32_t h, bool processAlpha);
    // Keyed copy of a w x h text bitmap whose top-left lands at the absolute
    // (x, y); its rows are pitch bytes apart (w * 4 when 0).
    void blitText(const uint32_t* bitmap, int32_t w, int32_t h, int64_t x, int64_t y,
                  int32_t pitch = 0);

    // The rectangle clipped to [clipX1, clipX2) x [clipY1, clipY2) in place;
    // false when nothing is left.
    static bool ClipToGraphics(const GraphicsState& state, ClipBox& box);
    // Cohen-Sutherland against a clip of width x height at the origin; the
    // points are relative to it. False when nothing is left.
    static bool ClipLine(int64_t width, int64_t height, int64_t& xa, int64_t& ya, int64_t& xb,
                         int64_t& yb);

private:
    uint16_t* pixelAt(int64_t x, int64_t y) const;
    void blitRegion(const PixelSurface& src, int64_t xSrc, int64_t ySrc, int64_t w, int64_t h,
                    int32_t transform, int64_t x, int64_t y);
    void DrawEllipseArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                        int32_t arcAngle, bool filled);
    void PlotArcQuadrants(int64_t cx, int64_t cy, __int128 dx, __int128 dy, int quadrants,
                          bool filled);

    PixelSurface m_target;
    GraphicsState m_state;
};
