#pragma once
// A point in float coordinates, and the affine matrix of placements: target = m * (x, y, 1).

class CFPoint
{
public:
    CFPoint() = default;
    CFPoint(float fx, float fy) : x(fx), y(fy) {}
    virtual ~CFPoint() = default;
    CFPoint(const CFPoint&) = default;
    CFPoint& operator=(const CFPoint&) = default;

    float x = 0;
    float y = 0;
};

using AffineMatrix = double[2][3];

void TransformPoint(const CFPoint& p, const AffineMatrix& m, CFPoint& out);
