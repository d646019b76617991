// GDI of the stand-in: memory and window device contexts, DIB sections of
// 32-bit pixels and of 16-bit RGB565 bit fields, stretch blits, the one
// stock system font with its metrics and extents, and DrawTextW into the
// selected bitmap or the screen.
#pragma once

#include "wince/WinCE.h"

HDC CreateCompatibleDC(HDC dc);
// A context that draws on the screen where the window lies (the whole
// screen for a null window); what it draws is on the screen at once.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ GetStockObject(int object);
// Selects a font or a bitmap; returns the one it replaces (null when none).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fails for a bitmap still selected into a context; stock objects stay.
BOOL DeleteObject(HGDIOBJ object);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT extents,
                           LPSIZE size);
// 32 bits per pixel with BI_RGB, or 16 bits with BI_BITFIELDS and the masks
// 0xF800, 0x07E0, 0x001F after the header; *bits receives the zeroed pixels
// (16-bit rows padded to 4 bytes).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
// OPAQUE (the default) or TRANSPARENT; the previous mode, 0 on failure.
int SetBkMode(HDC dc, int mode);
// In OPAQUE mode fills the rectangle with the background colour; draws the
// text on one line from the rectangle's top, at its left edge or centred
// with DT_CENTER, clipped to it. count -1: up to the terminating 0.
// Returns the text height, 0 on failure.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
// Only the stock brushes exist.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// The previous mode; every mode samples the nearest source pixel.
int SetStretchBltMode(HDC dc, int mode);
// SRCCOPY from the bitmap selected into source to the destination, scaled by
// nearest-pixel sampling; a copy at the same size moves whole rows.
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop);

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

// Contexts and bitmaps alive now, for leak checks (window contexts
// included).
int liveGdiObjects();
// Makes CreateCompatibleDC and CreateDIBSection fail while set.
void setGdiFailure(bool fail);

}  // namespace wince
