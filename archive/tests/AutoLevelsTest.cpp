#include "archive/AutoLevels.h"

#include "imaging/Image.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Every pixel of row y takes, per channel (B, G, R), a value from the channel's range spread over the width.
void Fill(CImage& image, const std::array<std::pair<int, int>, 3>& ranges)
{
    ASSERT_TRUE(image.Create(256, 40));
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int c = 0; c < 3; ++c) {
                const auto [lowest, highest] = ranges[c];
                image.GetRow(y)[3 * x + c] = static_cast<BYTE>(lowest + (highest - lowest) * x / 255);
            }
}

TEST(AutoLevels, SignificantBinsFrom10To200StretchAsOnePair)
{
    CImage image;
    Fill(image, {{{10, 200}, {10, 200}, {10, 200}}});
    int low = 0, high = 0;
    FindAutoLevels(image, low, high);
    EXPECT_EQ(low, 9);
    EXPECT_EQ(high, 201);

    image.GetRow(0)[0] = 9;
    image.GetRow(0)[1] = 10;
    image.GetRow(0)[2] = 200;
    image.GetRow(0)[3] = 201;
    image.GetRow(0)[4] = 255;
    // One pixel of 10240 is below the significance: the levels stay.
    AutoLevels(image, image);
    const BYTE* row = image.GetRow(0);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[1], 1);
    EXPECT_EQ(row[2], 253);
    EXPECT_EQ(row[3], 255);
    EXPECT_EQ(row[4], 255);
}

TEST(AutoLevels, AColourfulPhotoKeepsItsColours)
{
    // Blue in 0..80, green in 0..150, red in 120..255: each channel's own ends would give low 119 and high
    // 151 and turn the picture into flat colours.
    CImage image;
    Fill(image, {{{0, 80}, {0, 150}, {120, 255}}});
    int low = 0, high = 0;
    FindAutoLevels(image, low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 255);
    AutoLevels(image, image);
    EXPECT_EQ(image.GetRow(3)[3 * 128 + 2], 120 + 135 * 128 / 255); // unchanged
}

} // namespace
