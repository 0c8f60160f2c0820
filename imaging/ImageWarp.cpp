// CImage: resize, placement and alpha composite.
#include "imaging/Image.h"

#include "platform/ipl/Ipl.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsFinite(const AffineMatrix& m)
{
    return std::all_of(&m[0][0], &m[0][0] + 6, [](double v) { return std::isfinite(v); });
}

void ScaleLinearPart(AffineMatrix& m, double scale)
{
    m[0][0] *= scale;
    m[0][1] *= scale;
    m[1][0] *= scale;
    m[1][1] *= scale;
}

// A linear resample to the size it already has gives every pixel back unchanged: it is copied instead.
bool SameSize(const IplImage* a, const IplImage* b)
{
    const IplROI* ra = a->roi;
    const IplROI* rb = b->roi;
    return a->nChannels == b->nChannels && ra && rb && ra->width == rb->width && ra->height == rb->height &&
           ra->coi == 0 && rb->coi == 0;
}

} // namespace

void CImage::ResizeTo(CImage& target)
{
    if (!m_pIplImage || !target.m_pIplImage) return;
    if (SameSize(m_pIplImage, target.m_pIplImage))
        iplCopy(m_pIplImage, target.m_pIplImage);
    else
        iplResize(m_pIplImage, target.m_pIplImage, IPL_INTER_LINEAR);
}

void CImage::WarpMatrix(AffineMatrix& matrix, const CImage& target) const
{
    const double width = target.GetWidth();
    const double height = target.GetHeight();
    const double tx = matrix[0][2];
    const double ty = matrix[1][2];
    ScaleLinearPart(matrix, height / m_roi.height);
    const double cx = m_roi.xOffset + m_roi.width / 2.0;
    const double cy = m_roi.yOffset + m_roi.height / 2.0;
    matrix[0][2] = height * tx + width / 2 - (matrix[0][0] * cx + matrix[0][1] * cy);
    matrix[1][2] = height * ty + height / 2 - (matrix[1][0] * cx + matrix[1][1] * cy);
}

void CImage::WarpInto(AffineMatrix& matrix, CImage& target)
{
    if (!m_pIplImage || !target.m_pIplImage) return;
    WarpMatrix(matrix, target);
    target.ResetROI(0);
    iplWarpAffine(m_pIplImage, target.m_pIplImage, matrix, IPL_INTER_LINEAR);
}

void CImage::WarpPartInto(const AffineMatrix& pixelMatrix, CImage& target, int x, int y, int w, int h)
{
    if (!m_pIplImage || !target.m_pIplImage) return;
    // Each target row is worked out from its own position, so a band of rows gives the rows the whole
    // would; the columns are limited within the whole row.
    if (target.SetROI(0, 0, y, target.GetWidth(), h))
        iplWarpAffineColumns(m_pIplImage, target.m_pIplImage, pixelMatrix, IPL_INTER_LINEAR, x, w);
    target.ResetROI(0);
}

BOOL CImage::WarpPartSource(const AffineMatrix& pixelMatrix, CImage& target, int x, int y, int w, int h,
                            int& from, int& to)
{
    if (!m_pIplImage || !target.m_pIplImage) return FALSE;
    bool reads = false;
    if (target.SetROI(0, 0, y, target.GetWidth(), h))
        reads = iplWarpAffineSourceRows(m_pIplImage, target.m_pIplImage, pixelMatrix, x, w, &from, &to);
    target.ResetROI(0);
    return reads ? TRUE : FALSE;
}

void CImage::CompositeOnto(CImage& target)
{
    if (!m_pIplImage || !target.m_pIplImage) return;
    // Already the target's size: composited as it is, the resample would give back the same pixels.
    if (HasAlpha() && m_roi.coi == 0 && m_roi.width == target.m_roi.width &&
        m_roi.height == target.m_roi.height) {
        iplAlphaComposite(m_pIplImage, target.m_pIplImage, target.m_pIplImage, IPL_COMPOSITE_OVER, nullptr,
                          true);
        return;
    }
    // The resample writes every pixel of the stretched copy.
    CImage stretched;
    if (!stretched.Create(target.m_roi.width, target.m_roi.height, TRUE)) return;
    iplResize(m_pIplImage, stretched.m_pIplImage, IPL_INTER_LINEAR);
    iplAlphaComposite(stretched.m_pIplImage, target.m_pIplImage, target.m_pIplImage, IPL_COMPOSITE_OVER,
                      nullptr, true);
}

void CImage::WarpCompositeOnto(AffineMatrix& matrix, CImage& target)
{
    if (!m_pIplImage || !target.m_pIplImage) return;
    CImage placed;
    int x = 0, y = 0;
    if (WarpForComposite(matrix, target.GetWidth(), target.GetHeight(), placed, x, y))
        placed.CompositeAt(target, x, y);
}

BOOL CImage::WarpForComposite(AffineMatrix& matrix, int targetWidth, int targetHeight, CImage& placed, int& x,
                              int& y)
{
    if (!m_pIplImage || targetWidth < 1 || targetHeight < 1) return FALSE;
    const double width = targetWidth;
    const double height = targetHeight;
    const double w = GetWidth();
    const double h = GetHeight();
    ScaleLinearPart(matrix, height / h);
    // The image centre lands at (W/2 + H tx + 2, H/2 + H ty + 2).
    matrix[0][2] = width / 2 + height * matrix[0][2] - (matrix[0][0] * w / 2 + matrix[0][1] * h / 2) + 2.0;
    matrix[1][2] = height / 2 + height * matrix[1][2] - (matrix[1][0] * w / 2 + matrix[1][1] * h / 2) + 2.0;
    ResetROI(0);
    // A zoom from the database can overflow to infinity: such a placement draws nothing.
    if (!IsFinite(matrix)) return FALSE;
    double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
    for (const auto& [px0, py0] :
         {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{0.0, h}, std::pair{w, h}}) {
        const double px = matrix[0][0] * px0 + matrix[0][1] * py0 + matrix[0][2];
        const double py = matrix[1][0] * px0 + matrix[1][1] * py0 + matrix[1][2];
        xmin = std::min(xmin, px);
        xmax = std::max(xmax, px);
        ymin = std::min(ymin, py);
        ymax = std::max(ymax, py);
    }
    xmin = std::clamp(xmin, 0.0, width - 1);
    xmax = std::clamp(xmax, 0.0, width - 1);
    ymin = std::clamp(ymin, 0.0, height - 1);
    ymax = std::clamp(ymax, 0.0, height - 1);
    if (xmax - xmin < 1 || ymax - ymin < 1) return FALSE;
    // New pixels are zero: what the warp leaves out stays transparent.
    if (!placed.Create(int(xmax - xmin + 1), int(ymax - ymin + 1), TRUE)) return FALSE;
    AffineMatrix shifted = {{matrix[0][0], matrix[0][1], matrix[0][2] - xmin},
                            {matrix[1][0], matrix[1][1], matrix[1][2] - ymin}};
    iplWarpAffine(m_pIplImage, placed.m_pIplImage, shifted, IPL_INTER_LINEAR);
    x = int(xmin);
    y = int(ymin);
    return TRUE;
}

void CImage::CompositeAt(CImage& target, int x, int y)
{
    if (!m_pIplImage || !target.m_pIplImage) return;
    target.SetROI(0, x, y, GetWidth(), GetHeight());
    iplAlphaComposite(m_pIplImage, target.m_pIplImage, target.m_pIplImage, IPL_COMPOSITE_OVER, nullptr, true);
}
