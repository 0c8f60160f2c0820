/*
 * Maps a point through an affine placement, computing in double and storing floats.
 */
#include "imaging/FPoint.h"

void TransformPoint(const CFPoint& p, const AffineMatrix& m, CFPoint& out)
{
    // Both results are ready before out is written, so out may be p.
    const float x = float(m[0][0] * p.x + m[0][1] * p.y + m[0][2]);
    const float y = float(m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
    out.x = x;
    out.y = y;
}
