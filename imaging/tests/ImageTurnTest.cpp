/*
 * Tests the exact pixel moves, Rotate and Mirror, on small pictures whose parts can be told apart.
 * Row 0 is the bottom of an image, so a clockwise quarter turn of a 4 x 2 picture sends (x, y) to
 * (y, 3 - x). Source pixels are compared with the place where they must land, and ROIs set
 * beforehand show that the whole image is moved.
 */
#include "imaging/tests/TestPictures.h"

#include <gtest/gtest.h>

namespace {

// Gives each byte of a 4 x 2 picture its own value; the largest, channel 3 at (3, 1), is 163, so
// nothing wraps in a BYTE.
void Number(CImage& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int c = 0; c < image.GetChannels(); ++c)
                PixelAt(image, x, y)[c] = BYTE(50 * c + 10 * y + x);
}

TEST(Rotate, QuarterTurnOfFourByTwo)
{
    for (BOOL alpha : {FALSE, TRUE}) {
        CImage source, target;
        ASSERT_TRUE(source.Create(4, 2, alpha, FALSE, 0));
        Number(source);
        source.SetROI(0, 1, 0, 2, 1);
        ASSERT_EQ(source.Rotate(target, 90), 1);
        ASSERT_EQ(target.GetWidth(), 2);
        ASSERT_EQ(target.GetHeight(), 4);
        // A quarter turn makes a three-channel target even from a source with alpha, while the
        // half turn in the next test keeps four.
        EXPECT_EQ(target.GetChannels(), 3);
        EXPECT_EQ(source.GetROIRect().right, 4);                       // the source ROI was reset
        EXPECT_EQ(PixelAt(target, 0, 0)[0], PixelAt(source, 3, 0)[0]); // bottom-left is the bottom-right
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(PixelAt(target, y, 3 - x)[c], PixelAt(source, x, y)[c]);
    }
}

TEST(Rotate, MinusNinetyAndHalfTurn)
{
    CImage source, left, half;
    ASSERT_TRUE(source.Create(4, 2, TRUE, FALSE, 0));
    Number(source);
    ASSERT_EQ(source.Rotate(left, -90), 1);
    ASSERT_EQ(source.Rotate(half, 180), 1);
    EXPECT_EQ(half.GetChannels(), 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(PixelAt(left, 1 - y, x)[c], PixelAt(source, x, y)[c]);
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(PixelAt(half, 3 - x, 1 - y)[c], PixelAt(source, x, y)[c]);
        }
}

TEST(Rotate, ExistingTargetOfTheRightSizeIsReusedWhole)
{
    CImage source, target;
    ASSERT_TRUE(source.Create(4, 2, FALSE, FALSE, 0));
    Number(source);
    ASSERT_TRUE(target.Create(2, 4, TRUE, TRUE, 9));
    target.SetROI(0, 0, 0, 1, 1);
    ASSERT_EQ(source.Rotate(target, 90), 1);
    // A target that already fits is not created again: it keeps its fourth channel, whose fill of
    // 9 the turn does not write, and its 1 x 1 ROI does not limit the result.
    EXPECT_EQ(target.GetChannels(), 4);
    EXPECT_EQ(PixelAt(target, 1, 3)[0], PixelAt(source, 0, 1)[0]);
    EXPECT_EQ(PixelAt(target, 1, 3)[3], 9);
}

TEST(Rotate, OtherAnglesAndEmptyImagesDoNothing)
{
    CImage source, target, empty;
    ASSERT_TRUE(source.Create(4, 2, FALSE, FALSE, 0));
    ASSERT_TRUE(target.Create(3, 3, FALSE, TRUE, 9));
    EXPECT_EQ(source.Rotate(target, 45), 0);
    EXPECT_EQ(target.GetWidth(), 3);
    EXPECT_EQ(PixelAt(target, 1, 1)[0], 9);
    EXPECT_EQ(empty.Rotate(target, 90), 0);
    EXPECT_EQ(empty.Mirror(0), 0);
}

TEST(Mirror, AxesOnAnAsymmetricPicture)
{
    struct Case
    {
        int axis;
        int quadrant;
    };
    // Axis 0 swaps top and bottom, 1 swaps left and right, and -1 does both; the bright quadrant
    // starts at 0, the top left.
    for (const Case& c : {Case{0, 2}, Case{1, 1}, Case{-1, 3}}) {
        CImage image;
        ASSERT_TRUE(image.Create(10, 7, FALSE, FALSE, 0));
        PaintBrightTopLeft(image);
        image.SetROI(0, 0, 0, 2, 2);
        EXPECT_EQ(image.Mirror(c.axis), 1);
        EXPECT_EQ(BrightQuadrant(image), c.quadrant) << c.axis;
        EXPECT_EQ(image.GetROIRect().right, 2); // the whole image was mirrored; the ROI stays
    }
}

} // namespace
