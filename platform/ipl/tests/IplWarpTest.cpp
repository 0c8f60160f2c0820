/*
 * Checks the library's rotation and affine warp by drawing small images onto targets prefilled
 * with a known value, then comparing pixels exactly. A matrix maps source to target positions,
 * with pixel x centred at x + 0.5. The prefill shows which pixels were left alone. The early tests
 * use placements whose result can be read off directly, while the last one works backwards from
 * each target pixel to its expected blend.
 */
#include "platform/ipl/tests/IplTestImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Gives each sample of the 4x2 three-channel source its own value, at most 10 + 3 + 200 = 213, so
// a misplaced pixel or swapped channel shows.
void Number(const TestImage& image)
{
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            for (int c = 0; c < image.get()->nChannels; ++c)
                image.At(x, y)[c] = static_cast<unsigned char>(10 * y + x + 100 * c);
}

TEST(IplWarp, QuarterTurnsAreExactPixelMoves)
{
    TestImage src(4, 2, 3);
    Number(src);
    for (int kernel : {IPL_INTER_NN, IPL_INTER_LINEAR}) {
        TestImage cw(2, 4, 3, 7), ccw(2, 4, 3, 7);
        // The shifts bring the turned image back to the origin: centre x + 0.5 lands on 4 - (x +
        // 0.5), the centre of 3 - x. Centres meet centres, so the linear kernel has nothing to
        // blend.
        iplRotate(src.get(), cw.get(), -90, 0, 4, kernel); // (x, y) -> (y, 3 - x)
        iplRotate(src.get(), ccw.get(), 90, 2, 0, kernel); // (x, y) -> (1 - y, x)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(cw.At(y, 3 - x)[c], src.At(x, y)[c]) << kernel;
                    ASSERT_EQ(ccw.At(1 - y, x)[c], src.At(x, y)[c]) << kernel;
                }
    }
}

TEST(IplWarp, PixelsOutsideThePlacementKeepTheirValues)
{
    TestImage src(4, 4, 3, 50), dst(10, 10, 3, 9);
    const double shift[2][3] = {{1, 0, 3}, {0, 1, 5}};
    iplWarpAffine(src.get(), dst.get(), shift, IPL_INTER_LINEAR);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The 4x4 source shifted by (3, 5) covers x 3 to 6 and y 5 to 8. Its border pixels
            // must be exactly 50, with none of the background's 9 mixed in.
            const bool inside = x >= 3 && x < 7 && y >= 5 && y < 9;
            ASSERT_EQ(dst.At(x, y)[0], inside ? 50 : 9) << x << "," << y;
        }
}

TEST(IplWarp, TargetRoiLimitsTheWrite)
{
    TestImage src(10, 10, 3, 50), dst(10, 10, 3, 9);
    // A strip of x 2 to 5 on row 3. The checks below take both of its ends, then the first pixel
    // to the right and the first below.
    dst.SetRoi(2, 3, 4, 1);
    const double identity[2][3] = {{1, 0, 0}, {0, 1, 0}};
    iplWarpAffine(src.get(), dst.get(), identity, IPL_INTER_NN);
    EXPECT_EQ(dst.At(2, 3)[0], 50);
    EXPECT_EQ(dst.At(5, 3)[0], 50);
    EXPECT_EQ(dst.At(6, 3)[0], 9);
    EXPECT_EQ(dst.At(2, 4)[0], 9);
}

TEST(IplWarp, SingularOrNonFiniteMatricesDrawNothing)
{
    TestImage src(4, 4, 3, 50), dst(8, 8, 3, 9);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In order: determinant zero, infinite scale, NaN in the shift alone, a determinant that
    // overflows to infinity and one that underflows to zero. The target is not refilled between
    // cases, so a stray write stays visible.
    const double cases[][2][3] = {{{0, 0, 1}, {0, 0, 1}},
                                  {{inf, 0, 0}, {0, inf, 0}},
                                  {{1, 0, nan}, {0, 1, 0}},
                                  {{1e300, 0, 0}, {0, 1e300, 0}},
                                  {{1e-300, 0, 0}, {0, 1e-300, 0}}};
    for (const auto& m : cases) {
        iplWarpAffine(src.get(), dst.get(), m, IPL_INTER_LINEAR);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(dst.At(x, y)[0], 9);
    }
}

// Without rotation every target pixel is the fixed-point bilinear blend of the four source pixels round its
// back-projected centre (10 fraction bits per axis, edges repeated); a pixel whose centre maps outside the
// source ROI keeps its value. The scales are powers of two, so the reference's arithmetic is exact.
TEST(IplWarp, ScaledWarpIsTheBilinearBlendAtEveryPixel)
{
    struct Case
    {
        double m00, m02, m11, m12;
        int srcChannels, dstChannels;
    };
    const Case cases[] = {
        {2, 1.25, 2, -3.5, 3, 3},   // enlarged, cut off at the top
        {0.5, 4, 0.25, 2.75, 3, 3}, // reduced, unevenly
        {4, -6, 0.5, 1, 4, 4},      // stretched one way, squeezed the other
        {-2, 30.5, 1, 0.125, 4, 3}, // mirrored, alpha dropped
        {1, 0.5, -0.5, 20, 3, 4},   // half a pixel over, upside down
    };
    // The weights on each axis add up to 1024, so the four products add up to 1 << 20. Hence the
    // shift by 20 below, with 1 << 19 added first to round to nearest.
    constexpr int kOne = 1 << 10;
    for (const Case& c : cases) {
        TestImage src(13, 11, c.srcChannels), dst(29, 23, c.dstChannels, 9);
        for (int y = 0; y < src.Height(); ++y)
            for (int x = 0; x < src.Width(); ++x)
                for (int ch = 0; ch < c.srcChannels; ++ch)
                    src.At(x, y)[ch] = static_cast<unsigned char>((37 * x + 91 * y * y + 53 * ch) % 256);
        // The ROI leaves source pixels on every side, so reading past its edge instead of
        // repeating the edge pixel would change the blend.
        src.SetRoi(2, 1, 9, 8);
        dst.SetRoi(3, 2, 24, 19);
        const double m[2][3] = {{c.m00, 0, c.m02}, {0, c.m11, c.m12}};
        iplWarpAffine(src.get(), dst.get(), m, IPL_INTER_LINEAR);

        const int channels = std::min(c.srcChannels, c.dstChannels);
        for (int y = 0; y < dst.Height(); ++y)
            for (int x = 0; x < dst.Width(); ++x) {
                // Inverse mapping of the target centre, made relative to the source ROI by taking
                // off its offset. In the first case x = 5 gives (5.5 - 1.25) / 2 - 2 = 0.125.
                const double u = (x + 0.5 - c.m02) / c.m00 - 2, v = (y + 0.5 - c.m12) / c.m11 - 1;
                const bool inRoi = x >= 3 && x < 27 && y >= 2 && y < 21;
                // The ranges are half open. In the mirrored case x = 26 gives u = 0 and is drawn,
                // while x = 8 gives u = 9 and is not.
                const bool written = inRoi && u >= 0 && u < 9 && v >= 0 && v < 8;
                // Floor matters below zero: u = 0.125 gives ix = -1 and wx = 640, and both columns
                // then clamp to the ROI's first.
                const int ix = int(std::floor(u - 0.5)), iy = int(std::floor(v - 0.5));
                const int wx = int((u - 0.5 - ix) * kOne + 0.5), wy = int((v - 0.5 - iy) * kOne + 0.5);
                const int xa = 2 + std::clamp(ix, 0, 8), xb = 2 + std::clamp(ix + 1, 0, 8);
                const int ya = 1 + std::clamp(iy, 0, 7), yb = 1 + std::clamp(iy + 1, 0, 7);
                for (int ch = 0; ch < c.dstChannels; ++ch) {
                    // Also holds for a target channel the source lacks: going from three to four
                    // channels, the fourth keeps its fill.
                    int expected = 9;
                    if (written && ch < channels)
                        expected =
                            (src.At(xa, ya)[ch] * (kOne - wx) * (kOne - wy) +
                             src.At(xb, ya)[ch] * wx * (kOne - wy) + src.At(xa, yb)[ch] * (kOne - wx) * wy +
                             src.At(xb, yb)[ch] * wx * wy + (1 << 19)) >>
                            20;
                    ASSERT_EQ(dst.At(x, y)[ch], expected) << "case m00 " << c.m00 << " m11 " << c.m11
                                                          << " at " << x << "," << y << " channel " << ch;
                }
            }
    }
}

} // namespace
