/*
 * Runs the colour matrices and contrast tables over small CImage pictures and compares the
 * resulting pixels. Pictures are filled with a repeatable pattern, then changed through a twist, a
 * library stretch or a fill. Regions of interest and the alpha channel get their own checks,
 * because an operation must leave pixels and channels outside its scope alone.
 */
#include "imaging/ColorMatrix.h"
#include "imaging/GainCurve.h"
#include "imaging/IplLut.h"
#include "imaging/tests/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The values depend on position and channel alone, so two pictures of one size get identical
// content; pixel (2, 1), channel 0, is 74 + 91 = 165.
void Pattern(CImage& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int c = 0; c < image.GetChannels(); ++c)
                PixelAt(image, x, y)[c] = BYTE((37 * x + 91 * y + 53 * c) % 256);
}

TEST(ApplyColorTwist, NeutralSettingsKeepThePixelsWithinOne)
{
    CImage source, target;
    ASSERT_TRUE(source.Create(16, 16, FALSE, FALSE, 0));
    Pattern(source);
    PixelAt(source, 0, 0)[1] = 255;
    ASSERT_TRUE(target.Create(16, 16, FALSE, FALSE, 0));
    ColorMatrix m;
    ColorAdjustmentMatrix(0, 0, 0, 0, 0, m);
    source.ApplyColorTwist(m, target);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(std::abs(PixelAt(target, x, y)[c] - PixelAt(source, x, y)[c]), 1) << x << "," << y;
}

TEST(ApplyColorTwist, RoiIntoTargetWithAlphaCopiedAndSaturation)
{
    CImage source, target;
    ASSERT_TRUE(source.Create(6, 4, TRUE, FALSE, 0));
    Pattern(source);
    // Channel 0 means all channels; the 3 x 2 region starts at (2, 1), so source pixel (x + 2, y +
    // 1) lands on target pixel (x, y).
    ASSERT_TRUE(source.SetROI(0, 2, 1, 3, 2));
    ASSERT_TRUE(target.Create(3, 2, TRUE, TRUE, 0));
    ColorMatrix m;
    BrightnessMatrix(9, m); // x 3: every non-zero channel of the pattern under 85 triples, the rest saturate
    m[15] = 0;              // the twist alone would clear alpha; the copy brings it back
    source.ApplyColorTwist(m, target);
    // The alpha copy must not leave the source limited to a single channel.
    EXPECT_EQ(source.GetIplImage()->roi->coi, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const BYTE* in = PixelAt(source, x + 2, y + 1);
            const BYTE* out = PixelAt(target, x, y);
            // 60 becomes 180, while 100 would be 300 and stops at 255.
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(out[c], std::min(3 * in[c], 255));
            ASSERT_EQ(out[3], in[3]);
        }
}

TEST(ContrastTable, DrivesTheLibraryStretch)
{
    CImage image;
    ASSERT_TRUE(image.Create(5, 5, TRUE, FALSE, 0));
    Pattern(image);
    CIplLut flat, identity;
    FillContrastLut(0, flat); // contrast -100
    // One table per channel in B, G, R, A order; the identity in fourth place keeps alpha.
    IplLUT* tables[4] = {flat.GetLut(), flat.GetLut(), flat.GetLut(), identity.GetLut()};
    CImage before;
    ASSERT_TRUE(before.Create(5, 5, TRUE, FALSE, 0));
    Pattern(before);
    // Source and target are the same picture, so the original alpha has to come from the second
    // copy.
    iplContrastStretch(image.GetIplImage(), image.GetIplImage(), tables);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(PixelAt(image, x, y)[c], 127);
            ASSERT_EQ(PixelAt(image, x, y)[3], PixelAt(before, x, y)[3]);
        }
}

TEST(Fill, OnlyTheRoiAndItsChannel)
{
    CImage image;
    ASSERT_TRUE(image.Create(4, 4, TRUE, FALSE, 0));
    // Channels of interest count from 1, so 4 is alpha, at index 3 of a pixel.
    ASSERT_TRUE(image.SetROI(4, 1, 1, 2, 2));
    // Only the low byte is stored: 0x180 becomes 0x80.
    image.Fill(0x180);
    EXPECT_EQ(PixelAt(image, 1, 1)[3], 0x80);
    EXPECT_EQ(PixelAt(image, 1, 1)[0], 0);
    EXPECT_EQ(PixelAt(image, 0, 0)[3], 0);
    // Pixel (3, 3) lies outside the 2 x 2 region, so the next fill reaches it only after this
    // reset.
    image.ResetROI(0);
    image.Fill(33);
    EXPECT_EQ(PixelAt(image, 3, 3)[2], 33);
}

} // namespace
