// CImage: fill and colour twist.
#include "imaging/Image.h"

#include "platform/ipl/Ipl.h"

#include <algorithm>
#include <cmath>

namespace {

// An entry of 2^24 fixed point, truncated; entries past the 32-bit range saturate instead of being undefined.
int FixedPoint(float entry)
{
    // The product is formed in double, which holds it exactly, so only the final conversion
    // truncates: 1.0 becomes 16777216 and 0.5 becomes 8388608.
    const double scaled = double(entry) * (1 << 24);
    // NaN fails both comparisons inside clamp and would come out unchanged, and converting it to
    // int is undefined.
    if (std::isnan(scaled)) return 0;
    return int(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

} // namespace

void CImage::Fill(int value)
{
    if (m_pIplImage) iplSet(m_pIplImage, value);
}

void CImage::ApplyColorTwist(const ColorMatrix& matrix, CImage& target, IplLUT** stretch)
{
    if (!m_pIplImage || !target.m_pIplImage) return;
    int data[16];
    std::transform(matrix.begin(), matrix.end(), data, FixedPoint);
    IplColorTwist* twist = iplCreateColorTwist(data, 24);
    if (!twist) return;
    if (stretch)
        iplApplyColorTwistStretch(m_pIplImage, target.m_pIplImage, twist, stretch);
    else
        iplApplyColorTwist(m_pIplImage, target.m_pIplImage, twist);
    iplDeleteColorTwist(twist);
    // The alpha channel is carried over unchanged: HasAlpha() serves as the channel number, both
    // ROIs select it for one iplCopy, and the earlier selections are then put back.
    if (HasAlpha() && target.HasAlpha()) {
        const int coi = m_roi.coi;
        const int targetCoi = target.m_roi.coi;
        m_roi.coi = HasAlpha();
        target.m_roi.coi = target.HasAlpha();
        iplCopy(m_pIplImage, target.m_pIplImage);
        m_roi.coi = coi;
        target.m_roi.coi = targetCoi;
    }
}
