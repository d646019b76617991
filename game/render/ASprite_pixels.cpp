// Palette records, module pixel decoding into the shared scratch block, and
// the per-palette cache of module Images.
#include <algorithm>

#include "game/render/ASprite.h"
#include "game/render/ASpriteReport.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/lang/java_lang_System.h"

namespace {

// Elements of scratchPixels written since it was made: createRGBImage looks
// at the whole array for alpha, so what an earlier, larger module left
// behind is cleared before an Image is made from a smaller one.
int32_t s_scratchWritten = 0;

// Fills the slot on the first call and returns the same array afterwards. The slot is assigned
// only once the array and its elements exist, so a failed allocation returns nullptr and the next
// call tries again.
IntArray* ensureScratch(Object*& slot) {
    auto* a = static_cast<IntArray*>(slot);
    if (a == nullptr) {
        a = ObjectRuntime::newIntArray(ASprite::kScratchPixels);
        if (a == nullptr || a->m_elements == nullptr) return nullptr;
        slot = a;
    }
    return a;
}

// Decoding state: the palette (indices past it give 0) and the output,
// never written past count.
struct PixelSink {
    int32_t* out;
    int32_t count;
    int32_t written = 0;
    const int32_t* colours;
    int32_t colourCount;

    // Only the upper end is checked, so index must not be negative. The decoders pass whole or
    // masked bytes, which lie in 0 to 255.
    int32_t colour(int32_t index) const { return index < colourCount ? colours[index] : 0; }
    bool full() const { return written >= count; }
    void put(int32_t index) {
        if (written < count) out[written++] = colour(index);
    }
    // The colour is looked up once for the whole run. A run longer than the space left is cut at
    // count, and n of 0 writes nothing.
    void run(int32_t index, int32_t n) {
        const int32_t c = colour(index);
        const int32_t end = written + std::min(n, count - written);
        std::fill(out + written, out + end, c);
        written = end;
    }
};

// A module's bytes; reading past them gives false.
struct ByteSource {
    const uint8_t* bytes;
    int32_t end;
    int32_t pos = 0;

    bool more() const { return pos < end; }
    // On failure v keeps its old value, so callers must test the result before using it.
    bool next(int32_t& v) {
        if (pos >= end) return false;
        v = bytes[pos++];
        return true;
    }
};

// Unpacks fixed-width indices, highest bits first. With bits 2, byte 0x1B (00 01 10 11) gives
// indices 0, 1, 2, 3. Pixels form one continuous stream: a row does not start on a fresh byte.
void decodeBits(ByteSource& in, PixelSink& out, int32_t bits) {
    const int32_t perByte = 8 / bits;
    const int32_t mask = (1 << bits) - 1;
    // The palette entries a byte can name, looked up once.
    int32_t colours[16];
    // At most 4 bits are used, so mask is at most 15 and the 16 entries suffice.
    for (int32_t i = 0; i <= mask; ++i) colours[i] = out.colour(i);
    int32_t* px = out.out + out.written;
    // Counts the bytes whose pixels all fit, which lets the loop below run without bounds checks.
    // For 10 pixels at 4 per byte and 3 bytes of input this is min(2, 3) = 2, and the third byte
    // supplies the last 2 pixels further down.
    const int32_t whole = std::min((out.count - out.written) / perByte, in.end - in.pos);
    const uint8_t* src = in.bytes + in.pos;
    for (int32_t n = 0; n < whole; ++n) {
        const int32_t b = src[n];
        for (int32_t k = 0; k < perByte; ++k) *px++ = colours[(b >> (8 - bits * (k + 1))) & mask];
    }
    in.pos += whole;
    out.written += whole * perByte;
    // The last byte's leading pixels.
    int32_t b = 0;
    if (!out.full() && in.next(b)) {
        for (int32_t k = 0; k < perByte && !out.full(); ++k) {
            out.out[out.written++] = colours[(b >> (8 - bits * (k + 1))) & mask];
        }
    }
}

// A byte below 0x80 is one pixel of that index; otherwise its low seven bits are a run length and
// the index follows. 0x83 0x05 writes three pixels of index 5. Indices from 128 up can only be
// written as runs, such as 0x81 0xC8 for a single pixel of 200.
void decodeRunLength(ByteSource& in, PixelSink& out) {
    int32_t b = 0, index = 0;
    while (!out.full() && in.next(b)) {
        if (b >= 0x80) {
            if (!in.next(index)) break;
            out.run(index, b - 128);
        } else {
            out.put(b);
        }
    }
}

// Here the high bit marks literals: 0x83 is -125 as a signed byte, and -125 + 128 = 3 separate
// indices follow. Without the high bit the byte is a run length for the one index after it. A
// length of 0 counts as 1 in both forms.
void decodeSignedRuns(ByteSource& in, PixelSink& out) {
    int32_t b = 0, index = 0;
    while (!out.full() && in.next(b)) {
        const int32_t k = static_cast<int8_t>(b);
        if (k < 0) {
            const int32_t n = std::max(k + 128, 1);
            for (int32_t i = 0; i < n && !out.full() && in.next(index); ++i) out.put(index);
        } else {
            if (!in.next(index)) break;
            out.run(index, std::max(k, 1));
        }
    }
}

// One byte holds both parts: the index under mask and the run length less one above it. With mask
// 0x1F and bits 5, 0x45 gives index 5 and a run of 2 + 1 = 3. mask and bits must describe the same
// split.
void decodePackedRuns(ByteSource& in, PixelSink& out, int32_t mask, int32_t bits) {
    int32_t b = 0;
    while (!out.full() && in.next(b)) out.run(b & mask, (b >> bits) + 1);
}

// Two passes over one stream: first the colours, then the alphas. The alphas begin at the byte
// after the one that fills the output, so full() has to be tested before next(), or the first
// alpha byte would be swallowed as an index.
void decodeAlphaRuns(ByteSource& in, PixelSink& out) {
    int32_t b = 0, index = 0;
    while (!out.full() && in.next(b)) {
        if (b >= 0x80) {
            for (int32_t i = 0; i < b - 128 && !out.full() && in.next(index); ++i) out.put(index);
        } else {
            if (!in.next(index)) break;
            out.run(index, b);
        }
    }
    // Then the alpha of every pixel; pixels whose alpha is missing stay
    // transparent.
    const int32_t colours = out.written;
    int32_t p = 0;
    int32_t a = 0, n = 0, v = 0;
    while (p < colours && in.next(a)) {
        // 0xFE is an escape followed by a count and a value: FE 04 80 gives four pixels alpha
        // 0x80. A pixel whose own alpha is 0xFE therefore has to be stored as FE 01 FE.
        if (a == 0xFE) {
            if (!in.next(n) || !in.next(v)) break;
            for (const int32_t end = std::min(colours, p + n); p < end; ++p) {
                out.out[p] = static_cast<int32_t>((static_cast<uint32_t>(out.out[p]) & 0xFFFFFF) |
                                                  static_cast<uint32_t>(v) << 24);
            }
        } else {
            out.out[p] = static_cast<int32_t>((static_cast<uint32_t>(out.out[p]) & 0xFFFFFF) |
                                              static_cast<uint32_t>(a) << 24);
            ++p;
        }
    }
    for (; p < colours; ++p) out.out[p] = 0;
}

// Each pixel is an alpha byte and then an index; the alpha replaces the one in the palette. An
// alpha with no index after it writes nothing.
void decodeAlphaPairs(ByteSource& in, PixelSink& out) {
    int32_t a = 0, index = 0;
    while (!out.full() && in.next(a) && in.next(index)) {
        out.out[out.written++] = static_cast<int32_t>(
            (static_cast<uint32_t>(out.colour(index)) & 0xFFFFFF) | static_cast<uint32_t>(a) << 24);
    }
}

}  // namespace

int32_t ASprite::bytesPerColour(int32_t format) {
    switch (format) {
        case kFormat4444:
        case kFormat5515:
        case kFormat6505: return 2;
        case kFormat8808: return 3;
        case kFormat8888: return 4;
        default: return 0;
    }
}

// Turns one little-endian record into 0xAARRGGBB. transparent is only ever set, never cleared, so
// one flag can gather the result over a whole palette if the caller starts it at false. At least
// two bytes must be readable for any format, since v16 is formed before the switch.
uint32_t ASprite::colourFromRecord(int32_t format, const uint8_t* b, bool* transparent) {
    const uint32_t v16 = b[0] | b[1] << 8;
    switch (format) {
        case kFormat4444: {
            const uint32_t a = v16 >> 12, r = (v16 >> 8) & 15, g = (v16 >> 4) & 15, bl = v16 & 15;
            if (a != 15) *transparent = true;
            // Multiplying by 0x11 repeats the four bits, so 0x8 becomes 0x88 and 0xF reaches the
            // full 0xFF.
            return (a * 0x11) << 24 | (r * 0x11) << 16 | (g * 0x11) << 8 | bl * 0x11;
        }
        case kFormat5515: {
            // Full red and blue without green is the colour key. It must be tested before the
            // alpha bit and comes back as magenta with alpha 0.
            if (v16 == 0x7C1F) {
                *transparent = true;
                return 0x00FF00FF;
            }
            if ((v16 & 0x8000) == 0) *transparent = true;
            const uint32_t a = (v16 & 0x8000) != 0 ? 0xFF000000u : 0;
            // Five-bit channels move to the top of their byte with the low three bits left 0, so
            // 31 becomes 0xF8.
            return a | ((v16 >> 10) & 31) << 19 | ((v16 >> 5) & 31) << 11 | (v16 & 31) << 3;
        }
        case kFormat6505:
            if (v16 == 0xF81F) {
                *transparent = true;
                return 0x00FF00FF;
            }
            return 0xFF000000u | (v16 >> 11) << 19 | ((v16 >> 5) & 63) << 10 | (v16 & 31) << 3;
        case kFormat8808:
            if (b[2] == 0xFF && b[1] == 0 && b[0] == 0xFF) {
                *transparent = true;
                return 0x00FF00FF;
            }
            return 0xFF000000u | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
        case kFormat8888:
            if (b[3] != 0xFF) *transparent = true;
            return uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
        default: return 0;
    }
}

// Lists the same encodings as the switch in decodeModulePixels; a new decoder has to be added in
// both places.
bool ASprite::knownEncoding(int32_t encoding) {
    switch (encoding) {
        case kEncoding1Bit:
        case kEncoding2Bit:
        case kEncoding4Bit:
        case kEncodingRunLength:
        case kEncodingSignedRuns:
        case kEncodingPackedRuns:
        case kEncodingAlphaRuns:
        case kEncodingAlphaPairs: return true;
        default: return false;
    }
}

// An index out of range is ignored and the earlier palette stays selected.
void ASprite::setCurrentPalette(int32_t p) {
    if (p >= 0 && p < paletteCount) currentPalette = p;
}

IntArray* ASprite::ensureScratchPixels() {
    return ensureScratch(ASpriteStatics().scratchPixels);
}

IntArray* ASprite::ensureScratchPixels2() {
    return ensureScratch(ASpriteStatics().scratchPixels2);
}

// Keeps a high-water mark for the first scratch array only, as that is the one createModuleImage
// clears.
void ASprite::noteScratchWritten(IntArray* target, int32_t n) {
    if (target == ASpriteStatics().scratchPixels) s_scratchWritten = std::max(s_scratchWritten, n);
}

// The result is the shared scratch array, so it must be used before the next decode overwrites it.
// It is longer than the module: only the first width times height elements are its pixels. A
// module with too little data is still returned, its missing pixels 0.
IntArray* ASprite::decodeModuleRGB(int32_t m) {
    if (moduleDataOffsets == nullptr || moduleData == nullptr) return nullptr;
    if (!moduleInRange(m)) return nullptr;
    bool cut = false;
    if (!decodeModulePixels(m, moduleWidth(m), moduleHeight(m), &cut)) return nullptr;
    return static_cast<IntArray*>(ASpriteStatics().scratchPixels);
}

// Decodes module m with the current palette into the first scratch array. cut is set only when
// true is returned, and tells that the data ended before all pixels were written.
bool ASprite::decodeModulePixels(int32_t m, int32_t width, int32_t height, bool* cut) {
    IntArray* scratch = ensureScratchPixels();
    if (scratch == nullptr || palettes == nullptr) return false;
    if (currentPalette < 0 || currentPalette >= palettes->m_length) return false;
    auto* palette = static_cast<IntArray*>(palettes->data()[currentPalette]);
    if (palette == nullptr || palette->m_elements == nullptr || palette->m_length < 1) return false;
    // The product is taken in 64 bits so that large dimensions cannot wrap round and pass the size
    // check.
    const int64_t count = int64_t{width} * height;
    if (count > kScratchPixels) {
        SpriteReport::range(this, "pixel count of a module over", static_cast<int32_t>(count),
                            kScratchPixels + 1);
        return false;
    }
    if (moduleData->m_length > 0 && moduleData->m_elements == nullptr) return false;
    const int32_t n = moduleDataOffsets->m_length;
    if (m < 0 || m >= n) return false;
    const int32_t start = moduleDataOffsets->data()[m];
    // A module ends where the next one starts, and the last ends with the data. Offsets 0, 10, 25
    // with 40 bytes give module 1 the bytes 10 to 24 and module 2 the bytes 25 to 39.
    const int32_t end = m + 1 < n ? moduleDataOffsets->data()[m + 1] : moduleData->m_length;
    if (start < 0 || end < start || end > moduleData->m_length) return false;
    ByteSource in{reinterpret_cast<const uint8_t*>(moduleData->data()) + start, end - start};
    PixelSink out{scratch->data(), static_cast<int32_t>(count), 0, palette->data(),
                  palette->m_length};
    switch (pixelEncoding & 0xFFFF) {
        case kEncoding1Bit: decodeBits(in, out, 1); break;
        case kEncoding2Bit: decodeBits(in, out, 2); break;
        case kEncoding4Bit: decodeBits(in, out, 4); break;
        case kEncodingRunLength: decodeRunLength(in, out); break;
        case kEncodingSignedRuns: decodeSignedRuns(in, out); break;
        case kEncodingPackedRuns: decodePackedRuns(in, out, indexMask, indexBits); break;
        case kEncodingAlphaRuns: decodeAlphaRuns(in, out); break;
        case kEncodingAlphaPairs: decodeAlphaPairs(in, out); break;
        default: return false;
    }
    *cut = out.written < out.count;
    // Pixels the data did not reach would otherwise still show the module decoded before.
    std::fill(out.out + out.written, out.out + out.count, 0);
    noteScratchWritten(scratch, out.count);
    return true;
}

// The cache has two levels, palette and then module. A palette's row is made only when that
// palette is asked for, so readers must expect null rows.
void ASprite::ensureImageCache(int32_t p) {
    if (imageCache == nullptr) {
        imageCache = ObjectRuntime::newObjectArray(nullptr, paletteCount);
        if (imageCache == nullptr) return;
    }
    if (p < 0 || p >= imageCache->m_length || imageCache->m_elements == nullptr) return;
    if (imageCache->data()[p] == nullptr && moduleCount > 0) {
        imageCache->data()[p] = ObjectRuntime::newObjectArray(nullptr, moduleCount);
    }
}

// Fills row p for modules first to last, where last of -1 means the final module. A negative
// copyFrom decodes the modules; otherwise the row of that palette is copied.
void ASprite::buildCacheImages(int32_t p, int32_t first, int32_t last, int32_t copyFrom) {
    const bool gcAround = ASpriteStatics().gcAroundLoad;
    if (p < 0 || p >= paletteCount) {
        SpriteReport::range(this, "palette", p, paletteCount);
        return;
    }
    ensureImageCache(p);
    if (moduleCount <= 0) return;
    if ((flags & (kFlagImages | kFlagImageData)) != 0) {
        if (last == -1) last = moduleCount - 1;
        first = std::max(first, 0);
        last = std::min(last, moduleCount - 1);
        if (copyFrom < 0) {
            // decodeModuleRGB takes its colours from currentPalette, so p is selected for the loop
            // and the old value put back after it. An early return in between would leave the
            // wrong palette selected.
            const int32_t saved = currentPalette;
            currentPalette = p;
            if (gcAround) java_lang_System::gc();
            for (int32_t m = first; m <= last; ++m) {
                if (moduleTypes->data()[m] != kImage) continue;
                const int32_t w = moduleWidth(m), h = moduleHeight(m);
                if (w <= 0 || h <= 0) continue;
                IntArray* px = decodeModuleRGB(m);
                if (px != nullptr) createModuleImage(p, m, px, w, h);
            }
            if (gcAround) java_lang_System::gc();
            currentPalette = saved;
        } else if (copyFrom < paletteCount && imageCache != nullptr) {
            auto* to = static_cast<ObjectArray*>(imageCache->data()[p]);
            auto* from = static_cast<ObjectArray*>(imageCache->data()[copyFrom]);
            if (to != nullptr && from != nullptr) {
                // Only references are copied, so both palettes then share the same Image objects.
                for (int32_t m = first; m <= last; ++m) to->data()[m] = from->data()[m];
            }
        }
    }
    if (gcAround) java_lang_System::gc();
}

// px must be the first scratch array, because s_scratchWritten describes that one.
void ASprite::createModuleImage(int32_t p, int32_t m, IntArray* px, int32_t w, int32_t h) {
    const int32_t n = w * h;
    bool processAlpha = false;
    for (int32_t i = 0; i < n && !processAlpha; ++i) {
        // One pixel that is not fully opaque is enough to need alpha, and the scan stops there.
        processAlpha = (static_cast<uint32_t>(px->data()[i]) >> 24) != 0xFF;
    }
    // After a 64x64 module the mark is 4096; a 16x16 one with alpha then clears elements 256 to
    // 4095 and lowers it to 256. An opaque module skips this and leaves the mark, so a later
    // module with alpha still clears the old pixels.
    if (processAlpha && s_scratchWritten > n) {
        std::fill(px->data() + n, px->data() + s_scratchWritten, 0);
        s_scratchWritten = n;
    }
    javax_microedition_lcdui_Image* image =
        javax_microedition_lcdui_Image::createRGBImage(px, w, h, processAlpha);
    if (imageCache == nullptr) return;
    auto* row = static_cast<ObjectArray*>(imageCache->data()[p]);
    if (row != nullptr && m < row->m_length) row->data()[m] = image;
}

// Only looks up and never builds: nullptr also means that buildCacheImages has not yet filled this
// module for the current palette.
javax_microedition_lcdui_Image* ASprite::cachedImage(int32_t m) {
    if (imageCache == nullptr || currentPalette < 0 || currentPalette >= imageCache->m_length) {
        return nullptr;
    }
    auto* row = static_cast<ObjectArray*>(imageCache->data()[currentPalette]);
    if (row == nullptr || m >= row->m_length) return nullptr;
    return static_cast<javax_microedition_lcdui_Image*>(row->data()[m]);
}
