// PNG decoding for images: a chunk scan that sizes the image, then libpng
// decoding straight into the image's 16-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>

struct PngInfo {
    int32_t width;
    int32_t height;
    int32_t bitDepth;
    int32_t colorType;
    int32_t paletteCount;
    uint8_t hasTransparency;
};

// Walks the chunks after the 8-byte signature (not checked here) up to IEND
// or the end of the data. A later IHDR overrides an earlier one.
void PngScanChunks(const uint8_t* data, size_t length, PngInfo& info);

// Decodes the PNG into dst: expected.height rows, stride bytes apart, of
// expected.width pixels, RGB565 (pixelType 0, 0xF81F where a transparency
// chunk makes a pixel fully transparent) or ARGB4444 (pixelType 2). The
// decode stops, leaving dst as it was, when libpng fails, when its header
// differs from the scan's width, height or colour type, when the samples are
// greyscale or 16-bit, or when a decoded row is shorter than the conversion
// needs. dstElements is the capacity of dst.
bool PngDecode(const PngInfo& expected, int32_t pixelType, const uint8_t* png, size_t length,
               uint16_t* dst, size_t dstElements, int32_t stride);
