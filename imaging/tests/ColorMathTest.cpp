/*
 * Checks the colour arithmetic on plain numbers, without an image. The first half samples the
 * contrast curve and the 256-level tables filled from it; the second half builds 4 x 4 adjustment
 * matrices and applies them to one pixel in B, G, R order. In both halves, out-of-range settings
 * must give the same result as the nearest end of the range.
 */
#include "imaging/ColorMatrix.h"
#include "imaging/GainCurve.h"
#include "imaging/IplLut.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GainCurve, FixedPoints)
{
    struct Case
    {
        float t, g, result;
    };
    // A gain of 0.5 is the identity, 0 flattens all input to 0.5, and 1 is a step that already
    // yields 1 at exactly 0.5.
    for (const Case& c :
         {Case{0.25f, 0.5f, 0.25f}, Case{0.75f, 0.5f, 0.75f}, Case{0.0f, 0.0f, 0.5f}, Case{0.9f, 0.0f, 0.5f},
          Case{0.4999f, 1.0f, 0.0f}, Case{0.5f, 1.0f, 1.0f}, Case{0.0f, 0.8f, 0.0f}, Case{1.0f, 0.8f, 1.0f}})
        EXPECT_FLOAT_EQ(GainCurve(c.t, c.g), c.result) << c.t << " " << c.g;
    EXPECT_LT(GainCurve(0.3f, 0.8f), 0.3f); // steeper around the middle
    EXPECT_GT(GainCurve(0.3f, 0.2f), 0.3f); // flatter
}

TEST(GainCurve, ContrastTables)
{
    CIplLut identity, flat, threshold;
    FillContrastLut(0.5f, identity);
    FillContrastLut(0.0f, flat);
    FillContrastLut(1.0f, threshold);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(identity.GetValue(i), i);
        // Half of full scale is 127.5, held in the table as 127.
        EXPECT_EQ(flat.GetValue(i), 127);
        EXPECT_EQ(threshold.GetValue(i), i < 128 ? 0 : 255) << i;
    }
    const IplLUT* lut = identity.GetLut();
    // The 256 levels need 257 keys, because key[256] closes the interval of level 255.
    EXPECT_EQ(lut->num, 257);
    EXPECT_EQ(lut->key[256], 256);
    EXPECT_EQ(lut->factor, 0);
    EXPECT_EQ(lut->interpolateType, 0);
    EXPECT_EQ(lut->value[200], 200);
}

TEST(GainCurve, ContrastFromADamagedRowCountsAsTheEndOfItsRange)
{
    // The print turns CONTRAST c into g = (c / 100 + 1) / 2; beyond -100..100 the curve's denominator passes
    // through 0 on the way.
    CIplLut flat, threshold;
    FillContrastLut(0.0f, flat);
    FillContrastLut(1.0f, threshold);
    for (const int contrast : {204, -340, 101, -101, 100000, -100000}) {
        CIplLut lut;
        // 204 gives g = 1.52 and -340 gives g = -1.2, which must act as 1 and 0.
        FillContrastLut((contrast / 100.0f + 1) / 2, lut);
        const CIplLut& end = contrast > 0 ? threshold : flat;
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(lut.GetValue(i), end.GetValue(i)) << contrast << " at " << i;
    }
    CIplLut nan;
    FillContrastLut(std::nanf(""), nan);
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(nan.GetValue(i) >= 0 && nan.GetValue(i) <= 255) << i;
}

// The twist applied to a (B, G, R) column in double, the way a pixel sees it.
void Apply(const ColorMatrix& m, const double in[3], double out[3])
{
    // Skips the offset in the fourth column, so the tests look at those elements separately.
    for (int r = 0; r < 3; ++r)
        out[r] = m[4 * r] * in[0] + m[4 * r + 1] * in[1] + m[4 * r + 2] * in[2];
}

TEST(ColorAdjustment, SettingsScaleTheChannelsAsFramed)
{
    const double pixel[3] = {60, 120, 200};
    struct Case
    {
        int red, green, blue, saturation, brightness;
        double b, g, r; // expected factors per channel, or -1 for "check the luma only"
    };
    // A setting s scales by sqrt(1 + s / 100): red 44 gives 1.2, so aRed is 0.2, and blue -36
    // gives 0.8, so aBlue is -0.2. Red 200 is then expected at 200 * 1.1402 = 228.04, while blue
    // 60 drops to 60 * 0.9402 = 56.41.
    const double aRed = std::sqrt(1.44) - 1, aBlue = std::sqrt(0.64) - 1;
    const Case cases[] = {
        {0, 0, 0, 0, 0, 1, 1, 1},
        {44, 0, 0, 0, 0, 1 - 0.299 * aRed, 1 - 0.299 * aRed, 1 + 0.701 * aRed},
        {0, 0, -36, 0, 0, 1 + 0.886 * aBlue, 1 - 0.114 * aBlue, 1 - 0.114 * aBlue},
        {0, 0, 0, 0, 21, 1.1, 1.1, 1.1},
    };
    for (const Case& c : cases) {
        ColorMatrix m;
        ColorAdjustmentMatrix(c.red, c.green, c.blue, c.saturation, c.brightness, m);
        double out[3];
        Apply(m, pixel, out);
        EXPECT_NEAR(out[0], pixel[0] * c.b, 0.25) << c.red << " " << c.blue << " " << c.brightness;
        EXPECT_NEAR(out[1], pixel[1] * c.g, 0.25) << c.red << " " << c.blue << " " << c.brightness;
        EXPECT_NEAR(out[2], pixel[2] * c.r, 0.25) << c.red << " " << c.blue << " " << c.brightness;
        EXPECT_FLOAT_EQ(m[15], 1);
        EXPECT_EQ(m[3] + m[7] + m[11] + m[12] + m[13] + m[14], 0);
    }
}

TEST(ColorAdjustment, SaturationZeroGivesGreyOfTheSameLuma)
{
    ColorMatrix m;
    ColorAdjustmentMatrix(0, 0, 0, -100, 0, m);
    const double pixel[3] = {60, 120, 200};
    double out[3];
    Apply(m, pixel, out);
    // 6.84 + 70.44 + 59.8 = 137.08, expected in all three channels.
    const double luma = 0.114 * 60 + 0.587 * 120 + 0.299 * 200;
    for (double v : out)
        EXPECT_NEAR(v, luma, 0.25);
}

TEST(ColorAdjustment, SettingsFromADamagedRowCountAsTheEndsOfTheirRange)
{
    ColorMatrix damaged;
    ColorMatrix ends;
    // sqrt(1 + s / 100) has no real value for -340, so limiting has to come before the root.
    ColorAdjustmentMatrix(-340, 204, -101, 100000, -340, damaged);
    ColorAdjustmentMatrix(-100, 100, -100, 100, -100, ends);
    EXPECT_EQ(damaged, ends);
    for (const float v : damaged)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(ColorMatrix, ProductsAreRowByColumn)
{
    ColorMatrix a{}, b{}, out;
    for (int i = 0; i < 16; ++i) {
        a[i] = float(i + 1);
        b[i] = float(i % 5) - 2;
    }
    MultiplyMatrix4(a, b, out);
    // Row 1, column 2 is 5 * 0 + 6 * -1 + 7 * -2 + 8 * 2 = -4; with the factors swapped it would
    // be -19.
    EXPECT_FLOAT_EQ(out[4 * 1 + 2], a[4] * b[2] + a[5] * b[6] + a[6] * b[10] + a[7] * b[14]);
    ColorMatrix m = a;
    PostMultiplyMatrix4(m, b);
    EXPECT_EQ(m, out);
}

} // namespace
