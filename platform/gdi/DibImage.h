#pragma once
// A QImage laid over the rows of a device-independent bitmap without copying them. QImage row 0 is the DIB's
// first row, which for a bottom-up DIB (positive height) is the picture's bottom row: such a view shows the
// picture upside down.
#include "platform/win/WinTypes.h"

#include <QImage>

struct DibImage
{
    QImage image; // null when Qt cannot hold the layout (compressed, or a depth other than 8, 24 and 32)
    bool bBottomUp = true;
};

// To draw from: 8 bits go through the DIB's palette, and the fourth byte of 32 bits is ignored, as GDI does.
DibImage DibSourceImage(const BITMAPINFO* pInfo, const void* pBits);
// To draw into: 8 bits are grey levels and 32 bits keep their alpha byte.
DibImage DibTargetImage(const BITMAPINFO* pInfo, void* pBits);
