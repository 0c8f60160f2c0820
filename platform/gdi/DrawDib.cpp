/*
 * Draws part of a DIB, scaled, mirrored or upright, onto a CDC. Both entry points lay an image
 * over the bits with DibSourceImage, express the source rectangle in the image's own rows and
 * leave the drawing to DrawRows. That goes through CDC::Paint, so the context's clip and its
 * Painted notification apply.
 */
#include "platform/gdi/DrawDib.h"

#include <cstdlib>

struct DrawDibContext
{
};

namespace {

// Draws rows [top, top + h) of the view (QImage rows) into the destination rectangle, upright.
bool DrawRows(CDC* pDC, const DibImage& dib, int xDst, int yDst, int wDst, int hDst, int xSrc, int top,
              int wSrc, int hSrc)
{
    if (pDC == nullptr || dib.image.isNull() || wSrc <= 0 || hSrc <= 0 || wDst == 0 || hDst == 0)
        return false;
    // Stretched pictures are filtered; a picture at its own size is copied pixel for pixel.
    const bool stretched = std::abs(wDst) != wSrc || std::abs(hDst) != hSrc;
    return pDC->Paint([&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, stretched);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.translate(xDst, yDst);
        // From here on, units are source pixels. A negative width runs leftwards from xDst: with
        // xDst 100 and wDst -50, the picture covers 50 to 100.
        painter.scale(static_cast<double>(wDst) / wSrc, static_cast<double>(hDst) / hSrc);
        if (dib.bBottomUp) {
            // The view of a bottom-up DIB is upside down; moving by hSrc before flipping keeps the
            // result inside the same rectangle.
            painter.translate(0, hSrc);
            painter.scale(1, -1);
        }
        painter.drawImage(QRectF(0, 0, wSrc, hSrc), dib.image, QRectF(xSrc, top, wSrc, hSrc));
    });
}

} // namespace

HDRAWDIB DrawDibOpen()
{
    return new DrawDibContext;
}

BOOL DrawDibClose(HDRAWDIB hdd)
{
    if (hdd == nullptr) return FALSE;
    delete hdd;
    return TRUE;
}

BOOL DrawDibDraw(HDRAWDIB hdd, CDC* pDC, int xDst, int yDst, int dxDst, int dyDst,
                 const BITMAPINFOHEADER* pHeader, const void* pBits, int xSrc, int ySrc, int dxSrc, int dySrc,
                 UINT)
{
    if (hdd == nullptr) return FALSE;
    const DibImage dib = DibSourceImage(reinterpret_cast<const BITMAPINFO*>(pHeader), pBits);
    // For a bottom-up DIB of height 480, the picture's top 100 rows are view rows 380 to 479, so
    // top is 480 - 0 - 100. A null image may give a negative top, but DrawRows rejects it.
    const int top = dib.bBottomUp ? dib.image.height() - ySrc - dySrc : ySrc;
    return DrawRows(pDC, dib, xDst, yDst, dxDst, dyDst, xSrc, top, dxSrc, dySrc) ? TRUE : FALSE;
}

int StretchDIBits(CDC* pDC, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* pBits, const BITMAPINFO* pInfo, UINT usage,
                  DWORD rop)
{
    if (usage != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
    const DibImage dib = DibSourceImage(pInfo, pBits);
    // ySrc is passed unchanged because view row 0 is the first row in memory, the bottom one for a
    // bottom-up DIB.
    return DrawRows(pDC, dib, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight)
               ? srcHeight
               : 0;
}
