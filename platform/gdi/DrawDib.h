#pragma once
// Drawing a DIB stretched onto a device context: the Video for Windows DrawDib calls (the screen path) and
// StretchDIBits (the printer path). DrawDibDraw counts the source rectangle's y from the picture's top,
// StretchDIBits from a bottom-up DIB's bottom row, as their Windows namesakes do.
#include "platform/gdi/DC.h"

using HDRAWDIB = struct DrawDibContext*;

constexpr UINT DDF_HALFTONE = 0x1000;

HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB hdd);
// pHeader starts a BITMAPINFO (the palette of an 8-bit DIB follows it). A negative destination size mirrors.
BOOL DrawDibDraw(HDRAWDIB hdd, CDC* pDC, int xDst, int yDst, int dxDst, int dyDst,
                 const BITMAPINFOHEADER* pHeader, const void* pBits, int xSrc, int ySrc, int dxSrc, int dySrc,
                 UINT flags);
// Only SRCCOPY is drawn; other raster operations fail. Returns the number of source rows drawn, 0 on failure.
int StretchDIBits(CDC* pDC, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* pBits, const BITMAPINFO* pInfo, UINT usage,
                  DWORD rop);
