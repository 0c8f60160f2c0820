/*
 * Checks rectangle normalisation and affine point mapping with small hand-computed values.
 */
#include "imaging/FPoint.h"
#include "imaging/FRect.h"

#include <gtest/gtest.h>

namespace {

TEST(FRect, NormalizeSwapsReversedEdges)
{
    // The y axis points up, so a top of -2 below a bottom of 2 is reversed; Height is 4 either
    // way.
    CFRect rect(-1, -2, 1, 2);
    EXPECT_FLOAT_EQ(rect.Height(), 4);
    rect.Normalize();
    EXPECT_FLOAT_EQ(rect.top, 2);
    EXPECT_FLOAT_EQ(rect.bottom, -2);
    EXPECT_FLOAT_EQ(rect.Height(), 4);

    CFRect reversed(3, 1, -1, 0);
    EXPECT_FLOAT_EQ(reversed.Width(), 4);
    reversed.Normalize();
    EXPECT_FLOAT_EQ(reversed.left, -1);
    EXPECT_FLOAT_EQ(reversed.right, 3);
    EXPECT_FLOAT_EQ(reversed.top, 1);
}

TEST(TransformPoint, AppliesTheAffineMatrix)
{
    const AffineMatrix m = {{0, 1, 5}, {-1, 0, 7}};
    CFPoint out;
    TransformPoint(CFPoint(1, 0), m, out);
    EXPECT_FLOAT_EQ(out.x, 5);
    EXPECT_FLOAT_EQ(out.y, 6);
    CFPoint p(2, 3);
    // y must use the old x: -2 + 7 = 5, whereas the new x of 8 would give -1.
    TransformPoint(p, m, p); // in place
    EXPECT_FLOAT_EQ(p.x, 8);
    EXPECT_FLOAT_EQ(p.y, 5);
}

} // namespace
