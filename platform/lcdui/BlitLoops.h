// The copy loops behind every image, RGB array and text blit. The transform
// of a blit is only its first destination pixel and two byte steps.
#pragma once

#include <cstdint>

// Offsets and steps are in bytes. They are pointer-wide so that any scan
// length of an int array fits.
struct BlitDescriptor {
    int32_t width;        // pixels per row
    int32_t rows;         // number of rows
    intptr_t srcPitch;    // from one source row to the next
    intptr_t dstStep;     // from one destination pixel to the next along a row
    intptr_t dstRowStep;  // from the first destination pixel of a row to the next row's
};

// RGB565 to RGB565.
void Blit16(uint16_t* dst, const void* src, const BlitDescriptor& d);
// RGB565 to RGB565, source pixels equal to the colour key skipped.
void Blit16Keyed(uint16_t* dst, const void* src, const BlitDescriptor& d);
// ARGB4444 blended over RGB565 with alpha A4 * 17.
void Blit4444Blend16(uint16_t* dst, const void* src, const BlitDescriptor& d);
// ARGB8888 to RGB565, alpha ignored.
void Blit32To16(uint16_t* dst, const void* src, const BlitDescriptor& d);
// 32-bit words to RGB565, words equal to 0x0000F81F skipped (text bitmaps).
void Blit32To16Keyed(uint16_t* dst, const void* src, const BlitDescriptor& d);
// ARGB8888 over RGB565: alpha 0 skipped, 0xFF copied, others blended.
void Blit32To16Alpha(uint16_t* dst, const void* src, const BlitDescriptor& d);
// ARGB8888 to ARGB4444 by truncation.
void Blit32To4444(uint16_t* dst, const void* src, const BlitDescriptor& d);
