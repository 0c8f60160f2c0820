/*
 * Turns a DIB header and its bits into a QImage laid over the same rows, read-only for sources and
 * writable for targets. GeometryOf checks the header and works out size, row stride and direction
 * for both, and a refusal leaves the returned image null. Neither function takes ownership of the
 * bits, which must outlive the image and be as large as the header says.
 */
#include "platform/gdi/DibImage.h"

#include <cstdlib>
#include <limits>

namespace {

struct Geometry
{
    int width = 0;
    int height = 0;
    qsizetype stride = 0;
    bool bBottomUp = true;
};

bool GeometryOf(const BITMAPINFO* pInfo, const void* pBits, Geometry& g)
{
    if (pInfo == nullptr || pBits == nullptr) return false;
    const BITMAPINFOHEADER& h = pInfo->bmiHeader;
    // The smallest LONG has no positive counterpart, so it is refused before std::abs below.
    if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == std::numeric_limits<LONG>::min())
        return false;
    if (h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32) return false;
    g.width = h.biWidth;
    g.height = std::abs(h.biHeight);
    // DIB rows are padded to four bytes. At 24 bits, a width of 5 needs 15 bytes: (120 + 31) / 32
    // * 4 gives 16. The cast widens the product so that large widths do not overflow an int.
    g.stride = (static_cast<qsizetype>(g.width) * h.biBitCount + 31) / 32 * 4;
    g.bBottomUp = h.biHeight > 0;
    return true;
}

} // namespace

DibImage DibSourceImage(const BITMAPINFO* pInfo, const void* pBits)
{
    DibImage out;
    Geometry g;
    if (!GeometryOf(pInfo, pBits, g)) return out;
    out.bBottomUp = g.bBottomUp;
    const auto* bits = static_cast<const uchar*>(pBits);
    switch (pInfo->bmiHeader.biBitCount) {
    case 8: {
        out.image = QImage(bits, g.width, g.height, g.stride, QImage::Format_Indexed8);
        const DWORD used = pInfo->bmiHeader.biClrUsed;
        const int entries = used == 0 || used > 256 ? 256 : static_cast<int>(used);
        // The table has 256 entries even when the palette is shorter, so every pixel byte has a
        // colour: with 16 used, indices 16 to 255 are black. A count of 0 means a full palette,
        // and that many entries must follow the header.
        QList<QRgb> table(256, qRgb(0, 0, 0));
        // The palette follows the header, whose size the header itself gives.
        const auto* palette =
            reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(pInfo) + pInfo->bmiHeader.biSize);
        for (int i = 0; i < entries; ++i) {
            const RGBQUAD& q = palette[i];
            table[i] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
        }
        out.image.setColorTable(table);
        break;
    }
    case 24:
        out.image = QImage(bits, g.width, g.height, g.stride, QImage::Format_BGR888);
        break;
    default:
        out.image = QImage(bits, g.width, g.height, g.stride, QImage::Format_RGB32);
        break;
    }
    return out;
}

DibImage DibTargetImage(const BITMAPINFO* pInfo, void* pBits)
{
    DibImage out;
    Geometry g;
    if (!GeometryOf(pInfo, pBits, g)) return out;
    out.bBottomUp = g.bBottomUp;
    auto* bits = static_cast<uchar*>(pBits);
    const int depth = pInfo->bmiHeader.biBitCount;
    // QPainter cannot draw on an indexed image, so 8-bit rows are treated as grey levels.
    const QImage::Format format = depth == 8    ? QImage::Format_Grayscale8
                                  : depth == 24 ? QImage::Format_BGR888
                                                : QImage::Format_ARGB32;
    out.image = QImage(bits, g.width, g.height, g.stride, format);
    return out;
}
