// Text in the window system's one system font: its metrics, extents and the
// rendering into a 32-bit bitmap on the key colour.
#pragma once

#include <cstdint>

namespace SystemText {

// tmAscent and tmHeight of the system font; false (both 0) when no memory
// context or metrics can be had.
bool metrics(int32_t& ascent, int32_t& height);

// Width in pixels of count characters; 0 on failure.
int32_t textWidth(const uint16_t* chars, int32_t count);

}  // namespace SystemText

// Renders count characters in colour (0x..RRGGBB) on the key background and
// copies the result into bitmap, width x height words with rows top-down;
// pitch receives width * 4. The copy never leaves the caller's bitmap, even
// when the rendered extent differs. False when nothing was rendered.
bool RenderSystemText(const uint16_t* chars, int32_t count, uint32_t* bitmap, int32_t width,
                      int32_t height, int32_t& pitch, uint32_t colour);

// Renders as RenderSystemText does but hands the rendered rows to use
// without copying them: cols x rows words, pitch bytes apart, valid only for
// the call. False (and no call) when nothing was rendered.
using SystemTextRows = void (*)(void* context, const uint32_t* bits, int32_t cols, int32_t rows,
                                int32_t pitch);
bool RenderSystemTextRows(const uint16_t* chars, int32_t count, uint32_t colour,
                          SystemTextRows use, void* context);

// The top-left corner of a w x h text box for a MIDP anchor at (x, y).
void AnchorText(int32_t w, int32_t h, int32_t ascent, int32_t anchor, int32_t x, int32_t y,
                int64_t& left, int64_t& top);
