// Fill and line loops on RGB565 rows; pitch is in bytes.
#pragma once

#include <cstdint>

void FillRect16(uint16_t* first, int32_t w, int32_t h, intptr_t pitch, uint16_t value);
// Blends argb over every pixel (formula F); alpha 0 leaves them unchanged.
void FillRectBlend16(uint16_t* first, int32_t w, int32_t h, intptr_t pitch, uint32_t argb);
// Bresenham from first to first + (dx, dy), both end points drawn.
void DrawLine16(uint16_t* first, int32_t dx, int32_t dy, intptr_t pitch, uint16_t value);
void DrawLineBlend16(uint16_t* first, int32_t dx, int32_t dy, intptr_t pitch, uint16_t value,
                     int32_t alpha);
