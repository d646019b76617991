/*
 * Allocates pixel arrays for images, fills them from PNG bytes or ARGB values and reads them back
 * as ARGB. A factory checks its arguments, lets the constructor clear the fields and allocate, and
 * then writes through a PixelSurface, which is taken only once the array exists. An image whose
 * array is missing or too short remains an ordinary object: pixelSurface answers false and the
 * fill is skipped. Whether an opaque image counts as keyed is settled by detectColorKey after its
 * pixels have been written.
 */
#include "platform/lcdui/javax_microedition_lcdui_Image.h"

#include <algorithm>

#include "platform/lcdui/PixelArrays.h"
#include "platform/lcdui/PixelFormat.h"
#include "platform/lcdui/PngDecoder.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"

using Image = javax_microedition_lcdui_Image;

namespace {

// Rows of 16-bit images are padded to 4 bytes so that fills can store 32 bits.
int32_t stride16(int32_t width) {
    // Rounds the row's byte count up to a multiple of 4: width 3 gives 6 + 3 = 9, masked to 8
    // bytes, while width 4 stays at 8.
    return (2 * width + 3) & ~3;
}

// getRGB's tables: T4[i] = 17 i, T5[i] = floor(255 i / 31), T6[i] = floor(255 i / 63).
constexpr uint32_t t4(uint32_t i) {
    return i * 17;
}
constexpr uint32_t t5(uint32_t i) {
    // Multiplying before dividing keeps the precision: 16 gives 4080 / 31 = 131, and 31 gives
    // exactly 255.
    return i * 255 / 31;
}
constexpr uint32_t t6(uint32_t i) {
    return i * 255 / 63;
}

}  // namespace

ReferenceFieldTable Image::referenceFields() {
    // pixels is the one object reference among the fields; another reference field would have to
    // be listed here as well.
    static constexpr uint32_t offsets[] = {MANAGED_FIELD_OFFSET(Image, pixels)};
    return {offsets, std::size(offsets)};
}

Image::javax_microedition_lcdui_Image(int32_t w, int32_t h, int32_t typeAndFlags,
                                      int32_t extraBytes) {
    // allocatePixels leaves pixels alone for a refused size and isMutable alone without kMutable,
    // so both depend on this clearing.
    clearFields();
    allocatePixels(w, h, typeAndFlags, extraBytes);
}

void Image::clearFields() {
    pixels = nullptr;
    width = 0;
    height = 0;
    stride = 0;
    isMutable = 0;
    m_pixelType = 0;
}

bool Image::sizeAllowed(int32_t w, int32_t h) {
    // Both limits are needed: 8192 x 8192 passes the side limit but has four times kMaxPixels. The
    // product is taken in 64 bits so that it cannot overflow.
    return w > 0 && h > 0 && w <= kMaxDimension && h <= kMaxDimension &&
           int64_t{w} * h <= kMaxPixels;
}

void Image::allocatePixels(int32_t w, int32_t h, int32_t typeAndFlags, int32_t extraBytes) {
    m_pixelType = typeAndFlags & ~kMutable;
    if (typeAndFlags & kMutable) {
        // The report does not stop the allocation; the image still becomes mutable in the format
        // asked for.
        if (m_pixelType != PixelFormat::kRgb565) ObjectRuntime::report("imagetype");
        isMutable = 1;
    }
    width = w;
    height = h;
    // Sizes outside the limits get no pixels; every user then sees an image
    // without a usable pixel array.
    const bool allowed = sizeAllowed(w, h) && extraBytes >= 0 && extraBytes <= kMaxPixels;
    switch (m_pixelType) {
        case PixelFormat::kRgb565:
        case PixelFormat::kRgb565Keyed:
        case PixelFormat::kArgb4444:
            stride = allowed ? stride16(w) : 0;
            // The array is counted in 16-bit elements, not bytes: 3 x 2 pixels have stride 8 and
            // take 2 * 4 = 8 elements.
            if (allowed) pixels = ObjectRuntime::newShortArray(h * (stride / 2));
            break;
        case PixelFormat::kIndexed8:
            // One byte per pixel and no row padding; the array also holds extraBytes and one more
            // byte, so 3 x 2 pixels without extra bytes take 7.
            stride = w;
            if (allowed) pixels = ObjectRuntime::newByteArray(extraBytes + w * h + 1);
            break;
        default:
            // Two pixels share a byte and an odd width rounds up: 5 pixels take 3 bytes per row.
            stride = allowed ? (w + 1) / 2 : 0;
            if (allowed) pixels = ObjectRuntime::newByteArray(extraBytes + h * stride + 1);
            break;
    }
}

ShortArray* Image::getPixelShorts() {
    if (pixels == nullptr || pixels->m_classId != ShortArray::kClassId) {
        ObjectRuntime::report("%s", "");
        return nullptr;
    }
    return static_cast<ShortArray*>(pixels);
}

bool Image::pixelSurface(PixelSurface& out) {
    // Filled in before the checks, so that a caller who gets false holds a surface with null
    // pixels.
    out = PixelSurface{nullptr, width, height, stride, m_pixelType};
    if (pixels == nullptr || pixels->m_classId != ShortArray::kClassId) return false;
    // The stride is in bytes and must cover two per pixel, or the end of a row would run into the
    // next one.
    if (width <= 0 || height <= 0 || stride < 2 * int64_t{width}) return false;
    // Every row the clip can reach must lie inside the array.
    int16_t* data =
        PixelArrays::elements(static_cast<ShortArray*>(pixels), int64_t{height} * (stride / 2));
    out.pixels = reinterpret_cast<uint16_t*>(data);
    return data != nullptr;
}

void Image::detectColorKey() {
    ShortArray* array = getPixelShorts();
    if (array == nullptr) return;
    const int16_t* data = PixelArrays::elements(array, array->m_length);
    if (data == nullptr) return;
    // The elements are signed, so the key is narrowed to their type; a key with the top bit set
    // would otherwise never compare equal.
    const auto key = static_cast<int16_t>(PixelFormat::kColorKey);
    m_pixelType = std::find(data, data + array->m_length, key) != data + array->m_length
                      ? PixelFormat::kRgb565Keyed
                      : PixelFormat::kRgb565;
}

javax_microedition_lcdui_Graphics* Image::getGraphics() {
    if (!isMutable) ObjectRuntime::report("!mutable");
    return ObjectRuntime::make<javax_microedition_lcdui_Graphics>(this);
}

Image* Image::createImage(int32_t w, int32_t h) {
    // A size the original took on trust: a negative or huge one would
    // allocate nonsense.
    if (!sizeAllowed(w, h)) {
        ObjectRuntime::report("createImage width, height");
        return nullptr;
    }
    return ObjectRuntime::make<Image>(w, h, PixelFormat::kRgb565 | kMutable, 0);
}

Image* Image::createImage(ByteArray* data, int32_t offset, int32_t length) {
    return createImageFromPng(data, offset, length);
}

// Works in two passes over the same bytes: the scan finds the size and colour type needed for the
// allocation, then the decoder writes into the new image's pixels.
Image* Image::createImageFromPng(ByteArray* data, int32_t offset, int32_t length) {
    if (ObjectRuntime::isNullReported(data)) return nullptr;
    if (!ObjectRuntime::rangeInside(offset, length, data->m_length)) {
        ObjectRuntime::report("createImage offset, length");
        return nullptr;
    }
    const auto* bytes =
        reinterpret_cast<const uint8_t*>(PixelArrays::elements(data, data->m_length));
    // Null elements are accepted only for an empty array, and the scan then gets a null pointer
    // instead of null plus an offset.
    if (bytes == nullptr && data->m_length > 0) return nullptr;
    PngInfo info;
    PngScanChunks(bytes ? bytes + offset : nullptr, static_cast<size_t>(length), info);
    if (!sizeAllowed(info.width, info.height)) {
        // No header, or a size no image may have: a blank image without
        // pixels, so that a later caller draws nothing.
        logMessage("createImage: PNG size %dx%d refused, the image is blank", info.width,
                   info.height);
        return ObjectRuntime::make<Image>(0, 0, PixelFormat::kRgb565, 0);
    }
    // Colour type 6 is PNG's truecolour with alpha and gets a format with alpha bits. The other
    // types start as opaque and may turn keyed below.
    const int32_t type = info.colorType == 6 ? PixelFormat::kArgb4444 : PixelFormat::kRgb565;
    Image* image = ObjectRuntime::make<Image>(info.width, info.height, type, 0);
    if (image == nullptr) return nullptr;
    // Nothing below allocates managed memory, so both pointers stay put.
    PixelSurface target;
    if (image->pixelSurface(target)) {
        auto* array = static_cast<ShortArray*>(image->pixels);
        // Making the image can move the data array, so the address taken before it is fetched
        // again.
        bytes = reinterpret_cast<const uint8_t*>(data->data());
        PngDecode(info, type, bytes + offset, static_cast<size_t>(length), target.pixels,
                  static_cast<size_t>(array->m_length), target.stride);
    }
    // The key can be looked for only now that the decoder has written the pixels.
    if (image->m_pixelType == PixelFormat::kRgb565) image->detectColorKey();
    return image;
}

Image* Image::createRGBImage(IntArray* rgb, int32_t w, int32_t h, bool processAlpha) {
    if (rgb == nullptr) {
        ObjectRuntime::report("createRGBImage rgbData");
        return nullptr;
    }
    if (w < 1 || h < 1 || !sizeAllowed(w, h)) {
        ObjectRuntime::report("createRGBImage width, height");
        return nullptr;
    }
    if (rgb->m_length < int64_t{w} * h) {
        ObjectRuntime::report("createRGBImage length");
        return nullptr;
    }
    const int32_t* values = PixelArrays::elements(rgb, rgb->m_length);
    if (values == nullptr) return nullptr;
    int32_t type = PixelFormat::kRgb565;
    if (processAlpha) {
        // The whole array decides, not only its first width x height values.
        for (int32_t i = 0; i < rgb->m_length; ++i) {
            const auto v = static_cast<uint32_t>(values[i]);
            const uint32_t a = v >> 24;
            // Only partial alpha on a colour other than magenta calls for alpha bits: 0x80FF0000
            // selects kArgb4444, 0x80FF00FF and 0x00FF0000 do not.
            if (a != 0 && a != 0xFF && (v & 0xFFFFFF) != 0xFF00FF) {
                type = PixelFormat::kArgb4444;
                break;
            }
        }
    }
    Image* image = ObjectRuntime::make<Image>(w, h, type, 0);
    if (image == nullptr) return nullptr;
    PixelSurface target;
    if (!image->pixelSurface(target)) return image;
    // Fetched again because the allocation of the image may have moved the array.
    values = rgb->data();
    GraphicsState state{};
    state.reset(w, h);
    Raster raster(target, state);
    if (type == PixelFormat::kArgb4444) {
        raster.drawRGB(values, rgb->m_length, 0, w, 0, 0, w, h, true);
    } else if (processAlpha) {
        // Over magenta: alpha 0 keeps the key, partial alpha blends with it.
        GraphicsState keyFill = state;
        keyFill.setColor(0xFF00FF);
        Raster(target, keyFill).fillRect(0, 0, w, h);
        raster.drawRGB(values, rgb->m_length, 0, w, 0, 0, w, h, true);
        // Pixels still holding the key after the blend make the image keyed; without one it stays
        // kRgb565.
        image->detectColorKey();
    } else {
        raster.drawRGB(values, rgb->m_length, 0, w, 0, 0, w, h, false);
    }
    return image;
}

void Image::getRGB(IntArray* argb, int32_t offset, int32_t scanLength, int32_t x, int32_t y,
                   int32_t w, int32_t h) {
    if (argb == nullptr) {
        ObjectRuntime::report("getRGB argb null");
        return;
    }
    // Every written element, rows of either direction included, must lie
    // inside the array. The original compared only offset + w * h with the
    // length, which let other scan lengths write outside it.
    const int64_t lastRow = h > 0 ? int64_t{h - 1} * scanLength : 0;
    // Example: offset 10, scanLength -4, w 3, h 3 gives lastRow -8, so the rows start at 10, 6 and
    // 2 and the call touches elements 2 to 12.
    const int64_t lowest = offset + std::min<int64_t>(0, lastRow);
    const int64_t highest = offset + std::max<int64_t>(0, lastRow) + w - 1;
    if (w > 0 && h > 0 && (lowest < 0 || highest >= argb->m_length)) {
        ObjectRuntime::report("getRGB length");
        return;
    }
    if (x < 0 || y < 0) {
        ObjectRuntime::report("getRGB x,y outside");
        return;
    }
    if (width < int64_t{x} + w || height < int64_t{y} + h) {
        ObjectRuntime::report("getRGB width,height outside");
        return;
    }
    // The unsigned comparison also refuses negative types, not just the indexed ones.
    if (static_cast<uint32_t>(m_pixelType) > PixelFormat::kArgb4444) {
        ObjectRuntime::report("m_pixelType");
        return;
    }
    PixelSurface source;
    if (!pixelSurface(source)) {
        ObjectRuntime::report("%s", "");
        return;
    }
    // An empty rectangle ends here, after the checks, so bad coordinates are reported even when
    // nothing would be copied.
    if (w <= 0 || h <= 0) return;
    int32_t* out = PixelArrays::elements(argb, argb->m_length);
    if (out == nullptr) return;
    const bool keyed = m_pixelType == PixelFormat::kRgb565Keyed;
    const bool argb4444 = m_pixelType == PixelFormat::kArgb4444;
    const int32_t rowElements = stride / 2;
    for (int32_t r = 0; r < h; ++r) {
        const uint16_t* s = source.pixels + static_cast<int64_t>(y + r) * rowElements + x;
        int32_t* d = out + offset + int64_t{r} * scanLength;
        for (int32_t c = 0; c < w; ++c) {
            const uint32_t p = s[c];
            uint32_t v;
            if (argb4444) {
                // Each 4-bit part is widened to 8 bits: 0x8F0C becomes 0x88FF00CC.
                v = t4(p >> 12) << 24 | t4((p >> 8) & 15) << 16 | t4((p >> 4) & 15) << 8 |
                    t4(p & 15);
            } else if (keyed && p == PixelFormat::kColorKey) {
                v = 0;
            } else {
                // Opaque pixels get alpha 255: 0x8410 splits into 16, 32 and 16, which become 131,
                // 129 and 131, so the result is 0xFF838183.
                v = 0xFF000000u | t5(p >> 11) << 16 | t6((p >> 5) & 63) << 8 | t5(p & 31);
            }
            d[c] = static_cast<int32_t>(v);
        }
    }
}
