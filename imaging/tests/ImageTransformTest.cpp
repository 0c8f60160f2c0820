/*
 * Checks the numbers behind a placement: how BuildTransform turns two scales, an angle and an
 * offset into a 2x3 matrix, and which box GetTransformedBounds gives for an image. With c and s
 * the cosine and sine, the rows are (c sx, s sy, x) and (-s sx, c sy, y), so a positive angle
 * turns clockwise with y pointing up. Quarter turns are compared with EXPECT_EQ, because they must
 * leave true zeros and not merely tiny values.
 */
#include "imaging/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void ExpectMatrix(const AffineMatrix& m, const double (&expected)[2][3], const char* what)
{
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(m[r][c], expected[r][c]) << what << " [" << r << "][" << c << "]";
}

TEST(BuildTransform, QuarterTurnsSnapToExactEntries)
{
    struct Case
    {
        float angle;
        double c, s;
        const char* what;
    };
    const Case cases[] = {
        {1.5708f, 0, 1, "pi/2"},       {1.5663f, 0, 1, "pi/2 - 0.0045"},  {3.1416f, -1, 0, "pi"},
        {4.7124f, 0, -1, "3 pi/2"},    {6.28f, 1, 0, "just below 2 pi"},  {6.2900f, 1, 0, "just above 2 pi"},
        {0.005f, 1, 0, "near 0"},      {-1.5708f, 0, -1, "-pi/2"},        {-0.004f, 1, 0, "just below 0"},
        {7.854f, 0, 1, "2 pi + pi/2"}, {-14.137f, 0, -1, "-4 pi - pi/2"}, {23.562f, 0, -1, "6 pi + 3 pi/2"},
    };
    for (const Case& c : cases) {
        AffineMatrix m;
        CImage::BuildTransform(2, 3, c.angle, 0.25f, -0.5f, m);
        // For pi/2 (c = 0, s = 1) this gives {0, 3, 0.25} and {-2, 0, -0.5}: the first scale
        // belongs to column 0, the second to column 1.
        const double expected[2][3] = {{2 * c.c, 3 * c.s, 0.25}, {-2 * c.s, 3 * c.c, -0.5}};
        ExpectMatrix(m, expected, c.what);
    }
}

TEST(BuildTransform, OtherAnglesAreKeptAndNegativesWrap)
{
    AffineMatrix negative, wrapped;
    CImage::BuildTransform(1, 1, -0.5f, 0, 0, negative);
    CImage::BuildTransform(1, 1, float(6.283185307179586 - 0.5), 0, 0, wrapped);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(negative[r][c], wrapped[r][c]);
    EXPECT_NEAR(negative[0][0], std::cos(-0.5), 1e-6);
    EXPECT_NEAR(negative[0][1], std::sin(-0.5), 1e-6);
    EXPECT_NEAR(negative[1][0], -std::sin(-0.5), 1e-6);

    AffineMatrix outsideSnap;
    CImage::BuildTransform(1, 1, 1.5708f + 0.0088f, 0, 0, outsideSnap);
    EXPECT_NE(outsideSnap[0][0], 0);
}

TEST(BuildTransform, HugeAndNonFiniteAnglesReturn)
{
    AffineMatrix m;
    // Neighbouring floats near 3e9 are 256 apart, so taking off 2 pi in float would change
    // nothing; the call must still come back.
    CImage::BuildTransform(1, 1, 3e9f, 0, 0, m);
    EXPECT_TRUE(std::isfinite(m[0][0]));
    CImage::BuildTransform(1, 1, std::numeric_limits<float>::infinity(), 0, 0, m);
    EXPECT_FALSE(std::isfinite(m[0][0])); // a warp with it draws nothing
}

TEST(GetTransformedBounds, TurnsAboutTheCornerNotTheCentre)
{
    CImage image;
    ASSERT_TRUE(image.Create(30, 20, FALSE, FALSE, 0)); // 1.5 x 1 units
    CFRect box;
    // One unit is the image height, so 1.5 x 1 scaled by 2 gives 3 x 2, and top is the larger y.
    image.GetTransformedBounds(2, 2, 0, box);
    EXPECT_FLOAT_EQ(box.left, 0);
    EXPECT_FLOAT_EQ(box.right, 3);
    EXPECT_FLOAT_EQ(box.top, 2);
    EXPECT_FLOAT_EQ(box.bottom, 0);
    // (x, y) -> (y, -x): the rectangle swings below the x axis.
    image.GetTransformedBounds(1, 1, 1.5708f, box);
    EXPECT_FLOAT_EQ(box.left, 0);
    EXPECT_FLOAT_EQ(box.right, 1);
    EXPECT_FLOAT_EQ(box.top, 0);
    EXPECT_FLOAT_EQ(box.bottom, -1.5f);
}

} // namespace
