// Pixel types of images and the per-pixel arithmetic every drawing loop
// shares: the truncating RGB565 conversion and the three blend formulas.
#pragma once

#include <cstdint>

namespace PixelFormat {

inline constexpr int32_t kRgb565 = 0;
inline constexpr int32_t kRgb565Keyed = 1;
inline constexpr int32_t kArgb4444 = 2;
inline constexpr int32_t kIndexed8 = 3;
inline constexpr int32_t kIndexed4 = 4;

// Transparent value of keyed images; also the background of text bitmaps.
inline constexpr uint16_t kColorKey = 0xF81F;
inline constexpr uint32_t kTextKeyWord = 0x0000F81Fu;

// 8-bit channels to RGB565 and ARGB4444, dropping the low bits without
// rounding. T is an unsigned integer or a vector of them; every conversion of
// pixels to the two formats goes through these.
template <class T>
constexpr T pack565(T r8, T g8, T b8) {
    return (r8 >> 3) << 11 | (g8 >> 2) << 5 | (b8 >> 3);
}

template <class T>
constexpr T pack4444(T a8, T r8, T g8, T b8) {
    return (a8 >> 4) << 12 | (r8 >> 4) << 8 | (g8 >> 4) << 4 | (b8 >> 4);
}

// 0xAARRGGBB to the two formats.
constexpr uint16_t toRgb565(uint32_t argb) {
    return static_cast<uint16_t>(
        pack565<uint32_t>((argb >> 16) & 255, (argb >> 8) & 255, argb & 255));
}

constexpr uint16_t toArgb4444(uint32_t argb) {
    return static_cast<uint16_t>(
        pack4444<uint32_t>(argb >> 24, (argb >> 16) & 255, (argb >> 8) & 255, argb & 255));
}

// Formula A on one channel: old + ((source - old) * alpha >> 8), flooring.
constexpr int32_t blendChannel(int32_t old, int32_t source, int32_t alpha) {
    return old + (((source - old) * alpha) >> 8);
}

// Formula A on a whole RGB565 pixel with 5/6/5-bit source channels.
constexpr uint16_t blendA(uint16_t old, int32_t r5, int32_t g6, int32_t b5, int32_t alpha) {
    const int32_t r = blendChannel(old >> 11, r5, alpha);
    const int32_t g = blendChannel((old >> 5) & 63, g6, alpha);
    const int32_t b = blendChannel(old & 31, b5, alpha);
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// Formula A for an ARGB8888 source pixel with alpha 1..254.
constexpr uint16_t blendArgb(uint16_t old, uint32_t argb) {
    return blendA(old, (argb >> 19) & 31, (argb >> 10) & 63, (argb >> 3) & 31,
                  static_cast<int32_t>(argb >> 24));
}

// Formula B: an ARGB4444 source over RGB565, the fields blended in place.
constexpr uint16_t blend4444(uint16_t old, uint16_t source) {
    const int32_t a = (source >> 12) * 17;
    const int32_t sr = ((source >> 8) & 15) << 12;
    const int32_t sg = ((source >> 4) & 15) << 7;
    const int32_t sb = (source & 15) << 1;
    const int32_t r = old & 0xF800;
    const int32_t g = old & 0x07E0;
    const int32_t b = old & 0x001F;
    return static_cast<uint16_t>(((r + (((sr - r) * a) >> 8)) & 0xF800) |
                                 ((g + (((sg - g) * a) >> 8)) & 0x07E0) |
                                 ((b + (((sb - b) * a) >> 8)) & 0x001F));
}

// Formula F, the blended fill: the colour's share is computed once per fill.
constexpr uint16_t fillColourPart(uint32_t argb) {
    const uint32_t a = argb >> 24;
    return static_cast<uint16_t>(((((argb >> 16) & 255) * a) >> 11) << 11 |
                                 ((((argb >> 8) & 255) * a) >> 10) << 5 |
                                 (((argb & 255) * a) >> 11));
}

constexpr uint16_t fillBlend(uint16_t old, uint32_t inverseAlpha, uint16_t colourPart) {
    const uint32_t g = inverseAlpha;
    const uint32_t part = (((old >> 11) * g) >> 8) << 11 | ((((old >> 5) & 63) * g) >> 8) << 5 |
                          (((old & 31) * g) >> 8);
    return static_cast<uint16_t>(part + colourPart);
}

}  // namespace PixelFormat
