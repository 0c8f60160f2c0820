// CImage: quarter and half turns, and mirroring.
#include "imaging/Image.h"

#include "platform/ipl/Ipl.h"

int CImage::Rotate(CImage& target, int degrees)
{
    if (!m_pIplImage || &target == this) return 0;
    ResetROI(0);
    const int width = GetWidth();
    const int height = GetHeight();
    if (degrees == 90 || degrees == -90) {
        if ((target.GetWidth() != height || target.GetHeight() != width) &&
            !target.Create(height, width, FALSE, TRUE, 0))
            return 0;
        target.ResetROI(0);
        // 90 takes (x, y) to (y, width - 1 - x): a clockwise turn with rows counted upward; -90 the reverse.
        if (degrees == 90)
            iplRotate(m_pIplImage, target.m_pIplImage, -90, 0, width, IPL_INTER_NN);
        else
            iplRotate(m_pIplImage, target.m_pIplImage, 90, height, 0, IPL_INTER_NN);
        return 1;
    }
    if (degrees == 180) {
        if ((target.GetWidth() != width || target.GetHeight() != height) &&
            !target.Create(width, height, HasAlpha() != 0, TRUE, 0))
            return 0;
        target.ResetROI(0);
        iplMirror(m_pIplImage, target.m_pIplImage, -1);
        return 1;
    }
    return 0;
}

int CImage::Mirror(int axis)
{
    if (!m_pIplImage || axis < -1 || axis > 1) return 0;
    // The whole image, whatever ROI an earlier placement left set.
    const IplROI roi = m_roi;
    ResetROI(0);
    iplMirror(m_pIplImage, m_pIplImage, axis);
    m_roi = roi;
    return 1;
}
