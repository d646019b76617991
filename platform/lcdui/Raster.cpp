/*
 * Turns drawing calls into clipped runs of 16-bit pixels on a target surface. GraphicsState keeps
 * the colour, the translation and a clip in surface coordinates, and Raster draws with its own
 * copy of that state. Triangles and arcs are cut into one-row fillRect calls, lines go through
 * ClipLine, and images, RGB arrays and text become a BlitDescriptor for the blit loops.
 * Coordinates are widened to 64 bits, or 128 where products need it, and clipped before a pixel
 * address is formed, since the inner loops do no bounds checks.
 */
#include "platform/lcdui/Raster.h"

#include <algorithm>
#include <climits>

#include "platform/lcdui/BlitLoops.h"
#include "platform/lcdui/PixelFormat.h"
#include "platform/lcdui/PrimitiveLoops.h"
#include "runtime/PendingException.h"

namespace {

// Saturates rather than wraps, so a clip edge pushed beyond the 32-bit range stays on its own side
// of the image.
int32_t clampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Subtracts as unsigned because signed overflow is undefined; an extreme translation wraps around
// instead.
int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The limit of 2^60 leaves headroom in 64 bits: the difference of two clamped values, or one plus
// a coordinate and a translation, cannot overflow.
int64_t clampSpan(__int128 v) {
    constexpr int64_t kLimit = int64_t{1} << 60;
    if (v > kLimit) return kLimit;
    if (v < -kLimit) return -kLimit;
    return static_cast<int64_t>(v);
}

// The clip edges after translation: the left and top raised to 0, the right
// and bottom lowered to the image size.
void storeClip(GraphicsState& s, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t imageWidth,
               int32_t imageHeight) {
    // Left and top are not lowered to the image size, nor right and bottom raised to 0. A
    // rectangle outside the image therefore gives a right edge at or before the left one, which
    // the drawing code treats as an empty clip.
    s.clipX1 = clampToInt32(std::max<int64_t>(x1, 0));
    s.clipY1 = clampToInt32(std::max<int64_t>(y1, 0));
    s.clipX2 = clampToInt32(std::min<int64_t>(x2, imageWidth));
    s.clipY2 = clampToInt32(std::min<int64_t>(y2, imageHeight));
}

// From which end of the source region a cut is taken, per transform: bit 1
// x reversed, bit 2 y reversed, bit 4 axes swapped.
constexpr int kClipCodes[8] = {0, 2, 1, 3, 6, 4, 7, 5};

}  // namespace

void GraphicsState::reset(int32_t imageWidth, int32_t imageHeight) {
    // Alpha 0 here sends fillRect down its blending path until setColor sets the top byte to 0xFF.
    color = 0;
    clipX1 = 0;
    clipY1 = 0;
    clipX2 = imageWidth;
    clipY2 = imageHeight;
    translateX = 0;
    translateY = 0;
}

void GraphicsState::setColor(int32_t rgb) {
    // The top byte of the argument is overwritten, so a colour set here is opaque whatever the
    // caller passed in those bits.
    color = static_cast<uint32_t>(rgb) | 0xFF000000u;
}

void GraphicsState::setColor(int32_t r, int32_t g, int32_t b) {
    if (r < 0 || r > 255) ObjectRuntime::report("setColor r");
    if (g < 0 || g > 255) ObjectRuntime::report("setColor g");
    if (b < 0 || b > 255) ObjectRuntime::report("setColor b");
    // g and b are masked like r, so that an out-of-range component cannot
    // spill into the other channels or the alpha.
    color = 0xFF000000u | (static_cast<uint32_t>(r) & 0xFF) << 16 |
            (static_cast<uint32_t>(g) & 0xFF) << 8 | (static_cast<uint32_t>(b) & 0xFF);
}

void GraphicsState::setClip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t imageWidth,
                            int32_t imageHeight) {
    // The translation is added now and stored with the clip, so a later translate moves what is
    // drawn but not this clip. The old clip is replaced, not intersected. The sums are 64-bit, so
    // x + w cannot wrap.
    const int64_t x1 = int64_t{x} + translateX;
    const int64_t y1 = int64_t{y} + translateY;
    storeClip(*this, x1, y1, x1 + w, y1 + h, imageWidth, imageHeight);
}

void GraphicsState::clipRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t imageWidth,
                             int32_t imageHeight) {
    const int64_t x1 = int64_t{x} + translateX;
    const int64_t y1 = int64_t{y} + translateY;
    // Takes the larger left and top and the smaller right and bottom, so the clip can shrink but
    // not grow: a clip of 0..100 cut with x 50, w 100 becomes 50..100.
    storeClip(*this, std::max<int64_t>(clipX1, x1), std::max<int64_t>(clipY1, y1),
              std::min<int64_t>(clipX2, x1 + w), std::min<int64_t>(clipY2, y1 + h), imageWidth,
              imageHeight);
}

void GraphicsState::translate(int32_t dx, int32_t dy) {
    // Offsets accumulate over calls, with the addition done unsigned so that overflow wraps in a
    // defined way.
    translateX =
        static_cast<int32_t>(static_cast<uint32_t>(translateX) + static_cast<uint32_t>(dx));
    translateY =
        static_cast<int32_t>(static_cast<uint32_t>(translateY) + static_cast<uint32_t>(dy));
}

// Undoes the translation that setClip added: after translate(10, 0), setClip at x 5 stores 15 and
// this returns 5. A translate made in between changes the answer, though the clip on the surface
// stays put.
int32_t GraphicsState::getClipX() const {
    return wrapSub(clipX1, translateX);
}
int32_t GraphicsState::getClipY() const {
    return wrapSub(clipY1, translateY);
}
// Both edges include the same translation, so it cancels and need not be subtracted.
int32_t GraphicsState::getClipWidth() const {
    return wrapSub(clipX2, clipX1);
}
int32_t GraphicsState::getClipHeight() const {
    return wrapSub(clipY2, clipY1);
}

// The state is copied, so narrowing the clip here leaves the caller's GraphicsState alone, and
// changes the caller makes later have no effect on this Raster.
Raster::Raster(const PixelSurface& target, const GraphicsState& state)
    : m_target(target), m_state(state) {
    // Keeps every write inside the target whatever the stored clip says.
    m_state.clipX1 = std::max(m_state.clipX1, 0);
    m_state.clipY1 = std::max(m_state.clipY1, 0);
    m_state.clipX2 = std::min(m_state.clipX2, target.width);
    m_state.clipY2 = std::min(m_state.clipY2, target.height);
}

// The stride counts bytes and a pixel takes two: x 3, y 2 with a stride of 480 is byte 966. There
// is no range check, so callers must clip first.
uint16_t* Raster::pixelAt(int64_t x, int64_t y) const {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(m_target.pixels) +
                                       y * m_target.stride + x * 2);
}

// Raising the left or top edge must shorten the box by the same amount, or its far edge would
// move. With a clip of 0..10, x -5 and w 20 become x 0 and w 15, then w 10. When the result is
// false the box may hold a zero or negative size and must not be drawn.
bool Raster::ClipToGraphics(const GraphicsState& state, ClipBox& box) {
    if (box.x < state.clipX1) {
        box.w -= state.clipX1 - box.x;
        box.x = state.clipX1;
    }
    if (box.x + box.w > state.clipX2) box.w = state.clipX2 - box.x;
    if (box.y < state.clipY1) {
        box.h -= state.clipY1 - box.y;
        box.y = state.clipY1;
    }
    if (box.y + box.h > state.clipY2) box.h = state.clipY2 - box.y;
    return box.w > 0 && box.h > 0;
}

void Raster::fillRect(int64_t x, int64_t y, int64_t w, int64_t h) {
    if (m_target.pixels == nullptr) return;
    ClipBox box{x + m_state.translateX, y + m_state.translateY, w, h};
    if (!ClipToGraphics(m_state, box)) return;
    uint16_t* first = pixelAt(box.x, box.y);
    // The casts lose nothing: after clipping, the box lies between 0 and the target's 32-bit width
    // and height.
    const auto cw = static_cast<int32_t>(box.w);
    const auto ch = static_cast<int32_t>(box.h);
    // One unsigned comparison tests for a top byte of 0xFF, the opaque case, which needs no read
    // of the old pixels.
    if (m_state.color >= 0xFF000000u) {
        FillRect16(first, cw, ch, m_target.stride, PixelFormat::toRgb565(m_state.color));
    } else {
        FillRectBlend16(first, cw, ch, m_target.stride, m_state.color);
    }
}

// Cohen-Sutherland clipping against 0..width-1 and 0..height-1, moving the points in place. On
// false they may already have been moved, so the caller must drop the line.
bool Raster::ClipLine(int64_t width, int64_t height, int64_t& xa, int64_t& ya, int64_t& xb,
                      int64_t& yb) {
    // An empty clip would make the points bounce between opposite edges.
    if (width <= 0 || height <= 0) return false;
    // Bit 1 is above, 2 below, 4 right and 8 left. If both points share a bit, the line lies
    // wholly beyond that edge and is rejected; if neither has one, it is accepted.
    auto outcode = [&](int64_t x, int64_t y) {
        int code = y < 0 ? 1 : (y >= height ? 2 : 0);
        code |= x < 0 ? 8 : (x >= width ? 4 : 0);
        return code;
    };
    int codeA = outcode(xa, ya);
    int codeB = outcode(xb, yb);
    // Each pass settles one edge of one point; eight passes always suffice,
    // the bound only guards the loop.
    for (int pass = 0; pass < 16; ++pass) {
        if ((codeA | codeB) == 0) return true;
        if ((codeA & codeB) != 0) return false;
        const bool moveA = codeA != 0;
        const int code = moveA ? codeA : codeB;
        // Products of two 33-bit differences need more than 64 bits.
        const __int128 dx = xb - xa;
        const __int128 dy = yb - ya;
        int64_t x;
        int64_t y;
        // The divisor cannot be zero: the points share no outcode bit here, so if one is beyond a
        // horizontal edge the other is not, and their y values differ. The same holds for x at the
        // vertical edges. Point A serves as the base even when B moves, as both lie on the same
        // line.
        if (code & 1) {
            y = 0;
            x = static_cast<int64_t>(xa - dx * ya / dy);
        } else if (code & 2) {
            // The crossing is computed at y = height and then placed on the last row inside. In a
            // box 300 wide and 100 high, (0,0) to (100,200) ends at (50,99).
            y = height - 1;
            x = static_cast<int64_t>(xa + dx * (height - ya) / dy);
        } else if (code & 4) {
            x = width - 1;
            y = static_cast<int64_t>(ya + dy * (width - xa) / dx);
        } else {
            x = 0;
            y = static_cast<int64_t>(ya - dy * xa / dx);
        }
        if (moveA) {
            xa = x;
            ya = y;
            codeA = outcode(xa, ya);
        } else {
            xb = x;
            yb = y;
            codeB = outcode(xb, yb);
        }
    }
    return false;
}

void Raster::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (m_target.pixels == nullptr) return;
    const int64_t ox = m_state.clipX1;
    const int64_t oy = m_state.clipY1;
    // ClipLine tests against 0 and a size, so the points are shifted to make the clip's top left
    // corner the origin; ox and oy are added back when the address is formed.
    int64_t xa = int64_t{x1} + m_state.translateX - ox;
    int64_t ya = int64_t{y1} + m_state.translateY - oy;
    int64_t xb = int64_t{x2} + m_state.translateX - ox;
    int64_t yb = int64_t{y2} + m_state.translateY - oy;
    if (!ClipLine(m_state.clipX2 - ox, m_state.clipY2 - oy, xa, ya, xb, yb)) return;
    uint16_t* first = pixelAt(xa + ox, ya + oy);
    const auto dx = static_cast<int32_t>(xb - xa);
    const auto dy = static_cast<int32_t>(yb - ya);
    const uint16_t value = PixelFormat::toRgb565(m_state.color);
    const uint32_t alpha = m_state.color >> 24;
    if (alpha == 0xFF) {
        DrawLine16(first, dx, dy, m_target.stride, value);
    } else {
        DrawLineBlend16(first, dx, dy, m_target.stride, value, static_cast<int32_t>(alpha));
    }
}

void Raster::drawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    // The far sides lie at x + w and y + h themselves, so w 10 spans 11 columns. The sums wrap as
    // unsigned to avoid signed overflow.
    const auto right = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(w));
    const auto bottom = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(h));
    drawLine(x, y, right, y);
    drawLine(x, y, x, bottom);
    drawLine(right, y, right, bottom);
    drawLine(x, bottom, right, bottom);
}

void Raster::fillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    int64_t px[3] = {x1, x2, x3};
    int64_t py[3] = {y1, y2, y3};
    // Two passes over the neighbouring pairs are enough to sort three points by y. The slopes and
    // the two-part walk below depend on that order.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 2; ++i) {
            if (py[i] > py[i + 1]) {
                std::swap(px[i], px[i + 1]);
                std::swap(py[i], py[i + 1]);
            }
        }
    }
    // Change in x per row, in 1/256 pixel: from (0,0) to (10,4) it is 10 * 256 / 4 = 640, or 2.5
    // pixels. A horizontal edge gets 0 to avoid dividing by zero.
    auto slope = [](int64_t xa, int64_t ya, int64_t xb, int64_t yb) -> int64_t {
        return ya == yb ? 0 : (xb - xa) * 256 / (yb - ya);
    };
    const int64_t s12 = slope(px[0], py[0], px[1], py[1]);
    const int64_t s13 = slope(px[0], py[0], px[2], py[2]);
    const int64_t s23 = slope(px[1], py[1], px[2], py[2]);
    __int128 left = px[0] * 256;
    __int128 right = left;
    // With a flat top the first spans call has no rows, so the two edges must already start at the
    // ends of that top side.
    if (py[0] == py[1]) {
        left = std::min(px[0], px[1]) * 256;
        right = std::max(px[0], px[1]) * 256;
    }
    // Rows outside the clip draw nothing, so the spans jump straight to the
    // first visible row; the edges advance exactly as row by row.
    const int64_t visibleTop = int64_t{m_state.clipY1} - m_state.translateY;
    const int64_t visibleEnd = int64_t{m_state.clipY2} - m_state.translateY;
    auto spans = [&](int64_t first, int64_t end, int64_t dl, int64_t dr) {
        if (end <= first) return;
        const int64_t from = std::clamp(visibleTop, first, end);
        const int64_t to = std::clamp(visibleEnd, from, end);
        // left and right are shared by both spans calls, so skipped rows must still move them. For
        // rows 0..99 with 40..59 visible, they advance 40 steps here, 20 in the loop and 40 after
        // it, ending where the second half begins.
        left += static_cast<__int128>(from - first) * dl;
        right += static_cast<__int128>(from - first) * dr;
        for (int64_t y = from; y < to; ++y) {
            // The shift rounds down to a whole pixel, also for negative x. The column at the right
            // edge is excluded, so a row whose edges round to the same column draws nothing.
            const int64_t l = clampSpan(left >> 8);
            fillRect(l, y, clampSpan(right >> 8) - l, 1);
            left += dl;
            right += dr;
        }
        left += static_cast<__int128>(end - to) * dl;
        right += static_cast<__int128>(end - to) * dr;
    };
    // Above the middle point the edges spread, so the left one takes the smaller slope. Below it
    // they close in, so the left one takes the larger. The + 1 includes the row of the lowest
    // point.
    spans(py[0], py[1], std::min(s12, s13), std::max(s12, s13));
    spans(py[1], py[2] + 1, std::max(s23, s13), std::min(s23, s13));
}

void Raster::drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                     int32_t arcAngle) {
    DrawEllipseArc(x, y, w, h, startAngle, arcAngle, false);
}

void Raster::fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                     int32_t arcAngle) {
    DrawEllipseArc(x, y, w, h, startAngle, arcAngle, true);
}

// Bits 1, 2, 4 and 8 are the upper right, upper left, lower left and lower right quarters,
// mirrored from one offset. A filled quarter is a run that includes the centre column, hence ex +
// 1. The centre is untranslated because fillRect adds the translation and clips.
void Raster::PlotArcQuadrants(int64_t cx, int64_t cy, __int128 dx, __int128 dy, int quadrants,
                              bool filled) {
    const int64_t ex = clampSpan(dx);
    const int64_t ey = clampSpan(dy);
    if (filled) {
        if (quadrants & 1) fillRect(cx, cy - ey, ex + 1, 1);
        if (quadrants & 2) fillRect(cx - ex, cy - ey, ex + 1, 1);
        if (quadrants & 4) fillRect(cx - ex, cy + ey, ex + 1, 1);
        if (quadrants & 8) fillRect(cx, cy + ey, ex + 1, 1);
    } else {
        if (quadrants & 1) fillRect(cx + ex, cy - ey, 1, 1);
        if (quadrants & 2) fillRect(cx - ex, cy - ey, 1, 1);
        if (quadrants & 4) fillRect(cx - ex, cy + ey, 1, 1);
        if (quadrants & 8) fillRect(cx + ex, cy + ey, 1, 1);
    }
}

void Raster::DrawEllipseArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                            int32_t arcAngle, bool filled) {
    auto normalise = [](int64_t angle) {
        // Brings larger angles into 1..360 and keeps 360 itself, which the tests for the end angle
        // need: 361 becomes 1, 720 becomes 360. Negative angles pass through unchanged.
        if (angle > 360) angle -= ((angle - 361) / 360 + 1) * 360;
        return angle;
    };
    const int64_t start = normalise(startAngle);
    const int64_t end = normalise(start + arcAngle);
    int quadrants = 0;
    // A quarter is drawn when the whole of it lies between start and end. Start 0 with arc 180
    // selects bits 1 and 2; start 0 with arc 200 selects the same two.
    if (start == 0 && end >= 90) quadrants |= 1;
    if (start <= 90 && end >= 180) quadrants |= 2;
    if (start <= 180 && end >= 270) quadrants |= 4;
    if (start <= 270 && end == 360) quadrants |= 8;
    if (quadrants == 0) return;

    // Halving drops the odd pixel: widths 10 and 11 both give a radius of 5, and the outline
    // reaches 5 columns to either side of the centre.
    const int64_t rx = w >> 1;
    const int64_t ry = h >> 1;
    const int64_t cx = x + rx;
    const int64_t cy = y + ry;
    // The 16.16 terms of the midpoint algorithm reduce to exact integers;
    // 128-bit arithmetic keeps them exact for any 32-bit radius.
    using Wide = __int128;
    const Wide a2 = Wide{rx} * rx;
    const Wide b2 = Wide{ry} * ry;
    Wide px = 0;
    Wide py = 2 * a2 * ry;
    Wide dx = 0;
    Wide dy = ry;
    PlotArcQuadrants(cx, cy, dx, dy, quadrants, filled);
    if (py > 0) {
        // (a2 * 65536 / 4 - a2 * ry * 65536 + b2 * 65536 + 0x8000) >> 16
        Wide d = b2 - a2 * ry + ((a2 + 2) >> 2);
        // Steps in x while the curve is flatter than 45 degrees; px and py track 2 * b2 * dx and 2
        // * a2 * dy, and the loop ends once px reaches py. With radii 4 and 3, d starts at 9 - 48
        // + 4 = -35 and the points are (0,3) (1,3) (2,3) (3,2) (4,1).
        do {
            px += 2 * b2;
            dx += 1;
            if (d < 0) {
                d += px;
            } else {
                dy -= 1;
                py -= 2 * a2;
                d += px - py;
            }
            d += b2;
            PlotArcQuadrants(cx, cy, dx, dy, quadrants, filled);
        } while (px < py);
    }
    // b2 (dx + 1/2)^2 + a2 (dy - 1)^2 - a2 b2 in 16.16, rounded.
    Wide d = b2 * (dx * dx + dx) + a2 * (dy - 1) * (dy - 1) - a2 * b2 + ((b2 + 2) >> 2);
    // The steep part steps in y instead, down to the row of the centre, so that no row is missed.
    // With radii 4 and 3 it starts with d = 38 and adds (4,0).
    while (dy > 0) {
        py -= 2 * a2;
        dy -= 1;
        Wide next = d - py;
        if (d <= 0) {
            px += 2 * b2;
            dx += 1;
            next += px;
        }
        d = next + a2;
        PlotArcQuadrants(cx, cy, dx, dy, quadrants, filled);
    }
}

void Raster::drawRegion(const PixelSurface* src, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h,
                        int32_t transform, int32_t xDest, int32_t yDest, int32_t anchor) {
    const bool valid = transform >= 0 && transform < 8;
    // An unknown transform is clipped as if it were 0; blitRegion reports it if part of the region
    // is left to draw.
    const int code = valid ? kClipCodes[transform] : 0;
    const bool swap = (code & 4) != 0;
    int64_t sx = xSrc;
    int64_t sy = ySrc;
    int64_t sw = w;
    int64_t sh = h;
    // Evaluated afresh on each call, so the tests after a cut see the narrowed size. Width and
    // height trade places when the axes are swapped.
    auto destW = [&] { return swap ? sh : sw; };
    auto destH = [&] { return swap ? sw : sh; };

    int64_t x = int64_t{xDest} + m_state.translateX;
    int64_t y = int64_t{yDest} + m_state.translateY;
    if (anchor & Anchor::kHCenter) {
        x -= destW() >> 1;
    } else if (anchor & Anchor::kRight) {
        x -= destW();
    }
    if (anchor & Anchor::kVCenter) {
        y -= destH() >> 1;
    } else if (anchor & Anchor::kBottom) {
        y -= destH();
    }

    // Cutting n destination columns or rows narrows the source region from
    // the end that lands there.
    auto cutColumns = [&](int64_t n, bool fromLeft) {
        if (!swap) {
            sw -= n;
            // Transform 2 has x reversed, so the leftmost destination columns show the last source
            // columns: cutting 4 of 10 on the left gives sw 6 and leaves sx alone. A cut on the
            // right would advance sx by 4.
            if (fromLeft != ((code & 1) != 0)) sx += n;
        } else {
            // With swapped axes a destination column is a source row, and bit 2 reads the other
            // way round: transform 4 has it set and puts the first source row leftmost, so a left
            // cut advances sy.
            sh -= n;
            if (fromLeft == ((code & 2) != 0)) sy += n;
        }
    };
    auto cutRows = [&](int64_t n, bool fromTop) {
        if (!swap) {
            sh -= n;
            if (fromTop != ((code & 2) != 0)) sy += n;
        } else {
            sw -= n;
            if (fromTop != ((code & 1) != 0)) sx += n;
        }
    };
    if (x < m_state.clipX1) {
        cutColumns(m_state.clipX1 - x, true);
        x = m_state.clipX1;
    }
    if (x + destW() > m_state.clipX2) cutColumns(x + destW() - m_state.clipX2, false);
    if (y < m_state.clipY1) {
        cutRows(m_state.clipY1 - y, true);
        y = m_state.clipY1;
    }
    if (y + destH() > m_state.clipY2) cutRows(y + destH() - m_state.clipY2, false);
    // Tested before src, so a region that is clipped away entirely returns without a report.
    if (sw <= 0 || sh <= 0) return;
    if (src == nullptr) {
        ObjectRuntime::report("drawRegion pSrc");
        return;
    }
    blitRegion(*src, sx, sy, sw, sh, transform, x, y);
}

void Raster::blitRegion(const PixelSurface& src, int64_t xSrc, int64_t ySrc, int64_t w, int64_t h,
                        int32_t transform, int64_t x, int64_t y) {
    // The region arrives already clipped, so it is the visible part that must lie inside the
    // source, not the whole area first asked for.
    if (xSrc < 0 || src.width < xSrc + w) {
        ObjectRuntime::report("drawRegion x_src");
        return;
    }
    if (ySrc < 0 || src.height < ySrc + h) {
        ObjectRuntime::report("drawRegion y_src");
        return;
    }
    // The unsigned cast turns a negative type into a large number, so one comparison rejects both
    // ends of the range.
    if (static_cast<uint32_t>(src.pixelType) > PixelFormat::kArgb4444) {
        ObjectRuntime::report("m_pixelType");
        return;
    }
    const intptr_t stride = m_target.stride;
    // fx, fy is where the first source pixel lands, step the byte distance to the next pixel of a
    // source row and rowStep that to the next row. For transform 5 with w 3, h 2 at (10,20), the
    // first row runs down from (11,20) to (11,22) and the second fills column 10.
    int64_t fx;
    int64_t fy;
    intptr_t step;
    intptr_t rowStep;
    switch (transform) {
        case 0:
            fx = x, fy = y, step = 2, rowStep = stride;
            break;
        case 1:
            fx = x, fy = y + h - 1, step = 2, rowStep = -stride;
            break;
        case 2:
            fx = x + w - 1, fy = y, step = -2, rowStep = stride;
            break;
        case 3:
            fx = x + w - 1, fy = y + h - 1, step = -2, rowStep = -stride;
            break;
        case 4:
            fx = x, fy = y, step = stride, rowStep = 2;
            break;
        case 5:
            fx = x + h - 1, fy = y, step = stride, rowStep = -2;
            break;
        case 6:
            fx = x, fy = y + w - 1, step = -stride, rowStep = 2;
            break;
        case 7:
            fx = x + h - 1, fy = y + w - 1, step = -stride, rowStep = -2;
            break;
        default:
            ObjectRuntime::report("drawRegion transform");
            return;
    }
    if (src.pixels == nullptr || m_target.pixels == nullptr) {
        ObjectRuntime::report("%s", "");
        return;
    }
    const auto* first = reinterpret_cast<const uint8_t*>(src.pixels) + ySrc * src.stride + xSrc * 2;
    const BlitDescriptor d{static_cast<int32_t>(w), static_cast<int32_t>(h), src.stride, step,
                           rowStep};
    uint16_t* dst = pixelAt(fx, fy);
    switch (src.pixelType) {
        case PixelFormat::kRgb565:
            Blit16(dst, first, d);
            break;
        case PixelFormat::kRgb565Keyed:
            Blit16Keyed(dst, first, d);
            break;
        default:
            Blit4444Blend16(dst, first, d);
            break;
    }
}

void Raster::drawRGB(const int32_t* rgb, int64_t length, int32_t offset, int32_t scanLength,
                     int32_t x, int32_t y, int32_t w, int32_t h, bool processAlpha) {
    if (rgb == nullptr) {
        ObjectRuntime::report("drawRGB rgbData");
        return;
    }
    if (m_target.pixels == nullptr) return;
    const int64_t tx = int64_t{x} + m_state.translateX;
    const int64_t ty = int64_t{y} + m_state.translateY;
    ClipBox box{tx, ty, w, h};
    if (!ClipToGraphics(m_state, box)) return;
    // Skips the elements of clipped rows and columns: at x -3, y -2 with a clip from 0, offset 0
    // and scan length 10, reading starts at element 23.
    const int64_t first = offset + (box.y - ty) * scanLength + (box.x - tx);
    // Every element the clipped rows read must lie inside the array, for
    // either sign of the scan length.
    const int64_t lastRow = (box.h - 1) * scanLength;
    // With a negative scan length the last row lies lowest in the array. Offset 20, scan length
    // -10 and three rows of 10 give a range of 0 to 29, so length must be at least 30.
    const int64_t lowest = first + std::min<int64_t>(0, lastRow);
    const int64_t highest = first + std::max<int64_t>(0, lastRow) + box.w - 1;
    if (lowest < 0 || highest >= length) {
        ObjectRuntime::report("drawRGB offset, scanLength");
        return;
    }
    const BlitDescriptor d{static_cast<int32_t>(box.w), static_cast<int32_t>(box.h),
                           static_cast<intptr_t>(scanLength) * 4, 2, m_target.stride};
    uint16_t* dst = pixelAt(box.x, box.y);
    const int32_t* src = rgb + first;
    if (m_target.pixelType == PixelFormat::kArgb4444) {
        Blit32To4444(dst, src, d);
    } else if (processAlpha) {
        Blit32To16Alpha(dst, src, d);
    } else {
        Blit32To16(dst, src, d);
    }
}

void Raster::blitText(const uint32_t* bitmap, int32_t w, int32_t h, int64_t x, int64_t y,
                      int32_t pitch) {
    if (bitmap == nullptr || m_target.pixels == nullptr) return;
    // No translation is added, unlike in the other drawing calls, so x and y must already be
    // surface coordinates.
    ClipBox box{x, y, w, h};
    if (!ClipToGraphics(m_state, box)) return;
    // pitch is in bytes and the bitmap in 32-bit words, so 64 means 16 words per row. Zero or a
    // negative pitch means rows packed w words apart.
    const intptr_t words = pitch > 0 ? pitch / 4 : w;
    const uint32_t* src = bitmap + (box.y - y) * words + (box.x - x);
    const BlitDescriptor d{static_cast<int32_t>(box.w), static_cast<int32_t>(box.h), words * 4, 2,
                           m_target.stride};
    Blit32To16Keyed(pixelAt(box.x, box.y), src, d);
}
