#include "platform/ipl/tests/IplTestImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(IplResample, SameSizeIsAnExactCopy)
{
    for (int kernel : {IPL_INTER_LINEAR, IPL_INTER_CUBIC}) {
        TestImage src(7, 5, 3), dst(7, 5, 3);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                for (int c = 0; c < 3; ++c)
                    src.At(x, y)[c] = static_cast<unsigned char>((x * 37 + y * 91 + c * 53) % 256);
        iplResize(src.get(), dst.get(), kernel);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(dst.At(x, y)[c], src.At(x, y)[c]) << kernel;
    }
}

// Linear enlargement of a horizontal ramp, pixel centres aligned: target x samples the source at
// (x + 0.5) / 2 - 0.5, clamped to the ROI, whose neighbours (value 255) must not leak in.
TEST(IplResample, LinearEnlargementOfTheRoiOnly)
{
    TestImage src(12, 3, 3, 255), dst(16, 4, 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c)
                src.At(x + 2, y + 1)[c] = static_cast<unsigned char>(20 * x + 10);
    src.SetRoi(2, 1, 8, 2);
    iplResize(src.get(), dst.get(), IPL_INTER_LINEAR);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            const double at = std::clamp((x + 0.5) / 2 - 0.5, 0.0, 7.0);
            ASSERT_NEAR(dst.At(x, y)[1], 20 * at + 10, 0.51) << x << "," << y;
        }
}

// A one-pixel checkerboard reduced four times: widened cubic averages it to mid-grey, where plain
// interpolation would pick up the pattern.
TEST(IplResample, DecimationAveragesFineDetail)
{
    TestImage src(400, 400, 3), dst(100, 100, 3);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            for (int c = 0; c < 3; ++c)
                src.At(x, y)[c] = (x + y) % 2 ? 255 : 0;
    iplDecimate(src.get(), dst.get(), IPL_INTER_CUBIC);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_NEAR(dst.At(x, y)[0], 127.5, 3) << x << "," << y;
}

TEST(IplResample, DecimationKeepsFlatAreasAndEdgesInPlace)
{
    TestImage src(300, 200, 4), dst(75, 50, 4);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            for (int c = 0; c < 4; ++c)
                src.At(x, y)[c] = x < 150 ? 40 : 220;
    iplDecimate(src.get(), dst.get(), IPL_INTER_CUBIC);
    for (int y = 0; y < 50; ++y) {
        EXPECT_EQ(dst.At(0, y)[3], 40);
        EXPECT_EQ(dst.At(30, y)[0], 40);
        EXPECT_EQ(dst.At(45, y)[2], 220);
        EXPECT_EQ(dst.At(74, y)[1], 220);
        // Target pixel 37's centre falls on the edge, between source pixels 149 and 150.
        EXPECT_LT(dst.At(36, y)[0], 100);
        EXPECT_NEAR(dst.At(37, y)[0], 130, 1);
        EXPECT_GT(dst.At(38, y)[0], 160);
    }
}

} // namespace
