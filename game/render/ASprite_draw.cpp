// Drawing modules, frame modules, frames and AFrames under the eight
// transforms, the pixel-block transform, and the marker queries.
#include <algorithm>
#include <climits>

#include "game/render/ASprite.h"
#include "game/render/ASpriteReport.h"
#include "game/shell/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"

namespace {

// Device int arithmetic: wraps instead of overflowing.
int32_t add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// Wraps like the other two: negating INT32_MIN gives INT32_MIN again.
int32_t neg(int32_t a) {
    return sub(0, a);
}

// The box of the measuring paint; active while a frame is measured.
struct MeasureBox {
    // While set, paintModule takes a null Graphics as a request to grow the box; otherwise it
    // reports the null.
    bool active = false;
    int32_t minX, minY, maxX, maxY;
};
MeasureBox s_measure;

// The far edges lie one past the last pixel: a 16 x 8 module at (10, 20) gives 10, 20, 26, 28.
void grow(int32_t x, int32_t y, int32_t w, int32_t h) {
    s_measure.minX = std::min(s_measure.minX, x);
    s_measure.minY = std::min(s_measure.minY, y);
    s_measure.maxX = std::max<int32_t>(s_measure.maxX, add(x, w));
    s_measure.maxY = std::max<int32_t>(s_measure.maxY, add(y, h));
}

}  // namespace

// Paints in table order, so later entries cover earlier ones. An entry that is itself a frame
// comes back here through paintFModule; this ends because load refuses a frame that reaches
// itself.
void ASprite::paintFrame(javax_microedition_lcdui_Graphics* g, int32_t f, int32_t x, int32_t y,
                         int32_t fl) {
    if (!frameInRange(f)) return;
    const int32_t n = frameModuleCountOf(f);
    for (int32_t i = 0; i < n; ++i) paintFModule(g, f, i, x, y, fl);
}

void ASprite::paintAFrame(javax_microedition_lcdui_Graphics* g, int32_t a, int32_t i, int32_t x,
                          int32_t y, int32_t fl) {
    const int32_t k = aframeIndex(a, i);
    if (k < 0) return;
    const int32_t f = aframeFrame->data()[k];
    int32_t dx = aframeX->data()[k];
    int32_t dy = aframeY->data()[k];
    int32_t t = aframeFlags->data()[k] & 0xF;
    // No size term: a frame mirrors about its own origin.
    if ((fl & 1) != 0) {
        // The table gives the transform that equals the old one followed by the flip. Only the low
        // three bits are composed; bit 8 is kept.
        t = (t & ~7) | kComposeFlipX[t & 7];
        dx = neg(dx);
    }
    if ((fl & 2) != 0) {
        t = (t & ~7) | kComposeFlipY[t & 7];
        dy = neg(dy);
    }
    if ((fl & 4) != 0) {
        t = (t & ~7) | kComposeRotate[t & 7];
        // A clockwise quarter turn with y pointing down: offset (10, 3) becomes (-3, 10).
        const int32_t ox = dx;
        dx = neg(dy);
        dy = ox;
    }
    paintFrame(g, f, add(x, dx), add(y, dy), t);
}

void ASprite::paintFModule(javax_microedition_lcdui_Graphics* g, int32_t f, int32_t i, int32_t x,
                           int32_t y, int32_t fl) {
    const int32_t k = fmoduleIndex(f, i);
    if (k < 0) return;
    const int32_t own = static_cast<uint8_t>(fmoduleFlags->data()[k]);
    const int32_t id = static_cast<uint8_t>(fmoduleModule->data()[k]);
    // The palette byte stays set after the call; one outside the palettes
    // leaves the palette as it is.
    if ((flags & kFlagPaletteBytes) != 0 && fmodulePalette != nullptr) {
        // Set before painting, because cached images and decoded pixels follow the current
        // palette. The measuring paint comes this way too, so computeFrameRect can change the
        // palette.
        setCurrentPalette(static_cast<uint8_t>(fmodulePalette->data()[k]));
    }
    int32_t w = 0, h = 0;
    // An offset names the top left corner, and a flip makes another corner the top left one, so
    // the module's size is needed. Bit 4 of the entry swaps the sides to match how it lies in its
    // frame. Nested frames keep 0 x 0 and turn about their origin.
    if ((own & kFModuleFrame) == 0) {
        w = moduleWidth(id);
        h = moduleHeight(id);
        if ((own & 4) != 0) std::swap(w, h);
    }
    int32_t dx = fmoduleX->data()[k];
    int32_t dy = fmoduleY->data()[k];
    int32_t t = own;
    if ((fl & 1) != 0) {
        t = (t & ~7) | kComposeFlipX[t & 7];
        // With dx 10 and w 16 the module spans 10 to 26; mirrored it spans -26 to -10, so dx
        // becomes -26.
        dx = sub(neg(dx), w);
    }
    if ((fl & 2) != 0) {
        t = (t & ~7) | kComposeFlipY[t & 7];
        dy = sub(neg(dy), h);
    }
    if ((fl & 4) != 0) {
        t = (t & 0xF8) | kComposeRotate[t & 7];
        const int32_t ox = dx;
        // Comes after the flips and uses the height from before the turn: a 16 x 8 box at (10, 3)
        // moves to (-11, 10), now 8 wide and 16 high.
        dx = sub(neg(dy), h);
        dy = ox;
    }
    if ((t & kFModuleFrame) != 0) {
        paintFrame(g, id, add(x, dx), add(y, dy), t & 0xF);
    } else {
        paintModule(g, id, add(x, dx), add(y, dy), t & 0xF);
    }
}

// Shapes are drawn directly in their stored colour. Images pass a clip test, then use the cached
// image or, without one, a decode into the scratch buffer and drawRGB. A null Graphics draws
// nothing and only feeds the measuring box.
void ASprite::paintModule(javax_microedition_lcdui_Graphics* g, int32_t m, int32_t x, int32_t y,
                          int32_t fl) {
    if (!moduleInRange(m)) return;
    int32_t w = moduleWidth(m), h = moduleHeight(m);
    if ((fl & 4) != 0) std::swap(w, h);
    const int32_t kind = moduleTypes->data()[m];
    if (kind != kImage && g != nullptr) {
        const int32_t colour = moduleColors->data()[m];
        g->setColor(colour);
        switch (kind) {
            case kRect:
                // drawRect covers one pixel more than the width and height it is given, so 10 is
                // passed as 9.
                g->drawRect(x, y, w - 1, h - 1);
                break;
            case kFillRect: {
                // An alpha byte of 0 is an ordinary 0xRRGGBB colour.
                const uint32_t alpha = static_cast<uint32_t>(colour) >> 24;
                if (alpha != 0xFF && alpha != 0) {
                    cGame::prepareTranslucentFill(colour);
                    cGame::fillTranslucentRect(g, x, y, w, h);
                } else {
                    fillRect(g, x, y, w, h);
                }
                break;
            }
            case kArc:
            case kFillArc: {
                const int32_t p = findModuleParams(m);
                if (p < 0 || p + 1 >= moduleParams->m_length) break;
                int32_t s = moduleParams->data()[p];
                int32_t a = moduleParams->data()[p + 1];
                if ((fl & 1) != 0) s = 90 - s;
                if ((fl & 2) != 0) {
                    // Mirroring top to bottom negates both angles: start 30 with extent 60 becomes
                    // start -30 with extent -60.
                    a = -a;
                    s = -s;
                }
                if ((fl & 4) != 0) s = s - 90;
                if (kind == kArc) {
                    g->drawArc(x, y, w, h, s, a);
                } else {
                    g->fillArc(x, y, w, h, s, a);
                }
                break;
            }
            case kTriangle:
            case kFillTriangle: {
                // The transform flags do not apply to triangles.
                const int32_t p = findModuleParams(m);
                if (p < 0 || p + 3 >= moduleParams->m_length) break;
                const int16_t* q = moduleParams->data() + p;
                // (x, y) itself is the first corner; the four parameters are the offsets of the
                // other two.
                const int32_t x1 = add(x, q[0]), y1 = add(y, q[1]);
                const int32_t x2 = add(x, q[2]), y2 = add(y, q[3]);
                if (kind == kTriangle) {
                    g->drawLine(x, y, x1, y1);
                    g->drawLine(x1, y1, x2, y2);
                    g->drawLine(x, y, x2, y2);
                } else {
                    g->fillTriangle(x, y, x1, y1, x2, y2);
                }
                break;
            }
            default:
                break;
        }
        return;
    }
    // Tested before measuring as well, so an empty module does not stretch the box.
    if (w < 1 || h < 1) return;
    if (g == nullptr) {
        // Only the measuring paint passes no Graphics; markers are never
        // drawn, so they take no room.
        if (s_measure.active) {
            if (kind != kMarker) grow(x, y, w, h);
        } else {
            ObjectRuntime::reportNull();
        }
        return;
    }
    const int32_t cx = g->getClipX(), cy = g->getClipY();
    // The 64-bit sums keep a far-off position from wrapping into view. Leaving here spares modules
    // outside the clip the decode.
    if (int64_t{x} + w < cx || int64_t{y} + h < cy || x >= int64_t{cx} + g->getClipWidth() ||
        y >= int64_t{cy} + g->getClipHeight()) {
        return;
    }
    if ((flags & (kFlagImages | kFlagImageData)) == 0) return;
    if (javax_microedition_lcdui_Image* img = cachedImage(m)) {
        // Turns the sprite's transform number into the MIDP one: 4, the clockwise quarter turn,
        // maps to 5, TRANS_ROT90.
        const int32_t t = kTransformToGraphics[fl & 7];
        if (t != 0) {
            g->drawRegion(img, 0, 0, img->getWidth(), img->getHeight(), t, x, y, 0);
        } else {
            g->drawImage(img, x, y, 0);
        }
        return;
    }
    if (moduleData == nullptr || moduleDataOffsets == nullptr) return;
    // The stored sizes, not the swapped w and h: pixels are decoded upright and drawRGB does the
    // turning.
    const int32_t mw = moduleWidth(m), mh = moduleHeight(m);
    bool cut = false;
    if (!decodeModulePixels(m, mw, mh, &cut)) return;
    // A module cut short keeps its missing pixels transparent.
    drawRGB(g, static_cast<IntArray*>(ASpriteStatics().scratchPixels), 0, mw, x, y, mw, mh,
            hasTransparency || cut, fl);
}

void ASprite::drawRGB(javax_microedition_lcdui_Graphics* g, IntArray* rgb, int32_t offset,
                      int32_t scanlength, int32_t x, int32_t y, int32_t w, int32_t h,
                      bool processAlpha, int32_t fl) {
    if (g == nullptr || rgb == nullptr) {
        ObjectRuntime::reportNull();
        return;
    }
    if (fl != 0) {
        // w and h come in as the source's size and become the result's, which transformRGB
        // expects. It works on packed rows and knows no scanlength, so a flipped block must come
        // with scanlength equal to w.
        if ((fl & 4) != 0) {
            std::swap(w, h);
            scanlength = w;
        }
        // The block is read from offset 0 once transformed.
        if ((fl & 7) != 0 && offset != 0) {
            SpriteReport::range(nullptr, "offset of a transformed block", offset, 1);
            return;
        }
        rgb = transformRGB(rgb, w, h, fl);
        if (rgb == nullptr) return;
    }
    const int32_t tx = g->getTranslateX(), ty = g->getTranslateY();
    // The translation is set to zero and added to x and y instead, so the block lands in the same
    // place; g gets its translation back afterwards.
    g->translate(neg(tx), neg(ty));
    g->drawRGB(rgb, offset, scanlength, add(x, tx), add(y, ty), w, h, processAlpha);
    g->translate(tx, ty);
}

// w and h are the result's size. Unless the transform is 0, the result lies in a shared scratch
// array and must be used before another decode or transform writes there.
IntArray* ASprite::transformRGB(IntArray* rgb, int32_t w, int32_t h, int32_t fl) {
    const int32_t t = fl & 7;
    if (t == 0) return rgb;
    // Counted in 64 bits so that large sides cannot wrap below the limit: 160 x 320 is 51200 and
    // just fits, 240 x 320 is 76800 and is refused.
    const int64_t count = int64_t{w} * h;
    if (w < 0 || h < 0 || count > kScratchPixels || rgb == nullptr || rgb->m_length < count) {
        SpriteReport::range(nullptr, "pixel count of a transformed block", static_cast<int32_t>(count),
                            rgb == nullptr ? 0 : std::min(rgb->m_length, kScratchPixels) + 1);
        return nullptr;
    }
    // Source and target must differ, or pixels would be overwritten before they are read. A block
    // in the first scratch array goes to the second, any other to the first.
    IntArray* target =
        rgb == ASpriteStatics().scratchPixels ? ensureScratchPixels2() : ensureScratchPixels();
    if (target == nullptr) return nullptr;
    noteScratchWritten(target, static_cast<int32_t>(count));
    const int32_t* src = rgb->data();
    int32_t* dst = target->data();
    const int32_t W = w, H = h;
    // Result (x, y) takes the source pixel of the mapping table; the source
    // is W wide for transforms 1-3 and H wide for 4-7.
    switch (t) {
        case 1:
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x) dst[y * W + x] = src[y * W + (W - 1 - x)];
            break;
        case 2:
            for (int32_t y = 0; y < H; ++y)
                std::copy_n(src + (H - 1 - y) * W, W, dst + y * W);
            break;
        case 3:
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x) dst[y * W + x] = src[(H - 1 - y) * W + (W - 1 - x)];
            break;
        // A clockwise quarter turn: source rows abc and def give da, eb, fc. Here W is 2 and H is
        // 3, so (0, 0) reads src[3], the d.
        case 4:
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x) dst[y * W + x] = src[(W - 1 - x) * H + y];
            break;
        case 5:
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x) dst[y * W + x] = src[(W - 1 - x) * H + (H - 1 - y)];
            break;
        case 6:
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x) dst[y * W + x] = src[x * H + y];
            break;
        case 7:
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x) dst[y * W + x] = src[x * H + (H - 1 - y)];
            break;
    }
    return target;
}

void ASprite::fillRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w,
                       int32_t h) {
    g->fillRect(x, y, w, h);
}

// Counts the marker entries of the frame itself; those inside frames it draws are skipped. A
// filter of -1 accepts every marker module.
int32_t ASprite::countFrameMarkers(int32_t f, int32_t moduleFilter) {
    if (!frameInRange(f)) return 0;
    const int32_t first = frameFirstFModule->data()[f];
    const int32_t n = frameModuleCountOf(f);
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t k = first + i;
        if ((fmoduleFlags->data()[k] & kFModuleFrame) != 0) continue;
        const int32_t id = static_cast<uint8_t>(fmoduleModule->data()[k]);
        if (moduleTypes->data()[id] != kMarker) continue;
        if (moduleFilter == -1 || id == moduleFilter) ++count;
    }
    return count;
}

// Returns null when no marker matches. The result is out only if that was large enough, so callers
// must use the returned array. Positions are as stored, with no transform applied.
IntArray* ASprite::getFrameMarkers(int32_t f, IntArray* out, int32_t mode, int32_t moduleFilter) {
    const int32_t n = countFrameMarkers(f, moduleFilter);
    if (n < 1) return nullptr;
    if (mode < 0 || mode > 3) {
        SpriteReport::range(this, "marker mode", mode, 4);
        return nullptr;
    }
    const bool full = mode == 1 || mode == 3;
    const bool counted = mode >= 2;
    // Three markers take 6 elements in mode 0, 12 in mode 1, 7 in mode 2 and 13 in mode 3.
    const int32_t size = n * (full ? 4 : 2) + (counted ? 1 : 0);
    if (out == nullptr || out->m_length < size || out->m_elements == nullptr) {
        out = ObjectRuntime::newIntArray(size);
        if (out == nullptr || out->m_elements == nullptr) return nullptr;
    }
    int32_t* o = out->data();
    int32_t at = 0;
    if (counted) o[at++] = n;
    const int32_t first = frameFirstFModule->data()[f];
    const int32_t count = frameModuleCountOf(f);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = first + i;
        // This and the next two tests must match countFrameMarkers, because the array was sized
        // from its count.
        if ((fmoduleFlags->data()[k] & kFModuleFrame) != 0) continue;
        const int32_t id = static_cast<uint8_t>(fmoduleModule->data()[k]);
        if (moduleTypes->data()[id] != kMarker) continue;
        if (moduleFilter != -1 && id != moduleFilter) continue;
        o[at++] = fmoduleX->data()[k];
        o[at++] = fmoduleY->data()[k];
        if (full) {
            o[at++] = id;
            o[at++] = i;
        }
    }
    return out;
}

// Runs the normal paint with a null Graphics, so the box follows the same transforms and nesting
// as drawing does.
void ASprite::computeFrameRect(IntArray* rect, int32_t f, int32_t x, int32_t y, int32_t fl) {
    if (rect == nullptr || rect->m_length < 4 || rect->m_elements == nullptr) {
        ObjectRuntime::reportNull();
        return;
    }
    // With the limits reversed, the first module sets all four edges; if they are still reversed
    // afterwards, nothing was measured.
    s_measure = {true, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    paintFrame(nullptr, f, x, y, fl);
    // Cleared so that a null Graphics in a later paint is reported again.
    s_measure.active = false;
    int32_t* r = rect->data();
    if (s_measure.minX > s_measure.maxX) {
        r[0] = r[2] = x;
        r[1] = r[3] = y;
        return;
    }
    r[0] = s_measure.minX;
    r[1] = s_measure.minY;
    r[2] = s_measure.maxX;
    r[3] = s_measure.maxY;
}
