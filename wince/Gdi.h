// GDI of the stand-in: memory device contexts, 32-bit DIB sections, the one
// stock system font with its metrics and extents, and DrawTextW into the
// selected bitmap.
#pragma once

#include "wince/WinCE.h"

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ GetStockObject(int object);
// Selects a font or a bitmap; returns the one it replaces (null when none).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fails for a bitmap still selected into a context; stock objects stay.
BOOL DeleteObject(HGDIOBJ object);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT extents,
                           LPSIZE size);
// 32 bits per pixel, BI_RGB only; *bits receives the zeroed pixels.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
// Fills the rectangle with the background colour and draws the text on one
// line from its top-left corner, clipped to it; format flags are not
// interpreted (left and top aligned). count -1: up to the terminating 0.
// Returns the text height, 0 on failure.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);

namespace wince {

// The face behind SYSTEM_FONT. DejaVu Sans is rendered monochrome at a
// pixel size whose height fits a 20-pixel line; the box face gives exact
// pixels for tests.
enum class SystemFontFace { DejaVuSans, Boxes };
void setSystemFontFace(SystemFontFace face);

// The box face: every character advances kBoxAdvance; any character but the
// space is a solid box of columns [1, kBoxAdvance - 1) and rows
// [kBoxAscent - kBoxInk, kBoxAscent) of its cell.
inline constexpr int kBoxAdvance = 8;
inline constexpr int kBoxHeight = 16;
inline constexpr int kBoxAscent = 12;
inline constexpr int kBoxInk = 10;

// Contexts and bitmaps alive now, for leak checks.
int liveGdiObjects();
// Makes CreateCompatibleDC and CreateDIBSection fail while set.
void setGdiFailure(bool fail);

}  // namespace wince
