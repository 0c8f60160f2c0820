/*
 * Checks colour twists on single pixels, with 4x4 matrices written as doubles and passed on in
 * fixed point. Each matrix row makes one target channel from the source's B, G, R and A. The
 * values are chosen to reach both ends of the byte range, the rounding and the width of the sums.
 */
#include "platform/ipl/tests/IplTestImage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One with 24 fraction bits, matching the shift given to iplCreateColorTwist. An int then holds
// entries from -128 to just under 128.
constexpr int kOne = 1 << 24;

void Twist(const TestImage& src, const TestImage& dst, const double (&m)[16])
{
    int data[16];
    for (int i = 0; i < 16; ++i)
        data[i] = int(m[i] * kOne);
    IplColorTwist* twist = iplCreateColorTwist(data, 24);
    // A failed assertion returns from this helper only; the calling test goes on to its own
    // checks.
    ASSERT_NE(twist, nullptr);
    iplApplyColorTwist(src.get(), dst.get(), twist);
    iplDeleteColorTwist(twist);
}

TEST(IplColorTwist, SaturatesBothWaysAndRoundsToNearest)
{
    TestImage src(1, 1, 3), dst(1, 1, 3);
    src.At(0, 0)[0] = 200;
    src.At(0, 0)[1] = 100;
    src.At(0, 0)[2] = 1;
    // B' = 2 B (400: saturates), G' = G - 2 B (-300: saturates), R' = R / 2 + G / 4 (25.5: rounds up).
    const double m[16] = {2, 0, 0, 0, -2, 1, 0, 0, 0, 0.25, 0.5, 0, 0, 0, 0, 1};
    Twist(src, dst, m);
    EXPECT_EQ(dst.At(0, 0)[0], 255);
    EXPECT_EQ(dst.At(0, 0)[1], 0);
    EXPECT_EQ(dst.At(0, 0)[2], 26);
}

TEST(IplColorTwist, FourthChannelOfAThreeChannelSourceIsOpaque)
{
    TestImage src(1, 1, 3), dst(1, 1, 4);
    // Green and red stay 0. The source has no alpha byte, so blue reaches 10 + 255 only if the
    // library supplies 255.
    src.At(0, 0)[0] = 10;
    // B' = B + A / 255 * 255 = B + 255 saturates; A' = A.
    const double m[16] = {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Twist(src, dst, m);
    EXPECT_EQ(dst.At(0, 0)[0], 255);
    EXPECT_EQ(dst.At(0, 0)[3], 255);
}

TEST(IplColorTwist, EntriesNearOneNeedSixtyFourBitSums)
{
    TestImage src(1, 1, 4), dst(1, 1, 4);
    for (int c = 0; c < 4; ++c)
        src.At(0, 0)[c] = 255;
    // Sums of about +-688 x 2^24 and 382 x 2^24: 32-bit sums would wrap.
    const double m[16] = {0.9, 0.9, 0.9, 0, -0.9, -0.9, -0.9, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 1};
    Twist(src, dst, m);
    // A 32-bit sum wraps every 256 levels: 688.5 would become -79.5 and clamp to 0 instead of 255.
    EXPECT_EQ(dst.At(0, 0)[0], 255);
    EXPECT_EQ(dst.At(0, 0)[1], 0);
    EXPECT_EQ(dst.At(0, 0)[2], 255);
    EXPECT_EQ(dst.At(0, 0)[3], 255);
}

} // namespace
