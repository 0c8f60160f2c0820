/*
 * Manages the life of an image's pixels and its region of interest. The creation functions empty
 * the image and then go through Build, which makes the header, allocates the pixels and sets the
 * normalised frame; Destroy undoes this and leaves an image that can be created again. The ROI
 * functions change only m_roi, whose address Build gives to the header. Crops in normalised units
 * are turned into pixels and then pass through SetROI, which trims them to the image.
 */
#include "imaging/Image.h"

#include "imaging/RowsRead.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Atomic, so images constructed on several threads at once get different numbers.
std::atomic<unsigned> g_nextId{0};

// A pixel coordinate from a normalised one, truncated toward zero. Crop values come from the database, so the
// value is bounded before the conversion.
int TruncatePixel(double value)
{
    // std::clamp would let a NaN through, and converting that to int is undefined.
    if (std::isnan(value)) return 0;
    // With both ends within 2^29, the difference of two coordinates, as SetROIFromCrop takes it,
    // still fits an int.
    constexpr double kLimit = 1 << 29;
    return int(std::clamp(value, -kLimit, kLimit));
}

} // namespace

CImage::CImage() : m_nId(++g_nextId) {}

CImage::~CImage()
{
    Destroy();
}

BOOL CImage::Create(int width, int height, BOOL bAlpha, BOOL bFill, int fillValue)
{
    return CreateBgr(width, height, bAlpha, bFill, fillValue, true);
}

BOOL CImage::CreateForOverwrite(int width, int height, BOOL bAlpha)
{
    return CreateBgr(width, height, bAlpha, FALSE, 0, false);
}

BOOL CImage::CreateBgr(int width, int height, BOOL bAlpha, BOOL bFill, int fillValue, bool bZero)
{
    Destroy();
    if (width < 1 || height < 1) return FALSE;
    const int channels = bAlpha ? 4 : 3;
    // A row of a multiple of 16 bytes needs no padding under either alignment: 16 BGR pixels take
    // 48 bytes, while 10 take 30 and are padded to 32. The product is 64-bit because it is formed
    // before the size limit is tested.
    const int align = (std::int64_t(width) * channels) % 16 == 0 ? IPL_ALIGN_QWORD : IPL_ALIGN_DWORD;
    return Build(channels, bAlpha ? 4 : 0, IPL_DEPTH_8U, bAlpha ? "RGBA" : "RGB", bAlpha ? "BGRA" : "BGR",
                 IPL_ORIGIN_BL, align, width, height, bFill, fillValue, bZero);
}

BOOL CImage::CreateEx(int width, int height, const char* colorModel, const char* channelSeq, int nChannels,
                      int alphaChannel, int origin, int depth, BOOL bFill, int fillValue)
{
    Destroy();
    if (width < 1 || height < 1) return FALSE;
    return Build(nChannels, alphaChannel, depth, colorModel, channelSeq, origin, IPL_ALIGN_DWORD, width,
                 height, bFill, fillValue, true);
}

// The image must be empty on entry: m_pIplImage is overwritten without being freed.
BOOL CImage::Build(int nChannels, int alphaChannel, int depth, const char* colorModel, const char* channelSeq,
                   int origin, int align, int width, int height, BOOL bFill, int fillValue, bool bZero)
{
    m_pIplImage =
        iplCreateImageHeader(nChannels, alphaChannel, depth, colorModel, channelSeq, IPL_DATA_ORDER_PIXEL,
                             origin, align, width, height, &m_roi, int(m_nId));
    if (!m_pIplImage) return FALSE;
    m_nFreeMask = IPL_IMAGE_ALL;
    // Needs the header in place, as it takes the size from there.
    ResetROI(0);
    m_bitmapInfo.Fill(*m_pIplImage);
    if (depth == IPL_DEPTH_32F)
        iplAllocateImageFP(m_pIplImage, bFill, float(fillValue));
    else if (bFill || bZero)
        iplAllocateImage(m_pIplImage, bFill, fillValue);
    else
        iplAllocateImageForOverwrite(m_pIplImage);
    // The allocation's failure shows only in the missing pixels; Destroy then frees the header
    // too.
    if (!m_pIplImage->imageData) {
        Destroy();
        return FALSE;
    }
    m_fAspect = float(width) / float(height);
    m_fNormHeight = 1.0f;
    return TRUE;
}

void CImage::Destroy()
{
    // Reported first, while the pixels still exist.
    if (m_pIplImage) ReportImageReleased(*this);
    // The context draws on the pixels, so it has to go before they do.
    ReleaseMemDC(TRUE);
    m_bitmapInfo.Release();
    // The mask spares the pixels of an attached DIB, which belong to the caller. It is set back
    // below so that it does not carry over to the next content.
    iplDeallocate(m_pIplImage, m_nFreeMask);
    m_pIplImage = nullptr;
    m_nFreeMask = IPL_IMAGE_ALL;
    m_roi = IplROI{};
    m_fAspect = 0;
    m_fNormHeight = 0;
}

int CImage::GetWidth() const
{
    return m_pIplImage ? m_pIplImage->width : 0;
}

int CImage::GetHeight() const
{
    return m_pIplImage ? m_pIplImage->height : 0;
}

int CImage::GetChannels() const
{
    return m_pIplImage ? m_pIplImage->nChannels : 0;
}

int CImage::GetDepth() const
{
    return m_pIplImage ? m_pIplImage->depth : 0;
}

int CImage::HasAlpha() const
{
    return m_pIplImage ? m_pIplImage->alphaChannel : 0;
}

int CImage::GetRowBytes() const
{
    return m_pIplImage ? m_pIplImage->widthStep : -1;
}

BYTE* CImage::GetBits() const
{
    return m_pIplImage ? m_pIplImage->imageData : nullptr;
}

BYTE* CImage::GetRow(int n) const
{
    return m_pIplImage ? m_pIplImage->imageData + std::int64_t(n) * m_pIplImage->widthStep : nullptr;
}

void CImage::ResetROI(int coi)
{
    m_roi = IplROI{coi, 0, 0, GetWidth(), GetHeight()};
}

// Trims the rectangle to the image: at width 100, x = 90 with w = 20 leaves w = 10. When nothing
// remains, the previous ROI stays in force.
BOOL CImage::SetROI(int coi, int x, int y, int w, int h)
{
    const int width = GetWidth();
    const int height = GetHeight();
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x > width) x = width - 1;
    if (y > height) y = height - 1;
    // Added in 64 bits, since x + w could overflow an int.
    if (std::int64_t(x) + w > width) w = width - x;
    if (std::int64_t(y) + h > height) h = height - y;
    if (w <= 0 || h <= 0) return FALSE;
    m_roi = IplROI{coi, x, y, w, h};
    return TRUE;
}

BOOL CImage::SetROIRect(int coi, const RECT& rect)
{
    // bottom is the starting row here, whereas GetROIRect puts that row in top; its rectangle
    // passed back unchanged has a negative height and gives FALSE.
    return SetROI(coi, rect.left, rect.bottom, int(std::int64_t(rect.right) - rect.left),
                  int(std::int64_t(rect.top) - rect.bottom));
}

RECT CImage::GetROIRect() const
{
    return RECT{m_roi.xOffset, m_roi.yOffset, m_roi.xOffset + m_roi.width, m_roi.yOffset + m_roi.height};
}

BOOL CImage::SetROIFromCrop(int coi, CFRect& crop)
{
    // An empty image has an aspect of 0, by which px would divide.
    if (!m_pIplImage) return FALSE;
    const float halfWidth = m_fAspect / 2;
    // The clamped edges are written back to the caller's crop. top and bottom are not clamped
    // here; SetROI trims the rows.
    if (crop.left < -halfWidth) crop.left = -halfWidth;
    if (crop.right > halfWidth) crop.right = halfWidth;
    const double width = GetWidth();
    const double height = GetHeight();
    // At width 1600 the left edge of the frame gives 800 - 799.5 = 0.5, cut to 0, and the right
    // edge 1599.5, cut to 1599, so both land on existing columns.
    auto px = [&](float x) { return TruncatePixel(width * 0.5 + (width - 1) * double(x) / m_fAspect); };
    auto py = [&](float y) { return TruncatePixel(height * 0.5 + (height - 1) * double(y) / m_fNormHeight); };
    const int left = px(crop.left);
    const int bottom = py(crop.bottom);
    return SetROI(coi, left, bottom, px(crop.right) - left, py(crop.top) - bottom);
}
