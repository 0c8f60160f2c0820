// CImage: the placement matrix and the bounds of a placed image.
#include "imaging/Image.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = kTwoPi / 4;
constexpr double kPi = kTwoPi / 2;
constexpr double kSnap = 0.0087;

// Above this the angle is reduced with fmod: a float that large no longer changes when 2 pi is taken off, and
// the loop would never end.
constexpr float kLargeAngle = 1024;

} // namespace

AffineMatrix& CImage::BuildTransform(float scaleX, float scaleY, float angle, float offsetX, float offsetY,
                                     AffineMatrix& matrix)
{
    if (std::fabs(angle) > kLargeAngle) angle = float(std::fmod(double(angle), kTwoPi));
    while (angle > kTwoPi)
        angle -= kTwoPi;
    while (angle < -kTwoPi)
        angle += kTwoPi;
    if (angle < 0) angle = float(kTwoPi + angle);
    // Snapped angles take exact sines and cosines, so quarter turns become exact pixel copies.
    double c, s;
    if (std::fabs(angle) < kSnap || (angle > 6.274485307179586 && angle < 6.291885307179586)) {
        c = 1;
        s = 0;
    } else if (std::fabs(angle - kHalfPi) < kSnap) {
        c = 0;
        s = 1;
    } else if (std::fabs(angle - kPi) < kSnap) {
        c = -1;
        s = 0;
    } else if (std::fabs(angle - 3 * kHalfPi) < kSnap) {
        c = 0;
        s = -1;
    } else {
        c = std::cos(double(angle));
        s = std::sin(double(angle));
    }
    matrix[0][0] = scaleX * c;
    matrix[0][1] = scaleY * s;
    matrix[0][2] = offsetX;
    matrix[1][0] = -scaleX * s;
    matrix[1][1] = scaleY * c;
    matrix[1][2] = offsetY;
    return matrix;
}

CFRect& CImage::GetTransformedBounds(float scaleX, float scaleY, float angle, CFRect& bounds) const
{
    AffineMatrix matrix;
    BuildTransform(scaleX, scaleY, angle, 0, 0, matrix);
    const float a = m_fAspect;
    const float h = m_fNormHeight;
    bounds.left = 1e38f;
    bounds.bottom = 1e38f;
    bounds.right = -1e38f;
    bounds.top = -1e38f;
    for (const CFPoint& corner : {CFPoint(0, 0), CFPoint(0, h), CFPoint(a, h), CFPoint(a, 0)}) {
        CFPoint p;
        TransformPoint(corner, matrix, p);
        bounds.left = std::min(bounds.left, p.x);
        bounds.right = std::max(bounds.right, p.x);
        bounds.top = std::max(bounds.top, p.y);
        bounds.bottom = std::min(bounds.bottom, p.y);
    }
    return bounds;
}
