#include "platform/ipl/tests/IplTestImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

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
            const bool inside = x >= 3 && x < 7 && y >= 5 && y < 9;
            ASSERT_EQ(dst.At(x, y)[0], inside ? 50 : 9) << x << "," << y;
        }
}

TEST(IplWarp, TargetRoiLimitsTheWrite)
{
    TestImage src(10, 10, 3, 50), dst(10, 10, 3, 9);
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

} // namespace
